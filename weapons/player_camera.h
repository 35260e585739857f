// The player's camera rig: the aiming ray under the crosshair and a short camera shake. The
// kit's statics (the last hit) live in the scene's instance, so a new scene starts afresh.
#pragma once

#include <string>

#include "engine/fwd.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/routine.h"

namespace engine {
class Camera;
}

namespace weapons {

class PlayerCamera : public engine::Component {
 public:
  // Degrees of turn per unit of shake strength at the shake's start; it fades to none.
  static constexpr float kShakeDegreesPerStrength = 0.02f;
  static constexpr float kShakeDuration = 0.1f;

  int hitMask = engine::Physics::kDefaultRaycastLayers;
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::Camera> secondCamera;

  // The scene's camera, cached; none when the scene has none.
  static PlayerCamera* Instance();
  static engine::Transform* m_Transform();
  // The last aiming ray; no hit (and no ray) while the scene has no player camera.
  static const engine::RaycastHit& hit();
  static bool isHitted();

  // Casts the aiming ray; with no player camera in the scene, one error line and no hit.
  static void UpdateHit();
  void UpdateHitHere();
  // Restarts the shake: 0.1 s, strength intensity x 50.
  static void ShakeOneShot(float intensity);
  void Shake(float intensity);
  // The same shake held for `duration` seconds (explosions shake longer the closer they are).
  static void ShakeFor(float duration, float intensity);
  // The dead player's view holds still: any shake stops.
  static void PlayerDie();

  // The weapon camera draws only over the player's own view: while a camera shot (a virtual
  // camera on the view camera's brain) is live it is switched off, and given back after.
  void LateUpdate() override;
  bool weaponViewHidden() const { return weaponHidden_; }

  bool isShaking() const { return shaking_; }
  float shakeStrength() const { return shakeStrength_; }
  std::string hitName() const;

  static void Describe(engine::TypeBuilder<PlayerCamera>& t);

 private:
  void StartShake(float duration, float strength);
  void StopShake();
  engine::Routine ShakeRoutine(float duration, float strength);
  engine::RaycastHit hit_;
  engine::Ref<engine::Collider> hitCollider_;  // the hit's collider, read safely later
  bool isHitted_ = false;
  bool shaking_ = false;
  bool weaponHidden_ = false;
  bool weaponWasEnabled_ = true;
  float shakeStrength_ = 0.f;
  engine::Quat restRotation_;
};

}  // namespace weapons
