// The in-game menu's loader: loads its level asynchronously and stretches a progress line with
// the load.
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace menus {

// Width of the progress line at a full load, in layout units.
constexpr float kLineBarWidth = 722.f;

class LoadScene : public engine::Component {
 public:
  std::shared_ptr<engine::AsyncOperation> async;  // the load in progress
  bool isLoading = false;                         // while on, the line follows the load
  std::string levelName;                          // the scene this loader opens
  engine::Ref<engine::Image> lineBar;             // its width is driven, its height kept

  void Update() override;
  // Starts the routine "_Start", which loads levelName.
  void Begin();

  static void Describe(engine::TypeBuilder<LoadScene>& t);

 private:
  engine::Routine _Start();
};

}  // namespace menus
