/*
 * Each frame a pickup checks that a living player is in reach, then takes one of two paths: health
 * and ammunition collect themselves while they would change something, and the other kinds wait
 * for the use button and for being the pickup on offer. Both paths meet in PickupItem, which hands
 * the contents to the player, the weapons manager or the ammunition store and ends the pickup
 * according to what was accepted. Awake has to record the starting amount before that, because
 * taking a thrown item reduces it and OnRespawn puts it back.
 */
#include "weapons/pickup.h"

#include <algorithm>
#include <limits>

#include "engine/input.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "weapons/ammo_backpack.h"
#include "weapons/damage.h"
#include "weapons/level_cache.h"
#include "weapons/player_camera.h"
#include "weapons/weapons_manager.h"

namespace weapons {

namespace {

ICharacter* FindPlayer() {
  ICharacter* found = nullptr;
  engine::VisitComponents(false, [&](engine::Component& c) {
    auto* character = dynamic_cast<ICharacter*>(&c);
    if (character && character->isPlayer()) found = character;
    return found == nullptr;
  });
  return found;
}

bool UseAction() { return engine::Input::GetButtonDown(Pickup::kUseButton); }

// Infinity stands for "no player", so the range test fails and the pickup cannot win the nearest
// comparison in Offered.
float DistanceToPlayer(const Pickup& pickup) {
  ICharacter* player = Pickup::Player();
  if (!player || !player->m_Transform()) return std::numeric_limits<float>::infinity();
  return engine::Distance(player->m_Transform()->position(), pickup.transform().position());
}

}  // namespace

ICharacter* Pickup::Player() {
  static CharacterRef cache;
  // While the reference is empty, each call searches the scene again. Being alive is not checked
  // here, so callers that care must ask, as CheckDistance does.
  if (!cache) cache.Reset(FindPlayer());
  return cache.get();
}

void Pickup::Awake() { nativeAmount = amount; }

// Two draws: the first picks the chance, the second rolls 1 to 100 against it, as the integer
// upper bound is exclusive. With the defaults the chance lies in 10 to 89; if it comes out as 30,
// rolls 1 to 30 succeed, which is 30%.
bool Pickup::isLuck() const {
  const int chance = engine::Random::Range(minDropChance, maxDropChance);
  const int roll = engine::Random::Range(1, 101);
  return roll <= chance;
}

bool Pickup::CheckDistance() const {
  ICharacter* player = Player();
  return player && player->isAlive() && DistanceToPlayer(*this) <= pickupDistance;
}

void Pickup::Update() {
  if (!CheckDistance()) return;
  if (TakenOnReach()) {
    if (WouldHelp()) PickupItem();
  } else if (UseAction() && Offered() == this) {
    PickupItem();
  }
}

bool Pickup::WouldHelp() const {
  if (pickupType == EPickupType::Health) {
    ICharacter* player = Player();
    return player && !player->isFull();
  }
  AmmoBackpack* store = AmmoBackpack::Instance();
  if (!store || ammoIndex < 0 || ammoIndex >= static_cast<int>(store->ammunition.size())) {
    // One attempt, so the store logs the content fault once rather than every frame in reach.
    const bool first = !triedWrongKind_;
    // Asking has a side effect here despite the const: the first call with a bad index or no store
    // uses up the single attempt, and OnRespawn does not give it back.
    triedWrongKind_ = true;
    return first;
  }
  const Ammunition& kind = store->ammunition[static_cast<size_t>(ammoIndex)];
  return amount > 0 && kind.currentAmmo < kind.maxAmmo;
}

Pickup* Pickup::Offered() {
  if (PlayerCamera::isHitted()) {
    if (engine::Collider* collider = PlayerCamera::hit().collider) {
      auto* aimed = collider->gameObject().GetComponentInParent<Pickup>();
      // Aim may land on a pickup far away, since the ray has no length limit; it wins only if it
      // is also in reach, otherwise the nearest one is sought.
      if (aimed && aimed->isActiveAndEnabled() && !aimed->TakenOnReach() && aimed->CheckDistance()) return aimed;
    }
  }
  Pickup* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (Pickup* p : engine::FindObjectsOfType<Pickup>()) {
    if (!p->isActiveAndEnabled() || p->TakenOnReach() || !p->CheckDistance()) continue;
    const float d = DistanceToPlayer(*p);
    // The strict comparison keeps the first found of two equally distant pickups.
    if (d < best) best = d, nearest = p;
  }
  return nearest;
}

void Pickup::PickupItem() {
  // Listeners hear of the attempt, before it is known whether anything will be accepted.
  Pickuped.Invoke();
  switch (pickupType) {
    case EPickupType::Health: {
      ICharacter* player = Player();
      if (player && player->IncrementHealth(amount)) Finish();
      return;
    }
    case EPickupType::Melee:
    case EPickupType::Firearms:
      if (WeaponsManager::PickupWeapon(weaponIndex, pickupType == EPickupType::Firearms, amount)) {
        Finish();
        return;
      }
      PickupAmmo();
      return;
    case EPickupType::Ammo:
      PickupAmmo();
      return;
    case EPickupType::Thrown:
      // One item becomes the weapon and only the rest goes to the store, so a pickup never
      // gives more than it carries.
      if (amount > 0 && WeaponsManager::PickupWeapon(weaponIndex, true, 1)) {
        // With an amount of 3, one becomes the weapon and 2 go on to PickupAmmo; with 1, nothing
        // is left and the pickup ends here. When the weapon is refused, all 3 go to the store.
        amount -= 1;
        if (amount <= 0) {
          Finish();
          return;
        }
      }
      PickupAmmo();
      return;
  }
}

void Pickup::PickupAmmo() {
  if (!AmmoBackpack::AddAmmo(ammoIndex, amount)) return;
  PlaySound();
  // The sound has just been played, hence false. A melee weapon or firearm that only gave its
  // ammunition stays where it is.
  if (pickupType == EPickupType::Ammo || pickupType == EPickupType::Thrown) DestroyIt(false);
}

void Pickup::DestroyIt(bool playSound) {
  if (playSound) PlaySound();
  // The respawner (when the object has one) brings it back later; otherwise it goes now.
  if (gameObject().SendMessage("Respawn", {}, false) == 0) engine::Destroy(&gameObject());
}

void Pickup::Finish() { DestroyIt(true); }

void Pickup::PlaySound() const {
  // The sound gets an object of its own, so it plays on after the pickup is destroyed; 0 means the
  // clip's own length.
  if (pickupSound) Audio::PlayClipAtPoint(pickupSound, transform().position(), 0.f);
}

void Pickup::Describe(engine::TypeBuilder<Pickup>& t) {
  OUTBREAK_FIELDS(t, minDropChance, maxDropChance, pickupType, pickupDistance, pickupSound, amount, ammoIndex,
                  weaponIndex, Pickuped);
  OUTBREAK_STATE(t, nativeAmount);
  t.Property("PickupType", &Pickup::PickupType)
      .Property("Amount", &Pickup::Amount)
      .Property("AmmoIndex", &Pickup::AmmoIndex)
      .Property("WeaponIndex", &Pickup::WeaponIndex)
      .Property("CheckDistance", &Pickup::CheckDistance)
      .Op("PickupItem", &Pickup::PickupItem)
      .Op("PickupAmmo", &Pickup::PickupAmmo)
      .Op("DestroyIt", &Pickup::DestroyIt)
      .Op("OnRespawn", &Pickup::OnRespawn);
}

}  // namespace weapons
