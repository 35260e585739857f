// A zombie's blow: within reach of the living player and with nothing solid between them, the
// zombie turns to him, plays its attack and, at the blow's moment, hands a melee damage record to
// the player's damage arithmetic; again after each interval. It lies here rather than in enemies/
// because it needs the damage records and the player's health, which build on the zombie's code.
#pragma once

#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"

namespace impacts {

class ZombieAttack : public engine::Component {
 public:
  float reach = 1.6f;        // horizontal distance to the player at which a blow lands
  int damage = 15;
  float interval = 1.3f;     // seconds from one attack's start to the next
  float hitDelay = 0.45f;    // seconds from the attack's start to the blow
  float turnSpeed = 360.f;   // degrees a second towards the player
  float sightHeight = 1.4f;  // the line of sight runs at this height over both feet
  // What blocks the line: default layers without the zombies' own (9) and the player's.
  int sightMask = engine::Physics::kDefaultRaycastLayers & ~(1 << 9);
  std::string attackState = "attack";
  std::shared_ptr<engine::AudioClip> attackSound;

  void Update() override;

  bool isAttacking() const { return blowIn_ >= 0.f; }
  // Within reach of a living player with a clear line, the zombie itself alive.
  bool CanHit() const;

  static void Describe(engine::TypeBuilder<ZombieAttack>& t);

 private:
  void StartAttack();
  void Blow();
  bool Alive() const;

  float cooldown_ = 0.f;
  float blowIn_ = -1.f;  // seconds to the pending blow; negative with none
  int blowsLanded_ = 0;
};

}  // namespace impacts
