/*
 * Adds the enemy components and the animator state hook to the shared type registry, each under a
 * string written apart from its class name, so renaming a class leaves its registered name
 * unchanged.
 */
#include "enemies/enemies_types.h"

#include "enemies/ai_controller.h"
#include "enemies/animator_set_bool.h"
#include "enemies/distance.h"
#include "enemies/enemy_health_damage.h"
#include "enemies/enemy_patrol.h"
#include "engine/registry.h"

namespace enemies {

void RegisterTypes() {
  auto& registry = engine::TypeRegistry::Get();
  registry.RegisterComponent<AIController>("AIController");
  registry.RegisterComponent<EnemyPatrol>("EnemyPatrol");
  registry.RegisterComponent<EnemyHealthDamage>("EnemyHealthDamage");
  registry.RegisterComponent<distance>("distance");
  registry.RegisterComponent<m_AnimatorSetBool>("m_AnimatorSetBool");
}

}  // namespace enemies
