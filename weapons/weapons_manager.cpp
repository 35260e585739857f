/*
 * Turns the player's requests into actions on the weapon in hand. The static entry points look up
 * the scene's instance, test what the request depends on and forward it to the weapon. A slot
 * request goes through ChangeWeapon, which refuses what cannot be done and otherwise starts the
 * coroutine WeaponChange; that puts the old weapon away, shows the new one and refreshes the HUD.
 * TakeWeapon reaches the same state in a single call. Both record the result through
 * SetCurrentWeapon, and switching_ keeps a second change from starting while one runs.
 */
#include "weapons/weapons_manager.h"

#include <algorithm>
#include <string>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "weapons/ammo_backpack.h"
#include "weapons/damage.h"
#include "weapons/firearms.h"
#include "weapons/first_person_weapon_sway.h"
#include "weapons/game_settings.h"
#include "weapons/hud_elements.h"
#include "weapons/scene_singleton.h"

namespace weapons {

namespace {
// A missing player counts as dead, so callers need no null test of their own.
bool PlayerAlive() {
  ICharacter* player = WeaponsManager::PlayerCharacter();
  return player && player->isAlive();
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

// Gives -1 whenever weapon_ is empty, whatever weaponIndex_ still holds, so callers can test for a
// negative number alone.
int WeaponsManager::weaponIndex() {
  WeaponsManager* manager = Instance();
  return manager && manager->weapon_ ? manager->weaponIndex_ : -1;
}

bool WeaponsManager::isMelee() { return m_Weapon() && !m_Firearm(); }

// Keeps the three fields in step. A null weapon clears both references, since dynamic_cast of null
// is null, and forces the index to -1 whatever was passed. Showing and hiding the objects is left
// to the caller.
void WeaponsManager::SetCurrentWeapon(engine::Component* weapon, int index) {
  weapon_.Reset(weapon);
  firearm_.Reset(dynamic_cast<FirearmView*>(weapon));
  weaponIndex_ = weapon ? index : -1;
}

// With updateAll false only the weapon's readings are refreshed; true also sets the crosshair view
// and shows or hides the informer. The checks come before the first write, so a failed one leaves
// the HUD as it was.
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
    // The setting outranks the weapon: with ShowCrosshair() false even a firearm gets None.
    crosshair->SetActive(!show ? ECrosshairView::None : isMelee() ? ECrosshairView::OnlyPoint : ECrosshairView::All);
    informer->gameObject().SetActive(!isMelee());
  }
}

// The busy rule, in its order.
bool WeaponsManager::bespoken() {
  // Empty hands count as busy, which stops fire, reset and reload requests right here.
  engine::Component* weapon = m_Weapon();
  if (!weapon) return true;
  if (auto* firearm = dynamic_cast<Firearms*>(weapon); firearm && firearm->isReloading()) return true;
  if (!PlayerAlive()) return true;
  return FirstPersonWeaponSway::ironsightZooming() || FirstPersonWeaponSway::isChanging();
}

bool WeaponsManager::isSwitching() {
  WeaponsManager* manager = Instance();
  return manager && manager->switching_;
}

namespace {
WeaponBase* CurrentWeaponBase() { return dynamic_cast<WeaponBase*>(WeaponsManager::m_Weapon()); }
Firearms* CurrentFirearm() { return dynamic_cast<Firearms*>(WeaponsManager::m_Weapon()); }
}  // namespace

void WeaponsManager::WeaponFire() {
  // bespoken() has already ruled out empty hands; the index test also turns away a weapon made
  // current with a negative index.
  if (bespoken() || weaponIndex() < 0) return;
  if (WeaponBase* weapon = CurrentWeaponBase()) weapon->StartShooting();
}

void WeaponsManager::WeaponReset() {
  if (bespoken() || weaponIndex() < 0) return;
  if (WeaponBase* weapon = CurrentWeaponBase()) weapon->WeaponReset();
}

void WeaponsManager::ReloadWeapon() {
  if (bespoken() || weaponIndex() < 0 || isMelee()) return;
  if (Firearms* firearm = CurrentFirearm()) firearm->StartReloading();
}

// Firing modes and projectile slots belong to firearms: with none in hand these do nothing.
void WeaponsManager::SwitchFiremode() {
  // Unlike firing and reloading, this is forwarded without asking bespoken().
  if (Firearms* firearm = CurrentFirearm()) firearm->SwitchShootingMode();
}

void WeaponsManager::SwitchAmmotype() {
  if (Firearms* firearm = CurrentFirearm()) firearm->SwitchProjectileType();
}

ICharacter* WeaponsManager::PlayerCharacter() {
  // Asked every frame (the HUD, the sway) and a search visits every component of the scene: the
  // player found holds while it is there, none until a character arrives.
  static CharacterRef found;
  // Tells "searched and found nobody" from "the player found has since gone". Only the first may
  // answer null without a new search while the arrival count stands still.
  static bool searchedNone = false;
  static long searched = -1;
  if (searched == engine::SceneArrivalsOf<ICharacter>()) {
    if (searchedNone) return nullptr;
    engine::Component* c = found.component();
    // A player who is gone or inactive is not reused: the scene is searched again even though the
    // count has not moved.
    if (c && c->gameObject().activeInHierarchy()) return found.get();
  }
  found.Reset();
  for (ICharacter* character : engine::FindObjectsOfType<ICharacter>()) {
    if (character->isPlayer()) {
      found.Reset(character);
      break;
    }
  }
  searchedNone = !found;
  searched = engine::SceneArrivalsOf<ICharacter>();
  return found.get();
}

// Checks the range only and logs a failure under the name of the request; whether the player has
// the weapon is a separate question for SlotWeapon.
bool WeaponsManager::ValidSlot(int slot, const char* operation) const {
  if (slot >= 0 && slot < static_cast<int>(weapons.size())) return true;
  engine::Log::Error(engine::Log::Str("WeaponsManager '", name(), "' ", operation, ": no weapon slot ", slot, "; ",
                                      weapons.size(), " slots"));
  return false;
}

// Null covers three cases alike: a slot out of range, one the player does not have, and one whose
// weapon reference is empty. Nothing is logged.
WeaponBase* WeaponsManager::SlotWeapon(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(weapons.size())) return nullptr;
  const WeaponSlot& s = weapons[static_cast<size_t>(slot)];
  return s.available ? s.weapon.get() : nullptr;
}

