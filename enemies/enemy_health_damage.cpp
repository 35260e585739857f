#include "enemies/enemy_health_damage.h"
#include "engine/registry.h"

#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/scene.h"

namespace enemies {

void EnemyHealthDamage::Start() {
  // Every zombie starts unhurt, whatever the scene stored.
  Damage.assign(3, 0);
}

void EnemyHealthDamage::Update() {
  if (Damage.size() < 3 || !Damage[2] || isDead) return;
  isDead = true;
  // The zombie controller keeps its agent on a child object: look there too.
  if (auto* agent = gameObject().GetComponentInChildren<engine::NavMeshAgent>(true)) {
    agent->SetEnabled(false);
  } else {
    engine::Log::Warning(engine::Log::Str("EnemyHealthDamage '", name(), "': no NavMeshAgent to stop"));
  }
  engine::Destroy(&gameObject(), kRemoveDelay);
}

void EnemyHealthDamage::Describe(engine::TypeBuilder<EnemyHealthDamage>& t) {
  OUTBREAK_FIELDS(t, Damage, isDead, attack);
}

}  // namespace enemies
