/*
 * Adds magazines, reloading, spread and muzzle effects to WeaponBase. A shot passes through
 * stages: the first decides whether the player's gun may fire, the second takes the round and
 * starts the effects, and the final one spawns projectiles and a shell. Loaded rounds live in the
 * projectile slots and the reserve in AmmoBackpack under the slot's ammoIndex; PlayReload moves
 * rounds from the reserve to the slot. Until it ends, reloading_ blocks the player's shots and a
 * second reload.
 */
#include "weapons/firearms.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/effects.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "weapons/ammo_backpack.h"
#include "weapons/first_person_weapon_sway.h"
#include "weapons/hud_elements.h"
#include "weapons/projectile.h"
#include "weapons/shell.h"
#include "weapons/weapons_manager.h"

namespace weapons {

namespace {

// The readout shows the counts when the scene has one; a scene without a HUD just plays.
void ShowLoaded(int count) {
  if (auto* informer = WeaponInformer::Instance()) informer->UpdateCurrentAmmoInfo(count);
}

void ShowStore(int count) {
  if (auto* informer = WeaponInformer::Instance()) informer->UpdateAllAmmoInfo(count);
}

}  // namespace

Firearms::ProjectileSlot* Firearms::currentSlot() {
  // The index is checked on every use, since the slot list can be empty or shrink; callers must
  // expect null.
  if (projectileIndex < 0 || projectileIndex >= static_cast<int>(projectiles.size())) return nullptr;
  return &projectiles[static_cast<size_t>(projectileIndex)];
}

const Firearms::ProjectileSlot* Firearms::currentSlot() const {
  return const_cast<Firearms*>(this)->currentSlot();
}

int Firearms::currentAmmo() const {
  const ProjectileSlot* slot = currentSlot();
  return slot ? slot->currentAmmo : 0;
}

bool Firearms::storeEmpty() const {
  const ProjectileSlot* slot = currentSlot();
  // No slot counts as an empty store, so the reload after a shot isn't started without one.
  return !slot || AmmoBackpack::IsEmpty(slot->ammoIndex);
}

int Firearms::CurrentAmmoIndex() const {
  const ProjectileSlot* slot = currentSlot();
  return slot ? slot->ammoIndex : -1;
}

engine::TemplateRef Firearms::ShellTemplate() const {
  // The shell belongs to the slot's projectile template: read from its stored original.
  const ProjectileSlot* slot = currentSlot();
  if (!slot) return {};
  const engine::GameObject* original = engine::FindTemplate(slot->projectileObject);
  const Projectile* projectile = original ? original->GetComponent<Projectile>() : nullptr;
  return projectile ? projectile->shellObject : engine::TemplateRef{};
}

Projectile* Firearms::SpawnProjectile() {
  ProjectileLaunch launch;
  // Reads the slot without a check, so the caller must have made sure there is one, as
  // FinalStageShooting does.
  launch.projectileObject = currentSlot()->projectileObject;
  launch.projectileOuter = projectileOuter.get();
  launch.hitMask = hitMask;
  launch.owner = owner;
  launch.addDamage = addDamage;
  launch.addSpeed = addSpeed;
  Projectile* projectile = Projectile::SpawnFromWeapon(launch);
  // Undoes the random turn of MuzzleToCameraPoint, so spread doesn't add up from one projectile to
  // the next. The resting angles were taken in Awake.
  if (projectileOuter) projectileOuter->SetLocalEulerAngles(nativeOuterAngles);
  return projectile;
}

bool Firearms::isEmpty() const { return !infiniteAmmo && currentAmmo() <= 0; }

bool Firearms::checkAmmo() const { return infiniteAmmo || currentAmmo() > 0; }

void Firearms::Awake() {
  WeaponBase::Awake();
  projectileIndex = 0;
  if (projectiles.empty()) {
    engine::Log::Error("Firearms '" + name() + "': no projectile slots; it will not fire");
  }
  shotParticle.Reset(gameObject().GetComponentInChildren<engine::ParticleSystem>(true));
  if (shotParticle) {
    shotParticle->loop = false;
    shotParticle->playOnAwake = false;
  }
  shotLight.Reset(gameObject().GetComponentInChildren<engine::Light>(true));
  if (shotLight) shotLight->SetEnabled(false);
  if (projectileOuter) nativeOuterAngles = projectileOuter->localEulerAngles();
}

void Firearms::OnEnable() {
  WeaponBase::OnEnable();
  // A reload cut off before its last line would leave the flag set and block the player's later
  // shots, so enabling clears it.
  reloading_ = false;
}

void Firearms::FirstStageShooting() {
  if (!currentSlot()) return;  // no slots: logged when created
  if (ownerIsPlayer()) {
    // The empty check comes before the reloading check: with rounds in the store it asks for a
    // reload, which does nothing if one is running; with none it plays the click and starts a
    // wait.
    if (!infiniteAmmo && currentSlot()->currentAmmo <= 0) {
      if (storeEmpty()) {
        PlayOnce(emptySFX);
        StartCoroutine(FireRate(kEmptyClickWait));
      } else {
        StartReloading();
      }
      return;
    }
    if (reloading_) return;
    WeaponBase::FirstStageShooting();
  } else if (ownerIsNPC()) {
    // An NPC skips the magazine and reload checks, and the next stage takes no round from it.
    SecondStageShooting();
  }
}

void Firearms::SecondStageShooting() {
  if (ownerIsPlayer() && currentSlot()) {
    if (!infiniteAmmo) --currentSlot()->currentAmmo;
    ShowLoaded(currentSlot()->currentAmmo);
  }
  if (shotParticle && shotLight) StartCoroutine(PlayVisualEffects());
  WeaponBase::SecondStageShooting();
}

void Firearms::MuzzleToCameraPoint() {
  WeaponBase::MuzzleToCameraPoint();
  if (!projectileOuter) return;
  const float a = engine::Random::Range(-dispersion, dispersion);
  const float b = engine::Random::Range(-1.2f * dispersion, 1.2f * dispersion);
  // With dispersion 10 the x turn stays within 0.48 either way (12 / 25) and the y turn within 0.4
  // (10 / 25).
  projectileOuter->Rotate({b / 25.f, a / 25.f, 0.f});
}

void Firearms::FinalStageShooting() {
  const ProjectileSlot* slot = currentSlot();
  if (slot && !slot->projectileObject.empty()) {
    const int count = std::max(1, projectilesPerShot);
    for (int i = 0; i < count; ++i) {
      // A multi-projectile shot aims each projectile afresh, with its own random turn.
      if (projectilesPerShot >= 2) MuzzleToCameraPoint();
      SpawnProjectile();
    }
    Shell::SpawnFromWeapon(*this);
  } else {
    engine::Log::Error("ERROR: Projectile is not setup! Error in: " + gameObject().name());
  }
  WeaponBase::FinalStageShooting();
  // Reloads as soon as the last round leaves, without waiting for the next press.
  if (ownerIsPlayer() && !infiniteAmmo && currentAmmo() <= 0 && !storeEmpty()) StartReloading();
}

engine::Routine Firearms::PlayVisualEffects() {
  shotParticle->StopAndClear();
  shotParticle->Play();
  shotLight->SetEnabled(true);
  // Read once, so the wait doesn't touch the particle system again; the light is tested once more
  // afterwards, as it may have gone meanwhile.
  const float lifetime = shotParticle->startLifetime;
  float elapsed = 0.f;
  while (elapsed < lifetime) {
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  if (shotLight) shotLight->SetEnabled(false);
}

void Firearms::StartReloading() {
  const ProjectileSlot* slot = currentSlot();
  if (reloading_ || !slot || slot->currentAmmo >= maxAmmo || storeEmpty()) return;
  StartCoroutine(PlayReload());
}

float Firearms::ReloadTime(float clipLength, float soundLength) {
  // The shorter of two known lengths wins: a 2.5 s clip with a 2 s sound gives 2 s. Zero means
  // there is none, so the other length is used, or the default when both are zero.
  if (clipLength > 0 && soundLength > 0) return std::min(clipLength, soundLength);
  if (soundLength > 0) return soundLength;
  if (clipLength > 0) return clipLength;
  return kDefaultReloadTime;
}

engine::Routine Firearms::PlayReload() {
  reloading_ = true;
  singleShotReady = true;
  FirstPersonWeaponSway::IronsightUnzoom();
  // The reload animation and its timing start only once the view has left the ironsight and
  // finished what it was playing; the flag set above already blocks firing during this wait.
  while (FirstPersonWeaponSway::ironsightZooming() || FirstPersonWeaponSway::isPlaying()) {
    co_await engine::NextFrame();
  }
  FirstPersonWeaponSway* view = fpWeaponSway.get();
  const float clipLength = view && view->reloadClip ? view->reloadClip->Length() : 0.f;
  const float reloadTime = ReloadTime(clipLength, reloadSFX ? reloadSFX->Length() : 0.f);
  if (view) view->PlayReloadAnimation();
  PlayOnce(reloadSFX);
  float elapsed = 0.f;
  while (elapsed < reloadTime) {
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }

  // A slot may have gone while waiting (content edited by a scenario): move nothing then.
  if (ProjectileSlot* slot = currentSlot()) {
    // Counts are read after the wait, so pickups made meanwhile are included. With maxAmmo 30, 10
    // loaded and 15 in store, need is 20: all 15 move, giving 25 loaded and a rest of 0.
    const int need = std::max(0, maxAmmo - slot->currentAmmo);
    const int store = AmmoBackpack::GetCurrentAmmo(slot->ammoIndex);
    slot->currentAmmo += std::min(std::max(0, store), need);
    const int rest = std::max(0, store - need);
    AmmoBackpack::SetCurrentAmmo(slot->ammoIndex, rest);
    ShowLoaded(slot->currentAmmo);
    ShowStore(rest);
  }
  reloading_ = false;
}

bool Firearms::SwitchProjectileType() {
  if (projectiles.size() < 2) return false;
  // Wraps round: with two slots, index 1 goes back to 0. The next line covers a negative start,
  // where % can give a negative result.
  projectileIndex = (projectileIndex + 1) % static_cast<int>(projectiles.size());
  if (projectileIndex < 0) projectileIndex = 0;
  WeaponsManager::UpdateHud(false);
  return true;
}

void Firearms::ProjectileSlot::Describe(engine::TypeBuilder<ProjectileSlot>& t) {
  OUTBREAK_FIELDS(t, ammoIndex, currentAmmo, projectileObject);
}

void Firearms::Describe(engine::TypeBuilder<Firearms>& t) {
  t.Base<WeaponBase>();
  OUTBREAK_FIELDS(t, infiniteAmmo, maxAmmo, addDamage, addSpeed, dispersion, projectilesPerShot, emptySFX,
                  reloadSFX, shelloutForce, shellOuter, projectiles);
  OUTBREAK_STATE(t, projectileIndex, nativeOuterAngles, shotParticle, shotLight);
  t.Property("isReloading", &Firearms::isReloading)
      .Property("isEmpty", &Firearms::isEmpty)
      .Property<int>("currentAmmo", [](const Firearms& f) { return f.currentAmmo(); })
      .Op("StartReloading", &Firearms::StartReloading)
      .Op("SwitchProjectileType", &Firearms::SwitchProjectileType);
}

}  // namespace weapons
