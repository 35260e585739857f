/*
 * Drives a scroll view that rests on one page at a time. Start unlocks levels, lays out the pages
 * and wires the arrows; arrows and swipes then go through LerpToPage, which sets the target that
 * Update glides to. _currentPage is the page headed for, and it also indexes Levels and is the
 * mission number that Select_Level stores. Unlocker_Checker has to follow each change of page or
 * of unlocks, since it alone refreshes the arrows and the Select button. Leaving the screen goes
 * through one loading routine, whose handle blocks a second start.
 */
#include "menus/scroll_snap_rect.h"
#include "engine/registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ads/ad_network_script.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "frame/mission_progress.h"
#include "menus/menu.h"
#include "menus/scene_loading.h"

namespace menus {

namespace {

// Squared, so limits compared with it must be squared too.
float SqrDistance(engine::Vec2 a, engine::Vec2 b) {
  const engine::Vec2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

engine::Vec2 Lerp(engine::Vec2 a, engine::Vec2 b, float t) {
  t = engine::math::Clamp01(t);
  return a + (b - a) * t;
}

// Null for a missing object as well as for one without a Button, so callers need a single test.
engine::Button* ButtonOn(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* o = object.get();
  return o ? o->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

void ScrollSnapRect::Start() {
  engine::Time::SetTimeScale(1.f);
  engine::Platform::UnloadUnusedAssets();
  // First, so that the screen opens on the furthest unlocked page (never before the designer's
  // starting page).
  Unlocker();
  // With startingPage 0 and lastOpen_ 4 the screen opens on page 4; SetPage later cuts this to the
  // pages that exist.
  const int opening = std::max(startingPage, lastOpen_);

  _scrollRectComponent = GetComponent<engine::ScrollRect>();
  _scrollRectRect = GetComponent<engine::RectTransform>();
  _container = _scrollRectComponent ? _scrollRectComponent->content : nullptr;
  ready_ = _scrollRectComponent && _scrollRectRect && _container;
  if (!ready_) {
    engine::Log::Warning(engine::Log::Str("ScrollSnapRect '", name(), "' needs a ScrollRect with content and a ",
                                          "RectTransform on its object; the pages stay as they are"));
  } else {
    _pageCount = _container->transform().childCount();
    const bool horizontal = _scrollRectComponent->horizontal;
    const bool vertical = _scrollRectComponent->vertical;
    // Exactly one direction must be switched on; both or neither falls back to horizontal.
    if (horizontal != vertical) {
      _horizontal = horizontal;
    } else {
      engine::Log::Warning("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
      _horizontal = true;
    }
    _lerp = false;
    // The order matters: SetPage reads the positions computed here, and SetPageSelection needs the
    // images that InitPageSelection collects.
    SetPagePositions();
    SetPage(opening);
    InitPageSelection();
    if (_showPageSelection) SetPageSelection(_currentPage);
  }

  // The listeners hold a reference and not a bare this, so a press that comes after this component
  // is gone does nothing.
  engine::Ref<ScrollSnapRect> self(this);
  if (engine::Button* next = ButtonOn(nextButton)) {
    next->AddListener([self] {
      if (auto* s = self.get()) s->NextScreen();
    });
  }
  if (engine::Button* prev = ButtonOn(prevButton)) {
    prev->AddListener([self] {
      if (auto* s = self.get()) s->PreviousScreen();
    });
  }
  Unlocker_Checker();
}

void ScrollSnapRect::Update() {
  if (!_lerp || !_container) return;
  // Each frame covers a share of the remaining way: at rate 10 a frame of 0.02 s moves 0.2 of it.
  // The cap makes a frame of 0.1 s or longer land on the target without overshooting.
  const float t = std::min(decelerationRate * engine::Time::deltaTime(), 1.f);
  SetContentPosition(Lerp(ContentPosition(), _lerpTo, t));
  // 0.25 is the square of half a layout unit. Moving by shares only creeps closer, so the last bit
  // is jumped; clearing the velocity keeps the scroll view's own inertia from pulling the content
  // off the page.
  if (SqrDistance(ContentPosition(), _lerpTo) < 0.25f) {
    SetContentPosition(_lerpTo);
    _lerp = false;
    if (auto* scroll = _scrollRectComponent.get()) scroll->velocity = {};
  }
  if (_showPageSelection) SetPageSelection(GetNearestPage());
}

engine::Vec2 ScrollSnapRect::ContentPosition() const {
  engine::RectTransform* c = _container.get();
  return c ? c->anchoredPosition : engine::Vec2{};
}

void ScrollSnapRect::SetContentPosition(engine::Vec2 p) {
  if (engine::RectTransform* c = _container.get()) c->anchoredPosition = p;
}

// Lays the pages in a row or column centred on the container and records, for each, the content
// position that brings it into view. Three pages 800 wide give a container of 2400 and pages at
// -800, 0 and 800; the recorded positions are 800, 0 and -800, because the content moves opposite
// to the page wanted. In a column the first page is at the top.
void ScrollSnapRect::SetPagePositions() {
  // Whole layout units throughout, halves included, so that pages sit on whole positions.
  int width = 0, height = 0, offsetX = 0, offsetY = 0, containerWidth = 0, containerHeight = 0;
  if (_horizontal) {
    width = static_cast<int>(_scrollRectRect->width());
    offsetX = width / 2;
    containerWidth = width * _pageCount;
    // A fast swipe must stay shorter than one page; OnEndDrag settles longer drags by the nearest
    // page.
    _fastSwipeThresholdMaxLimit = width;
  } else {
    height = static_cast<int>(_scrollRectRect->height());
    offsetY = height / 2;
    containerHeight = height * _pageCount;
    _fastSwipeThresholdMaxLimit = height;
  }
  const engine::Vec2 containerSize{static_cast<float>(containerWidth), static_cast<float>(containerHeight)};
  _container->sizeDelta = containerSize;
  _container->anchoredPosition = containerSize / 2.f;

  _pagePositions.clear();
  for (int i = 0; i < _pageCount; ++i) {
    engine::Vec2 placed;
    if (_horizontal) {
      placed = {static_cast<float>(i * width - containerWidth / 2 + offsetX), 0.f};
    } else {
      placed = {0.f, static_cast<float>(-(i * height - containerHeight / 2 + offsetY))};
    }
    engine::Transform* child = _container->transform().GetChild(i);
    if (auto* rect = child ? child->gameObject().GetComponent<engine::RectTransform>() : nullptr) {
      rect->anchoredPosition = placed;
    }
    // Added even for a child without a RectTransform, so that index i keeps meaning child i.
    _pagePositions.push_back({-placed.x, -placed.y});
  }
}

// Jumps without a glide, for the opening page.
void ScrollSnapRect::SetPage(int index) {
  // With no pages the upper bound below would be -1, which std::clamp does not allow.
  if (_pageCount <= 0) return;
  index = std::clamp(index, 0, _pageCount - 1);
  SetContentPosition(_pagePositions[index]);
  _currentPage = index;
}

void ScrollSnapRect::LerpToPage(int index) {
  if (_pageCount <= 0) return;
  index = std::clamp(index, 0, _pageCount - 1);
  _lerpTo = _pagePositions[index];
  _lerp = true;
  // Set at once, not on arrival: Unlocker_Checker can judge the destination straight away, and a
  // second arrow press during the glide steps on from the target.
  _currentPage = index;
}

int ScrollSnapRect::GetNearestPage() const {
  const engine::Vec2 position = ContentPosition();
  float nearestDistance = std::numeric_limits<float>::max();
  // The answer when there are no positions to compare.
  int nearest = _currentPage;
  for (size_t i = 0; i < _pagePositions.size(); ++i) {
    const float d = SqrDistance(_pagePositions[i], position);
    if (d < nearestDistance) {  // a tie keeps the lower page
      nearestDistance = d;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

void ScrollSnapRect::InitPageSelection() {
  // Both sprites are needed, since marking one icon means unmarking another.
  _showPageSelection = unselectedPage != nullptr && selectedPage != nullptr;
  if (!_showPageSelection) return;
  engine::Transform* icons = pageSelectionIcons.get();
  if (!icons || icons->childCount() != _pageCount) {
    engine::Log::Warning("Different count of pages and selection icons - will not show page selection");
    _showPageSelection = false;
    return;
  }
  // No icon is marked yet, so the first SetPageSelection cannot be taken for a repeat and has
  // nothing to unmark.
  _previousPageSelectionIndex = -1;
  _pageSelectionImages.clear();
  for (int i = 0; i < icons->childCount(); ++i) {
    auto* image = icons->GetChild(i)->gameObject().GetComponent<engine::Image>();
    if (!image) {
      engine::Log::Warning(engine::Log::Str("Page selection icon at position ", i, " is missing Image component"));
    }
    // A missing image is kept as an empty entry, so later icons still line up with their pages;
    // mark skips it.
    _pageSelectionImages.emplace_back(image);
  }
}

void ScrollSnapRect::SetPageSelection(int page) {
  // Update asks on every frame of a glide; icons are touched only when the nearest page changes.
  if (_previousPageSelectionIndex == page) return;
  const int count = static_cast<int>(_pageSelectionImages.size());
  auto mark = [&](int index, const std::shared_ptr<engine::Sprite>& sprite) {
    if (index < 0 || index >= count) return;
    if (engine::Image* image = _pageSelectionImages[index].get()) {
      image->sprite = sprite;
      // The two sprites may differ in size, so the icon is resized with each swap.
      image->SetNativeSize();
    }
  };
  if (_previousPageSelectionIndex >= 0) mark(_previousPageSelectionIndex, unselectedPage);
  mark(page, selectedPage);
  _previousPageSelectionIndex = page;
}

void ScrollSnapRect::NextScreen() {
  // On the last page the clamp in LerpToPage keeps the target where it is, so an extra press still
  // sounds but goes nowhere.
  LerpToPage(_currentPage + 1);
  Unlocker_Checker();
  PlayMenuSound(*this, Button_Sound);
}

void ScrollSnapRect::PreviousScreen() {
  LerpToPage(_currentPage - 1);
  Unlocker_Checker();
  PlayMenuSound(*this, Button_Sound);
}

// The level button's interactable flag is the record of what is unlocked; Unlocker switches it on,
// and nothing in this class switches it off. A page without a Levels entry or a Button counts as
// locked.
bool ScrollSnapRect::LevelUnlocked(int page) const {
  if (page < 0 || page >= static_cast<int>(Levels.size())) return false;
  engine::Button* button = ButtonOn(Levels[page]);
  return button && button->interactable;
}

void ScrollSnapRect::Select_Level() {
  if (IsRunning(loadingRoutine_)) return;  // already on its way out of the screen
  // The Select button is off on a locked page; this holds for any other caller as well.
  if (!LevelUnlocked(_currentPage)) {
    engine::Log::Info(engine::Log::Str("ScrollSnapRect '", name(), "': page ", _currentPage, " is locked"));
    return;
  }
  // Without an advert front the advert is skipped and the level still loads.
  if (auto* front = ads::AdNetworkScript::instance()) front->ShowInterstitialAdmob();
  frame::StoreMission(_currentPage);
  PlayMenuSound(*this, Select_Sound);
  StartLoading("GP");
}

void ScrollSnapRect::Back() {
  if (IsRunning(loadingRoutine_)) return;
  PlayMenuSound(*this, Select_Sound);
  StartLoading("MainMenu");
}

// Shared by Select_Level and Back. The routine waits 2 seconds before it begins to load, and the
// handle kept here is what makes both ignore presses from then on.
void ScrollSnapRect::StartLoading(const std::string& sceneName) {
  Show(Event_System, false);
  Show(loading, true);
  loadingRoutine_ = StartCoroutine("LoadNewScene", LoadBehindProgressBar(sceneName, 2.f, loading, sliderBar, progress_Text));
}

void ScrollSnapRect::Unlocker() {
  const int count = static_cast<int>(Levels.size());
  if (count == 0) {
    engine::Log::Warning(engine::Log::Str("ScrollSnapRect '", name(), "': no Levels to unlock"));
    return;
  }
  // The furthest mission reached plus one page per unlock by video ("Unlocked_Activity" = 7
  // opens them all); replaying a lower page locks nothing again.
  const std::string owner = "ScrollSnapRect '" + name() + "'";
  const int last = frame::LastOpenLevel(count, owner);
  lastOpen_ = last;
  // The bound is inclusive: last = 2 enables levels 0, 1 and 2. It indexes Levels directly, so
  // last must stay below count.
  for (int i = 0; i <= last; ++i) {
    if (engine::Button* button = ButtonOn(Levels[i])) {
      button->interactable = true;
    } else {
      engine::Log::Warning(engine::Log::Str(owner, ": Levels[", i, "] has no Button"));
    }
  }
  // Runs after the loop because LevelUnlocked reads the flags just set. A mark beyond the end of
  // Levels stays shown.
  for (size_t i = 0; i < lockMark.size(); ++i) Show(lockMark[i], !LevelUnlocked(static_cast<int>(i)));
  ShowCompletedMarks(completedMark);
}

void ScrollSnapRect::Unlocker_Checker() {
  if (engine::Button* select = ButtonOn(Select_Btn)) select->interactable = LevelUnlocked(_currentPage);
  if (_currentPage == 0) {
    Show(prevButton, false);
    Show(nextButton, true);
  } else {
    Show(prevButton, true);
  }
  // The end is taken from Levels, while LerpToPage stops at the container's last child. The next
  // arrow therefore hides on the final page only if the scene gives one Levels entry per child.
  if (_currentPage == static_cast<int>(Levels.size()) - 1) {
    Show(prevButton, true);
    Show(nextButton, false);
  } else {
    Show(nextButton, true);
  }
}

void ScrollSnapRect::UnlockOnWatchVideoAd(int) {
  // The new count is stored first because Unlocker works from stored values; Unlocker_Checker then
  // follows, as the page in view may be the one just opened.
  frame::AddVideoUnlock(static_cast<int>(Levels.size()));
  // The whole object carrying the component goes, not just the component.
  if (engine::Component* button = TempAdBtn.get()) engine::Destroy(&button->gameObject());
  Unlocker();
  Unlocker_Checker();
}

void ScrollSnapRect::Unlock_All_Levels() {
  // Replaces whatever count the videos had built up.
  engine::Settings::SetInt("Unlocked_Activity", 7);
  Unlocker();
  Unlocker_Checker();
  engine::Log::Info("All levels unlocked");
}

void ScrollSnapRect::WatchVideoToUnlock() {
  ads::AdNetworkScript* front = ads::AdNetworkScript::instance();
  if (!front) {
    engine::Log::Warning(engine::Log::Str("ScrollSnapRect '", name(), "': no advert front for the unlock video"));
    return;
  }
  engine::Ref<ScrollSnapRect> self(this);
  // Set before the video is requested, so the reward finds its handler. The reference covers a
  // reward that arrives after this screen has closed.
  front->rewardGive_Delegate = [self] {
    if (auto* s = self.get()) s->UnlockOnWatchVideoAd(0);
  };
  // Drops any failure handler set earlier, so it cannot run for this video.
  front->ovrinVideo_FailToLoad_Delegate = nullptr;
  front->ShowOvrinRewaredVideoAD();
}

void ScrollSnapRect::OnBeginDrag(const engine::PointerEventData&) {
  _dragging = false;
  // Stops a glide still under way, which would otherwise pull the content against the drag.
  _lerp = false;
}

void ScrollSnapRect::OnDrag(const engine::PointerEventData&) {
  // The first drag event, not the press, fixes the time and position that OnEndDrag measures from.
  if (!_dragging) {
    _dragging = true;
    _timeStamp = engine::Time::unscaledTime();
    _startPosition = ContentPosition();
  } else if (_showPageSelection) {
    SetPageSelection(GetNearestPage());
  }
}

void ScrollSnapRect::OnEndDrag(const engine::PointerEventData&) {
  const engine::Vec2 position = ContentPosition();
  // Positive means forward on either axis. Content moves left towards later pages in a row but up
  // in a column, hence the minus sign. From x 800 to 650 gives 150; from y -600 to -450 also gives
  // 150.
  const float difference = _horizontal ? _startPosition.x - position.x : -(_startPosition.y - position.y);
  const float distance = std::fabs(difference);
  // With the default limits and pages 800 wide, 150 units in 0.2 s turns one page, even though the
  // nearest page is still the old one. The same drag over 0.5 s glides back.
  if (engine::Time::unscaledTime() - _timeStamp < fastSwipeThresholdTime &&
      distance > static_cast<float>(fastSwipeThresholdDistance) &&
      distance < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
    if (difference > 0) {
      NextScreen();
    } else {
      PreviousScreen();
    }
  } else {
    LerpToPage(GetNearestPage());
    // NextScreen and PreviousScreen do this themselves; settling on the nearest page has to ask
    // for it, and plays no sound.
    Unlocker_Checker();
  }
  _dragging = false;
}

// Working state is listed beside the scene's settings, but lastOpen_, ready_ and the routine
// handle are not; loading shows only through the computed isLoading.
void ScrollSnapRect::Describe(engine::TypeBuilder<ScrollSnapRect>& t) {
  using S = ScrollSnapRect;
  OUTBREAK_FIELDS(t, startingPage, fastSwipeThresholdTime, fastSwipeThresholdDistance, decelerationRate, prevButton,
                  nextButton, unselectedPage, selectedPage, pageSelectionIcons, Levels, lockMark,
                  completedMark, Button_Sound, Select_Sound,
                  Select_Btn, loading, Event_System, progress_Text, sliderBar, TempAdBtn, _scrollRectComponent,
                  _scrollRectRect, _container, _horizontal, _pageCount, _currentPage, _fastSwipeThresholdMaxLimit,
                  _pagePositions, _lerp, _lerpTo, _dragging, _timeStamp, _startPosition, _showPageSelection,
                  _previousPageSelectionIndex, _pageSelectionImages)
      .Property<bool>("isLoading", [](const S& s) { return s.IsRunning(s.loadingRoutine_); })
      .Op("NextScreen", &S::NextScreen)
      .Op("PreviousScreen", &S::PreviousScreen)
      .Op("Select_Level", &S::Select_Level)
      .Op("Back", &S::Back)
      .Op("Unlocker", &S::Unlocker)
      .Op("Unlocker_Checker", &S::Unlocker_Checker)
      .Op("UnlockOnWatchVideoAd", &S::UnlockOnWatchVideoAd)
      .Op("Unlock_All_Levels", &S::Unlock_All_Levels)
      .Op("WatchVideoToUnlock", &S::WatchVideoToUnlock);
}

}  // namespace menus
