// Which one-time trigger objects of the level were already used up (destroyed), per save slot:
// restored when the level starts from a slot, stored when a slot is saved.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/fwd.h"

namespace menus {

// One slot's flags: 1 = trigger j was used up when the slot was saved, 0 = not.
struct NumsSaveds {
  std::vector<int> SaveTrig;
  static void Describe(engine::TypeBuilder<NumsSaveds>& t);
};

class SavedTriggers : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> TriggerObjects;
  // Compared against whatever enters this object's trigger volume; nothing depends on it.
  std::string TagTrigger;
  std::vector<NumsSaveds> _NumsSaveds;  // one per slot

  void Start() override;

  // Stores "NmN" + nm + j := flag j of slot nm, for every trigger j.
  void SaveNums(int nm);
  // Marks every trigger object that no longer exists as used up in slot `slot`; flags are never
  // cleared here. False (with a warning) when there is no such slot.
  bool RecordUsedUp(int slot);
  int slotCount() const { return static_cast<int>(_NumsSaveds.size()); }

  static void Describe(engine::TypeBuilder<SavedTriggers>& t);

 private:
  bool HasSlot(int slot, const char* operation) const;
};

}  // namespace menus
