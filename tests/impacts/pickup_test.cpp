#include <gtest/gtest.h>

#include "runtime/core/input_state.h"
#include "tests/impacts/impacts_fixture.h"
#include "weapons/ammo_backpack.h"
#include "weapons/pickup.h"

namespace {

using impacts::PlayerCharacter;
using weapons::EPickupType;
using weapons::Pickup;

class PickupTest : public testing_impacts::ImpactsTest {
 protected:
  // The player at the origin with `health` of 100, a store of four kinds of at most 100, and one
  // pickup one unit away.
  Pickup* Build(EPickupType type, int amount, int ammoIndex, int health, int stored, bool respawns = false) {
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
    });
    Find<PlayerCharacter>("Player")->currentHealth = health;
    return Find<Pickup>("Item");
  }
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
