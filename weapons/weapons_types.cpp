/*
 * Enters the weapon module's enums, structs, components and settings asset in the engine's type
 * registry, each under a text name. RegisterTypes is the entry point: it fetches the one registry
 * and fills it directly and through three local helpers that take it by reference. It has to run
 * before a lookup by name can find these types. The names are plain strings, so the compiler does
 * not check them against the C++ identifiers beside them.
 */
#include "weapons/weapons_types.h"

#include "engine/registry.h"
#include "weapons/ammo_backpack.h"
#include "weapons/brev_input_manager.h"
#include "weapons/camera_head_bob.h"
#include "weapons/damage.h"
#include "weapons/firearm_view.h"
#include "weapons/firearms.h"
#include "weapons/first_person_controller.h"
#include "weapons/first_person_weapon_sway.h"
#include "weapons/game_settings.h"
#include "weapons/hud_elements.h"
#include "weapons/pickup.h"
#include "weapons/player_camera.h"
#include "weapons/projectile.h"
#include "weapons/shell.h"
#include "weapons/surface_detector.h"
#include "weapons/weapon_base.h"
#include "weapons/weapon_rack.h"
#include "weapons/weapons_manager.h"

namespace weapons {

namespace {

void RegisterDamageTypes(engine::TypeRegistry& registry) {
  // The list of pairs is written by hand. An enumerator added to the C++ enum still compiles
  // without a pair here, but the registry then has no name for it.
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
  // The fields are listed here, on the builder that RegisterStruct returned, whereas WeaponSlot
  // and WeaponsManager list theirs in a static Describe. A new DamageInfo field stays out of the
  // registry until it is added to this line.
  OUTBREAK_FIELDS(info, damage, source, type);
}

void RegisterWeaponTypes(engine::TypeRegistry& registry) {
  registry.RegisterComponent<WeaponBase>("WeaponBase");
  // The struct is nested in Firearms but goes in under its short name, without the outer class, so
  // that name should not be given to another type.
  registry.RegisterStruct<Firearms::ProjectileSlot>("ProjectileSlot");
  registry.RegisterComponent<Firearms>("Firearms");
}

// Called near the end of RegisterTypes. The three enums go in ahead of the Projectile component.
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
  // The reference matters: plain auto would ask for a copy, and the registrations would not reach
  // the shared registry.
  auto& registry = engine::TypeRegistry::Get();
  RegisterDamageTypes(registry);
  // Entered here and not in RegisterWeaponTypes, so it is in place well before Firearms is
  // registered.
  registry.RegisterEnum<EFiringMode>("EFiringMode", {{"Automatic", EFiringMode::Automatic},
                                                     {"Single", EFiringMode::Single},
                                                     {"Double", EFiringMode::Double},
                                                     {"Triple", EFiringMode::Triple}});
  // UpdateHud picks None, OnlyPoint or All from this set; OnlyCross is registered as well, so it
  // can be named even though the weapons manager does not choose it.
  registry.RegisterEnum<ECrosshairView>("ECrosshairView", {{"None", ECrosshairView::None},
                                                           {"OnlyPoint", ECrosshairView::OnlyPoint},
                                                           {"OnlyCross", ECrosshairView::OnlyCross},
                                                           {"All", ECrosshairView::All}});
  // The text follows the enumerator's spelling exactly, capitals included, as in the other enums
  // here.
  registry.RegisterEnum<EDamageIndication>("EDamageIndication", {{"OnlyCharacters", EDamageIndication::OnlyCharacters},
                                                                 {"ForAll", EDamageIndication::ForAll},
                                                                 {"OFF", EDamageIndication::OFF}});
  registry.RegisterEnum<EDifficultyLevel>("EDifficultyLevel", {{"Easy", EDifficultyLevel::Easy},
                                                               {"Normal", EDifficultyLevel::Normal},
                                                               {"Hard", EDifficultyLevel::Hard},
                                                               {"Delta", EDifficultyLevel::Delta},
                                                               {"Extreme", EDifficultyLevel::Extreme}});
  // Registered as an asset, not as a component: the weapons manager reads it through
  // GameSettings::Get() and does not look for it on a scene object.
  registry.RegisterAsset<GameSettings>("GameSettings");
  registry.RegisterStruct<Ammunition>("Ammunition");
  registry.RegisterComponent<AmmoBackpack>("AmmoBackpack");
  registry.RegisterComponent<PlayerCamera>("PlayerCamera");
  registry.RegisterComponent<HudElements>("HudElements");
  // UpdateHud needs both this component and WeaponInformer in the scene, and logs an error when
  // either is missing.
  registry.RegisterComponent<Crosshair>("Crosshair");
  registry.RegisterComponent<WeaponInformer>("WeaponInformer");
  registry.RegisterComponent<Shell>("Shell");
  // Another nested struct under its short name, entered just before the component that encloses
  // it.
  registry.RegisterStruct<SurfaceDetector::SurfaceData>("SurfaceData");
  registry.RegisterComponent<SurfaceDetector>("SurfaceDetector");
  // "Standart" matches the enumerator's own spelling. Changing only one of the two would still
  // compile, and the text name would then differ from the code.
  registry.RegisterEnum<EWeaponType>("EWeaponType", {{"Standart", EWeaponType::Standart},
                                                     {"Keep", EWeaponType::Keep},
                                                     {"Thrown", EWeaponType::Thrown}});
  // Sits between EWeaponType, the type of one of its fields, and WeaponsManager, which holds a
  // list of these slots. Its reference to WeaponBase points to a component that is registered only
  // further down, in RegisterWeaponTypes.
  registry.RegisterStruct<WeaponSlot>("WeaponSlot");
  registry.RegisterComponent<WeaponsManager>("WeaponsManager");
  registry.RegisterComponent<WeaponRack>("WeaponRack");
  // The first-person player: input layer, head bob, controller and the held weapon's view.
  registry.RegisterComponent<BrevInputManager>("BrevInputManager");
  registry.RegisterComponent<CameraHeadBob>("CameraHeadBob");
  registry.RegisterComponent<FirstPersonController>("FirstPersonController");
  registry.RegisterEnum<EIronsightingMode>("EIronsightingMode",
                                           {{"Press", EIronsightingMode::Press}, {"Click", EIronsightingMode::Click}});
  registry.RegisterComponent<FirstPersonWeaponSway>("FirstPersonWeaponSway");
  // These two helpers do not use each other's results here; each needs only the registry passed
  // in.
  RegisterWeaponTypes(registry);
  RegisterProjectileTypes(registry);
  // Value names are unique only within their enum: "Melee" also occurs in EDamageType and "Thrown"
  // in EWeaponType, and "Firearms" is a component name too. A value therefore has to be looked up
  // together with its enum.
  registry.RegisterEnum<EPickupType>("EPickupType", {{"Health", EPickupType::Health},
                                                     {"Melee", EPickupType::Melee},
                                                     {"Firearms", EPickupType::Firearms},
                                                     {"Ammo", EPickupType::Ammo},
                                                     {"Thrown", EPickupType::Thrown}});
  registry.RegisterComponent<Pickup>("Pickup");
}

}  // namespace weapons