int WeaponsManager::Count() const {
  int n = 0;
  // Counts the available flags, not the weapons: a slot marked available with an empty reference
  // adds one here, while HasWeapon answers false for it.
  for (const WeaponSlot& s : weapons) n += s.available ? 1 : 0;
  return n;
}

int WeaponsManager::weaponsCount() {
  WeaponsManager* manager = Instance();
  return manager ? manager->Count() : 0;
}

bool WeaponsManager::HasWeapon(int slot) {
  WeaponsManager* manager = Instance();
  return manager && manager->SlotWeapon(slot) != nullptr;
}

void WeaponsManager::Start() {
  // Only the weapon in hand is shown; its view is then the one most recently enabled.
  for (const WeaponSlot& s : weapons) {
    // Reads the reference directly, because SlotWeapon would skip the weapons the player does not
    // have yet, and those must be hidden too.
    if (WeaponBase* weapon = s.weapon.get()) weapon->gameObject().SetActive(false);
  }
  // With startWeapon 0 and an empty list, 0 < 0 fails and the hands stay empty.
  if (startWeapon >= 0 && startWeapon < static_cast<int>(weapons.size())) TakeWeapon(startWeapon);
}

void WeaponsManager::OnEnable() { switching_ = false; }

void WeaponsManager::OnDisable() {
  // Left true, the flag would make ChangeWeapon refuse every request after the object is enabled
  // again.
  switching_ = false;  // its routine stops with the object
  FirstPersonWeaponSway::FullReset();
}

void WeaponsManager::TakeWeapon(int slot) {
  WeaponBase* next = SlotWeapon(slot);
  if (!next) return;
  FirstPersonWeaponSway::LeaveSightsAtOnce();
  // Taking the weapon already in hand must not switch it off and on again, hence the comparison
  // with next.
  if (engine::Component* old = weapon_.get(); old && old != next) old->gameObject().SetActive(false);
  next->gameObject().SetActive(true);
  SetCurrentWeapon(next, slot);
  // Comes after SetCurrentWeapon, because UpdateHud reads the current weapon and not an argument.
  UpdateHud(true);
}

void WeaponsManager::SelectWeaponSlot(int slot) {
  if (WeaponsManager* manager = Instance()) manager->ChangeWeapon(slot);
}

