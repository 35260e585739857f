// The paged level selection: one page of a scroll view per level, swiped by hand or stepped with
// arrows, with a row of page icons, a Select button usable only on an unlocked page and a Back
// button. Pages 0..stored "Activity" are unlocked; each unlock by video opens one more.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace menus {

class ScrollSnapRect : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
 public:
  int startingPage = 0;
  float fastSwipeThresholdTime = 0.3f;    // unscaled seconds
  int fastSwipeThresholdDistance = 100;   // layout units
  float decelerationRate = 10.f;          // speed factor of the glide to a page
  engine::Ref<engine::GameObject> prevButton;
  engine::Ref<engine::GameObject> nextButton;
  std::shared_ptr<engine::Sprite> unselectedPage;
  std::shared_ptr<engine::Sprite> selectedPage;
  engine::Ref<engine::Transform> pageSelectionIcons;
  std::vector<engine::Ref<engine::GameObject>> Levels;  // one per page, carrying its level button
  std::vector<engine::Ref<engine::GameObject>> lockMark;       // shown on each locked page, page order
  std::vector<engine::Ref<engine::GameObject>> completedMark;  // shown on each completed page
  // Sound players, named by their clip until the game has audio.
  std::string Button_Sound;
  std::string Select_Sound;
  engine::Ref<engine::GameObject> Select_Btn;
  engine::Ref<engine::GameObject> loading;
  engine::Ref<engine::GameObject> Event_System;  // hidden once loading starts
  engine::Ref<engine::Text> progress_Text;
  engine::Ref<engine::Slider> sliderBar;
  engine::Ref<engine::Component> TempAdBtn;  // removed after an unlock by video

  // Working state.
  engine::Ref<engine::ScrollRect> _scrollRectComponent;
  engine::Ref<engine::RectTransform> _scrollRectRect;
  engine::Ref<engine::RectTransform> _container;
  bool _horizontal = true;
  int _pageCount = 0;
  int _currentPage = 0;
  int _fastSwipeThresholdMaxLimit = 0;
  std::vector<engine::Vec2> _pagePositions;
  bool _lerp = false;
  engine::Vec2 _lerpTo;
  bool _dragging = false;
  float _timeStamp = 0.f;
  engine::Vec2 _startPosition;
  bool _showPageSelection = false;
  int _previousPageSelectionIndex = -1;
  std::vector<engine::Ref<engine::Image>> _pageSelectionImages;

  void Start() override;
  void Update() override;

  void NextScreen();
  void PreviousScreen();
  void Select_Level();
  void Back();
  void Unlocker();
  void Unlocker_Checker();
  // Unlock by video: adds 1 to the stored "Unlocked_Activity" (the argument is not used).
  void UnlockOnWatchVideoAd(int i);
  void Unlock_All_Levels();
  // The temporary advert button: asks the advert front for a rewarded video and unlocks one more
  // page when it counts as watched.
  void WatchVideoToUnlock();

  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;

  static void Describe(engine::TypeBuilder<ScrollSnapRect>& t);

 private:
  engine::Vec2 ContentPosition() const;
  void SetContentPosition(engine::Vec2 p);
  void SetPagePositions();
  void SetPage(int index);
  void LerpToPage(int index);
  int GetNearestPage() const;
  void InitPageSelection();
  void SetPageSelection(int page);
  bool LevelUnlocked(int page) const;
  void StartLoading(const std::string& sceneName);
  int lastOpen_ = 0;    // the furthest unlocked page, as Unlocker last found it
  bool ready_ = false;  // the scroll view and its content were found
  engine::RoutineHandle loadingRoutine_;  // the load under way, once Select or Back was pressed
};

}  // namespace menus
