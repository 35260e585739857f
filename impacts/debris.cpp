/*
 * Throws the pieces apart as soon as they are made, then lets a coroutine wait out their lifetime
 * and remove them. Awake hands the coroutine the colliders it gathered, as Refs because pieces may
 * vanish during the wait.
 */
#include "impacts/debris.h"

#include <algorithm>

#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "weapons/level_cache.h"

namespace impacts {

void Debris::Awake() {
  // Out of the object they came from, which may go away before the pieces do.
  weapons::LevelCache::MoveToCache(&transform());
  const engine::Vec3 centre = transform().position();
  weapons::Audio::PlayClipAtPoint(crashSound, centre, 0.f)->SetParent(&transform(), true);
  std::vector<engine::Ref<engine::Collider>> colliders;
  for (engine::Collider* collider : gameObject().GetComponentsInChildren<engine::Collider>(true)) {
    // Kept before the body check, so that pieces without a moving body are switched off later too.
    colliders.emplace_back(collider);
    engine::Rigidbody* body = collider->attachedRigidbody();
    if (!body || body->isKinematic) continue;
    const float v = engine::Random::value();
    body->SetVelocity(engine::Vec3::zero());
    // One random value sets both spin and drag, so faster pieces are also slowed more.
    body->SetAngularVelocity({v, v, v});
    body->angularDrag = v;
    // Heavier pieces get a weaker push: with force 2, mass 4 gives 0.875. The floor of 1 caps it
    // at 3.5 for light ones.
    const float mass = body->mass > 1.f ? body->mass : 1.f;
    body->AddExplosionForce(force * 1.75f / mass, centre, radius, upwards / 15.f, engine::ForceMode::Impulse);
  }
  StartCoroutine(RemoveDebris(std::move(colliders)));
}

engine::Routine Debris::RemoveDebris(std::vector<engine::Ref<engine::Collider>> tmpColliders) {
  for (float elapsed = 0; elapsed < lifetime; elapsed += engine::Time::deltaTime()) co_await engine::NextFrame();
  // Pieces destroyed meanwhile are skipped: the rest drop through the ground.
  for (const auto& collider : tmpColliders) {
    if (collider) collider->SetEnabled(false);
  }
  // The delay leaves the pieces time to fall out of sight.
  engine::Destroy(&gameObject(), kFallTime);
}

void Debris::Describe(engine::TypeBuilder<Debris>& t) {
  OUTBREAK_FIELDS(t, lifetime, radius, force, upwards, crashSound);
}

}  // namespace impacts
