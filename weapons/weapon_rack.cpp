#include "weapons/weapon_rack.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "weapons/weapon_base.h"
#include "weapons/weapons_manager.h"

namespace weapons {

void WeaponRack::Collect() {
  weapons_.clear();
  for (int i = 0; i < transform().childCount(); ++i) {
    if (auto* weapon = transform().GetChild(i)->GetComponent<WeaponBase>()) weapons_.emplace_back(weapon);
  }
}

void WeaponRack::Start() {
  Collect();
  if (weapons_.empty()) {
    engine::Log::Warning("WeaponRack '" + name() + "': no weapons among its children");
    return;
  }
  SelectWeapon(startWeapon >= 0 && startWeapon < count() ? startWeapon : 0);
}

WeaponBase* WeaponRack::shown() const {
  return current_ < 0 ? nullptr : weapons_[static_cast<size_t>(current_)].get();
}

void WeaponRack::Update() {
  WeaponBase* weapon = shown();
  if (!weapon) return;
  // A released trigger re-arms single and burst modes, as the fire action's release does.
  if (triggerHeld) {
    weapon->StartShooting();
  } else {
    weapon->WeaponReset();
  }
}

void WeaponRack::Fire() {
  if (WeaponBase* weapon = shown()) weapon->StartShooting();
}

void WeaponRack::SelectWeapon(int index) {
  if (index < 0 || index >= count()) {
    engine::Log::Error(engine::Log::Str("WeaponRack '", name(), "': no weapon ", index, "; ", count(), " held"));
    return;
  }
  current_ = index;
  for (int i = 0; i < count(); ++i) {
    if (WeaponBase* weapon = weapons_[static_cast<size_t>(i)].get()) weapon->gameObject().SetActive(i == index);
  }
  WeaponBase* shown = weapons_[static_cast<size_t>(index)].get();
  if (auto* manager = WeaponsManager::Instance()) {
    manager->SetCurrentWeapon(shown, index);
    WeaponsManager::UpdateHud(true);
  }
}

void WeaponRack::NextWeapon() {
  if (count() > 0) SelectWeapon((current_ + 1) % count());
}

std::string WeaponRack::currentName() const {
  const WeaponBase* weapon = shown();
  return weapon ? weapon->gameObject().name() : std::string();
}

void WeaponRack::Describe(engine::TypeBuilder<WeaponRack>& t) {
  OUTBREAK_FIELDS(t, startWeapon, triggerHeld);
  t.Property("current", &WeaponRack::current)
      .Property("currentName", &WeaponRack::currentName)
      .Property("count", &WeaponRack::count)
      .Op("SelectWeapon", &WeaponRack::SelectWeapon)
      .Op("NextWeapon", &WeaponRack::NextWeapon)
      .Op("HoldTrigger", &WeaponRack::HoldTrigger)
      .Op("Fire", &WeaponRack::Fire);
}

}  // namespace weapons
