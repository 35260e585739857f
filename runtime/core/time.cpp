/*
 * Answers time queries from the running world's clock, or from one kept in the Context when there
 * is no world. The clock is looked up anew on each call, so a change of world takes effect at
 * once. Platform and frame-rate queries follow at the end.
 */
#include "engine/time.h"

#include "engine/application.h"
#include "runtime/core/context.h"
#include "runtime/core/world.h"

namespace {
// The clock when no world runs.
struct IdleTime {
  runtime::TimeState time;
};
runtime::TimeState& T() {
  auto* w = runtime::World::Current();
  return w ? w->time() : runtime::Context::Current().Get<IdleTime>().time;
}
int& SoundHolds() { return runtime::Context::Current().soundHolds; }
}  // namespace

namespace engine::Time {
// Inside a fixed step this is the fixed length, so the same game code works in both kinds of
// update.
float deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float unscaledDeltaTime() { return T().unscaledDeltaTime; }
float smoothDeltaTime() { return T().smoothDeltaTime; }
float fixedDeltaTime() { return T().fixedDeltaTime; }
void SetFixedDeltaTime(float seconds) {
  // Steps of 0.0001 or less are ignored and the old value stays.
  if (seconds > 0.0001f) T().fixedDeltaTime = seconds;
}
// A hold reads as scale 0 but leaves the stored scale alone, so it returns on release.
float timeScale() { return T().holds > 0 ? 0.f : T().timeScale; }
void SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0.f : scale; }
float time() { return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time); }
float unscaledTime() { return static_cast<float>(T().unscaledTime); }
float fixedTime() { return static_cast<float>(T().fixedTime); }
long frameCount() { return T().frameCount; }
bool inFixedTimeStep() { return T().inFixedStep; }
// Holds are counted: two calls need two releases.
void Hold() {
  ++T().holds;
  ++SoundHolds();
}
// A hold taken in a world that is gone has gone with it; the sound's is released all the same.
void Release() {
  if (T().holds > 0) --T().holds;
  if (SoundHolds() > 0) --SoundHolds();
}
bool held() { return T().holds > 0; }
bool soundHeld() { return SoundHolds() > 0; }
}  // namespace engine::Time

namespace engine::Application {
int targetFrameRate() { return runtime::Context::Current().targetFrameRate; }
// Zero and negative rates are all stored as -1.
void SetTargetFrameRate(int fps) { runtime::Context::Current().targetFrameRate = fps <= 0 ? -1 : fps; }
bool isMobilePlatform() {
#if defined(__ANDROID__)
  return true;
#else
  return false;
#endif
}
std::string version() { return OUTBREAK_VERSION; }
}  // namespace engine::Application
