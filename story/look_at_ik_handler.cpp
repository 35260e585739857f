/*
 * Sets the look-at IK weight from where the camera stands relative to the character's forward
 * axis, on each tick while the component is enabled.
 */
#include "story/look_at_ik_handler.h"
#include "engine/registry.h"

#include "engine/log.h"
#include "engine/math.h"
#include "engine/time.h"

namespace story {

void LookAtIKHandler::Start() {
  LIK = GetComponent<engine::LookAtIK>();
  if (!LIK) engine::Log::Warning(engine::Log::Str("LookAtIKHandler '", name(), "' has no LookAtIK on its object"));
}

void LookAtIKHandler::Handler() {
  engine::Camera* cam = camera.get();
  engine::LookAtIK* ik = LIK.get();
  if (!cam || !ik) return;
  const engine::Vec3 offset = cam->transform().position() - transform().position();
  // With the camera on the character itself there is no direction: the last decision stands.
  if (offset.magnitude() > 1e-5f) {
    const float angle = engine::Angle(transform().forward(), offset.normalized());
    // viewAngle spans the whole cone: the default 150 allows less than 75 degrees to either side,
    // so 60 looks and 80 does not.
    look = angle < viewAngle * 0.5f;
  }
  // A full fade takes half a second, and a reversal midway continues from the current weight.
  w = engine::math::MoveTowards(w, look ? 1.f : 0.f, kFadeRate * engine::Time::deltaTime());
  ik->weight = w;
}

void LookAtIKHandler::Describe(engine::TypeBuilder<LookAtIKHandler>& t) {
  OUTBREAK_FIELDS(t, camera, viewAngle, LIK, look, w)
      .Op("Handler", &LookAtIKHandler::Handler)
      .Op("AddUpdate", &LookAtIKHandler::AddUpdate)
      .Op("RemoveUpdate", &LookAtIKHandler::RemoveUpdate)
      .Op("TickUpdate", &LookAtIKHandler::TickUpdate);
}

}  // namespace story
