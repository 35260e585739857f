/*
 * Carries the used-up flags between the stored settings and the scene. Start reads every slot's
 * flags, destroys the triggers that the loaded slot marks, then zeroes the lists in memory. To
 * save, RecordUsedUp must run before SaveNums for the same slot: the first fills the flags in
 * memory, the second writes them out as they stand.
 */
#include "menus/saved_triggers.h"
#include "engine/registry.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "frame/stored_index.h"
#include "menus/scene_loading.h"

namespace menus {

void NumsSaveds::Describe(engine::TypeBuilder<NumsSaveds>& t) { OUTBREAK_FIELDS(t, SaveTrig); }

void SavedTriggers::Start() {
  // Every slot carries one flag per trigger object; a scene that gives fewer or more is fixed
  // here, so that no index runs past a list.
  const size_t triggers = TriggerObjects.size();
  for (size_t i = 0; i < _NumsSaveds.size(); ++i) {
    std::vector<int>& flags = _NumsSaveds[i].SaveTrig;
    if (flags.size() != triggers) {
      engine::Log::Warning(engine::Log::Str("SavedTriggers '", name(), "': _NumsSaveds[", i, "] has ", flags.size(),
                                            " flags for ", triggers, " TriggerObjects; using ", triggers));
      // Added flags start at 0, not used up; surplus ones are dropped from the end.
      flags.resize(triggers, 0);
    }
  }
  for (size_t i = 0; i < _NumsSaveds.size(); ++i) {
    std::vector<int>& flags = _NumsSaveds[i].SaveTrig;
    for (size_t j = 0; j < flags.size(); ++j) {
      flags[j] = engine::Settings::GetInt(TriggerFlagKey(static_cast<int>(i), static_cast<int>(j)));
    }
  }
  // Only a start from a save removes triggers; otherwise the level keeps them all. The empty check
  // comes first because n needs an existing slot to index.
  if (engine::Settings::GetInt("Load") == 1 && !_NumsSaveds.empty()) {
    const int n = frame::ReadStoredIndex("NmSav", slotCount(), "SavedTriggers '" + name() + "'");
    const std::vector<int>& flags = _NumsSaveds[n].SaveTrig;
    for (size_t j = 0; j < flags.size(); ++j) {
      if (flags[j] == 1) {
        if (engine::GameObject* trigger = TriggerObjects[j].get()) engine::Destroy(trigger);
      }
    }
  }
  // From here on the flags record only what this play uses up.
  for (NumsSaveds& slot : _NumsSaveds) std::fill(slot.SaveTrig.begin(), slot.SaveTrig.end(), 0);
}

bool SavedTriggers::HasSlot(int slot, const char* operation) const {
  if (slot >= 0 && slot < slotCount()) return true;
  engine::Log::Warning(engine::Log::Str("SavedTriggers '", name(), "': ", operation, " of slot ", slot,
                                        ", but the slots are 0..", slotCount() - 1));
  return false;
}

void SavedTriggers::SaveNums(int nm) {
  if (!HasSlot(nm, "SaveNums")) return;
  const std::vector<int>& flags = _NumsSaveds[nm].SaveTrig;
  // Zeros are written too, replacing older stored flags. Slot 2 with three triggers writes
  // "NmN20", "NmN21" and "NmN22".
  for (size_t j = 0; j < flags.size(); ++j) engine::Settings::SetInt(TriggerFlagKey(nm, static_cast<int>(j)), flags[j]);
}

// Changes memory only; nothing is stored until SaveNums runs.
bool SavedTriggers::RecordUsedUp(int slot) {
  if (!HasSlot(slot, "saving")) return false;
  std::vector<int>& flags = _NumsSaveds[slot].SaveTrig;
  if (flags.size() < TriggerObjects.size()) flags.resize(TriggerObjects.size(), 0);
  for (size_t j = 0; j < TriggerObjects.size(); ++j) {
    // Triggers that Start destroyed for a loaded slot are gone as well, so they are marked again
    // and carry over when the game is saved to a different slot.
    if (!TriggerObjects[j]) flags[j] = 1;
  }
  return true;
}

void SavedTriggers::Describe(engine::TypeBuilder<SavedTriggers>& t) {
  OUTBREAK_AUTHORED(t, _NumsSaveds);  // each scene gives its slots
  OUTBREAK_FIELDS(t, TriggerObjects, TagTrigger)
      .Op("SaveNums", &SavedTriggers::SaveNums);
}

}  // namespace menus
