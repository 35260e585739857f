#include "impacts/impacts_types.h"

#include "engine/registry.h"
#include "impacts/character.h"
#include "impacts/damage_point.h"
#include "impacts/debris.h"
#include "impacts/explosion.h"
#include "impacts/footstep_sound.h"
#include "impacts/health.h"
#include "impacts/hit_effect.h"
#include "impacts/respawner.h"
#include "weapons/projectile.h"

namespace impacts {

void RegisterTypes() {
  auto& registry = engine::TypeRegistry::Get();
  registry.RegisterEnum<ESpawnMode>("ESpawnMode", {{"StartPosition", ESpawnMode::StartPosition},
                                                   {"SamePosition", ESpawnMode::SamePosition},
                                                   {"SpawnPoint", ESpawnMode::SpawnPoint}});
  registry.RegisterComponent<DamagePoint>("DamagePoint");
  registry.RegisterComponent<Debris>("Debris");
  registry.RegisterComponent<DropChance>("DropChance");
  registry.RegisterComponent<Health>("Health");
  registry.RegisterComponent<Character>("Character").Base<Health>();
  registry.RegisterComponent<PlayerCharacter>("PlayerCharacter").Base<Character>();
  registry.RegisterComponent<HealthBar>("HealthBar");
  registry.RegisterComponent<Respawner>("Respawner");
  registry.RegisterComponent<Explosion>("Explosion");
  registry.RegisterComponent<FootStepSound>("FootStepSound");
  registry.RegisterStruct<HitEffect::SurfaceData>("HitEffect.SurfaceData");
  registry.RegisterComponent<HitEffect>("HitEffect");
  weapons::Projectile::SetHitEffectSpawner(&HitEffect::SpawnHitEffect);
}

}  // namespace impacts
