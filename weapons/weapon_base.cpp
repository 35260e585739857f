/*
 * Drives a weapon from a fire request to its shot and the wait before the next one. StartShooting
 * checks readiness, the first stage applies the firing mode, the second plays sound and animation
 * and aims the muzzle, and the final stage shakes the player's camera, at once or after a delay.
 * The second stage also starts FireRate, which blocks requests until the interval is over and, for
 * the player, fires the rest of a burst by calling the second stage again. The routines share
 * weaponReady, shotsNumber and the cadence fields, while WeaponReset re-arms the non-automatic
 * modes after a finished burst.
 */
#include "weapons/weapon_base.h"

#include "enemies/enemy_health_damage.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "weapons/first_person_weapon_sway.h"
#include "weapons/level_cache.h"
#include "weapons/player_camera.h"
#include "weapons/weapons_manager.h"

namespace weapons {

void WeaponBase::Awake() {
  if (!projectileOuter) weaponReady = true;
}

void WeaponBase::OnEnable() {
  weaponReady = true;
  // Deactivation stops the burst's routines midway; without this the weapon would wait for a
  // burst that never ends and never fire again in its non-automatic modes.
  shotsNumber = 0;
  singleShotReady = true;
}

void WeaponBase::Start() {
  // The owner is looked up among the parents, so the weapon must already hang under its character
  // here; without one no audio source or firing mode is set up.
  owner.Reset(gameObject().GetComponentInParent<ICharacter>());
  if (!owner) return;
  if (owner->isPlayer()) {
    m_Audio.Reset(gameObject().GetComponentInParent<engine::AudioSource>());
    fpWeaponSway.Reset(gameObject().GetComponentInChildren<FirstPersonWeaponSway>(true));
    if (!firingModes.empty()) {
      firingModeIndex = 0;
      firingMode = firingModes[0];
    }
  } else if (owner->isNPC()) {
    firingMode = EFiringMode::Automatic;
    m_Audio.Reset(gameObject().GetComponentInChildren<engine::AudioSource>(true));
    if (!m_Audio) {
      m_Audio.Reset(owner->m_Audio());
      // A source borrowed from the owner is used as it is, without the sound effect setup below.
      if (m_Audio) return;
      engine::Log::Warning("AudioSource is not found! Warning in " + gameObject().name());
      m_Audio.Reset(gameObject().AddComponent<engine::AudioSource>());
    }
  } else {
    return;
  }
  Audio::SetupSFXAudioSource(m_Audio.get());
}

void WeaponBase::StartShooting() {
  // The wait's routine notices its due time only after this frame's requests; a request in the
  // frame the wait falls due is already in time.
  if (!weaponReady && cadenceWaiting_ && engine::Time::time() >= readyAt_ - kTimeSlack) weaponReady = true;
  if (weaponReady && projectileOuter) FirstStageShooting();
}

void WeaponBase::FirstStageShooting() {
  if (firingMode == EFiringMode::Automatic) {
    SecondStageShooting();
  } else if (singleShotReady) {
    // The mode's numeric value is its shot count. A value of 3 fires one shot now and leaves 2 for
    // FireRate; a value of 1 leaves none.
    shotsNumber = static_cast<int>(firingMode) - 1;
    singleShotReady = false;
    SecondStageShooting();
  }
}

void WeaponBase::PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!m_Audio) return;
  m_Audio->pitch = engine::Time::timeScale();
  if (clip) m_Audio->PlayOneShot(clip);
}

void WeaponBase::SecondStageShooting() {
  PlayOnce(shotSFX);
  if (ownerIsPlayer() && fpWeaponSway) fpWeaponSway->PlayFireAnimation();
  MuzzleToCameraPoint();
  // Only the final stage is put off; the sound, the animation and the aiming have already
  // happened, and the cadence runs from now.
  if (shotDelay > 0 && firingMode == EFiringMode::Single) {
    StartCoroutine(ShotWithDelay());
  } else {
    FinalStageShooting();
  }
  StartCoroutine(FireRate(FireInterval()));
}

float WeaponBase::FireInterval() {
  // 250 shots per minute give 0.24 seconds between shots, 600 give 0.1.
  if (rateOfFire > 0) return 60.f / rateOfFire;
  if (!rateWarned_) {
    rateWarned_ = true;
    engine::Log::Warning(engine::Log::Str("WeaponBase '", name(), "': rateOfFire ", rateOfFire,
                                          " is not positive; using ", kDefaultRateOfFire));
  }
  return 60.f / kDefaultRateOfFire;
}

engine::Routine WeaponBase::FireRate(float rateTime) {
  weaponReady = false;
  // Timed in game time from when the shot was due, not from the frame it came on: a shot taken as
  // soon as the last wait allowed it (a held trigger, a burst) does not lose the rest of a frame,
  // so the cadence holds at any frame rate.
  const float now = engine::Time::time();
  // With an interval of 0.1 and a shot due at 1.00 but taken at 1.01 in a 0.016 second frame, the
  // next is due at 1.10, not 1.11. A shot taken at 1.50 is late by more than a frame, so its wait
  // counts from 1.50.
  const bool onTime = cadenceWaiting_ && now - readyAt_ <= engine::Time::deltaTime() + kTimeSlack;
  readyAt_ = (onTime ? readyAt_ : now) + rateTime;
  cadenceWaiting_ = true;
  const long wait = ++cadenceWait_;
  while (engine::Time::time() < readyAt_ - kTimeSlack) co_await engine::NextFrame();
  if (wait != cadenceWait_) co_return;  // a newer shot took over the cadence
  weaponReady = true;
  if (!ownerIsPlayer()) co_return;
  // A burst with 2 shots left fires after this wait and after the next, reaching 0. Each shot goes
  // through the second stage and so begins its own wait.
  if (checkAmmo() && shotsNumber != 0) {
    SecondStageShooting();
    --shotsNumber;
  }
  if (!checkAmmo()) WeaponsManager::ChangeEmptyToFirstAvaliable();
}