void WeaponsManager::ChangeWeapon(int slot) {
  if (!ValidSlot(slot, "SelectWeaponSlot")) return;
  // These refusals are silent, while a slot out of range has already been logged.
  if (switching_ || !SlotWeapon(slot) || (weapon_ && slot == weaponIndex_)) return;
  StartCoroutine(WeaponChange(slot));
}

int WeaponsManager::HeldSlotFrom(int step) const {
  const int n = static_cast<int>(weapons.size());
  // With empty hands the walk starts just outside the list: from -1 forwards the first slot tried
  // is 0, from n backwards it is n - 1.
  const int from = weapon_ ? weaponIndex_ : (step > 0 ? -1 : n);
  for (int i = 1; i <= n; ++i) {
    // The second % n brings a negative remainder back into range: with 4 slots, from 0 and step
    // -1, -1 % 4 is -1, and (-1 + 4) % 4 gives slot 3. At i = n the walk is back at the current
    // slot, which ChangeWeapon then refuses.
    const int slot = ((from + step * i) % n + n) % n;
    if (SlotWeapon(slot)) return slot;
  }
  return -1;
}

void WeaponsManager::NextWeapon() {
  WeaponsManager* manager = Instance();
  if (!manager || manager->weapons.empty()) return;
  if (const int slot = manager->HeldSlotFrom(1); slot >= 0) manager->ChangeWeapon(slot);
}

void WeaponsManager::PreviousWeapon() {
  WeaponsManager* manager = Instance();
  if (!manager || manager->weapons.empty()) return;
  if (const int slot = manager->HeldSlotFrom(-1); slot >= 0) manager->ChangeWeapon(slot);
}

void WeaponsManager::ChangeEmptyToFirstAvaliable() {
  WeaponsManager* manager = Instance();
  Firearms* firearm = CurrentFirearm();
  // Acts only for a firearm whose ammo type has run out in the backpack. A melee weapon in hand
  // ends here, as CurrentFirearm() is then null.
  if (!manager || manager->switching_ || !firearm || !AmmoBackpack::IsEmpty(firearm->CurrentAmmoIndex())) return;
  // The first weapon held that can still act: a melee weapon, or a firearm with rounds loaded or
  // in the store.
  for (int slot = 0; slot < static_cast<int>(manager->weapons.size()); ++slot) {
    WeaponBase* weapon = manager->SlotWeapon(slot);
    if (!weapon || slot == manager->weaponIndex_) continue;
    auto* gun = dynamic_cast<Firearms*>(weapon);
    // The null test stands first because the other two terms use gun. The lowest slot that passes
    // wins, not the nearest to the current one.
    if (!gun || gun->checkAmmo() || !AmmoBackpack::IsEmpty(gun->CurrentAmmoIndex())) {
      manager->ChangeWeapon(slot);
      return;
    }
  }
}

void WeaponsManager::PlaySwitchSound() {
  auto* source = gameObject().GetComponent<engine::AudioSource>();
  if (source && switchSFX) source->PlayOneShot(switchSFX);
}

engine::Routine WeaponsManager::WeaponChange(int slot) {
  // Set before the first wait, so requests on later frames are refused.
  switching_ = true;
  while (FirstPersonWeaponSway::isPlaying()) co_await engine::NextFrame();
  // A zoom-in under way arrives first, so that the view then leaves the sights it reached.
  while (FirstPersonWeaponSway::ironsightZooming()) co_await engine::NextFrame();
  if (FirstPersonWeaponSway::ironsightZoomed()) {
    FirstPersonWeaponSway::IronsightUnzoom();
    while (FirstPersonWeaponSway::ironsightZooming()) co_await engine::NextFrame();
  }
  // Read after the waits, because TakeWeapon may have replaced the weapon meanwhile.
  engine::Component* old = weapon_.get();
  if (old && old->gameObject().activeInHierarchy()) {
    PlaySwitchSound();
    if (auto* view = old->gameObject().GetComponentInChildren<FirstPersonWeaponSway>()) {
      view->DropoutAnimation();
      while (FirstPersonWeaponSway::isChanging()) co_await engine::NextFrame();
    }
  }
  if (old) old->gameObject().SetActive(false);
  // The slot is looked up again because the player may have lost its weapon during the animation.
  WeaponBase* next = SlotWeapon(slot);
  if (next) {
    next->gameObject().SetActive(true);
    SetCurrentWeapon(next, slot);
    // Nothing waits for this animation, so switching_ can drop while it still plays; bespoken()
    // asks isChanging() for that reason.
    if (auto* view = next->gameObject().GetComponentInChildren<FirstPersonWeaponSway>()) view->DropinAnimation();
    UpdateHud(true);
  } else {
    // The HUD is not refreshed here: without a current weapon UpdateHud would only log an error.
    SetCurrentWeapon(nullptr, -1);  // the slot's weapon went while the old one was put away
  }
  switching_ = false;
}

