#include "autoplay/aim.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

namespace {

float Yaw(Vec3 v) { return std::atan2(v.x, v.z) * math::kRad2Deg; }
float Pitch(Vec3 v) { return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * math::kRad2Deg; }
// An angle brought into (-180, 180].
float Wrap(float degrees) {
  degrees = std::fmod(degrees, 360.f);
  if (degrees > 180.f) degrees -= 360.f;
  if (degrees <= -180.f) degrees += 360.f;
  return degrees;
}
}  // namespace

float GroundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

Vec2 AimError(Vec3 forward, Vec3 toTarget) {
  if (toTarget.sqrMagnitude() < 1e-8f || forward.sqrMagnitude() < 1e-8f) return {};
  return {Wrap(Yaw(toTarget) - Yaw(forward)), Pitch(toTarget) - Pitch(forward)};
}

Vec2 LookToward(Vec3 forward, Vec3 toTarget, float sensitivity, LookTuning tuning) {
  if (!(std::fabs(sensitivity) > 1e-4f)) return {};
  const Vec2 error = AimError(forward, toTarget);
  auto step = [&](float e) { return math::Clamp(e * tuning.gain, -tuning.mostDegrees, tuning.mostDegrees) / sensitivity; };
  return {step(error.x), step(error.y)};
}

Vec2 MoveToward(Vec3 forward, Vec3 toTarget) {
  const Vec3 flat{toTarget.x, 0, toTarget.z};
  if (flat.sqrMagnitude() < 1e-8f) return {};
  const float turn = AimError(forward, flat).x / math::kRad2Deg;
  return {std::sin(turn), std::cos(turn)};
}

Vec3 AvoidingZombies(Vec3 position, Vec3 toTarget, const std::vector<Vec3>& zombies, float keepAway) {
  Vec3 way{toTarget.x, 0, toTarget.z};
  const float length = way.magnitude();
  if (length > 1e-4f) way = way * (1.f / length);
  for (const Vec3& z : zombies) {
    const Vec3 away{position.x - z.x, 0, position.z - z.z};
    const float d = away.magnitude();
    if (d >= keepAway || d < 1e-4f) continue;
    // Full strength at contact, none at the edge of the keep-away circle, to the side away from
    // the zombie, so that one straight ahead is walked round instead of stopping the walk.
    const float strength = (keepAway - d) / keepAway * 2.f;
    const Vec3 right{way.z, 0, -way.x};
    const float side = engine::Dot(away, right) < 0 ? -1.f : 1.f;
    way += away * (strength / d) + right * (side * strength);
  }
  return way;
}

int ChooseTarget(Vec3 eye, const std::vector<Sighting>& zombies, float range) {
  int best = -1;
  float bestDistance = range;
  for (size_t i = 0; i < zombies.size(); ++i) {
    if (!zombies[i].visible) continue;
    const float d = (zombies[i].aimPoint - eye).magnitude();
    if (d <= bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

int NextCorner(const std::vector<Vec3>& corners, Vec3 position, float reach) {
  if (corners.empty()) return -1;
  // After the last corner already within reach: a corner passed on the way is not gone back to.
  size_t next = 1;
  for (size_t i = corners.size(); i-- > 1;) {
    if (GroundDistance(corners[i], position) <= reach) {
      next = i + 1;
      break;
    }
  }
  return static_cast<int>(std::min(next, corners.size() - 1));
}

}  // namespace autoplay
