// Firearms: the magazine, the reload's timing, dispersion and the weapon without slots.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects.h"
#include "tests/weapons/firearm_fixture.h"

namespace {

using weapons::EFiringMode;
using weapons::Firearms;

// Puts one weapon in a small scene, sends it fire, reload and slot requests frame by frame, and
// reads back its cartridges, its busy state and the store. In a test that uses the gun, Hold must
// come first: it applies the test's settings before the scene starts and points gun at the new
// weapon, so calling it again in a loop starts the next case from fresh counts. A reload shows as
// busy right after the request, while shots and refills are read only after frames have passed.
class FirearmsTest : public testing_weapons::FirearmTest {};

TEST_F(FirearmsTest, WithoutSlotsItLogsOnceAndNeverFires) {
  Hold([](Firearms& f) { f.projectiles.clear(); });
  EXPECT_EQ(CountLines("no projectile slots"), 1);
  // HoldFire reads the current slot's cartridges, and here currentSlot() is null, so the requests
  // are sent directly.
  for (int i = 0; i < 30; ++i) {
    gun->StartShooting();
    gun->StartReloading();
    EXPECT_FALSE(gun->SwitchProjectileType());
    Frames(1);
  }
  EXPECT_EQ(gun->currentSlot(), nullptr);
  EXPECT_TRUE(gun->weaponReady);  // no shot ever began its cadence wait
  EXPECT_FALSE(gun->isReloading());
}

TEST_F(FirearmsTest, TheReloadLastsTheShorterOfItsAnimationAndSound) {
  struct Case {
    float clip, sound, expected;
  } cases[] = {{1.2f, 0.9f, 0.9f}, {0.5f, 0.9f, 0.5f}, {0, 0.9f, 0.9f}, {1.2f, 0, 1.2f}, {0, 0, 0.15f}};
  // A length of 0 means there is none, so 0 and 0.9 give 0.9 rather than the smaller 0; with
  // neither, the reload still takes 0.15 s.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Firearms::ReloadTime(c.clip, c.sound), c.expected);
}

TEST_F(FirearmsTest, AReloadTimedBySoundIsBusyForTheSoundsLength) {
  auto sound = std::make_shared<engine::AudioClip>();
  sound->length = 0.9f;
  Hold([&](Firearms& f) {
    f.reloadSFX = sound;
    // 25 of 32 loaded and 50 stored: a full magazine or an empty store would start no reload.
    f.projectiles[0].currentAmmo = 25;
  }, 50);
  gun->StartReloading();
  EXPECT_TRUE(gun->isReloading());
  Seconds(0.85);
  EXPECT_TRUE(gun->isReloading());
  Seconds(0.1);
  EXPECT_FALSE(gun->isReloading());
}

TEST_F(FirearmsTest, InfiniteAmmoKeepsTheMagazineAndNeverReloads) {
  Hold([](Firearms& f) {
    f.infiniteAmmo = true;
    f.rateOfFire = 600;
    f.projectiles[0].currentAmmo = 1;
  });
  for (int i = 0; i < 60; ++i) {
    gun->StartShooting();
    Frames(1);
    EXPECT_FALSE(gun->isReloading());
  }
  EXPECT_EQ(gun->currentSlot()->currentAmmo, 1);
}

TEST_F(FirearmsTest, EachShotTurnsTheMuzzleWithinTheDispersion) {
  for (float dispersion : {0.f, 10.f, 50.f}) {
    SCOPED_TRACE(dispersion);
    Hold([&](Firearms& f) { f.dispersion = dispersion; });
    // The aim alone: the muzzle turned at the point under the crosshair, no spread.
    gun->dispersion = 0;
    gun->MuzzleToCameraPoint();
    const engine::Quat aim = gun->projectileOuter->rotation();
    gun->dispersion = dispersion;
    float widestUp = 0, widestSide = 0;
    // If the turns are evenly spread, the chance that none of 400 lands in the outer tenth of the
    // range is about 0.9 to the power 400, practically nil, so the lower bounds below hold without
    // a fixed seed.
    for (int i = 0; i < 400; ++i) {
      gun->MuzzleToCameraPoint();
      // The turn relative to the aim, in the muzzle's own axes.
      const engine::Vec3 d = aim.Inverse() * gun->projectileOuter->forward();
      const float up = std::atan2(-d.y, d.z) * 180.f / 3.14159265f;
      // Dividing by the length of y and z together keeps the upward turn out of the sideways
      // angle.
      const float side = std::atan2(d.x, std::hypot(d.y, d.z)) * 180.f / 3.14159265f;
      widestUp = std::max(widestUp, std::abs(up));
      widestSide = std::max(widestSide, std::abs(side));
    }
    // A dispersion of 50 allows 2 degrees to a side and 2.4 up or down; the small addition covers
    // float rounding.
    EXPECT_LE(widestUp, 1.2f * dispersion / 25.f + 1e-3f);
    EXPECT_LE(widestSide, dispersion / 25.f + 1e-3f);
    // The whole range is used, not a sliver of it.
    EXPECT_GE(widestUp, 0.9f * 1.2f * dispersion / 25.f);
    EXPECT_GE(widestSide, 0.9f * dispersion / 25.f);
  }
}

TEST_F(FirearmsTest, SlotsKeepTheirOwnMagazines) {
  Hold([](Firearms& f) {
    f.projectiles = {{0, 10, {"Bullet"}}, {1, 3, {"Grenade"}}};
    f.rateOfFire = 600;
  });
  // One request, then frames without another: a single cartridge leaves the slot in use, 10 to 9
  // here and 3 to 2 after the switch.
  gun->StartShooting();
  Frames(10);
  ASSERT_TRUE(gun->SwitchProjectileType());
  EXPECT_EQ(gun->currentSlot()->projectileObject.name, "Grenade");
  gun->StartShooting();
  Frames(10);
  ASSERT_TRUE(gun->SwitchProjectileType());
  EXPECT_EQ(gun->projectileIndex, 0);
  EXPECT_EQ(gun->projectiles[0].currentAmmo, 9);
  EXPECT_EQ(gun->projectiles[1].currentAmmo, 2);
}

}  // namespace

