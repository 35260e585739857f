// Every gun: a magazine per projectile slot drawn from the ammunition store, several projectiles
// per shot with random dispersion, the muzzle flash, ejected shells, the empty click, and a
// reload timed by its animation or sound.
#pragma once

#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/scene.h"
#include "weapons/weapon_base.h"

namespace engine {
class Light;
class ParticleSystem;
}  // namespace engine

namespace weapons {

class Projectile;

class Firearms : public WeaponBase, public FirearmView {
 public:
  struct ProjectileSlot {
    int ammoIndex = 0;    // the ammunition kind in the store
    int currentAmmo = 15; // loaded in the magazine for this slot
    engine::TemplateRef projectileObject;
    static void Describe(engine::TypeBuilder<ProjectileSlot>& t);
  };

  // Seconds a reload takes when neither an animation nor a sound gives its length.
  static constexpr float kDefaultReloadTime = 0.15f;
  // Seconds an empty weapon waits after its click before it may click again.
  static constexpr float kEmptyClickWait = 0.75f;

  bool infiniteAmmo = false;
  int maxAmmo = 32;  // magazine capacity, the same for every slot
  float addDamage = 0.f;
  float addSpeed = 0.f;
  float dispersion = 50.f;
  int projectilesPerShot = 1;
  std::shared_ptr<engine::AudioClip> emptySFX;
  std::shared_ptr<engine::AudioClip> reloadSFX;
  float shelloutForce = 25.f;
  engine::Ref<engine::Transform> shellOuter;
  std::vector<ProjectileSlot> projectiles{ProjectileSlot{}};
  int projectileIndex = 0;
  engine::Vec3 nativeOuterAngles;
  engine::Ref<engine::ParticleSystem> shotParticle;
  engine::Ref<engine::Light> shotLight;

  // The slot in use; none when the weapon has no slots (it then never fires).
  ProjectileSlot* currentSlot();
  const ProjectileSlot* currentSlot() const;
  bool isReloading() const { return reloading_; }
  bool isEmpty() const;
  bool checkAmmo() const override;

  void Awake() override;
  void OnEnable() override;
  void FirstStageShooting() override;
  void SecondStageShooting() override;
  void FinalStageShooting() override;
  void MuzzleToCameraPoint() override;
  virtual void StartReloading();

  engine::Routine PlayVisualEffects();
  engine::Routine PlayReload();
  bool SwitchProjectileType();

  // The reload's length: the shorter of the reload animation and the reload sound, whichever
  // are present, else the default.
  static float ReloadTime(float clipLength, float soundLength);

  // What the kit's HUD and shells read.
  float Dispersion() const override { return dispersion; }
  EFiringMode FiringMode() const override { return firingMode; }
  int CurrentAmmoIndex() const override;
  int CurrentSlotAmmo() const override { return currentAmmo(); }
  engine::TemplateRef ShellTemplate() const override;
  engine::Transform* ShellOuter() const override { return shellOuter.get(); }
  float ShelloutForce() const override { return shelloutForce; }

  static void Describe(engine::TypeBuilder<Firearms>& t);

 private:
  // One projectile of the current slot from the muzzle, which then turns back to its rest.
  Projectile* SpawnProjectile();
  int currentAmmo() const;
  bool storeEmpty() const;
  bool reloading_ = false;
};

}  // namespace weapons
