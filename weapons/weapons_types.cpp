#include "weapons/weapons_types.h"

#include "engine/registry.h"
#include "weapons/damage.h"
#include "weapons/projectile.h"

namespace weapons {

namespace {

void RegisterDamageTypes(engine::TypeRegistry& registry) {
  registry.RegisterEnum<EDamageType>("EDamageType", {{"Unknown", EDamageType::Unknown},
                                                     {"Impact", EDamageType::Impact},
                                                     {"Melee", EDamageType::Melee},
                                                     {"Explosion", EDamageType::Explosion}});
  registry.RegisterEnum<EArmorType>("EArmorType", {{"None", EArmorType::None},
                                                   {"Lite", EArmorType::Lite},
                                                   {"Medium", EArmorType::Medium},
                                                   {"Heavy", EArmorType::Heavy},
                                                   {"Ultra", EArmorType::Ultra}});
  // The owner is a weak character reference and is read through the receiver, not as a field.
  auto info = registry.RegisterStruct<DamageInfo>("DamageInfo");
  OUTBREAK_FIELDS(info, damage, source, type);
}

void RegisterProjectileTypes(engine::TypeRegistry& registry) {
  registry.RegisterEnum<EProjectileType>("EProjectileType",
                                         {{"Simple", EProjectileType::Simple}, {"Ballistic", EProjectileType::Ballistic}});
  registry.RegisterEnum<EProjectileSubType>("EProjectileSubType", {{"Bullet", EProjectileSubType::Bullet},
                                                                   {"Arrow", EProjectileSubType::Arrow},
                                                                   {"Throw", EProjectileSubType::Throw},
                                                                   {"Rocket", EProjectileSubType::Rocket}});
  registry.RegisterEnum<EResetModes>("EResetModes",
                                     {{"UpdateStart", EResetModes::UpdateStart}, {"UpdateEnd", EResetModes::UpdateEnd}});
  registry.RegisterComponent<Projectile>("Projectile");
}

}  // namespace

void RegisterTypes() {
  auto& registry = engine::TypeRegistry::Get();
  RegisterDamageTypes(registry);
  RegisterProjectileTypes(registry);
}

}  // namespace weapons
