// The test range's stand-in for the player's input: weapon selection and a trigger that can be
// held down, passed on to the weapons manager as the input layer would. A selection here puts
// the weapon in hand at once (no change animation), as test stands need.
#pragma once

#include <string>

#include "engine/fwd.h"
#include "engine/object.h"

namespace weapons {

class WeaponRack : public engine::Component {
 public:
  bool triggerHeld = false;  // a fire request every frame, as a held fire action sends

  void Update() override;

  // Puts the weapon of slot `index` in hand; a slot out of range logs and keeps the current one.
  void SelectWeapon(int index);
  void NextWeapon();
  void HoldTrigger(bool held) { triggerHeld = held; }
  // One pull of the trigger, released in the next frame.
  void Fire();

  int current() const;
  std::string currentName() const;
  int count() const;

  static void Describe(engine::TypeBuilder<WeaponRack>& t);
};

}  // namespace weapons
