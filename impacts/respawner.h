// Brings a used-up object back: switched off for a random time, then placed, told and grown back
// into view. A switched-off object runs nothing, so a timer object of its own drives each respawn.
#pragma once

#include <vector>

#include "engine/audio.h"
#include "engine/event_list.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace impacts {

enum class ESpawnMode { StartPosition = 0, SamePosition = 1, SpawnPoint = 2 };

class Respawner : public engine::Component {
 public:
  static constexpr const char* kTimerPrefix = "respawTimer for ";

  ESpawnMode spawnMode = ESpawnMode::StartPosition;
  float minRespawnTime = 15.f;
  float maxRespawnTime = 20.f;
  std::shared_ptr<engine::AudioClip> spawnSFX;
  bool smoothScale = false;
  float scaleSpeed = 5.f;
  engine::EventList RespawnStarted;
  engine::EventList RespawnEnded;
  std::vector<engine::Ref<engine::Transform>> spawnPoints;
  engine::Vec3 nativePosition;
  engine::Quat nativeRotation;

  void Awake() override;

  // Hands a used-up object over: destroyed at once without a Respawner, else brought back later.
  static void StartRespawn(engine::GameObject* bodyObj, float delay);
  // Level scripting: respawn this object now.
  void Respawn() { StartRespawn(&gameObject(), 0.f); }

  static void Describe(engine::TypeBuilder<Respawner>& t);

 private:
  // Runs on the timer object's host; ends (and removes the timer) if the object goes meanwhile.
  static engine::Routine StartPawn(engine::Ref<Respawner> respawner, engine::Ref<engine::GameObject> timerGO,
                                   float delay);
  void Place();
};

}  // namespace impacts
