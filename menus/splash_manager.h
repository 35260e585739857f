// The splash scene: shows for 4 seconds, then opens the main menu.
#pragma once

#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"

namespace menus {

class SplashManager : public engine::Component {
 public:
  void Start() override;
  static void Describe(engine::TypeBuilder<SplashManager>& t);

 private:
  engine::Routine OpenMainMenuLater();
};

}  // namespace menus
