// Items the player collects: health packs, weapons, ammunition and grenades. Health and
// ammunition are taken by walking into reach while they would help; weapons and grenades by the
// use action on the pickup under the crosshair (or the nearest one in reach).
#pragma once

#include <memory>

#include "engine/audio.h"
#include "engine/event_list.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace weapons {

class ICharacter;

enum class EPickupType { Health = 0, Melee = 1, Firearms = 2, Ammo = 3, Thrown = 4 };

class Pickup : public engine::Component {
 public:
  static constexpr const char* kUseButton = "Use";

  int minDropChance = 10;
  int maxDropChance = 90;  // exclusive
  EPickupType pickupType = EPickupType::Health;
  float pickupDistance = 1.5f;
  std::shared_ptr<engine::AudioClip> pickupSound;
  int amount = 10;
  int ammoIndex = 0;
  int weaponIndex = 0;
  engine::EventList Pickuped;
  int nativeAmount = 0;

  void Awake() override;
  void Update() override;

  EPickupType PickupType() const { return pickupType; }
  int Amount() const { return amount; }
  int AmmoIndex() const { return ammoIndex; }
  int WeaponIndex() const { return weaponIndex; }
  // The drop chance of a dying health owner: true when this pickup is to be left behind.
  bool isLuck() const;
  // The living player is within pickupDistance.
  bool CheckDistance() const;
  // Health and ammunition are taken on reach; the rest needs the use action.
  bool TakenOnReach() const { return pickupType == EPickupType::Health || pickupType == EPickupType::Ammo; }

  void PickupItem();
  void PickupAmmo();
  void DestroyIt(bool playSound);
  void OnRespawn() { amount = nativeAmount; }

  // The pickup the use action would take now: the one under the crosshair when it is in reach,
  // otherwise the nearest in reach; none when there is none.
  static Pickup* Offered();
  // The scene's living player character, or none.
  static ICharacter* Player();

  static void Describe(engine::TypeBuilder<Pickup>& t);

 private:
  // Taking it now would change something (health not full, room in the store).
  bool WouldHelp() const;
  void PlaySound() const;
  void Finish();
  mutable bool triedWrongKind_ = false;
};

}  // namespace weapons
