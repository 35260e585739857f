/*
 * Applies hits, heals over time and settles what a death leaves behind. TakeDamage stores the hit
 * and passes the amount to DecrementHealth; a hit survived restarts the regeneration coroutine,
 * while a fatal one runs OnDie. That leaves remains and drops, then DeathReaction sets off the
 * object's explosion or hands it to Respawner. A dead object refuses both hits and heals until
 * OnRespawn restores the health recorded in Start.
 */
#include "impacts/health.h"

#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "impacts/respawner.h"
#include "weapons/level_cache.h"
#include "weapons/pickup.h"

namespace impacts {

void Health::Start() {
  // The starting health, not the maximum, is what a respawn gives back: an object set up with 75
  // of 100 returns with 75.
  nativeHealth = currentHealth;
  if (isAlive() && regeneration && currentHealth < maxHealth) RestartRegeneration();
}

int Health::HealthInPercent() const {
  // No upper limit means no health to speak of, not a division by zero.
  if (maxHealth <= 0) return 0;
  // Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives
  // 38.
  return engine::math::RoundHalfEvenToInt(static_cast<float>(currentHealth) / static_cast<float>(maxHealth) * 100.f);
}

bool Health::IncrementHealth(int amount) {
  // A dead owner comes back only through the respawner, never through a heal.
  if (amount < 1 || isFull() || !isAlive()) return false;
  currentHealth = std::min(maxHealth, currentHealth + amount);
  return true;
}

bool Health::DecrementHealth(int damage) {
  if (immortal) return false;
  if (damage < 1 || !isAlive()) return false;
  currentHealth = std::max(0, currentHealth - damage);
  if (isAlive()) {
    if (regeneration) RestartRegeneration();
    return true;
  }
  OnDie();
  return true;
}

void Health::TakeDamage(const weapons::DamageInfo& damageInfo) {
  // Kept on every hit: the death reaction credits the owner of the killing one.
  SetLastDamage(damageInfo);
  DamageHandler::TakeDamage(damageInfo);
  // Comes last because it may run OnDie, which reads the stored hit and may end with this object
  // destroyed.
  DecrementHealth(CalcDamage(damageInfo.damage));
}

void Health::OnRespawn() { currentHealth = nativeHealth; }

void Health::RestartRegeneration() {
  // Stopping by name first keeps two routines from healing at the same time.
  StopCoroutine(kRegenerationRoutine);
  if (gameObject().activeInHierarchy()) StartCoroutine(kRegenerationRoutine, RegenerationRoutine());
}

// With the default values nothing heals for 2 seconds after the last hit, then 1 point is added
// whenever more than 1.25 seconds have built up. The routine ends when IncrementHealth refuses,
// which happens at full health, after death or with an amount below 1.
engine::Routine Health::RegenerationRoutine() {
  float t = 0;
  while (t < regDelay) {
    t += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  t = 0;
  for (;;) {
    t += engine::Time::deltaTime();
    bool ok = true;
    if (t > regInterval) {
      t = 0;
      ok = IncrementHealth(regAmount);
    }
    co_await engine::NextFrame();
    if (!ok) co_return;
  }
}

void Health::OnDie() {
  if (regeneration) StopCoroutine(kRegenerationRoutine);
  const engine::Vec3 p = transform().position();
  if (!deathObject.empty()) {
    engine::GameObject* remains = engine::Instantiate(deathObject, {p.x, p.y + 0.15f, p.z}, engine::Random::rotation());
    if (remains) weapons::LevelCache::MoveToCache(&remains->transform());
  }
  LeaveDrops(p);
  DeathReaction();
}

void Health::LeaveDrops(engine::Vec3 p) {
  for (const engine::TemplateRef& drop : deathDrops) {
    if (drop.empty()) continue;
    // The chance lives on the template: make the copy, then keep it only when it comes up.
    engine::GameObject* copy = engine::Instantiate(drop, p, engine::Quat::identity());
    if (!copy) continue;
    auto* chance = copy->GetComponent<weapons::Pickup>();
    if (!chance || !chance->isLuck()) {
      if (!chance) engine::Log::Warning(engine::Log::Str("Health '", gameObject().name(), "': drop '", drop.name,
                                                         "' has no Pickup"));
      engine::Destroy(copy);
      continue;
    }
    const float b = engine::Random::Range(0.f, 1.f);
    const float a = engine::Random::Range(-1.f, 1.f);
    const float c = engine::Random::Range(-1.f, 1.f);
    // Scatters the drops up to 1 unit along x and z and lifts them by 0.15 to 1.15.
    copy->transform().SetPositionAndRotation({p.x + a, p.y + 0.15f + b, p.z + c}, engine::Random::rotation());
    weapons::LevelCache::MoveToCache(&copy->transform());
    // Only a drop that was kept ends the loop, so earlier entries in the list get the first
    // chance.
    if (onlyOneDrop) break;
  }
}

void Health::DeathReaction() {
  // Explosion hands the object to Respawner itself, so returning here avoids a second respawn
  // timer for the same death.
  if (auto* explosion = gameObject().GetComponent<weapons::IExplosion>()) {
    explosion->StartExplode(lastDamage().owner);
    return;
  }
  Respawner::StartRespawn(&gameObject(), 0.f);
}

}  // namespace impacts
