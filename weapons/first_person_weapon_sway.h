// The held weapon's first-person view: sway, idle motion, lag, the spread it computes, and (in
// its own file) iron sights, drop animations and the fire and reload clips. The view's flags are
// shared by all views; with no view they read false and the speed factor reads 1.
#pragma once

#include "engine/fwd.h"
#include "engine/object.h"

namespace weapons {

class FirstPersonWeaponSway : public engine::Component {
 public:
  static FirstPersonWeaponSway* instance();
  static float moveSpeed();
  static bool isChanging();
  static bool ironsightZoomed();
  static bool ironsightZooming();
  static bool isPlaying();

  static void Describe(engine::TypeBuilder<FirstPersonWeaponSway>& t);
};

}  // namespace weapons
