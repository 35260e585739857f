#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

#include "runtime/core/input_state.h"
#include "tests/impacts/impacts_fixture.h"
#include "weapons/ammo_backpack.h"
#include "weapons/firearms.h"
#include "weapons/pickup.h"
#include "weapons/projectile.h"
#include "weapons/weapons_manager.h"

namespace {

using impacts::PlayerCharacter;
using weapons::EPickupType;
using weapons::Pickup;
using weapons::Projectile;

class PickupTest : public testing_impacts::ImpactsTest {
 protected:
  // The player at the origin with `health` of 100, a store of four kinds of at most 100, and one
  // pickup one unit away.
  Pickup* Build(EPickupType type, int amount, int ammoIndex, int health, int stored, bool respawns = false,
                const std::function<void(runtime::World&)>& more = {}) {
    Scene("Pickups", [&](runtime::World& w) {
      Box<PlayerCharacter>(w, "Player", {0, 0, 0});
      auto* store = Put<weapons::AmmoBackpack>(w, At(w, "Store", {0, -5, 0}));
      store->ammunition.resize(4);
      for (auto& kind : store->ammunition) kind = {stored, 100, nullptr};
      engine::GameObject* o = At(w, "Item", {1, 0, 0});
      auto* p = Put<Pickup>(w, o);
      p->pickupType = type;
      p->amount = amount;
      p->ammoIndex = ammoIndex;
      if (respawns) {
        auto* r = Put<impacts::Respawner>(w, o);
        r->minRespawnTime = r->maxRespawnTime = 1.f;
        r->spawnMode = impacts::ESpawnMode::SamePosition;
      }
      if (more) more(w);
    });
    Find<PlayerCharacter>("Player")->currentHealth = health;
    return Find<Pickup>("Item");
  }
  // Gives the player a weapons manager with nothing in hand and, per slot, a firearm whose
  // magazine holds `magazine`; only the slots listed in `owned` are the player's.
  static void Arm(runtime::World& w, std::initializer_list<weapons::EWeaponType> slots, int magazine,
                  std::initializer_list<int> owned = {}) {
    engine::GameObject* player = engine::GameObject::Find("Player");
    auto* manager = Put<weapons::WeaponsManager>(w, player);
    manager->startWeapon = -1;
    int i = 0;
    for (weapons::EWeaponType type : slots) {
      auto* gun = Put<weapons::Firearms>(w, At(w, "Gun" + std::to_string(i), {0, 0, 0}, &player->transform()));
      gun->maxAmmo = magazine;
      gun->projectiles[0].currentAmmo = 0;
      weapons::WeaponSlot slot;
      slot.type = type;
      slot.weapon.Reset(gun);
      slot.available = std::find(owned.begin(), owned.end(), i) != owned.end();
      manager->weapons.push_back(slot);
      ++i;
    }
  }
  static weapons::Firearms* Gun(int slot) { return Find<weapons::Firearms>("Gun" + std::to_string(slot)); }
  static int Health() { return Find<PlayerCharacter>("Player")->currentHealth; }
  static int Stored(int kind) { return weapons::AmmoBackpack::GetCurrentAmmo(kind); }
  // Still lying there: not removed and not switched off by a respawner.
  static bool Lies() {
    engine::GameObject* o = engine::GameObject::Find("Item");
    return o && o->activeInHierarchy();
  }
};

TEST_F(PickupTest, CollectionByKindAndRoom) {
  struct Case {
    const char* what;
    EPickupType type;
    int amount, ammoIndex, health, stored;
    int wantHealth, wantStored, wantAmount;
    bool wantLies;
  };
  const Case cases[] = {
      {"health 10 at 95 heals to 100 and is used up", EPickupType::Health, 10, 0, 95, 0, 100, 0, 10, false},
      {"health at full health stays", EPickupType::Health, 10, 0, 100, 0, 100, 0, 10, true},
      {"ammo 30 with room for 12 adds 12, 18 left, used up", EPickupType::Ammo, 30, 1, 100, 88, 100, 100, 18, false},
      {"ammo with the store full stays", EPickupType::Ammo, 30, 1, 100, 100, 100, 100, 30, true},
      {"ammo of nothing is no collection and stays", EPickupType::Ammo, 0, 1, 100, 50, 100, 50, 0, true},
      {"firearm already owned gives ammunition and stays with the rest", EPickupType::Firearms, 30, 1, 100, 88, 100,
       100, 18, true},
      {"grenades whose weapon is owned all go to the store", EPickupType::Thrown, 3, 3, 100, 0, 100, 3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pickup* p = Build(c.type, c.amount, c.ammoIndex, c.health, c.stored);
    auto* probe = Add<testing_world::Probe>(engine::GameObject::Find("Store"));
    p->Pickuped.calls.push_back({&probe->gameObject(), "Probe", "Poke", {}});
    p->PickupItem();
    EXPECT_EQ(probe->counter, 1);  // every attempt fires it, refused ones too
    Frames(1);
    EXPECT_EQ(Health(), c.wantHealth);
    EXPECT_EQ(Stored(c.ammoIndex), c.wantStored);
    EXPECT_EQ(Lies(), c.wantLies);
    if (Pickup* left = Find<Pickup>("Item")) {
      EXPECT_EQ(left->amount, c.wantAmount);
    }
  }
}

// Weapons the player does not have yet: the slot becomes his, comes to hand when he holds nothing,
// and only what is not loaded into the weapon goes to the store.
TEST_F(PickupTest, ANewWeaponIsAddedLoadedAndTheRestOfAGrenadePickupGoesToTheStore) {
  using weapons::EWeaponType;
  struct Case {
    const char* what;
    EPickupType type;
    int amount, magazine;
    int wantLoaded, wantStored;
  };
  const Case cases[] = {
      {"firearm of 30 for a magazine of 12 loads 12", EPickupType::Firearms, 30, 12, 12, 0},
      {"firearm of 5 for a magazine of 12 loads 5", EPickupType::Firearms, 5, 12, 5, 0},
      {"grenades of 3 for a new grenade slot: the weapon, and 2 to the store", EPickupType::Thrown, 3, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pickup* p = Build(c.type, c.amount, 3, 100, 0, false, [&](runtime::World& w) {
      Arm(w, {EWeaponType::Standart, EWeaponType::Standart, EWeaponType::Standart, EWeaponType::Thrown}, c.magazine,
          {0});
    });
    const int slot = c.type == EPickupType::Thrown ? 3 : 2;
    p->weaponIndex = slot;
    EXPECT_EQ(weapons::WeaponsManager::weaponsCount(), 1);
    p->PickupItem();
    Frames(2);
    EXPECT_TRUE(weapons::WeaponsManager::Instance()->weapons[static_cast<size_t>(slot)].available);
    EXPECT_EQ(weapons::WeaponsManager::weaponsCount(), 2);
    EXPECT_EQ(weapons::WeaponsManager::weaponIndex(), slot);  // nothing was in hand
    EXPECT_EQ(Gun(slot)->currentSlot()->currentAmmo, c.wantLoaded);
    EXPECT_EQ(Stored(3), c.wantStored);
    EXPECT_FALSE(Lies());
  }
}

// An arrow cannot be collected in flight; once it sticks it lies there as a pickup.
TEST_F(PickupTest, AStuckArrowIsCollected) {
  Build(EPickupType::Health, 10, 0, 100, 0, false, [&](runtime::World& w) {
    engine::GameObject* wall = At(w, "Wall", {0, 0, 1.7f});  // near face at 1.2
    Put<engine::BoxCollider>(w, wall)->size = {10, 10, 1};
    At(w, "Muzzle", {0, 0, 0.2f});
  });
  engine::Destroy(engine::GameObject::Find("Item"));
  templates.templates["Arrow"] = [](runtime::World& w, engine::GameObject& o) {
    auto* arrow = Put<Projectile>(w, &o);
    arrow->subType = weapons::EProjectileSubType::Arrow;
    arrow->speed = 3.f;
    arrow->damage = 0.f;
    Put<engine::SphereCollider>(w, &o)->radius = 0.05f;
    auto* pickup = Put<Pickup>(w, &o);
    pickup->pickupType = EPickupType::Ammo;
    pickup->ammoIndex = 2;
    pickup->amount = 1;
  };
  weapons::ProjectileLaunch launch{{"Arrow"}, &engine::GameObject::Find("Muzzle")->transform(), 1, {}, 0, 0};
  engine::Ref<Projectile> arrow(Projectile::SpawnFromWeapon(launch));
  ASSERT_TRUE(arrow);
  Frames(5);  // in reach of the player the whole flight
  ASSERT_TRUE(arrow);
  EXPECT_FALSE(arrow->hasHit());
  EXPECT_EQ(Stored(2), 0);
  Frames(40);
  EXPECT_EQ(Stored(2), 1);
  EXPECT_FALSE(arrow);  // used up, and no respawner: gone
}

TEST_F(PickupTest, UsedUpPickupComesBackWithItsFullAmount) {
  Pickup* p = Build(EPickupType::Ammo, 30, 1, 100, 88, true);
  p->PickupItem();
  EXPECT_FALSE(Lies());
  EXPECT_EQ(p->amount, 18);
  Seconds(1.2);
  EXPECT_TRUE(Lies());
  EXPECT_EQ(p->amount, 30);
}

TEST_F(PickupTest, WrongAmmunitionKindLogsOnceAndCollectsNothing) {
  Build(EPickupType::Ammo, 30, 7, 100, 0);
  Frames(5);  // in reach the whole time
  EXPECT_EQ(CountLines("AddAmmo ERROR: Array index out of range."), 1);
  EXPECT_TRUE(Lies());
  EXPECT_EQ(Find<Pickup>("Item")->amount, 30);
}

TEST_F(PickupTest, HealthAndAmmoAreTakenOnReachWeaponsOnlyByUse) {
  // Out of reach: nothing; walked into reach: taken, without any input.
  Pickup* p = Build(EPickupType::Health, 10, 0, 50, 0);
  p->pickupDistance = 0.5f;
  Frames(2);
  EXPECT_EQ(Health(), 50);
  p->pickupDistance = 1.5f;
  Frames(1);
  EXPECT_EQ(Health(), 60);

  // A weapon pickup in reach waits for the use action.
  p = Build(EPickupType::Firearms, 30, 2, 100, 0);
  Frames(2);
  EXPECT_EQ(Stored(2), 0);
  runtime::input::SetButton(Pickup::kUseButton, true);
  Frames(1);
  EXPECT_EQ(Stored(2), 30);
  runtime::input::SetButton(Pickup::kUseButton, false);
  EXPECT_TRUE(Lies());  // a weapon pickup whose weapon is owned stays where it is
}

TEST_F(PickupTest, TheDeadPlayerCollectsNothing) {
  Build(EPickupType::Ammo, 30, 0, 100, 0);
  Find<PlayerCharacter>("Player")->DecrementHealth(1000);
  Frames(2);
  EXPECT_EQ(Stored(0), 0);
  EXPECT_TRUE(Lies());
}

}  // namespace
