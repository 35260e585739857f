// Firearms: the magazine, the reload's timing, dispersion and the weapon without slots.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects.h"
#include "tests/weapons/weapons_fixture.h"

namespace {

using weapons::EFiringMode;
using weapons::Firearms;

class FirearmsTest : public testing_weapons::WeaponsTest {};

TEST_F(FirearmsTest, WithoutSlotsItLogsOnceAndNeverFires) {
  Hold([](Firearms& f) { f.projectiles.clear(); });
  EXPECT_EQ(testing_weapons::LogCount("no projectile slots"), 1);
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
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Firearms::ReloadTime(c.clip, c.sound), c.expected);
}

TEST_F(FirearmsTest, AReloadTimedBySoundIsBusyForTheSoundsLength) {
  auto sound = std::make_shared<engine::AudioClip>();
  sound->length = 0.9f;
  Hold([&](Firearms& f) {
    f.reloadSFX = sound;
    f.projectiles[0].currentAmmo = 25;
  });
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
    const engine::Quat aim = gun->projectileOuter->rotation();
    float widestUp = 0, widestSide = 0;
    for (int i = 0; i < 400; ++i) {
      gun->projectileOuter->SetRotation(aim);
      gun->MuzzleToCameraPoint();
      // The turn relative to the aim, in the muzzle's own axes.
      const engine::Vec3 d = aim.Inverse() * gun->projectileOuter->forward();
      const float up = std::atan2(-d.y, d.z) * 180.f / 3.14159265f;
      const float side = std::atan2(d.x, std::hypot(d.y, d.z)) * 180.f / 3.14159265f;
      widestUp = std::max(widestUp, std::abs(up));
      widestSide = std::max(widestSide, std::abs(side));
    }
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
