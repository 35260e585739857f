// The player's weapons manager: the current weapon and the HUD readout for it. Requests and the
// weapon change come later; the statics live in the scene's instance.
#pragma once

#include "engine/fwd.h"
#include "engine/object.h"
#include "weapons/firearm_view.h"

namespace weapons {

class WeaponsManager : public engine::Component {
 public:
  static WeaponsManager* Instance();
  // The current weapon; the same object as a firearm, or none for a melee weapon.
  static engine::Component* m_Weapon();
  static FirearmView* m_Firearm();
  static int weaponIndex();  // negative while there is none
  static bool isMelee();

  // Makes `weapon` (or none) the current one at `index` in the player's list.
  void SetCurrentWeapon(engine::Component* weapon, int index);
  // Refreshes the readout; only while the player lives. With no current weapon, HUD or settings,
  // one error line and nothing else.
  static void UpdateHud(bool updateAll);
  void UpdateHudHere(bool updateAll) { UpdateHud(updateAll); }

  // The input layer's requests (the busy rule and the weapon change: the weapon view's file).
  static void WeaponFire();
  static void WeaponReset();
  static void ReloadWeapon();
  static void SwitchFiremode();
  static void SwitchAmmotype();
  // Weapon selection by the player: a slot of the weapon list (0-based), the next or previous one.
  static void SelectWeaponSlot(int slot);
  static void NextWeapon();
  static void PreviousWeapon();
  // A pickup gives the weapon of slot `index` (loaded with up to `ammoAmount` rounds for a firearm);
  // false when the player already has it.
  static bool PickupWeapon(int index, bool isFArms, int ammoAmount);

  static void Describe(engine::TypeBuilder<WeaponsManager>& t);

 private:
  engine::Ref<engine::Component> weapon_;
  InterfaceRef<FirearmView> firearm_;
  int weaponIndex_ = -1;
};

}  // namespace weapons
