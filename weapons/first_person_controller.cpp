#include "weapons/first_person_controller.h"

#include "engine/registry.h"
#include "weapons/scene_singleton.h"

namespace weapons {

FirstPersonController* FirstPersonController::instance() {
  static engine::Ref<FirstPersonController> cache;
  return FindCached(cache);
}

bool FirstPersonController::isGrounded() { return instance() && instance()->grounded_; }
bool FirstPersonController::isClimbing() { return instance() && instance()->climbing_; }
bool FirstPersonController::isMoving() { return instance() && instance()->moving_; }
bool FirstPersonController::isRunning() { return instance() && instance()->running_; }
bool FirstPersonController::isCrouched() { return instance() && instance()->crouched_; }
bool FirstPersonController::isJumping() { return instance() && instance()->jumping_; }
bool FirstPersonController::isFalling() { return instance() && instance()->falling_; }

void FirstPersonController::Describe(engine::TypeBuilder<FirstPersonController>&) {}

}  // namespace weapons
