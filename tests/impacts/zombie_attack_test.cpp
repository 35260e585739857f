/*
 * Checks when a zombie's blow lands on the player, what prevents it, and what damage it carries.
 * Build places the two at a chosen distance with fixed attack timings, and the tests then step the
 * world and read the player's health. The times they wait are worked out from the interval of 1.3
 * s and the hit delay of 0.45 s set there, so these have to change together.
 */
#include <gtest/gtest.h>

#include <functional>

#include "impacts/zombie_attack.h"
#include "tests/impacts/impacts_fixture.h"

namespace {

using impacts::Character;
using impacts::PlayerCharacter;
using impacts::ZombieAttack;

class ZombieAttackTest : public testing_impacts::ImpactsTest {
 protected:
  // The player at the origin and a zombie `distance` away; `more` adds to the scene.
  ZombieAttack* Build(float distance, const std::function<void(runtime::World&)>& more = {}) {
    UseSettings();
    Scene("Bite", [&](runtime::World& w) {
      Box<PlayerCharacter>(w, "Player", {0, 0, 0});
      Character* zombie = Box<Character>(w, "Zombie", {distance, 0, 0});
      zombie->gameObject().SetLayer(9);
      auto* attack = Put<ZombieAttack>(w, &zombie->gameObject());
      attack->damage = 15;
      attack->interval = 1.3f;
      attack->hitDelay = 0.45f;
      if (more) more(w);
    });
    return Find<ZombieAttack>("Zombie");
  }
  // Looked up afresh on each call, so it stays right after a rebuild; it needs a player that can
  // still be found, even a dead one.
  static int PlayerHealth() { return Find<PlayerCharacter>("Player")->currentHealth; }
};

TEST_F(ZombieAttackTest, InReachItHitsAtItsIntervalAndStopsWhenDead) {
  ZombieAttack* attack = Build(1.f);
  Seconds(0.4);
  EXPECT_TRUE(attack->isAttacking());
  EXPECT_EQ(PlayerHealth(), 100);  // the arm is still coming down
  Seconds(0.2);
  EXPECT_EQ(PlayerHealth(), 85);
  // The second attack starts at 1.3 s and its blow is due at 1.75 s, so the kill at 1.7 s has to
  // cancel a blow already under way.
  Seconds(1.1);  // 1.7 s: the second attack has started, its blow not yet landed
  EXPECT_EQ(PlayerHealth(), 85);
  EXPECT_TRUE(attack->isAttacking());
  Find<Character>("Zombie")->DecrementHealth(1000);
  Seconds(3);
  EXPECT_EQ(PlayerHealth(), 85);
}

TEST_F(ZombieAttackTest, NoBlowOutOfReachBehindAWallOrAtADeadPlayer) {
  struct Case {
    const char* what;
    float distance;
    std::function<void(runtime::World&)> more;
    bool killPlayer;
  };
  const Case cases[] = {
      {"out of reach", 2.5f, {}, false},
      {"a wall between them",
       1.2f,
       [](runtime::World& w) {
         // Fills the gap exactly: the player's box ends at x 0.5, the wall runs from 0.5 to 0.7,
         // and the zombie's box begins at 0.7.
         auto* wall = Put<engine::BoxCollider>(w, At(w, "Wall", {0.6f, 1.4f, 0}));
         wall->size = {0.2f, 3.f, 3.f};
       },
       false},
      {"the player is dead", 1.f, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZombieAttack* attack = Build(c.distance, c.more);
    if (c.killPlayer) Find<PlayerCharacter>("Player")->DecrementHealth(1000);
    // Longer than two full intervals, so an attack that was merely late would show.
    Seconds(3);
    EXPECT_FALSE(attack->CanHit());
    EXPECT_FALSE(attack->isAttacking());
    EXPECT_EQ(PlayerHealth(), c.killPlayer ? 0 : 100);
  }
}

TEST_F(ZombieAttackTest, TheBlowIsMeleeFromTheZombieThroughThePlayersDifficulty) {
  // Called ahead of Build so that there is a settings object to change. Build calls it again, but
  // an existing object is kept, and Delta with it.
  UseSettings();
  settings->difficultyLevel = weapons::EDifficultyLevel::Delta;  // the player takes 1.35 times
  Build(1.f);
  Seconds(0.6);
  EXPECT_EQ(PlayerHealth(), 100 - 20);  // 15 x 1.35 = 20.25
  const weapons::DamageInfo last = Find<PlayerCharacter>("Player")->lastDamage();
  EXPECT_EQ(last.type, weapons::EDamageType::Melee);
  EXPECT_EQ(last.owner.component(), Find<Character>("Zombie"));
}

}  // namespace
