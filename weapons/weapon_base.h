// The base of every weapon: the cadence, the firing modes, a shot in three overridable stages,
// aiming the muzzle at the point under the crosshair, and the zombie's hit stages. Firearms and
// the melee weapon derive from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/fwd.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "weapons/damage.h"
#include "weapons/firearm_view.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace weapons {

class IWeapon {
 public:
  virtual ~IWeapon() = default;
  virtual void StartShooting() = 0;
};

class FirstPersonWeaponSway;

class WeaponBase : public engine::Component, public IWeapon {
 public:
  static constexpr float kDefaultRateOfFire = 250.f;
  // Beyond this the aim point counts as "straight ahead" (nothing hit, or a hit behind the muzzle).
  static constexpr float kForwardAimDistance = 25.f;
  // The name a scene copy of the zombie template gets; only those take hit stages.
  static constexpr const char* kZombieName = "MaleZombie(Clone)";

  int hitMask = 1;
  std::vector<EFiringMode> firingModes{EFiringMode::Automatic};
  float rateOfFire = kDefaultRateOfFire;  // shots per minute
  std::shared_ptr<engine::AudioClip> shotSFX;
  float shotDelay = 0.f;  // seconds between the sound and the projectiles, Single mode only
  float minCameraShake = 0.05f;
  float maxCameraShake = 0.15f;
  bool weaponReady = false;
  EFiringMode firingMode = EFiringMode::Automatic;
  int firingModeIndex = 0;
  engine::Ref<engine::Transform> projectileOuter;  // the muzzle
  CharacterRef owner;
  bool singleShotReady = true;
  int shotsNumber = 0;  // shots still to fire in the current burst
  engine::Ref<engine::AudioSource> m_Audio;
  engine::Ref<FirstPersonWeaponSway> fpWeaponSway;  // the player's view of it; none for others
  // Scene references that nothing reads; kept so content that sets them still loads.
  engine::Ref<engine::GameObject> ZombieSound1_obj;
  engine::Ref<engine::GameObject> ZombieSound2_obj;

  void Awake() override;
  void Start() override;
  void OnEnable() override;

  void StartShooting() override;
  virtual void FirstStageShooting();
  virtual void SecondStageShooting();
  virtual void FinalStageShooting();
  virtual bool checkAmmo() const { return true; }
  virtual void MuzzleToCameraPoint();

  engine::Routine FireRate(float rateTime);
  engine::Routine ShotWithDelay();
  bool SwitchShootingMode();
  void WeaponReset();

  bool ownerIsPlayer() const { return owner && owner->isPlayer(); }
  bool ownerIsNPC() const { return owner && owner->isNPC(); }
  // 60 / rateOfFire, with the default rate when the scene gave none that makes sense.
  float FireInterval();
  // Plays `clip` once on the weapon's source at the current time scale; nothing without either.
  void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip);

  static void Describe(engine::TypeBuilder<WeaponBase>& t);

 private:
  // Advances the hit stages of the zombie `target` (already known to be named as a copy).
  void HitZombie(engine::GameObject& target);
  bool rateWarned_ = false;
  // Game time the current cadence wait falls due; the count of waits begun, so that an overtaken
  // wait ends quietly.
  static constexpr float kTimeSlack = 1e-4f;
  float readyAt_ = 0.f;
  bool cadenceWaiting_ = false;
  long cadenceWait_ = 0;
};

}  // namespace weapons
