/*
 * Checks the paged level selection by building a small scene in code and driving it with drags,
 * arrow calls and whole frames. Build makes the scene from a Layout and leaves pointers to its
 * scroll view and snapping component in the fixture, which the helpers and tests then use.
 * Progress lives in engine settings that outlast a rebuild, so tests write the stored values first
 * and then build the scene that reads them. Page changes count at once, while the content glides
 * to its place over later frames, so position checks usually follow Settle.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/time.h"
#include "menus/scroll_snap_rect.h"
#include "menus_fixture.h"

using namespace testing_menus;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Tests override single values with designated initialisers, which C++ requires in declaration
// order, so a new field must go where the existing uses still compile.
struct Layout {
  int pages = 7;
  engine::Vec2 view{720, 1000};
  bool horizontal = true;
  bool vertical = false;
  int startingPage = 0;
  bool icons = false;
  // Kept apart from pages so that a test can make the two counts disagree.
  int iconCount = 7;
};

// The paged level selection: a scroll view of pages, arrows, Select and Back under a controls
// panel (the object hidden when loading starts), every level locked in the scene.
class PagedSelection : public MenusTest {
 protected:
  // Callable several times in a test: each build points scroll and snap at the new scene's
  // components, so pointers taken from an earlier one must not be used afterwards.
  void Build(Layout layout = {}) {
    Destination("GP");
    Destination("MainMenu");
    // The layout is captured by value, so the builder stays valid even if it runs after Build has
    // returned.
    Scene("LevelSelection", [this, layout](runtime::World& w) {
      auto* canvas = Widget(w, "Canvas");
      auto* view = Widget(w, "ScrollView", &canvas->transform(), layout.view);
      auto* content = Widget(w, "Content", &view->transform());
      scroll = Put<engine::ScrollRect>(w, view);
      scroll->horizontal = layout.horizontal;
      scroll->vertical = layout.vertical;
      // With inertia off, the movement after a drag comes from the snapping alone, which keeps the
      // end positions exact.
      scroll->inertia = false;
      scroll->content = content->GetComponent<engine::RectTransform>();
      snap = Put<menus::ScrollSnapRect>(w, view);
      snap->startingPage = layout.startingPage;
      for (int i = 0; i < layout.pages; ++i) {
        auto* page = Widget(w, "Page" + std::to_string(i + 1), &content->transform(), layout.view);
        // Buttons start unusable, so a true from Unlocked() can only come from the component under
        // test.
        Put<engine::Button>(w, page)->interactable = false;
        snap->Levels.emplace_back(page);
        snap->lockMark.emplace_back(Widget(w, "Lock", &page->transform()));
        snap->completedMark.emplace_back(Widget(w, "Done", &page->transform(), {100, 100}, false));
      }
      auto* controls = Widget(w, "Controls", &canvas->transform());
      auto button = [&](const char* name) {
        auto* o = Widget(w, name, &controls->transform());
        Put<engine::Button>(w, o);
        return o;
      };
      snap->prevButton = button("Prev");
      snap->nextButton = button("Next");
      snap->Select_Btn = button("Select");
      snap->TempAdBtn = ButtonOf(button("UnlockByVideo"));
      // Despite its name the field gets the panel holding the arrows and Select, so hiding this
      // one object takes them all away when loading starts.
      snap->Event_System = controls;
      // A child of the canvas, not of the controls, so it can still be seen once the controls are
      // hidden.
      auto* loading = Widget(w, "Loading", &canvas->transform(), {100, 100}, false);
      snap->loading = loading;
      snap->sliderBar = Put<engine::Slider>(w, Widget(w, "Bar", &loading->transform()));
      snap->progress_Text = Put<engine::Text>(w, Widget(w, "Percent", &loading->transform()));
      if (layout.icons) {
        auto* icons = Widget(w, "Icons", &canvas->transform());
        for (int i = 0; i < layout.iconCount; ++i) {
          auto* icon = Widget(w, "Icon" + std::to_string(i), &icons->transform(), {5, 5});
          // The gap makes the component cope with a missing picture in the middle of the row; the
          // other icons keep their index.
          if (i != 3) Put<engine::Image>(w, icon);  // icon 3 lacks its picture
        }
        snap->pageSelectionIcons = &icons->transform();
        // Two sizes that differ from each other and from the 5 by 5 icons, so a size check tells
        // which sprite was applied.
        snap->unselectedPage = Sprite({20, 20});
        snap->selectedPage = Sprite({32, 32});
      }
    });
  }
  // Each call makes a distinct object, so comparing pointers is enough to tell the selected sprite
  // from the unselected one.
  static std::shared_ptr<engine::Sprite> Sprite(engine::Vec2 size) {
    auto s = std::make_shared<engine::Sprite>();
    s->size = size;
    return s;
  }
  engine::Vec2 Content() const { return scroll->content->anchoredPosition; }
  // Until the glide has ended (or a second has passed).
  void Settle() {
    // The limit of 60 frames keeps a glide that never ends from hanging the test; callers then
    // fail on their own checks.
    for (int i = 0; i < 60 && snap->_lerp; ++i) Frames(1);
  }
  // A drag of `distance` along the paging direction, spread evenly over `seconds`.
  void Swipe(float distance, double seconds) {
    scroll->BeginDrag();
    scroll->Drag({0, 0});  // the first notice marks where and when the drag started
    // Frames last a sixtieth of a second, so 0.2 s gives 12 frames and a distance of -150 becomes
    // 12.5 units back per frame. Rounding keeps a product just under a whole number from losing a
    // frame.
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      const float step = distance / static_cast<float>(frames);
      // Uses the direction the component settled on, not the layout's flags, which may name both
      // axes or neither.
      scroll->Drag(snap->_horizontal ? engine::Vec2{step, 0} : engine::Vec2{0, step});
    }
    scroll->EndDrag();
  }
  std::vector<bool> Unlocked() const {
    std::vector<bool> out;
    for (auto& l : snap->Levels) out.push_back(l->GetComponent<engine::Button>()->interactable);
    return out;
  }
  bool SelectUsable() const { return ButtonOf(snap->Select_Btn.get())->interactable; }

  engine::ScrollRect* scroll = nullptr;
  menus::ScrollSnapRect* snap = nullptr;
};

TEST_F(PagedSelection, LaysPagesOutSideBySideInWholeUnits) {
  Build({.startingPage = 2});
  EXPECT_EQ(snap->_pageCount, 7);
  // The longest movement that still counts as a flick is one page width.
  EXPECT_EQ(snap->_fastSwipeThresholdMaxLimit, 720);
  EXPECT_EQ(scroll->content->sizeDelta, (engine::Vec2{5040, 0}));
  std::vector<float> placed, positions;
  for (auto& page : snap->Levels) placed.push_back(page->GetComponent<engine::RectTransform>()->anchoredPosition.x);
  for (auto& p : snap->_pagePositions) positions.push_back(p.x);
  // Page i lies at 720i - 5040/2 + 720/2 = 720i - 2160, so page 0 is at -2160 and page 3 in the
  // middle.
  EXPECT_THAT(placed, ElementsAre(-2160, -1440, -720, 0, 720, 1440, 2160));
  // The content moves opposite to the page it shows: page 0 lies at -2160, so the content must
  // stand at 2160 to bring it into view.
  EXPECT_THAT(positions, ElementsAre(2160, 1440, 720, 0, -720, -1440, -2160));
  EXPECT_EQ(Content(), (engine::Vec2{720, 0})) << "starts on page 2";
  EXPECT_EQ(snap->_currentPage, 2);

  // Odd and fractional sizes: the width is truncated and every half is an integer half.
  Build({.pages = 3, .view = {721.8f, 300}});
  placed.clear();
  for (auto& page : snap->Levels) placed.push_back(page->GetComponent<engine::RectTransform>()->anchoredPosition.x);
  EXPECT_THAT(placed, ElementsAre(-721, 0, 721));  // 721i - 2163/2 + 721/2 = 721i - 1081 + 360

  // Vertical pages run downwards; a starting page past the end is clamped.
  Build({.pages = 3, .view = {300, 400}, .horizontal = false, .vertical = true, .startingPage = 9});
  EXPECT_FALSE(snap->_horizontal);
  EXPECT_EQ(scroll->content->sizeDelta, (engine::Vec2{0, 1200}));
  placed.clear();
  for (auto& page : snap->Levels) placed.push_back(page->GetComponent<engine::RectTransform>()->anchoredPosition.y);
  // Page i lies at 400 - 400i, so the last page is lowest and the content has to rise to 400 to
  // show it.
  EXPECT_THAT(placed, ElementsAre(400, 0, -400));
  EXPECT_EQ(snap->_currentPage, 2);
  EXPECT_EQ(Content(), (engine::Vec2{0, 400}));
}

TEST_F(PagedSelection, AnAmbiguousDirectionIsTakenAsHorizontalWithAWarning) {
  Build({.horizontal = true, .vertical = true});
  EXPECT_TRUE(snap->_horizontal);
  EXPECT_EQ(CountLines("Confusing setting of horizontal/vertical direction. Default set to horizontal."), 1);
  // Neither axis set is as ambiguous as both, and falls back to horizontal too.
  Build({.horizontal = false, .vertical = false});
  EXPECT_TRUE(snap->_horizontal);
}

TEST_F(PagedSelection, SwipesFlickOnePageOrGlideToTheNearest) {
  struct Case {
    const char* comment;
    float distance;  // content movement; negative moves towards later pages
    double seconds;
    int page;  // from page 3
  };
  // Page 3 rests at content x 0 and its neighbours at 720 and -720. A slow -400 ends 320 from page
  // 4 but 400 from page 3, so page 4 wins; 1300 ends 140 from page 1 at 1440. The flicks of 150
  // would stay on page 3 by distance alone, so only their speed turns the page.
  const Case cases[] = {
      {"fast flick towards later pages", -150, 0.2, 4},
      {"fast flick towards earlier pages", 150, 0.2, 2},
      {"the same movement, slowly, stays nearest", -150, 0.5, 3},
      {"a slow drag past half a page", -400, 0.5, 4},
      {"too short for a flick", -90, 0.1, 3},
      {"longer than a page is no flick: nearest", -800, 0.2, 4},
      {"a slow drag over two pages", 1300, 0.6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    Build({.startingPage = 3});
    Swipe(c.distance, c.seconds);
    // Read before Settle, because the target page is chosen when the drag ends and not when the
    // glide arrives.
    EXPECT_EQ(snap->_currentPage, c.page);
    Settle();
    EXPECT_FALSE(snap->_lerp);
    EXPECT_EQ(Content(), snap->_pagePositions[c.page]) << "the glide ends exactly on the page";
    EXPECT_EQ(scroll->velocity, (engine::Vec2{0, 0}));
  }
}

TEST_F(PagedSelection, VerticalSwipesCountUpwardsAsForward) {
  Build({.pages = 3, .view = {300, 720}, .horizontal = false, .vertical = true, .startingPage = 1});
  // Later pages need a higher content y, so here a positive movement goes forward, the reverse of
  // the horizontal case. At 150 of 720 units the nearest page is still page 1, so page 2 proves it
  // was taken as a flick.
  Swipe(150, 0.2);
  EXPECT_EQ(snap->_currentPage, 2);
}

TEST_F(PagedSelection, ArrowsStopAtBothEndsAndHideThemselves) {
  Build();
  EXPECT_FALSE(snap->prevButton->activeSelf());
  EXPECT_TRUE(snap->nextButton->activeSelf());
  // Exactly one listener, since a second would turn two pages for each press.
  EXPECT_EQ(ButtonOf(snap->prevButton.get())->listeners.size(), 1u);
  ButtonOf(snap->nextButton.get())->Press();  // wired before the first frame
  EXPECT_EQ(snap->_currentPage, 1);
  EXPECT_TRUE(snap->prevButton->activeSelf());
  snap->PreviousScreen();
  // Already on page 0 after the call above, so this one must change nothing.
  snap->PreviousScreen();
  EXPECT_EQ(snap->_currentPage, 0);
  Settle();
  EXPECT_EQ(Content(), snap->_pagePositions[0]);

  // Six steps reach the last page; the other two must neither wrap round nor run past it.
  for (int i = 0; i < 8; ++i) snap->NextScreen();
  EXPECT_EQ(snap->_currentPage, 6);
  EXPECT_TRUE(snap->prevButton->activeSelf());
  EXPECT_FALSE(snap->nextButton->activeSelf());
  Settle();
  EXPECT_EQ(Content(), snap->_pagePositions[6]);
}

TEST_F(PagedSelection, UnlocksByTheMissionIndexPlusOnePagePerVideo) {
  struct Case {
    const char* comment;
    int activity;  // -1: nothing stored
    int videos;    // stored "Unlocked_Activity", -1: nothing stored
    int unlocked;  // pages 0..unlocked
  };
  const Case cases[] = {
      {"nothing stored", -1, -1, 0},
      {"index 3", 3, -1, 3},
      {"index 1 and two videos", 1, 2, 3},
      {"all unlocked by the counter", 0, 7, 6},
      {"index past the pages", 99, -1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    Build();
    if (c.activity >= 0) engine::Settings::SetInt("Activity", c.activity);
    if (c.videos >= 0) engine::Settings::SetInt("Unlocked_Activity", c.videos);
    // The stored values show in the page buttons only once the scene is built anew.
    Build();
    std::vector<bool> expected(7, false);
    // The last open page is the index plus the videos, held to the last page: 1 + 2 opens pages 0
    // to 3, and 0 + 7 stops at page 6.
    for (int i = 0; i <= c.unlocked; ++i) expected[i] = true;
    EXPECT_THAT(Unlocked(), ElementsAreArray(expected));
    // Select follows the page on show, so this also proves that the scene opened on an unlocked
    // page.
    EXPECT_TRUE(SelectUsable()) << "page 0 is always open";
  }
  EXPECT_EQ(CountLines("stored \"Activity\" is 99"), 1);
}

TEST_F(PagedSelection, ReplayingALowerPageKeepsEveryPageOpenAndCountersCannotOverflow) {
  engine::Settings::SetInt("Activity", 3);
  Build();
  // Adds one page to the three already passed, so pages 0 to 4 are open before the replay.
  snap->UnlockOnWatchVideoAd(0);
  for (int i = 0; i < 3; ++i) snap->PreviousScreen();  // back from page 3, where it opened
  snap->Select_Level();  // page 0
  EXPECT_EQ(engine::Settings::GetInt("Activity"), 0);
  Build();
  // "Activity" is now 0, yet pages 0 to 4 stay open: the furthest mission, 3, is remembered apart
  // from the chosen one, and the video adds 1.
  EXPECT_THAT(Unlocked(), ElementsAre(true, true, true, true, true, false, false));

  // Counters at the int maximum neither wrap nor open less.
  engine::Settings::SetInt("ActivityReached", std::numeric_limits<int>::max());
  engine::Settings::SetInt("Unlocked_Activity", std::numeric_limits<int>::max());
  Build();
  snap->UnlockOnWatchVideoAd(0);
  // The counter is cut to the number of pages when it is stored, so it cannot grow past what it
  // can unlock.
  EXPECT_EQ(engine::Settings::GetInt("Unlocked_Activity"), 7);
  EXPECT_THAT(Unlocked(), ElementsAre(true, true, true, true, true, true, true));
}

TEST_F(PagedSelection, OpensOnTheFurthestUnlockedPageWithLocksAndCompletedMarks) {
  struct Case {
    const char* comment;
    int reached, activity, videos;  // stored "ActivityReached", "Activity", "Unlocked_Activity"
    int startingPage;
    int opens;           // the page shown first
    int completed;       // pages 0..completed - 1 carry the mark
    int lastUnlocked;    // pages after it carry the lock
  };
  // The last open page is the larger of the reached and the chosen mission plus the videos: 4 and
  // 1 with no video give 4, 4 with one video gives 5. Completed marks leave videos out, so they
  // stay at 4 there. A later starting page wins even when that page is locked, as 3 does over 1.
  const Case cases[] = {
      {"a new player", 0, 0, 0, 0, 0, 0, 0},
      {"mission 4 reached, level 2 replayed", 4, 1, 0, 0, 4, 4, 4},
      {"one video unlock past it", 4, 4, 1, 0, 5, 4, 5},
      {"the designer's later starting page", 1, 1, 0, 3, 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    Build();
    // All three keys are written in every case, so nothing carries over from the case before.
    engine::Settings::SetInt("ActivityReached", c.reached);
    engine::Settings::SetInt("Activity", c.activity);
    engine::Settings::SetInt("Unlocked_Activity", c.videos);
    Build({.startingPage = c.startingPage});
    EXPECT_EQ(snap->_currentPage, c.opens);
    EXPECT_EQ(Content(), snap->_pagePositions[c.opens]);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(snap->lockMark[i]->activeSelf(), i > c.lastUnlocked) << "page " << i;
      EXPECT_EQ(snap->completedMark[i]->activeSelf(), i < c.completed) << "page " << i;
    }
  }
}

TEST_F(PagedSelection, SelectIsUsableOnlyOnUnlockedPages) {
  engine::Settings::SetInt("Activity", 1);
  Build();  // opens on page 1, the furthest unlocked
  EXPECT_TRUE(SelectUsable());
  Settle();
  // Page 1 rests at 1440, so 36 frames of -20 end exactly on page 2 at 720.
  Swipe(-720, 0.6);  // a slow drag onto locked page 2
  EXPECT_EQ(snap->_currentPage, 2);
  EXPECT_FALSE(SelectUsable());
  snap->Select_Level();  // reached some other way, it still refuses
  EXPECT_EQ(engine::Settings::GetInt("Activity"), 1);
  EXPECT_FALSE(snap->loading->activeSelf());
}

TEST_F(PagedSelection, UnlockingByVideoOpensOnePageAndRemovesTheAdvertButton) {
  Build();
  // A Ref turns false once its object is destroyed, where a plain pointer would be left dangling
  // for the check below.
  engine::Ref<engine::GameObject> adButton(&snap->TempAdBtn->gameObject());
  snap->NextScreen();
  EXPECT_FALSE(SelectUsable());
  // The argument does not pick the page: 5 here opens just page 1, the next locked one, as 0 does
  // in the replay test.
  snap->UnlockOnWatchVideoAd(5);
  EXPECT_EQ(engine::Settings::GetInt("Unlocked_Activity"), 1);
  EXPECT_TRUE(SelectUsable());
  EXPECT_THAT(Unlocked(), ElementsAre(true, true, false, false, false, false, false));
  // Destruction takes effect at the end of a frame, so the button is looked for only after one has
  // run.
  Frames(1);
  EXPECT_FALSE(adButton) << "the advert button is gone";

  snap->Unlock_All_Levels();
  // The number of pages is stored, not the last index, which is enough to open them all from
  // mission 0.
  EXPECT_EQ(engine::Settings::GetInt("Unlocked_Activity"), 7);
  EXPECT_THAT(Unlocked(), ElementsAre(true, true, true, true, true, true, true));
}

TEST_F(PagedSelection, SelectStoresThePageAndLoadsTheGameplaySceneAfterTwoSeconds) {
  engine::Settings::SetInt("Activity", 5);
  Build();  // opens on page 5, the furthest unlocked
  snap->PreviousScreen();
  snap->Select_Level();
  EXPECT_EQ(engine::Settings::GetInt("Activity"), 4);
  EXPECT_FALSE(snap->Event_System->activeSelf());
  EXPECT_TRUE(snap->loading->activeSelf());
  // Were it still obeyed, the second choice would store page 3 in place of 4.
  snap->PreviousScreen();
  snap->Select_Level();  // while loading, neither a second choice nor Back does anything
  snap->Back();
  EXPECT_EQ(engine::Settings::GetInt("Activity"), 4);
  Frames(119);  // two seconds of scaled time, less a frame
  EXPECT_EQ(snap->progress_Text->text, "");
  std::vector<std::string> texts;
  // Ten frames at most, so a load that never finishes fails the checks below instead of looping
  // for ever.
  for (int i = 0; i < 10 && engine::SceneManager::ActiveSceneName() == "LevelSelection"; ++i) {
    Frames(1);
    // After the switch the old scene's objects may be gone, so its text must not be read any more.
    if (engine::SceneManager::ActiveSceneName() != "LevelSelection") break;
    // A percentage may stay for several frames, so only changes are noted and the check does not
    // depend on how long each one lasts.
    if (texts.empty() || texts.back() != snap->progress_Text->text) texts.push_back(snap->progress_Text->text);
  }
  EXPECT_THAT(texts, ElementsAre("0%", "25%", "50%", "75%", "100%"));
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GP");
}

TEST_F(PagedSelection, PageIconsMarkTheNearestPage) {
  Build({.startingPage = 1, .icons = true});
  EXPECT_TRUE(snap->_showPageSelection);
  EXPECT_EQ(CountLines("Page selection icon at position 3 is missing Image component"), 1);
  // Not for index 3, whose icon has no Image to read a sprite from.
  auto sprite = [&](int i) { return snap->_pageSelectionImages[i]->sprite; };
  EXPECT_EQ(sprite(1), snap->selectedPage);
  // The icon takes the size of its sprite, growing from 5 to 32.
  EXPECT_EQ(snap->_pageSelectionImages[1]->GetComponent<engine::RectTransform>()->sizeDelta, (engine::Vec2{32, 32}));
  EXPECT_EQ(sprite(0), nullptr) << "icons not yet marked keep what the scene gives them";

  snap->NextScreen();
  Settle();
  EXPECT_EQ(snap->_previousPageSelectionIndex, 2);
  EXPECT_EQ(sprite(1), snap->unselectedPage);
  EXPECT_EQ(sprite(2), snap->selectedPage);
  snap->NextScreen();  // onto the icon without a picture
  Settle();
  // The index moves on although there is nothing to draw, and icon 2 must still lose its mark.
  EXPECT_EQ(snap->_previousPageSelectionIndex, 3);
  EXPECT_EQ(sprite(2), snap->unselectedPage);

  // Six icons for seven pages would leave the last page without one, so the whole row is switched
  // off.
  Build({.icons = true, .iconCount = 6});
  EXPECT_FALSE(snap->_showPageSelection);
  EXPECT_EQ(CountLines("Different count of pages and selection icons - will not show page selection"), 1);
}

}  // namespace
