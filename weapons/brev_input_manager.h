// The kit's input layer: reads the game's actions once a frame and publishes what the player,
// the weapon view and the weapons manager act on. Statics of the scene's instance; none reads 0.
#pragma once

#include "engine/fwd.h"
#include "engine/object.h"

namespace weapons {

class BrevInputManager : public engine::Component {
 public:
  static BrevInputManager* instance();
  static float moveHorizontal();
  static float moveVertical();
  static float lookHorizontal();
  static float lookVertical();
  static bool zoomAction();

  static void Describe(engine::TypeBuilder<BrevInputManager>& t);

 protected:
  float moveHorizontal_ = 0.f;
  float moveVertical_ = 0.f;
  float lookHorizontal_ = 0.f;
  float lookVertical_ = 0.f;
  bool zoomAction_ = false;
};

}  // namespace weapons
