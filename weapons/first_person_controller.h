// The first-person player's mover: look, walk, run, crouch, jump, ladders, gravity and fall
// damage, all in the physics step. Its movement flags are the kit's statics, kept in the scene's
// instance so that the weapon view, the input layer and scenarios read them; none reads false.
#pragma once

#include "engine/fwd.h"
#include "engine/object.h"

namespace weapons {

class FirstPersonController : public engine::Component {
 public:
  static FirstPersonController* instance();
  static bool isGrounded();
  static bool isClimbing();
  static bool isMoving();
  static bool isRunning();
  static bool isCrouched();
  static bool isJumping();
  static bool isFalling();

  static void Describe(engine::TypeBuilder<FirstPersonController>& t);

 protected:
  bool grounded_ = false;
  bool climbing_ = false;
  bool moving_ = false;
  bool running_ = false;
  bool crouched_ = false;
  bool jumping_ = false;
  bool falling_ = false;
};

}  // namespace weapons