namespace {

TEST_F(FirearmsTest, AReloadMovesWhatTheMagazineLacksFromTheStore) {
  struct Case {
    int loaded, store, loadedAfter, storeAfter;
    bool starts;
  } cases[] = {{25, 10, 32, 3, true}, {25, 3, 28, 0, true}, {0, 100, 32, 68, true}, {32, 10, 32, 10, false},
               {25, 0, 25, 0, false}};
  // The amount moved is the smaller of the room left and the stock: 25 loaded with 10 stored moves
  // 7, with 3 stored moves 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loaded << " loaded, " << c.store << " stored");
    Hold([&](Firearms& f) { f.projectiles[0].currentAmmo = c.loaded; }, c.store);
    gun->StartReloading();
    EXPECT_EQ(gun->isReloading(), c.starts);
    Seconds(0.3);  // longer than the 0.15 s of a reload without animation or sound
    EXPECT_FALSE(gun->isReloading());
    EXPECT_EQ(gun->currentSlot()->currentAmmo, c.loadedAfter);
    EXPECT_EQ(weapons::AmmoBackpack::GetCurrentAmmo(0), c.storeAfter);
  }
}

TEST_F(FirearmsTest, TheLastCartridgeStartsTheReloadAtOnceAndHeldFireWaitsForIt) {
  Hold([](Firearms& f) {
    f.rateOfFire = 600;
    f.projectiles[0].currentAmmo = 2;
  }, 50);
  // Eight frames of 1/60 s last about 0.133 s, enough for a second shot 0.1 s after the first.
  EXPECT_EQ(HoldFire(8).size(), 2u);  // both shots, 0.1 s apart
  EXPECT_TRUE(gun->isReloading());
  // Fire held through the reload: nothing until the magazine is full again.
  EXPECT_TRUE(HoldFire(3).empty());
  Seconds(0.2);
  EXPECT_EQ(gun->currentSlot()->currentAmmo, 32);
  EXPECT_EQ(weapons::AmmoBackpack::GetCurrentAmmo(0), 18);  // 50 less a full magazine
  EXPECT_EQ(HoldFire(1).size(), 1u);
}

}  // namespace