bool WeaponsManager::PickupWeapon(int index, bool isFArms, int ammoAmount) {
  WeaponsManager* manager = Instance();
  if (!manager || !manager->ValidSlot(index, "PickupWeapon")) return false;
  WeaponSlot& slot = manager->weapons[static_cast<size_t>(index)];
  if (slot.available) return false;
  // Taken before the new slot is marked, so it is the number held without the pickup: with
  // maxWeapons 4, 3 leaves room and 4 does not.
  const int carried = manager->Count();
  slot.available = true;
  if (isFArms) {
    auto* gun = dynamic_cast<Firearms*>(slot.weapon.get());
    if (Firearms::ProjectileSlot* loaded = gun ? gun->currentSlot() : nullptr) {
      // Clamps to 0..maxAmmo: with maxAmmo 30, a pickup of 45 loads 30 and one of -5 loads 0.
      loaded->currentAmmo = std::min(gun->maxAmmo, std::max(0, ammoAmount));
    }
  }
  if (carried < manager->maxWeapons) {
    // With room to spare the weapon is drawn only into empty hands; otherwise it just joins the
    // list.
    if (weaponIndex() < 0) manager->ChangeWeapon(index);
    return true;
  }
  // At the limit a standard weapon takes the place of the one in hand.
  if (slot.type == EWeaponType::Standart && weaponIndex() >= 0) {
    // WeaponChange finds the old weapon through weapon_, not through its slot, so it can still be
    // put away after the flag is cleared.
    manager->weapons[static_cast<size_t>(manager->weaponIndex_)].available = false;
    manager->ChangeWeapon(index);
  }
  return true;
}

void WeaponSlot::Describe(engine::TypeBuilder<WeaponSlot>& t) { OUTBREAK_FIELDS(t, available, type, weapon, dropout); }

// The properties read the object they are given, except bespoken, which asks the scene's instance.
// The request operations also go through that instance, while TakeWeapon acts on the object
// itself.
void WeaponsManager::Describe(engine::TypeBuilder<WeaponsManager>& t) {
  OUTBREAK_FIELDS(t, maxWeapons, weapons, startWeapon, switchSFX);
  t.Property("weaponIndex", std::function<int(const WeaponsManager&)>([](const WeaponsManager& m) {
     return m.weapon_ ? m.weaponIndex_ : -1;
   }))
      .Property("isMelee", std::function<bool(const WeaponsManager&)>([](const WeaponsManager& m) {
        return m.weapon_ && !m.firearm_;
      }))
      .Property("m_Weapon", std::function<engine::GameObject*(const WeaponsManager&)>(
                                [](const WeaponsManager& m) { return m.weapon_ ? &m.weapon_->gameObject() : nullptr; }))
      .Property<bool>("bespoken", [](const WeaponsManager&) { return bespoken(); })
      .Property<int>("weaponsCount", [](const WeaponsManager& m) { return m.Count(); })
      .Property<bool>("isSwitching", [](const WeaponsManager& m) { return m.switching_; })
      .Op("UpdateHud", &WeaponsManager::UpdateHudHere)
      .Op("WeaponFire", &WeaponsManager::Fire)
      .Op("WeaponReset", &WeaponsManager::Release)
      .Op("ReloadWeapon", &WeaponsManager::Reload)
      .Op("SwitchFiremode", &WeaponsManager::Firemode)
      .Op("SwitchAmmotype", &WeaponsManager::Ammotype)
      .Op("SelectWeaponSlot", &WeaponsManager::SelectSlot)
      .Op("NextWeapon", &WeaponsManager::Next)
      .Op("PreviousWeapon", &WeaponsManager::Previous)
      .Op("TakeWeapon", &WeaponsManager::TakeWeapon);
}

}  // namespace weapons
