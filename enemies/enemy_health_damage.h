// The three hit-stage flags of a zombie. The weapons raise them in order, one per aimed hit;
// once the third is up the zombie is put down: its agent (on its object, or else below it) is
// switched off and the object goes 6 s later.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/fwd.h"

namespace enemies {

class EnemyHealthDamage : public engine::Component {
 public:
  // Seconds between the death step and the object's removal.
  static constexpr float kRemoveDelay = 6.f;

  // Index 0 after the first aimed hit, 1 after the second, 2 after the third (death). Kept as
  // ints (0 or 1): registered fields have no list of bools.
  std::vector<int> Damage;
  bool isDead = false;
  bool attack = false;

  void Start() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<EnemyHealthDamage>& t);
};

}  // namespace enemies
