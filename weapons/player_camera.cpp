/*
 * Keeps one aiming ray result and one camera shake in the scene's PlayerCamera, with static
 * functions that forward to that instance. UpdateHit must run before hit() and isHitted() mean
 * anything for the current view, since they only read what the last cast stored. Each shake runs
 * as a coroutine around a saved rest rotation, and every start or stop goes through StopShake so
 * that this rotation is restored. Separately, LateUpdate switches the weapon camera off and on as
 * camera shots begin and end.
 */
#include "weapons/player_camera.h"

#include "engine/camera_rig.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "weapons/scene_singleton.h"

namespace weapons {

namespace {
// hit() returns a reference, so the "nothing hit" answer needs an object that outlives the call.
const engine::RaycastHit kNoHit{};

// For operations that need a camera: a missing one is logged. The plain readers use Instance
// directly and stay silent.
PlayerCamera* Required(const char* operation) {
  PlayerCamera* camera = PlayerCamera::Instance();
  if (!camera) engine::Log::Error(engine::Log::Str(operation, ": no PlayerCamera in the scene."));
  return camera;
}
}  // namespace

PlayerCamera* PlayerCamera::Instance() {
  static engine::Ref<PlayerCamera> cache;
  return FindCached(cache);
}

engine::Transform* PlayerCamera::m_Transform() {
  PlayerCamera* camera = Instance();
  return camera ? &camera->transform() : nullptr;
}

const engine::RaycastHit& PlayerCamera::hit() {
  PlayerCamera* camera = Instance();
  return camera && camera->isHitted_ ? camera->hit_ : kNoHit;
}

bool PlayerCamera::isHitted() {
  PlayerCamera* camera = Instance();
  return camera && camera->isHitted_;
}

void PlayerCamera::UpdateHit() {
  if (PlayerCamera* camera = Required("UpdateHit")) camera->UpdateHitHere();
}

void PlayerCamera::UpdateHitHere() {
  hit_ = {};
  isHitted_ = engine::Physics::Raycast(transform().position(), transform().forward(), hit_, engine::math::kInfinity,
                                       hitMask);
  // A miss leaves no trace of the cast, and the collider reference below is then reset to null as
  // well.
  if (!isHitted_) hit_ = {};
  hitCollider_.Reset(hit_.collider);
}

void PlayerCamera::ShakeOneShot(float intensity) {
  if (PlayerCamera* camera = Required("ShakeOneShot")) camera->Shake(intensity);
}

// Intensity 1 gives strength 50, which at 0.02 degrees per unit is at most 1 degree of turn on
// each axis at the start.
void PlayerCamera::Shake(float intensity) { StartShake(kShakeDuration, intensity * 50.f); }

void PlayerCamera::ShakeFor(float duration, float intensity) {
  if (PlayerCamera* camera = Required("Shake")) camera->StartShake(duration, intensity * 50.f);
}

void PlayerCamera::PlayerDie() {
  if (PlayerCamera* camera = Required("PlayerDie")) camera->StopShake();
}

void PlayerCamera::StopShake() {
  // The rest rotation is meaningful only during a shake; restoring it at other times would turn
  // the view back to an old pose.
  if (shaking_) transform().SetLocalRotation(restRotation_);
  StopCoroutine("CameraShake");
  shaking_ = false;
  shakeStrength_ = 0.f;
}

void PlayerCamera::StartShake(float duration, float strength) {
  // Stopping first puts the view back at rest, so the new routine does not save a half-shaken
  // rotation as its rest pose. A duration of 0 or less therefore just ends the current shake.
  StopShake();
  if (!gameObject().activeInHierarchy() || duration <= 0.f) return;
  StartCoroutine("CameraShake", ShakeRoutine(duration, strength));
}

engine::Routine PlayerCamera::ShakeRoutine(float duration, float strength) {
  shaking_ = true;
  shakeStrength_ = strength;
  restRotation_ = transform().localRotation();
  for (float elapsed = 0.f; elapsed < duration; elapsed += engine::Time::deltaTime()) {
    // The limit fades linearly: with strength 50 over 0.1 s it is 1 degree at first and 0.5
    // degrees at 0.05 s.
    const float degrees = strength * kShakeDegreesPerStrength * (1.f - elapsed / duration);
    const engine::Vec3 turn{engine::Random::Range(-degrees, degrees), engine::Random::Range(-degrees, degrees), 0.f};
    // Each turn starts from the rest pose, so the offsets do not add up. Any other local rotation
    // set on this transform during a shake is overwritten.
    transform().SetLocalRotation(restRotation_ * engine::Quat::Euler(turn));
    co_await engine::NextFrame();
  }
  transform().SetLocalRotation(restRotation_);
  shaking_ = false;
  shakeStrength_ = 0.f;
}

void PlayerCamera::LateUpdate() {
  engine::Camera* eye = mainCamera.get();
  engine::Camera* gun = secondCamera.get();
  if (!eye || !gun) return;
  // The brain may pick its shot after this runs: ask for the shot that is live now.
  const bool shot = eye->gameObject().GetComponent<engine::CameraBrain>() && engine::CameraBrain::PickLive();
  // Acts only when a shot starts or ends. Otherwise the second frame of a shot would save the
  // weapon camera's switched-off state as the one to give back.
  if (shot == weaponHidden_) return;
  weaponHidden_ = shot;
  if (shot) {
    weaponWasEnabled_ = gun->enabledSelf();
    gun->SetEnabled(false);
  } else {
    gun->SetEnabled(weaponWasEnabled_);
  }
}

std::string PlayerCamera::hitName() const {
  // The collider may be destroyed after the cast, so the name is read through the checked
  // reference and not through hit_.
  return isHitted_ && hitCollider_ ? hitCollider_->gameObject().name() : std::string();
}

void PlayerCamera::Describe(engine::TypeBuilder<PlayerCamera>& t) {
  // The lambdas read the component they are given, whereas the static functions of the same
  // purpose answer for the scene's cached instance.
  OUTBREAK_FIELDS(t, hitMask, mainCamera, secondCamera)
      .Property("isHitted", std::function<bool(const PlayerCamera&)>([](const PlayerCamera& c) { return c.isHitted_; }))
      .Property("hitPoint", std::function<engine::Vec3(const PlayerCamera&)>([](const PlayerCamera& c) { return c.hit_.point; }))
      .Property("hitDistance", std::function<float(const PlayerCamera&)>([](const PlayerCamera& c) { return c.hit_.distance; }))
      .Property("hitObject", &PlayerCamera::hitName)
      .Property("isShaking", &PlayerCamera::isShaking)
      .Property("weaponViewHidden", &PlayerCamera::weaponViewHidden)
      .Property("shakeStrength", &PlayerCamera::shakeStrength)
      .Op("UpdateHit", &PlayerCamera::UpdateHitHere)
      .Op("ShakeOneShot", &PlayerCamera::Shake);
}

}  // namespace weapons
