// The weapon base: cadence, the firing modes and their re-arming.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/core/log_buffer.h"
#include "tests/weapons/firearm_fixture.h"

namespace {

using weapons::EFiringMode;
using weapons::Firearms;

class WeaponBaseTest : public testing_weapons::FirearmTest {
 protected:
  void HoldWith(EFiringMode mode, float rateOfFire) {
    Hold([&](Firearms& f) {
      f.firingModes = {mode};
      f.rateOfFire = rateOfFire;
      f.maxAmmo = 200;
      f.projectiles[0].currentAmmo = 200;
    });
  }
};

TEST_F(WeaponBaseTest, AutomaticFireIsPacedBySixtyOverTheRate) {
  struct Case {
    float rateOfFire;
    float interval;  // seconds between shots
    int fps;
    size_t inFirstSecond;  // a whole frame lost per wait would give fewer
  } cases[] = {{600, 0.1f, 60, 10},  {600, 0.1f, 30, 10},  {600, 0.1f, 120, 10},
               {250, 0.24f, 60, 5},  {0, 0.24f, 60, 5},    {-30, 0.24f, 60, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rateOfFire << " at " << c.fps << " fps");
    runtime::log::Clear();
    HoldWith(EFiringMode::Automatic, c.rateOfFire);
    Frames(1, 1.0 / c.fps);  // the clock already runs at this rate, as in a game
    const std::vector<int> shots = HoldFire(2 * c.fps, 1.0 / c.fps);
    ASSERT_GE(shots.size(), 4u);
    EXPECT_EQ(shots.front(), 0);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], c.interval * c.fps, 1.0);
    EXPECT_EQ(static_cast<size_t>(std::count_if(shots.begin(), shots.end(), [&](int s) { return s < c.fps; })),
              c.inFirstSecond);
    // A rate that makes no sense is reported once, not on every shot.
    EXPECT_EQ(CountLines("rateOfFire"), c.rateOfFire > 0 ? 0 : 1);
  }
}

TEST_F(WeaponBaseTest, OnePressGivesOneShotOrOneBurstSpacedByTheRate) {
  for (auto [mode, burst] : {std::pair{EFiringMode::Single, 1}, {EFiringMode::Double, 2}, {EFiringMode::Triple, 3}}) {
    SCOPED_TRACE(static_cast<int>(mode));
    HoldWith(mode, 600);
    // Held for a second: the burst only, whatever the held requests say meanwhile.
    std::vector<int> shots = HoldFire(60);
    ASSERT_EQ(shots.size(), static_cast<size_t>(burst));
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 6, 1.0);
    // Released, then pressed again: the next burst.
    gun->WeaponReset();
    EXPECT_EQ(HoldFire(60).size(), static_cast<size_t>(burst));
  }
}

TEST_F(WeaponBaseTest, ReleaseDuringABurstDoesNotReArmIt) {
  HoldWith(EFiringMode::Triple, 600);
  gun->StartShooting();
  Frames(1);
  gun->WeaponReset();  // the burst still has shots to go
  EXPECT_FALSE(gun->singleShotReady);
  EXPECT_EQ(HoldFire(60).size(), 2u);  // the burst's rest, no new burst
}

TEST_F(WeaponBaseTest, ABurstCutShortByDeactivationReArmsWhenShownAgain) {
  HoldWith(EFiringMode::Triple, 600);
  gun->StartShooting();
  Frames(1);
  weaponObject->SetActive(false);  // a weapon change in the middle of the burst
  Frames(2);
  weaponObject->SetActive(true);
  gun->WeaponReset();
  EXPECT_EQ(HoldFire(60).size(), 3u);
}

TEST_F(WeaponBaseTest, SwitchingModesCyclesTheList) {
  Hold([](Firearms& f) { f.firingModes = {EFiringMode::Automatic, EFiringMode::Single, EFiringMode::Double}; });
  EXPECT_EQ(gun->firingMode, EFiringMode::Automatic);
  std::vector<EFiringMode> seen;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(gun->SwitchShootingMode());
    seen.push_back(gun->firingMode);
  }
  EXPECT_EQ(seen, (std::vector{EFiringMode::Single, EFiringMode::Double, EFiringMode::Automatic}));

  Hold([](Firearms& f) { f.firingModes = {EFiringMode::Single}; });
  EXPECT_FALSE(gun->SwitchShootingMode());
  EXPECT_EQ(gun->firingMode, EFiringMode::Single);
}

}  // namespace
