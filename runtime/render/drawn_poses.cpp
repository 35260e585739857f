#include "runtime/render/drawn_poses.h"

#include <algorithm>
#include <cmath>

#include "runtime/physics/step_poses.h"

namespace runtime::render {

using engine::Quat;
using engine::Vec3;

namespace {
// Reading a transform back can differ from what the step stored in the last bits.
bool Near(Vec3 a, Vec3 b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-5f; }
bool Near(Quat a, Quat b) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  return std::fabs(dot) > 1.f - 1e-7f;
}
}  // namespace

DrawnPoses::DrawnPoses(World& world) {
  const auto& time = world.time();
  if (!(time.fixedDeltaTime > 0)) return;
  const float along = static_cast<float>(std::clamp(time.fixedAccumulator / time.fixedDeltaTime, 0.0, 1.0));
  for (const physics::StepPose& p : physics::StepPoses(world)) {
    const engine::Transform& t = p.object->transform();
    Shift s{{t.position(), t.rotation()}, {t.position(), t.rotation()}};
    // Only what the steps themselves moved: a pose that frame code changed since is drawn as it is.
    if (Near(s.real.position, p.currentPosition)) s.drawn.position = engine::Lerp(p.previousPosition, p.currentPosition, along);
    if (Near(s.real.rotation, p.currentRotation)) s.drawn.rotation = engine::Slerp(p.previousRotation, p.currentRotation, along);
    if (s.drawn.position != s.real.position || s.drawn.rotation != s.real.rotation) shifts_.emplace(p.object, s);
  }
}

DrawnPose DrawnPoses::Of(const engine::Transform& t) const {
  DrawnPose pose{t.position(), t.rotation()};
  if (shifts_.empty()) return pose;
  for (const engine::Transform* up = &t; up; up = up->parent()) {
    auto found = shifts_.find(&up->gameObject());
    if (found == shifts_.end()) continue;
    const Shift& s = found->second;
    const Quat turn = s.drawn.rotation * s.real.rotation.Inverse();
    return {s.drawn.position + turn * (pose.position - s.real.position), turn * pose.rotation};
  }
  return pose;
}

}  // namespace runtime::render
