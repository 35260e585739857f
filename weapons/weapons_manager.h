// The player's weapons manager: the weapon list (slots), the current weapon, the input layer's
// requests to it under the busy rule, the weapon change, and the HUD readout for the weapon.
// The statics live in the scene's instance.
#pragma once

#include <memory>
#include <vector>

#include "engine/fwd.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "weapons/firearm_view.h"

namespace engine {
class AudioClip;
}

namespace weapons {

class ICharacter;
class WeaponBase;

enum class EWeaponType { Standart = 0, Keep = 1, Thrown = 2 };

// One slot of the player's weapon list.
struct WeaponSlot {
  bool available = false;  // the player has this weapon
  EWeaponType type = EWeaponType::Standart;
  engine::Ref<WeaponBase> weapon;
  engine::TemplateRef dropout;  // what is left in the level when the weapon is given up
  static void Describe(engine::TypeBuilder<WeaponSlot>& t);
};

class WeaponsManager : public engine::Component {
 public:
  int maxWeapons = 4;
  std::vector<WeaponSlot> weapons;
  int startWeapon = 0;  // the slot in hand when the scene starts; negative or empty: none
  std::shared_ptr<engine::AudioClip> switchSFX;

  static WeaponsManager* Instance();
  // The current weapon; the same object as a firearm, or none for a melee weapon.
  static engine::Component* m_Weapon();
  static FirearmView* m_Firearm();
  static int weaponIndex();  // negative while there is none
  static bool isMelee();
  static int weaponsCount();  // slots the player has
  // The current weapon may not act: none, reloading, the player dead, an iron-sight transition
  // or a weapon change under way.
  static bool bespoken();
  static bool isSwitching();  // the weapon-change routine runs
  static bool HasWeapon(int slot);
  // The scene's player character; none when there is none.
  static ICharacter* PlayerCharacter();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Makes `weapon` (or none) the current one at `index` in the player's list, at once.
  void SetCurrentWeapon(engine::Component* weapon, int index);
  // Puts the weapon of `slot` in hand at once, with no animation (the scene's start, test stands).
  void TakeWeapon(int slot);
  // Refreshes the readout; only while the player lives. With no current weapon, HUD or settings,
  // one error line and nothing else.
  static void UpdateHud(bool updateAll);
  void UpdateHudHere(bool updateAll) { UpdateHud(updateAll); }

  // The input layer's requests.
  static void WeaponFire();
  static void WeaponReset();
  static void ReloadWeapon();
  static void SwitchFiremode();
  static void SwitchAmmotype();
  static void ChangeEmptyToFirstAvaliable();
  // Weapon selection by the player: a slot of the weapon list (0-based), the next or previous one
  // held. A slot the player does not have, the current one, or any request while a change runs
  // is refused.
  static void SelectWeaponSlot(int slot);
  static void NextWeapon();
  static void PreviousWeapon();
  // A pickup gives the weapon of slot `index` (loaded with up to `ammoAmount` rounds for a firearm);
  // false when the player already has it.
  static bool PickupWeapon(int index, bool isFArms, int ammoAmount);

  static void Describe(engine::TypeBuilder<WeaponsManager>& t);

 private:
  bool ValidSlot(int slot, const char* operation) const;
  WeaponBase* SlotWeapon(int slot) const;
  void ChangeWeapon(int slot);
  // The held slot `step` places on from the current one, skipping empty slots; -1: none.
  int HeldSlotFrom(int step) const;
  engine::Routine WeaponChange(int slot);
  int Count() const;
  void PlaySwitchSound();

  // Scripting forms of the statics.
  void Fire() { WeaponFire(); }
  void Release() { WeaponReset(); }
  void Reload() { ReloadWeapon(); }
  void Firemode() { SwitchFiremode(); }
  void Ammotype() { SwitchAmmotype(); }
  void SelectSlot(int slot) { SelectWeaponSlot(slot); }
  void Next() { NextWeapon(); }
  void Previous() { PreviousWeapon(); }

  engine::Ref<engine::Component> weapon_;
  InterfaceRef<FirearmView> firearm_;
  int weaponIndex_ = -1;
  bool switching_ = false;
};

}  // namespace weapons
