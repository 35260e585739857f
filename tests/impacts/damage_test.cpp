#include <gtest/gtest.h>

#include "tests/impacts/impacts_fixture.h"

namespace {

using testing_impacts::ImpactsTest;
using impacts::DamagePoint;
using impacts::EDifficultyLevel;
using weapons::EArmorType;

// Health lost by an owner of armour `armor` from `damage` through a point of modifier `modifier`.
struct ArithmeticCase {
  EArmorType armor;
  float modifier;
  float damage;
  int loss;
};

TEST_F(ImpactsTest, DamagePointScalesByArmourAndHalvesGoToEven) {
  const ArithmeticCase cases[] = {
      {EArmorType::None, 1.f, 20.f, 20},   {EArmorType::Lite, 1.f, 20.f, 16},
      {EArmorType::Medium, 2.f, 10.f, 13}, {EArmorType::Heavy, 1.f, 5.f, 2},  // 2.5 -> 2
      {EArmorType::Heavy, 1.f, 7.f, 4},                                        // 3.5 -> 4
      {EArmorType::Ultra, 1.f, 20.f, 7},   {EArmorType::None, 0.f, 50.f, 0},
      {static_cast<EArmorType>(9), 1.f, 12.f, 12},
  };
  for (const ArithmeticCase& c : cases) {
    impacts::Health* owner = nullptr;
    DamagePoint* point = nullptr;
    Scene("Arithmetic", [&](runtime::World& w) {
      owner = Box(w, "Crate", {0, 0, 0});
      owner->armorType = c.armor;
      point = Put<DamagePoint>(w, At(w, "Lid", {0, 1, 0}, &owner->transform()));
      point->damageModifier = c.modifier;
    });
    weapons::DamageInfo record = Hit(c.damage);
    point->TakeDamage(record);
    EXPECT_EQ(owner->currentHealth, 100 - c.loss) << "armour " << static_cast<int>(c.armor) << ", " << c.damage;
    // The record is shared: the caller sees the scaled damage.
    EXPECT_FLOAT_EQ(record.damage, c.damage * c.modifier);
  }
  EXPECT_EQ(CountLines("Invalid ArmorType in Crate"), 1);
}

TEST_F(ImpactsTest, DifficultyScalesCharactersOneWayAndThePlayerTheOther) {
  const struct {
    int level;
    float npc, player;
  } cases[] = {{0, 1.3f, 0.7f}, {1, 1.f, 1.f}, {2, 0.8f, 1.2f}, {3, 0.75f, 1.35f}, {4, 0.5f, 1.5f}, {7, 1.f, 1.f}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(impacts::DifficultyModifier(static_cast<EDifficultyLevel>(c.level), false), c.npc);
    EXPECT_FLOAT_EQ(impacts::DifficultyModifier(static_cast<EDifficultyLevel>(c.level), true), c.player);
  }
}

TEST_F(ImpactsTest, APointBindsItsOwnerOnFirstUseAndWithoutOneReportsDead) {
  Scene("Points", [](runtime::World&) {});
  // The point is made before its owner's health, and both are hit in that frame, before the
  // point's first frame: binding when created or only before the first frame would miss the owner.
  engine::GameObject* zombie = At(world, "Zombie", {0, 0, 0});
  auto* head = Put<DamagePoint>(world, At(world, "Head", {0, 1.7f, 0}, &zombie->transform()));
  head->damageModifier = 2.f;
  auto* owner = Put<impacts::Health>(world, zombie);
  owner->currentHealth = 100;
  head->TakeDamage(Hit(10.f));
  EXPECT_EQ(owner->currentHealth, 80);
  EXPECT_TRUE(head->isAlive());

  auto* stray = Put<DamagePoint>(world, At(world, "Stray", {5, 0, 0}));
  stray->TakeDamage(Hit(10.f));
  EXPECT_FALSE(stray->isAlive());
  EXPECT_FALSE(stray->isPlayer());
  EXPECT_EQ(CountLines("Health componenet is not setup. Error in: Stray"), 3);
}

}  // namespace
