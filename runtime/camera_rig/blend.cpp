// Blend curves. The standard styles are cubic Hermite curves from 0 to 1 that differ only in
// their slopes at the two ends: 0 is a soft end, 1 a linear one, pi/2 a hard one.
#include <algorithm>

#include "engine/camera_rig.h"
#include "engine/math.h"

namespace engine {

namespace {

constexpr float kHardSlope = 1.5708f;

float Hermite(float t, float startSlope, float endSlope) {
  float t2 = t * t, t3 = t2 * t;
  return (t3 - 2 * t2 + t) * startSlope + (3 * t2 - 2 * t3) + (t3 - t2) * endSlope;
}

}  // namespace

// Keys may be stored in any order, so a sorted copy is searched. Times outside the keys hold the
// nearest end value, and a curve without keys is linear.
float BlendCurve::Evaluate(float t) const {
  if (keys.empty()) return t;
  std::vector<BlendCurveKey> sorted = keys;
  // Stability matters for two keys at one time, which make a step: their stored order decides
  // which value ends the left side and which starts the right.
  std::stable_sort(sorted.begin(), sorted.end(), [](const BlendCurveKey& a, const BlendCurveKey& b) { return a.time < b.time; });
  if (t <= sorted.front().time) return sorted.front().value;
  if (t >= sorted.back().time) return sorted.back().value;
  for (size_t i = 1; i < sorted.size(); ++i) {
    const BlendCurveKey& a = sorted[i - 1];
    const BlendCurveKey& b = sorted[i];
    if (t <= b.time) {
      float span = b.time - a.time;
      return span > 0.f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
    }
  }
  return sorted.back().value;
}

float EvaluateBlend(const BlendMode& blend, float t) {
  t = math::Clamp01(t);
  switch (blend.style) {
    case BlendMode::Style::Cut: return 1.f;
    case BlendMode::Style::EaseInOut: return Hermite(t, 0.f, 0.f);
    case BlendMode::Style::EaseIn: return Hermite(t, 1.f, 0.f);
    case BlendMode::Style::EaseOut: return Hermite(t, 0.f, 1.f);
    case BlendMode::Style::HardIn: return Hermite(t, 0.f, kHardSlope);
    case BlendMode::Style::HardOut: return Hermite(t, kHardSlope, 0.f);
    case BlendMode::Style::Linear: return t;
    // A custom curve's value is not clamped, so it may overshoot 0..1.
    case BlendMode::Style::Custom: return blend.customCurve ? blend.customCurve->Evaluate(t) : t;
  }
  return t;
}

float CameraBlend::Progress() const {
  if (mode.IsCut()) return 1.f;
  return math::Clamp01(elapsed / mode.time);
}

float CameraBlend::Weight() const { return mode.IsCut() ? 1.f : EvaluateBlend(mode, Progress()); }

}  // namespace engine