engine::Routine WeaponBase::ShotWithDelay() {
  float elapsed = 0.f;
  while (elapsed < shotDelay) {
    // The frame is counted before waiting, so a delay of 0.05 at 0.02 per frame takes three waits:
    // 0.02, 0.04, 0.06.
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  FinalStageShooting();
}

void WeaponBase::FinalStageShooting() {
  if (ownerIsPlayer()) PlayerCamera::ShakeOneShot(engine::Random::Range(minCameraShake, maxCameraShake));
}

void WeaponBase::MuzzleToCameraPoint() {
  if (!ownerIsPlayer() || !projectileOuter) return;
  // The camera's hit has to be refreshed before hit() and isHitted() are read, or the muzzle would
  // turn to an older aim point.
  PlayerCamera::UpdateHit();
  engine::Transform* camera = PlayerCamera::m_Transform();
  if (!camera) return;
  const engine::RaycastHit& hit = PlayerCamera::hit();
  const bool hitted = PlayerCamera::isHitted();
  const engine::Vec3 forwardPoint = camera->position() + camera->forward() * kForwardAimDistance;
  if (!hitted || !hit.transform) {
    projectileOuter->LookAt(forwardPoint);
    return;
  }
  const float d1 = engine::Distance(projectileOuter->position(), camera->position());
  const float d2 = engine::Distance(hit.point, camera->position());
  engine::GameObject& target = hit.transform->gameObject();
  engine::Log::Info("w base " + target.name());
  // Hit stages advance here, while aiming, so an override that doesn't call this method leaves
  // zombies without them.
  if (target.name() == kZombieName) HitZombie(target);
  // Both distances start at the camera. With the muzzle at 0.6, a hit at 10 is aimed at directly;
  // one at 0.3 is nearer than the muzzle and could turn it backwards, so the far point ahead is
  // used.
  projectileOuter->LookAt(d1 < d2 ? hit.point : forwardPoint);
}

namespace {

// Plays the audio source of the scene object `objectName`; a missing object or source is skipped.
void PlayZombieSound(const char* objectName) {
  engine::GameObject* o = engine::GameObject::Find(objectName);
  auto* source = o ? o->GetComponent<engine::AudioSource>() : nullptr;
  if (source) source->Play();
}

void PlayState(engine::Animator* animator, const char* state) {
  if (animator) animator->Play(state);
}

}  // namespace

void WeaponBase::HitZombie(engine::GameObject& target) {
  const int n = engine::Random::Range(0, 2);
  engine::Log::Info(engine::Log::Str("num ", n));
  auto* health = target.GetComponent<enemies::EnemyHealthDamage>();
  // Three flags are read and written below, so a shorter list must stop here.
  if (!health || health->Damage.size() < 3) {
    engine::Log::Warning(engine::Log::Str("WeaponBase '", name(), "': ", target.name(),
                                          " has no EnemyHealthDamage with three hit flags; no hit stage"));
    return;
  }
  auto& damage = health->Damage;
  auto* animator = target.GetComponent<engine::Animator>();
  if (!damage[0] || !damage[1]) {
    // The flags go from 0,0,0 to 1,0,0 and then 1,1,0 with a hit effect each; the third hit sets
    // the last one and plays the death. Later hits change nothing.
    damage[damage[0] ? 1 : 0] = 1;
    PlayState(animator, n == 1 ? "hit_effect" : "hit_effect2");
    PlayZombieSound(n == 1 ? "ZombieSound 1" : "ZombieSound 2");
  } else if (!damage[2]) {
    PlayState(animator, "death");
    damage[2] = 1;
    if (auto* capsule = target.GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(false);
    PlayZombieSound("ZombieSound 3");
  }
}

bool WeaponBase::SwitchShootingMode() {
  if (firingModes.size() <= 1) return false;
  // Wraps round: with three modes, index 2 goes to 0. The remainder of a negative index can be
  // negative, which the next line turns into 0.
  firingModeIndex = (firingModeIndex + 1) % static_cast<int>(firingModes.size());
  if (firingModeIndex < 0) firingModeIndex = 0;
  firingMode = firingModes[static_cast<size_t>(firingModeIndex)];
  WeaponsManager::UpdateHud(false);
  return true;
}

void WeaponBase::WeaponReset() {
  // A release in the middle of a burst leaves it running; re-arming waits until no shots are left.
  if (!singleShotReady && shotsNumber == 0) singleShotReady = true;
}

void WeaponBase::Describe(engine::TypeBuilder<WeaponBase>& t) {
  OUTBREAK_FIELDS(t, hitMask, firingModes, rateOfFire, shotSFX, shotDelay, minCameraShake, maxCameraShake,
                  projectileOuter, ZombieSound1_obj, ZombieSound2_obj);
  OUTBREAK_STATE(t, weaponReady, firingMode, firingModeIndex, singleShotReady, shotsNumber, m_Audio, fpWeaponSway);
  t.Property<engine::GameObject*>("owner", [](const WeaponBase& w) {
     auto* c = w.owner.component();
     return c ? &c->gameObject() : nullptr;
   })
      .Op("StartShooting", &WeaponBase::StartShooting)
      .Op("WeaponReset", &WeaponBase::WeaponReset)
      .Op("SwitchShootingMode", &WeaponBase::SwitchShootingMode)
      .Property("checkAmmo", &WeaponBase::checkAmmo);
}

}  // namespace weapons
