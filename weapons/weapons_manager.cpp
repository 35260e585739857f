#include "weapons/weapons_manager.h"

#include <string>

#include "engine/log.h"
#include "engine/registry.h"
#include "weapons/ammo_backpack.h"
#include "weapons/damage.h"
#include "weapons/game_settings.h"
#include "weapons/hud_elements.h"
#include "weapons/scene_singleton.h"

namespace weapons {

namespace {
bool PlayerAlive() {
  for (ICharacter* character : engine::FindObjectsOfType<ICharacter>()) {
    if (character->isPlayer()) return character->isAlive();
  }
  return false;
}

void HudError(const char* what) { engine::Log::Error(engine::Log::Str("UpdateHud: ", what)); }
}  // namespace

WeaponsManager* WeaponsManager::Instance() {
  static engine::Ref<WeaponsManager> cache;
  return FindCached(cache);
}

engine::Component* WeaponsManager::m_Weapon() {
  WeaponsManager* manager = Instance();
  return manager ? manager->weapon_.get() : nullptr;
}

FirearmView* WeaponsManager::m_Firearm() {
  WeaponsManager* manager = Instance();
  return manager ? manager->firearm_.get() : nullptr;
}

int WeaponsManager::weaponIndex() {
  WeaponsManager* manager = Instance();
  return manager && manager->weapon_ ? manager->weaponIndex_ : -1;
}

bool WeaponsManager::isMelee() { return m_Weapon() && !m_Firearm(); }

void WeaponsManager::SetCurrentWeapon(engine::Component* weapon, int index) {
  weapon_.Reset(weapon);
  firearm_.Reset(dynamic_cast<FirearmView*>(weapon));
  weaponIndex_ = weapon ? index : -1;
}

void WeaponsManager::UpdateHud(bool updateAll) {
  if (!PlayerAlive()) return;
  if (!m_Weapon()) return HudError("no current weapon.");
  Crosshair* crosshair = Crosshair::Instance();
  WeaponInformer* informer = WeaponInformer::Instance();
  if (!crosshair || !informer) return HudError("no Crosshair or WeaponInformer in the scene.");
  if (updateAll && !GameSettings::Get()) return;  // Get() wrote the error line

  if (FirearmView* firearm = m_Firearm()) {
    const int ammoIndex = firearm->CurrentAmmoIndex();
    crosshair->UpdatePosition(firearm->Dispersion());
    informer->SetAmmoIcon(AmmoBackpack::GetHudIcon(ammoIndex));
    informer->UpdateCurrentAmmoInfo(firearm->CurrentSlotAmmo());
    informer->UpdateAllAmmoInfo(AmmoBackpack::GetCurrentAmmo(ammoIndex));
    informer->SetShootingMode(firearm->FiringMode());
  }
  if (updateAll) {
    // A melee weapon has no spread to show: the point only.
    const bool show = GameSettings::ShowCrosshair();
    crosshair->SetActive(!show ? ECrosshairView::None : isMelee() ? ECrosshairView::OnlyPoint : ECrosshairView::All);
    informer->gameObject().SetActive(!isMelee());
  }
}

// Stand-ins until the weapon change lands.
void WeaponsManager::WeaponFire() {}
void WeaponsManager::WeaponReset() {}
void WeaponsManager::ReloadWeapon() {}
void WeaponsManager::SwitchFiremode() {}
void WeaponsManager::SwitchAmmotype() {}
void WeaponsManager::SelectWeaponSlot(int) {}
void WeaponsManager::NextWeapon() {}
void WeaponsManager::PreviousWeapon() {}
bool WeaponsManager::PickupWeapon(int, bool, int) { return false; }

void WeaponsManager::Describe(engine::TypeBuilder<WeaponsManager>& t) {
  t.Property("weaponIndex", std::function<int(const WeaponsManager&)>([](const WeaponsManager& m) {
     return m.weapon_ ? m.weaponIndex_ : -1;
   }))
      .Property("isMelee", std::function<bool(const WeaponsManager&)>([](const WeaponsManager& m) {
        return m.weapon_ && !m.firearm_;
      }))
      .Property("m_Weapon", std::function<engine::GameObject*(const WeaponsManager&)>(
                                [](const WeaponsManager& m) { return m.weapon_ ? &m.weapon_->gameObject() : nullptr; }))
      .Op("UpdateHud", &WeaponsManager::UpdateHudHere);
}

}  // namespace weapons
