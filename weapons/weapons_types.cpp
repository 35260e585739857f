#include "weapons/weapons_types.h"

#include "engine/registry.h"
#include "weapons/damage.h"
#include "weapons/firearms.h"
#include "weapons/weapon_base.h"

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

void RegisterWeaponTypes(engine::TypeRegistry& registry) {
  registry.RegisterEnum<EFiringMode>("EFiringMode", {{"Automatic", EFiringMode::Automatic},
                                                     {"Single", EFiringMode::Single},
                                                     {"Double", EFiringMode::Double},
                                                     {"Triple", EFiringMode::Triple}});
  registry.RegisterComponent<WeaponBase>("WeaponBase");
  registry.RegisterStruct<Firearms::ProjectileSlot>("ProjectileSlot");
  registry.RegisterComponent<Firearms>("Firearms");
}

}  // namespace

void RegisterTypes() {
  auto& registry = engine::TypeRegistry::Get();
  RegisterDamageTypes(registry);
  RegisterWeaponTypes(registry);
}

}  // namespace weapons
