/*
 * Takes an object out of play and later returns it. StartRespawn destroys a body that has no
 * Respawner; otherwise it creates a timer object to host the StartPawn coroutine. That routine
 * switches the body off, waits, switches it on, places it, sends OnRespawn and can grow it back to
 * size. Since the body may be destroyed during any wait, its reference is tested each time the
 * routine resumes.
 */
#include "impacts/respawner.h"

#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "weapons/level_cache.h"

namespace impacts {

void Respawner::Awake() {
  nativePosition = transform().position();
  nativeRotation = transform().rotation();
}

void Respawner::StartRespawn(engine::GameObject* bodyObj, float delay) {
  if (!bodyObj) return;
  Respawner* respawner = bodyObj->GetComponent<Respawner>();
  if (!respawner) {
    engine::Destroy(bodyObj);
    return;
  }
  engine::GameObject* timer = engine::GameObject::Create(kTimerPrefix + bodyObj->name());
  weapons::LevelCache::MoveToCache(&timer->transform());
  // This second Respawner only hosts the coroutine; the times, sound and spawn points are read
  // from the one on the body.
  Respawner* host = timer->AddComponent<Respawner>();
  host->StartCoroutine(StartPawn(respawner, timer, delay));
}

engine::Routine Respawner::StartPawn(engine::Ref<Respawner> respawner, engine::Ref<engine::GameObject> timerGO,
                                     float delay) {
  // An object destroyed while waiting takes its timer with it.
  auto gone = [&] {
    if (respawner) return false;
    if (timerGO) engine::Destroy(timerGO.get());
    return true;
  };
  for (float t = 0; t < delay; t += engine::Time::deltaTime()) {
    co_await engine::NextFrame();
    if (gone()) co_return;
  }
  respawner->RespawnStarted.Invoke();
  // A listener to the event may have destroyed the body, so it is tested before use even though no
  // frame has passed.
  if (gone()) co_return;
  engine::GameObject& body = respawner->gameObject();
  body.SetActive(false);

  // The time is drawn once per respawn, between 15 and 20 seconds by default; a result of 0 or
  // less skips the wait.
  for (float t = engine::Random::Range(respawner->minRespawnTime, respawner->maxRespawnTime); t > 0;
       t -= engine::Time::deltaTime()) {
    co_await engine::NextFrame();
    if (gone()) co_return;
  }
  body.SetActive(true);
  respawner->Place();
  // Health and Explosion offer this operation to restore their health and clear the exploded flag.
  body.SendMessage("OnRespawn", {}, false);
  respawner->RespawnEnded.Invoke();

  if (respawner->smoothScale) {
    // Each step scales this saved size rather than the current one, so the growth does not
    // compound.
    const engine::Vec3 s = body.transform().localScale();
    // A speed of 0 or less would never grow: the object comes back at full size at once.
    for (float g = 0.1f; g < 1.f && respawner->scaleSpeed > 0.f;) {
      g += engine::Time::smoothDeltaTime() * respawner->scaleSpeed;
      body.transform().SetLocalScale(s * g);
      co_await engine::NextFrame();
      if (gone()) co_return;
    }
    // The last step can overshoot: 0.95 plus 0.1 gives 1.05, so the exact size is put back here.
    body.transform().SetLocalScale(s);
  }
  if (!timerGO) co_return;
  if (!respawner->spawnSFX) {
    engine::Destroy(timerGO.get());
    co_return;
  }
  // The timer goes with the sound when the clip ends.
  timerGO->transform().SetParent(
      weapons::Audio::PlayClipAtPoint(respawner->spawnSFX, body.transform().position(), 0.f), true);
}

void Respawner::Place() {
  if (spawnMode == ESpawnMode::SamePosition) return;
  // The pose recorded in Awake is the fallback when the list is empty or the chosen point no
  // longer exists.
  engine::Vec3 position = nativePosition;
  engine::Quat rotation = nativeRotation;
  if (!spawnPoints.empty()) {
    const engine::Transform* point = spawnPoints[engine::Random::Range(0, static_cast<int>(spawnPoints.size()))].get();
    if (point) {
      position = point->position();
      rotation = point->rotation();
    }
  }
  transform().SetPositionAndRotation(position, rotation);
}

void Respawner::Describe(engine::TypeBuilder<Respawner>& t) {
  OUTBREAK_FIELDS(t, spawnMode, minRespawnTime, maxRespawnTime, spawnSFX, smoothScale, scaleSpeed, RespawnStarted,
                  RespawnEnded, spawnPoints);
  t.Field("nativePosition", &Respawner::nativePosition, engine::FieldUse::Working)
      .Field("nativeRotation", &Respawner::nativeRotation, engine::FieldUse::Working)
      .Op("Respawn", &Respawner::Respawn);
}

}  // namespace impacts
