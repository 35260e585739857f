/*
 * Turns the distance walked into a repeating head movement. Advance adds to a cycle, moves a fade
 * weight, then derives two offsets and two tilts from both; the static getters hand out the last
 * results, which stand still between calls.
 */
#include "weapons/camera_head_bob.h"

#include <cmath>

#include "engine/math.h"
#include "engine/registry.h"
#include "weapons/first_person_controller.h"
#include "weapons/scene_singleton.h"

namespace weapons {

namespace {
constexpr float kPi = 3.14159265f;
}  // namespace

CameraHeadBob* CameraHeadBob::instance() {
  static engine::Ref<CameraHeadBob> cache;
  return FindCached(cache);
}

float CameraHeadBob::headBobCycle() { return instance() ? instance()->cycle_ : 0.f; }
float CameraHeadBob::xPos() { return instance() ? instance()->xPos_ : 0.f; }
float CameraHeadBob::yPos() { return instance() ? instance()->yPos_ : 0.f; }
float CameraHeadBob::xTilt() { return instance() ? instance()->xTilt_ : 0.f; }
float CameraHeadBob::yTilt() { return instance() ? instance()->yTilt_ : 0.f; }

void CameraHeadBob::Advance(float speed, bool bobbing, float dt) {
  const FirstPersonController* controller = FirstPersonController::instance();
  const float interval = controller ? controller->stepInterval : 0.5f;
  const bool running = FirstPersonController::isRunning();
  // The floor of 0.01 keeps a zero or negative stride from dividing by zero or running the cycle
  // backwards.
  const float stride = std::max(0.01f, running ? runStride : walkStride);
  // At the default walkStride, 1.8 units walked with an interval of 0.5 add 0.5 to the cycle,
  // which is one whole step in s below.
  cycle_ += std::max(0.f, speed) * dt / stride * interval;
  // A step of 0.02 s at the default fadeTime moves the weight by about 0.13; a fadeTime of 0 jumps
  // straight to the target.
  weight_ = engine::math::MoveTowards(weight_, bobbing ? 1.f : 0.f, fadeTime > 0 ? dt / fadeTime : 1.f);

  float amplitude = weight_;
  if (running) amplitude *= runAmplitude;
  if (FirstPersonController::isCrouched()) amplitude *= crouchAmplitude;
  // s counts steps: the head is lowest once a step, and to one side once every two.
  const float s = interval > 0 ? cycle_ / interval : 0.f;
  // dip runs from 1 at whole steps to 0 halfway between; side is 1 at s = 0.5, 0 at 1 and -1 at
  // 1.5, so it takes two steps to repeat.
  const float dip = (1.f + std::cos(2.f * kPi * s)) * 0.5f;
  const float side = std::sin(kPi * s);
  yPos_ = -bobHeight * amplitude * dip;
  xPos_ = bobSway * amplitude * side;
  xTilt_ = pitchTilt * amplitude * dip;
  yTilt_ = yawTilt * amplitude * side;
}

void CameraHeadBob::Describe(engine::TypeBuilder<CameraHeadBob>& t) {
  OUTBREAK_FIELDS(t, walkStride, runStride, bobHeight, bobSway, pitchTilt, yawTilt, runAmplitude, crouchAmplitude,
                  fadeTime);
  t.Property<float>("headBobCycle", [](const CameraHeadBob& b) { return b.cycle_; })
      .Property<float>("xPos", [](const CameraHeadBob& b) { return b.xPos_; })
      .Property<float>("yPos", [](const CameraHeadBob& b) { return b.yPos_; })
      .Property<float>("xTilt", [](const CameraHeadBob& b) { return b.xTilt_; })
      .Property<float>("yTilt", [](const CameraHeadBob& b) { return b.yTilt_; });
}

}  // namespace weapons
