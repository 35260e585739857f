/*
 * Aims the camera at its target once, in Start; a target that moves later is not followed, and
 * without one the rotation stays.
 */
#include "engine/log.h"
#include "engine/registry.h"
#include "menus/cam.h"

namespace menus {

void cam::Start() {
  if (engine::Transform* t = target.get()) {
    transform().LookAt(t->position());
  } else {
    engine::Log::Warning(engine::Log::Str("cam '", name(), "' has no target to look at"));
  }
}

void cam::Describe(engine::TypeBuilder<cam>& t) { OUTBREAK_FIELDS(t, target); }

}  // namespace menus
