// The zombie's hit stages: each aimed shot at a zombie copy advances it through two hit
// reactions to its death; a zombie that lacks a part is skipped, not a crash.
#include <gtest/gtest.h>

#include "enemies/enemies_types.h"
#include "enemies/enemy_health_damage.h"
#include "engine/animation.h"
#include "engine/physics.h"
#include "tests/weapons/firearm_fixture.h"

namespace {

using weapons::Firearms;

// Fires single shots at a zombie built part by part and checks what each hit leaves behind: the
// damage flags, the sound play counts and the capsule's state. Face must come first in a test,
// since it builds the scene and sets the pointers that Flags and Plays read. The tests cover a
// full run of three hits, a target whose name lacks the copy suffix, and zombies built with one
// part left out.
class ZombieHitTest : public testing_weapons::FirearmTest {
 protected:
  struct Parts {
    bool healthFlags = true, animator = true, capsule = true, sounds = true;
  };
  // A zombie 5 units in front of the player's camera, with the parts asked for.
  void Face(const std::string& name, Parts parts) {
    enemies::RegisterTypes();
    Hold([](Firearms& f) { f.firingModes = {weapons::EFiringMode::Single}; }, 0, [&](runtime::World& w) {
      zombie = w.CreateObject(name);
      zombie->transform().SetPosition({0, 1, 5});
      if (parts.capsule) {
        auto c = std::make_shared<engine::CapsuleCollider>();
        c->radius = 0.5f;
        c->height = 2;
        w.AddComponent(*zombie, c, 0);
      } else {
        // Without the capsule, a box of the same height and width takes its place, so the ray
        // still has something to hit and all three flags can be reached.
        auto b = std::make_shared<engine::BoxCollider>();
        b->size = {1, 2, 1};
        w.AddComponent(*zombie, b, 0);
      }
      if (parts.healthFlags) w.AddComponent(*zombie, std::make_shared<enemies::EnemyHealthDamage>(),
                                            engine::HooksOf<enemies::EnemyHealthDamage>());
      if (parts.animator) w.AddComponent(*zombie, std::make_shared<engine::Animator>(), 0);
      // The parts flag sits in the loop condition, so with sounds off no source is made and the
      // pointers stay as they were, null in a new fixture. Plays must not be called then, as it
      // reads the first two without a check.
      for (int i = 1; parts.sounds && i <= 3; ++i) {
        auto* o = w.CreateObject("ZombieSound " + std::to_string(i));
        auto s = std::make_shared<engine::AudioSource>();
        s->playOnAwake = false;
        s->clip = std::make_shared<engine::AudioClip>();
        s->clip->length = 1;
        sounds[i - 1] = s.get();
        w.AddComponent(*o, s, engine::HooksOf<engine::AudioSource>());
      }
    });
    Frames(1);
  }
  // One press and release of the fire action.
  void Shoot() {
    gun->StartShooting();
    Frames(20);
    gun->WeaponReset();
  }
  std::vector<int> Flags() { return zombie->GetComponent<enemies::EnemyHealthDamage>()->Damage; }
  // Adds the two reaction sounds, so the expected total holds whichever of them a hit plays; the
  // death sound, sounds[2], is checked by itself.
  int Plays() { return sounds[0]->playCount() + sounds[1]->playCount(); }

  engine::GameObject* zombie = nullptr;
  engine::AudioSource* sounds[3] = {};
};

TEST_F(ZombieHitTest, ThreeAimedShotsGiveTwoReactionsAndDeath) {
  Face("MaleZombie(Clone)", {});
  auto* capsule = zombie->GetComponent<engine::CapsuleCollider>();
  Shoot();
  EXPECT_EQ(Flags(), (std::vector{1, 0, 0}));
  EXPECT_EQ(Plays(), 1);
  EXPECT_TRUE(CountLines("w base MaleZombie(Clone)") >= 1);
  Shoot();
  EXPECT_EQ(Flags(), (std::vector{1, 1, 0}));
  EXPECT_EQ(Plays(), 2);
  EXPECT_TRUE(capsule->enabledSelf());
  Shoot();
  EXPECT_EQ(Flags(), (std::vector{1, 1, 1}));
  EXPECT_FALSE(capsule->enabledSelf());
  EXPECT_EQ(sounds[2]->playCount(), 1);
  // With its capsule off the ray passes; nothing more changes.
  Shoot();
  EXPECT_EQ(Flags(), (std::vector{1, 1, 1}));
  EXPECT_EQ(sounds[2]->playCount(), 1);
  EXPECT_EQ(Plays(), 2);
}

TEST_F(ZombieHitTest, OnlyCopiesOfTheTemplateTakeHitStages) {
  Face("MaleZombie", {});
  for (int i = 0; i < 3; ++i) Shoot();
  EXPECT_EQ(Flags(), (std::vector{0, 0, 0}));
  EXPECT_EQ(Plays(), 0);
}

TEST_F(ZombieHitTest, MissingPartsAreSkipped) {
  struct Case {
    const char* what;
    Parts parts;
    std::vector<int> flagsAfterThree;
  } cases[] = {
      {"no sounds", {true, true, true, false}, {1, 1, 1}},
      {"no animator", {true, false, true, true}, {1, 1, 1}},
      {"no capsule", {true, true, false, true}, {1, 1, 1}},
      {"no hit flags", {false, true, true, true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Face("MaleZombie(Clone)", c.parts);
    for (int i = 0; i < 3; ++i) Shoot();
    auto* health = zombie->GetComponent<enemies::EnemyHealthDamage>();
    // A zombie built without the component gives null here, which becomes an empty list to match
    // that case's expectation.
    EXPECT_EQ(health ? health->Damage : std::vector<int>{}, c.flagsAfterThree);
  }
}

}  // namespace
