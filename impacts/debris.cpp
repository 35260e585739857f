#include "impacts/debris.h"

#include <algorithm>

#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace impacts {

void Debris::Awake() {
  // Kit call site: LevelCache.MoveToCache(transform()) once the level cache has landed; until
  // then the pieces go to the scene's root, which frees them from their source all the same.
  transform().SetParent(nullptr);
  // Kit call site: Audio.PlayClipAtPoint(crashSound, position, 0) as a child of this object, once
  // the one-shot sound service has landed.
  const engine::Vec3 centre = transform().position();
  std::vector<engine::Ref<engine::Collider>> colliders;
  for (engine::Collider* collider : gameObject().GetComponentsInChildren<engine::Collider>(true)) {
    colliders.emplace_back(collider);
    engine::Rigidbody* body = collider->attachedRigidbody();
    if (!body || body->isKinematic) continue;
    const float v = engine::Random::value();
    body->SetVelocity(engine::Vec3::zero());
    body->SetAngularVelocity({v, v, v});
    body->angularDrag = v;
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
  engine::Destroy(&gameObject(), kFallTime);
}

void Debris::Describe(engine::TypeBuilder<Debris>& t) {
  OUTBREAK_FIELDS(t, lifetime, radius, force, upwards, crashSound);
}

}  // namespace impacts
