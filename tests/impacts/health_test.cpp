/*
 * Exercises health, damage, death, regeneration, the player's health bar and death drops on
 * objects built in small scenes. A hit goes in through TakeDamage, or straight through
 * DecrementHealth, and the tests look at the remaining health, the event calls it set off and the
 * state of the body afterwards. Probe objects hooked to the Damaged, Pain and Dead events count
 * their calls and leave a record that Take returns, which shows the order as well as the number.
 * Time passes only through Frames and Seconds, so each delay can be checked from both sides.
 */
#include <gtest/gtest.h>

#include "engine/physics.h"

#include "tests/impacts/impacts_fixture.h"
#include "weapons/pickup.h"

namespace {

using testing_impacts::ImpactsTest;
using impacts::Character;
using impacts::Health;

// An event list with a single call, Poke on the given probe. It raises the probe's counter and
// adds a line with the object's name to the record.
engine::EventList Notes(testing_world::Probe* probe) {
  return engine::EventList{{engine::EventCall{&probe->gameObject(), "Probe", "Poke", {}}}};
}

TEST_F(ImpactsTest, HealthPercentIncrementsAndRefusedHits) {
  Scene("Health", [](runtime::World& w) { Box(w, "Crate", {0, 0, 0}); });
  Health* h = Find<Health>("Crate");
  h->currentHealth = 90;
  EXPECT_FALSE(h->IncrementHealth(0));
  // 90 and 30 would make 120; the sum stops at maxHealth.
  EXPECT_TRUE(h->IncrementHealth(30));
  EXPECT_EQ(h->currentHealth, 100);
  EXPECT_FALSE(h->IncrementHealth(5));  // full
  h->currentHealth = 1;
  h->maxHealth = 8;
  EXPECT_EQ(h->HealthInPercent(), 12);  // 12.5 -> 12
  // A maximum of zero or less gives 0 percent instead of a division by zero or a negative share.
  h->maxHealth = 0;
  EXPECT_EQ(h->HealthInPercent(), 0);
  h->maxHealth = -5;
  EXPECT_EQ(h->HealthInPercent(), 0);
  h->maxHealth = 100;
  h->immortal = true;
  EXPECT_FALSE(h->DecrementHealth(10));
  h->immortal = false;
  EXPECT_FALSE(h->DecrementHealth(0));
  // Health is 1 here, so a hit of 10 still counts, and health stops at 0 instead of going to -9,
  // as checked below.
  EXPECT_TRUE(h->DecrementHealth(10));  // the killing hit
  EXPECT_FALSE(h->isAlive());
  // A dead owner is not revived by a heal.
  EXPECT_FALSE(h->IncrementHealth(50));
  EXPECT_EQ(h->currentHealth, 0);
  EXPECT_FALSE(h->DecrementHealth(10));
}

TEST_F(ImpactsTest, CharacterPainDeathOrderAndLayers) {
  testing_world::Probe *damaged = nullptr, *pain = nullptr, *dead = nullptr;
  Scene("Pain", [&](runtime::World& w) {
    Character* c = Box<Character>(w, "Zombie", {0, 0, 0});
    c->currentHealth = 80;
    damaged = Put<testing_world::Probe>(w, At(w, "Damaged", {}));
    pain = Put<testing_world::Probe>(w, At(w, "Pain", {}));
    dead = Put<testing_world::Probe>(w, At(w, "Dead", {}));
    c->Damaged = Notes(damaged);
    c->Pain = Notes(pain);
    c->Dead = Notes(dead);
    engine::GameObject* head = At(w, "Head", {0, 1.7f, 0}, &c->transform());
    // The head is a child with a layer of its own; death has to move it to deathLayer too, not
    // just the root.
    head->SetLayer(11);
    Put<impacts::DamagePoint>(w, head);
  });
  Character* c = Find<Character>("Zombie");
  EXPECT_TRUE(c->isNPC());
  // Pain depends on the size of the hit: 14 causes none and 15 does. Near death the size no longer
  // matters, which the hit of 1 from 11 health shows.
  c->TakeDamage(Hit(14));
  EXPECT_EQ(c->currentHealth, 66);
  EXPECT_EQ(pain->counter, 0);
  c->TakeDamage(Hit(15));
  EXPECT_EQ(pain->counter, 1);
  c->currentHealth = 11;
  c->TakeDamage(Hit(1));  // 10 % left
  EXPECT_EQ(pain->counter, 2);
  // Empties the record, so the comparison below sees nothing but the calls of the killing hit.
  Take();
  c->TakeDamage(Hit(50));
  // The order is part of the contract: the hit is reported first, then the death, then the pain.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Damaged.Poke", "Dead.Poke", "Pain.Poke"}));
  EXPECT_EQ(engine::GameObject::Find("Zombie/Head")->layer(), c->deathLayer);
  // The body stays: a killed character is not handed to the respawner.
  Frames(2);
  EXPECT_NE(engine::GameObject::Find("Zombie"), nullptr);
}

// A killed zombie lies down: its standing capsule would be an invisible pillar in the street that
// blocks the player's way; its rigidbody holds still instead of falling without it.
TEST_F(ImpactsTest, ADeadCharacterNoLongerStandsInTheWay) {
  Scene("Bodies", [&](runtime::World& w) {
    engine::GameObject* zombie = At(w, "Zombie", {0, 0, 0});
    Put<engine::CapsuleCollider>(w, zombie);
    Put<engine::Rigidbody>(w, zombie);
    Put<Character>(w, zombie);
    engine::GameObject* player = At(w, "Player", {5, 0, 0});
    Put<engine::CharacterController>(w, player);
    Put<impacts::PlayerCharacter>(w, player);
  });
  engine::GameObject* zombie = engine::GameObject::Find("Zombie");
  // 500 is far more than full health, so a single hit kills.
  zombie->GetComponent<Character>()->TakeDamage(Hit(500));
  EXPECT_FALSE(zombie->GetComponent<engine::CapsuleCollider>()->enabledSelf());
  EXPECT_TRUE(zombie->GetComponent<engine::Rigidbody>()->isKinematic);
  engine::GameObject* player = engine::GameObject::Find("Player");
  player->GetComponent<impacts::PlayerCharacter>()->TakeDamage(Hit(500));
  // The player differs from other characters here: the controller stays enabled after death.
  EXPECT_TRUE(player->GetComponent<engine::CharacterController>()->enabledSelf());
}

TEST_F(ImpactsTest, LastDamageIsKeptOnEveryHit) {
  Scene("Last", [](runtime::World& w) { Box(w, "Crate", {0, 0, 0}); });
  Health* h = Find<Health>("Crate");
  h->TakeDamage(weapons::DamageInfo(5, nullptr, nullptr, weapons::EDamageType::Melee));
  EXPECT_EQ(h->lastDamage().type, weapons::EDamageType::Melee);
  // The second record must replace the first in both type and amount, even though the owner lives
  // on.
  h->TakeDamage(weapons::DamageInfo(7, nullptr, nullptr, weapons::EDamageType::Explosion));
  EXPECT_EQ(h->lastDamage().type, weapons::EDamageType::Explosion);
  EXPECT_FLOAT_EQ(h->lastDamage().damage, 7);
}

TEST_F(ImpactsTest, RegenerationWaitsTwoSecondsThenAddsOneEveryInterval) {
  Scene("Regen", [](runtime::World& w) {
    Character* c = Box<Character>(w, "Zombie", {0, 0, 0});
    c->regeneration = true;
  });
  Character* c = Find<Character>("Zombie");
  c->TakeDamage(Hit(40));
  EXPECT_EQ(c->currentHealth, 60);
  Seconds(1.5);
  // If this hit did not restart the wait, the check 3.2 s later would already find health added.
  c->TakeDamage(Hit(1));  // restarts the quiet time
  EXPECT_EQ(c->currentHealth, 59);
  Seconds(3.2);  // 2 s quiet + 1.2 s
  EXPECT_EQ(c->currentHealth, 59);
  // 3.3 s after the last hit the first point has arrived: 2 s of quiet and then one full interval.
  // The next point takes just another interval, with no new quiet time.
  Seconds(0.1);
  EXPECT_EQ(c->currentHealth, 60);
  Seconds(1.25);
  EXPECT_EQ(c->currentHealth, 61);
  // One point below the maximum: the next interval fills it, and the 3 s after that must add
  // nothing.
  c->currentHealth = 99;
  Seconds(1.3);
  EXPECT_EQ(c->currentHealth, 100);
  Seconds(3);
  EXPECT_EQ(c->currentHealth, 100);
}

TEST_F(ImpactsTest, PlayerBarFollowsCountedHitsAndHealsOnly) {
  Scene("Player", [](runtime::World& w) {
    engine::GameObject* hud = At(w, "Hud", {});
    auto* text = Put<engine::Text>(w, hud);
    auto* bar = Put<impacts::HealthBar>(w, hud);
    bar->healthText = text;
    bar->starterX = 200;
    Box<impacts::PlayerCharacter>(w, "Player", {0, 0, 0});
  });
  auto* player = Find<impacts::PlayerCharacter>("Player");
  auto* bar = Find<impacts::HealthBar>("Hud");
  EXPECT_EQ(impacts::PlayerCharacter::Instance(), player);
  EXPECT_TRUE(player->isPlayer());
  EXPECT_FALSE(player->isNPC());
  player->TakeDamage(Hit(25));
  EXPECT_EQ(Find<engine::Text>("Hud")->text, "75");
  // The width follows the share of health: 75 of 100 makes 150 of the starting 200.
  EXPECT_FLOAT_EQ(bar->sizeDelta.x, 150);
  // A marker text: it stays if the bar is not redrawn, so a hit of 0 is seen to skip the update.
  // The heal afterwards does redraw it.
  bar->healthText->text = "untouched";
  player->TakeDamage(Hit(0));
  EXPECT_EQ(bar->healthText->text, "untouched");
  EXPECT_TRUE(player->IncrementHealth(5));
  EXPECT_EQ(bar->healthText->text, "80");
}

TEST_F(ImpactsTest, DropsComeUpByChanceAndOnlyOneWhenAsked) {
  for (const char* name : {"Medkit", "Ammo", "Armor"}) {
    templates.templates[name] = [](runtime::World& w, engine::GameObject& t) {
      auto* chance = Put<weapons::Pickup>(w, &t);
      chance->minDropChance = chance->maxDropChance = 101;  // [101, 101) gives 101: always
    };
  }
  for (bool onlyOne : {false, true}) {
    Scene("Drops", [&](runtime::World& w) {
      Health* h = Box(w, "Crate", {0, 0, 0});
      h->onlyOneDrop = onlyOne;
      h->deathDrops = {{"Medkit"}, {"Ammo"}, {"Armor"}};
    });
    // 200 exceeds the crate's health, so this one call kills it and sets off the drops.
    Find<Health>("Crate")->DecrementHealth(200);
    Frames(1);
    int left = 0;
    for (const char* name : {"Medkit(Clone)", "Ammo(Clone)", "Armor(Clone)"}) left += engine::GameObject::Find(name) != nullptr;
    EXPECT_EQ(left, onlyOne ? 1 : 3);
    if (onlyOne) {
      // Every drop is certain here, so the one that remains must be the first in the list.
      EXPECT_NE(engine::GameObject::Find("Medkit(Clone)"), nullptr);
    }
  }
}

}  // namespace
