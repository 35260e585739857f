// The weapons a player stand-in holds, as children of one object: one shown at a time, made the
// weapons manager's current weapon, and a trigger that can be held down. The first-person
// player's weapon change replaces it later; until then scenes and scenarios switch through it.
#pragma once

#include <string>
#include <vector>

#include "engine/fwd.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace weapons {

class WeaponBase;

class WeaponRack : public engine::Component {
 public:
  int startWeapon = 0;
  bool triggerHeld = false;  // a fire request every frame, as a held fire action sends

  void Start() override;
  void Update() override;

  // Shows the weapon at `index` (in child order) and hides the others; out of range logs and
  // keeps the current one.
  void SelectWeapon(int index);
  void NextWeapon();
  void HoldTrigger(bool held) { triggerHeld = held; }
  // One pull of the trigger, released in the next frame.
  void Fire();

  int current() const { return current_; }
  std::string currentName() const;
  int count() const { return static_cast<int>(weapons_.size()); }

  static void Describe(engine::TypeBuilder<WeaponRack>& t);

 private:
  WeaponBase* shown() const;
  void Collect();
  std::vector<engine::Ref<WeaponBase>> weapons_;
  int current_ = -1;
};

}  // namespace weapons
