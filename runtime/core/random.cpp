/*
 * Draws numbers, points and rotations from the one generator in the current Context, so a seed
 * repeats a run as long as the draws keep their order.
 */
#include "engine/random.h"

#include <cmath>
#include <random>

#include "runtime/core/context.h"
#include "runtime/core/random_source.h"

namespace runtime::random {
namespace {
std::mt19937& Gen() { return Context::Current().random; }
}  // namespace
void Seed(std::uint32_t seed) { Gen().seed(seed); }
}  // namespace runtime::random

namespace engine::Random {
using runtime::random::Gen;

float Range(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  // The distribution leaves out its upper bound; passing the next float above hi lets hi itself
  // come up.
  return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.f))(Gen());
}
int Range(int lo, int hi) {
  // hi is excluded: Range(0, 3) gives 0, 1 or 2. An empty range uses no draw.
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi - 1)(Gen());
}
float value() { return Range(0.f, 1.f); }
Vec3 insideUnitSphere() {
  // Points from the cube are redrawn until one falls in the ball, about 52% of tries.
  for (;;) {
    Vec3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (v.sqrMagnitude() <= 1.f) return v;
  }
}
Vec2 insideUnitCircle() {
  for (;;) {
    Vec2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (v.x * v.x + v.y * v.y <= 1.f) return v;
  }
}
Quat rotation() {
  // Uniform over rotations (Shoemake).
  float u1 = value(), u2 = value() * 6.2831853f, u3 = value() * 6.2831853f;
  float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return Quat{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.normalized();
}
}  // namespace engine::Random
