#include "impacts/impacts_types.h"

#include "engine/registry.h"
#include "impacts/hit_effect.h"
#include "weapons/projectile.h"

namespace impacts {

void RegisterTypes() {
  auto& registry = engine::TypeRegistry::Get();
  registry.RegisterStruct<HitEffect::SurfaceData>("HitEffect.SurfaceData");
  registry.RegisterComponent<HitEffect>("HitEffect");
  weapons::Projectile::SetHitEffectSpawner(&HitEffect::SpawnHitEffect);
}

}  // namespace impacts
