/*
 * Keeps the rounds held of each ammunition kind and answers static calls by index. The count and
 * icon calls go through Kind, which finds the cached store and checks the index, so callers need
 * no check of their own. Only AddAmmo refreshes the HUD; after SetCurrentAmmo that is left to the
 * caller.
 */
#include "weapons/ammo_backpack.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "weapons/scene_singleton.h"
#include "weapons/weapons_manager.h"

namespace weapons {

AmmoBackpack* AmmoBackpack::Instance() {
  static engine::Ref<AmmoBackpack> cache;
  return FindCached(cache);
}

Ammunition* AmmoBackpack::Kind(int index, const char* operation) {
  AmmoBackpack* store = Instance();
  if (!store || index < 0 || index >= static_cast<int>(store->ammunition.size())) {
    engine::Log::Error(engine::Log::Str(operation, " ERROR: Array index out of range."));
    return nullptr;
  }
  // Points into the vector, so it must not be kept across a change in the list's size.
  return &store->ammunition[static_cast<size_t>(index)];
}

bool AmmoBackpack::IsEmpty(int index) {
  const Ammunition* kind = Kind(index, "IsEmpty");
  return kind && kind->currentAmmo < 1;
}

int AmmoBackpack::GetCurrentAmmo(int index) {
  const Ammunition* kind = Kind(index, "GetCurrentAmmo");
  return kind ? kind->currentAmmo : 0;
}

void AmmoBackpack::SetCurrentAmmo(int index, int count) {
  if (Ammunition* kind = Kind(index, "SetCurrentAmmo")) {
    kind->currentAmmo = std::min(kind->maxAmmo, std::max(0, count));
  }
}

int AmmoBackpack::GetMaxAmmo(int index) {
  const Ammunition* kind = Kind(index, "GetMaxAmmo");
  return kind ? kind->maxAmmo : 0;
}

std::shared_ptr<engine::Sprite> AmmoBackpack::GetHudIcon(int index) {
  const Ammunition* kind = Kind(index, "GetHudIcon");
  return kind ? kind->hudIcon : nullptr;
}

bool AmmoBackpack::AddAmmo(int index, int& amount) {
  Ammunition* kind = Kind(index, "AddAmmo");
  // Nothing to give is no collection: the pickup must not be used up for it.
  if (!kind || kind->currentAmmo >= kind->maxAmmo || amount < 1) return false;
  const int space = kind->maxAmmo - kind->currentAmmo;
  // Both results are worked out from the same space: with 25 of 30 held and 12 offered, space is
  // 5, take is 5, amount drops to 7 and the kind ends at 30.
  const int take = std::min(amount, space);
  amount = std::max(0, amount - space);
  kind->currentAmmo += take;
  WeaponsManager::UpdateHud(false);
  return true;
}

void Ammunition::Describe(engine::TypeBuilder<Ammunition>& t) { OUTBREAK_FIELDS(t, currentAmmo, maxAmmo, hudIcon); }

void AmmoBackpack::Describe(engine::TypeBuilder<AmmoBackpack>& t) {
  OUTBREAK_FIELDS(t, ammunition);
}

}  // namespace weapons
