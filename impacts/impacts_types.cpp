/*
 * Enters the enums, the surface struct and the components in the type registry under text names,
 * then connects projectiles to the hit effects.
 */
#include "impacts/impacts_types.h"

#include "engine/registry.h"
#include "impacts/character.h"
#include "impacts/damage_point.h"
#include "impacts/debris.h"
#include "impacts/dropdown_element.h"
#include "impacts/explosion.h"
#include "impacts/footstep_sound.h"
#include "impacts/health.h"
#include "impacts/hit_effect.h"
#include "impacts/respawner.h"
#include "impacts/zombie_attack.h"
#include "weapons/projectile.h"

namespace impacts {

void RegisterTypes() {
  auto& registry = engine::TypeRegistry::Get();
  // Each name is paired with its value by hand, so a new enumerator is known by name only once it
  // is listed here.
  registry.RegisterEnum<ESpawnMode>("ESpawnMode", {{"StartPosition", ESpawnMode::StartPosition},
                                                   {"SamePosition", ESpawnMode::SamePosition},
                                                   {"SpawnPoint", ESpawnMode::SpawnPoint}});
  registry.RegisterComponent<DamagePoint>("DamagePoint");
  registry.RegisterComponent<Debris>("Debris");
  registry.RegisterComponent<Health>("Health");
  // Parents are registered ahead of the types that name them as Base: Health, then Character, then
  // PlayerCharacter.
  registry.RegisterComponent<Character>("Character").Base<Health>();
  registry.RegisterComponent<PlayerCharacter>("PlayerCharacter").Base<Character>();
  registry.RegisterComponent<HealthBar>("HealthBar");
  registry.RegisterComponent<Respawner>("Respawner");
  registry.RegisterComponent<Explosion>("Explosion");
  registry.RegisterComponent<FootStepSound>("FootStepSound");
  // Entered before HitEffect, whose fields hold this struct both singly and in a list.
  registry.RegisterStruct<HitEffect::SurfaceData>("HitEffect.SurfaceData");
  registry.RegisterComponent<HitEffect>("HitEffect");
  registry.RegisterComponent<ZombieAttack>("ZombieAttack");
  registry.RegisterEnum<EEnumType>("EEnumType", {{"DamageIndication", EEnumType::DamageIndication},
                                                 {"DifficultyLevel", EEnumType::DifficultyLevel}});
  registry.RegisterComponent<DropdownElement>("DropdownElement");
  // Passes a plain function pointer, so a projectile can leave marks without naming HitEffect.
  // SpawnHitEffect has two overloads, and the parameter type of the setter decides which one is
  // taken.
  weapons::Projectile::SetHitEffectSpawner(&HitEffect::SpawnHitEffect);
}

}  // namespace impacts
