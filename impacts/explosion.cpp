/*
 * Turns a detonation into damage, pushes, sound and debris. The StartExplode overloads all end in
 * Explode, directly or through a coroutine that waits out the delay. Explode gathers the colliders
 * within the radius, tests the line to each one, and scales damage and push by the same falloff
 * before handing the object to Respawner. The exploded flag stops a second blast until OnRespawn
 * clears it, so objects that set each other off cannot loop.
 */
#include "impacts/explosion.h"

#include <algorithm>

#include "engine/effects.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "impacts/respawner.h"
#include "weapons/level_cache.h"
#include "weapons/player_camera.h"

namespace impacts {

// Linear and not clamped: at 3.5 of a radius of 7 the share is (100 - 50) / 100 = 0.5, and beyond
// the radius it would turn negative. Explode stays in range because Reaches casts its ray no
// farther than the radius.
float Explosion::Falloff(float distance, float radius) {
  if (radius <= 0.f) return 0.f;
  return (100.f - distance / radius * 100.f) / 100.f;
}

void Explosion::StartExplode(weapons::CharacterRef owner, float delay) {
  StartCoroutine(Delayed(std::max(0.f, delay), owner));
}

engine::Routine Explosion::Delayed(float delay, weapons::CharacterRef owner) {
  for (float t = 0; t < delay; t += engine::Time::deltaTime()) co_await engine::NextFrame();
  Explode(owner);
}

bool Explosion::Reaches(engine::Collider& target, float& distance) const {
  const engine::Vec3 origin = transform().position();
  // Only the line to the centre of the bounds counts, so a target whose centre is behind cover is
  // missed even if an edge sticks out.
  const engine::Vec3 toCentre = target.bounds().center - origin;
  // A target centred on the blast has nothing between them.
  if (toCentre.sqrMagnitude() < 1e-8f) {
    distance = 0.f;
    return true;
  }
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, toCentre, hit, radius, hitMask, engine::QueryTriggerInteraction::Ignore)) {
    return false;
  }
  // This is the distance to the surface struck, not to the centre, so a large body close by takes
  // nearly the full share.
  distance = hit.distance;
  return hit.collider == &target;
}

void Explosion::Explode(weapons::CharacterRef owner) {
  if (exploded) return;
  // Tested before the flag is set, so a blast refused here is not spent and can still go off once
  // its radius is positive.
  if (radius <= 0.f) {
    engine::Log::Warning(engine::Log::Str("Explosion '", gameObject().name(), "': radius ", radius, " reaches nothing"));
    return;
  }
  // Must be set before damage is dealt: a receiver may explode in turn and hit this object, whose
  // Health could then call back into Explode while this call is still running.
  exploded = true;
  const engine::Vec3 position = transform().position();
  if (!fragments.empty()) engine::Instantiate(fragments, position, transform().rotation());

  weapons::DamageInfo record(0.f, &transform(), owner, weapons::EDamageType::Explosion);
  // Held weakly: a chained blast may destroy what this one has yet to reach.
  std::vector<engine::Ref<engine::Collider>> targets;
  for (engine::Collider* c :
       engine::Physics::OverlapSphere(position, radius, hitMask, engine::QueryTriggerInteraction::Ignore)) {
    targets.emplace_back(c);
  }
  for (const engine::Ref<engine::Collider>& ref : targets) {
    engine::Collider* collider = ref.get();
    if (!collider || collider->isTrigger || &collider->gameObject() == &gameObject()) continue;
    float distance = 0.f;
    if (!Reaches(*collider, distance)) continue;
    const float f = Falloff(distance, radius);
    if (auto* receiver = collider->gameObject().GetComponent<weapons::IDamageHandler>()) {
      record.damage = f * damage;
      receiver->TakeDamage(record);
      if (receiver->isPlayer()) weapons::PlayerCamera::ShakeFor(f * 0.5f, f);
    }
    // TakeDamage may have destroyed the collider, so the reference is tested again before the body
    // is read.
    engine::Rigidbody* body = ref ? collider->attachedRigidbody() : nullptr;
    if (body && !body->isKinematic) {
      // Heavier bodies get less: with a share of 0.5, a force of 100 and a mass of 10 the push is
      // 0.5 * 1.75 * 100 / 10 = 8.75. A mass below 1 counts as 1, which keeps light bodies from
      // being flung without limit.
      body->AddExplosionForce(f * 1.75f * force / std::max(1.f, body->mass), position, radius, upwardsModifier,
                              engine::ForceMode::Impulse);
    }
  }
  // A blast with no sounds given stays silent.
  if (!explosionSounds.empty()) {
    weapons::Audio::PlayClipAtPoint(
        explosionSounds[engine::Random::Range(0, static_cast<int>(explosionSounds.size()))], position, 0.f);
  }
  LeaveEffect(position);
  // Comes last because an object without a Respawner is destroyed here.
  Respawner::StartRespawn(&gameObject(), 0.f);
}

void Explosion::LeaveEffect(engine::Vec3 position) {
  if (explosionFX.empty()) return;
  engine::GameObject* fx = engine::Instantiate(explosionFX, position, engine::Random::rotation());
  if (!fx) return;
  // Stays 0 when the effect has no particle system, so such an effect is destroyed without any
  // added delay.
  float lifetime = 0.f;
  if (auto* particles = fx->GetComponent<engine::ParticleSystem>()) {
    particles->loop = false;
    particles->playOnAwake = false;
    particles->simulationSpeed = engine::Time::timeScale();
    particles->Play();
    lifetime = particles->startLifetime;
  }
  weapons::LevelCache::MoveToCache(&fx->transform());
  engine::Destroy(fx, lifetime);
}

void Explosion::Describe(engine::TypeBuilder<Explosion>& t) {
  OUTBREAK_FIELDS(t, hitMask, damage, radius, force, upwardsModifier, explosionFX, fragments, explosionSounds);
  t.Field("exploded", &Explosion::exploded, engine::FieldUse::Working)
      .Op("SetHitMask", &Explosion::SetHitMask)
      .Op("StartExplode", static_cast<void (Explosion::*)()>(&Explosion::StartExplode))
      .Op("StartExplodeAfter", static_cast<void (Explosion::*)(float)>(&Explosion::StartExplode))
      .Op("OnRespawn", &Explosion::OnRespawn);
}

}  // namespace impacts
