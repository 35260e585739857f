/*
 * Passes trigger and selection requests to the weapons manager and reports what it holds. Update
 * turns the held flag into a fire or reset request on each call, while Fire sends a single
 * request. The rack keeps no weapon state of its own: index, count and name are read from the
 * manager each time.
 */
#include "weapons/weapon_rack.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "weapons/weapon_base.h"
#include "weapons/weapons_manager.h"

namespace weapons {

void WeaponRack::Update() {
  // A released trigger re-arms single and burst modes, as the fire action's release does.
  if (triggerHeld) {
    WeaponsManager::WeaponFire();
  } else {
    WeaponsManager::WeaponReset();
  }
}

void WeaponRack::Fire() { WeaponsManager::WeaponFire(); }

void WeaponRack::SelectWeapon(int index) {
  WeaponsManager* manager = WeaponsManager::Instance();
  if (!manager) {
    engine::Log::Error("WeaponRack '" + name() + "': no WeaponsManager in the scene");
    return;
  }
  if (index < 0 || index >= count()) {
    engine::Log::Error(engine::Log::Str("WeaponRack '", name(), "': no weapon ", index, "; ", count(), " held"));
    return;
  }
  manager->TakeWeapon(index);
}

void WeaponRack::NextWeapon() {
  // With three weapons, slot 2 leads to slot 0. The count is 0 without a manager or weapons, and
  // the test keeps that out of the remainder.
  if (count() > 0) SelectWeapon((current() + 1) % count());
}

int WeaponRack::current() const { return WeaponsManager::weaponIndex(); }

int WeaponRack::count() const {
  WeaponsManager* manager = WeaponsManager::Instance();
  return manager ? static_cast<int>(manager->weapons.size()) : 0;
}

std::string WeaponRack::currentName() const {
  const engine::Component* weapon = WeaponsManager::m_Weapon();
  // With no weapon in hand the name is empty.
  return weapon ? weapon->gameObject().name() : std::string();
}

void WeaponRack::Describe(engine::TypeBuilder<WeaponRack>& t) {
  OUTBREAK_FIELDS(t, triggerHeld);
  t.Property("current", &WeaponRack::current)
      .Property("currentName", &WeaponRack::currentName)
      .Property("count", &WeaponRack::count)
      .Op("SelectWeapon", &WeaponRack::SelectWeapon)
      .Op("NextWeapon", &WeaponRack::NextWeapon)
      .Op("HoldTrigger", &WeaponRack::HoldTrigger)
      .Op("Fire", &WeaponRack::Fire);
}

}  // namespace weapons
