// The level selection with one button per level: levels up to the stored mission index are
// unlocked; choosing one stores it as the mission index and loads the gameplay scene behind a
// progress bar.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace menus {

class level : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> Levels;  // level buttons, level order
  std::vector<engine::Ref<engine::Image>> lockImage;    // the lock picture on each, same order
  std::vector<engine::Ref<engine::GameObject>> completedMark;  // shown on each completed level, same order
  engine::Ref<engine::GameObject> loading;
  engine::Ref<engine::Text> progress_Text;
  engine::Ref<engine::Slider> sliderBar;

  void Start() override;

  void Unlocker();
  void Back();
  void Select_Level();
  void Select_Level1();
  void Select_Level2();
  void Select_Level3();
  void Select_Level4();
  void Select_Level5();
  void Select_Level6();

  static void Describe(engine::TypeBuilder<level>& t);

 private:
  void Choose(int index);
  engine::RoutineHandle loadingRoutine_;  // the load under way, once a level is chosen
};

}  // namespace menus
