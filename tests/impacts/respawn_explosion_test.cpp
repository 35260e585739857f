/*
 * Checks how objects leave the world and return: respawning after a delay, blasts that weaken with
 * distance and stop at walls, chained barrels, and debris that is cleared away. Scenes are built
 * by code, an event is triggered directly or through damage, and the world is then stepped by
 * frames or seconds. Blasts are called before any frame has run, so those tests sync the physics
 * transforms first. Objects expected to vanish are looked up by name or watched through a Ref,
 * which turns false once they are destroyed.
 */
#include <gtest/gtest.h>

#include "impacts/debris.h"
#include "tests/impacts/impacts_fixture.h"

namespace {

using testing_impacts::ImpactsTest;
using impacts::Explosion;
using impacts::Health;
using impacts::Respawner;

TEST_F(ImpactsTest, RespawnSwitchesOffAtOnceAndComesBackAtTheStartAfterTheDelay) {
  Scene("Respawn", [](runtime::World& w) {
    Health* crate = Box(w, "Crate", {1, 0, 2});
    auto* r = Put<Respawner>(w, &crate->gameObject());
    // Equal bounds pin the delay to 15 s, so the checks at 14.9 s and 15.1 s can bracket it.
    r->minRespawnTime = r->maxRespawnTime = 15;
    r->smoothScale = true;
    r->scaleSpeed = 0;  // would never grow: comes back at full size
  });
  engine::GameObject* crate = engine::GameObject::Find("Crate");
  // Moved away from its start, so the position checked later can only come from the respawn
  // putting it back.
  crate->transform().SetPosition({9, 9, 9});
  // Taken while the crate is active, because a lookup by name fails once it is switched off.
  Health* h = crate->GetComponent<Health>();
  h->DecrementHealth(500);
  EXPECT_FALSE(crate->activeSelf());  // the same frame
  EXPECT_NE(engine::GameObject::Find("respawTimer for Crate"), nullptr);
  Seconds(14.9);
  EXPECT_FALSE(crate->activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(crate->activeSelf());
  EXPECT_EQ(crate->transform().position(), (engine::Vec3{1, 0, 2}));
  EXPECT_EQ(crate->transform().localScale(), engine::Vec3::one());
  EXPECT_EQ(h->currentHealth, 100);
  Frames(1);
  EXPECT_EQ(engine::GameObject::Find("respawTimer for Crate"), nullptr);
}

TEST_F(ImpactsTest, AnObjectDestroyedWhileAwayEndsItsTimerAndOneWithoutRespawnerGoes) {
  Scene("Gone", [](runtime::World& w) {
    Put<Respawner>(w, &Box(w, "Crate", {0, 0, 0})->gameObject());
    Box(w, "Plain", {3, 0, 0});
  });
  Respawner::StartRespawn(engine::GameObject::Find("Crate"), 0);
  // Plain has no Respawner, so the same call removes it for good instead of starting a timer.
  Respawner::StartRespawn(engine::GameObject::Find("Plain"), 0);
  Frames(1);
  EXPECT_EQ(engine::GameObject::Find("Plain"), nullptr);
  engine::GameObject* timer = engine::GameObject::Find("respawTimer for Crate");
  ASSERT_NE(timer, nullptr);
  engine::Ref<engine::GameObject> timerRef(timer);
  // Inactive objects are not found by name: reach the crate through its health owner's list.
  for (Health* h : engine::FindObjectsOfType<Health>(true)) {
    if (h->gameObject().name() == "Crate") engine::Destroy(&h->gameObject());
  }
  Frames(3);
  EXPECT_FALSE(timerRef);
}

TEST_F(ImpactsTest, ExplosionFallsOffWithDistanceAndStopsAtWalls) {
  EXPECT_FLOAT_EQ(Explosion::Falloff(3.5f, 7.f), 0.5f);
  EXPECT_FLOAT_EQ(Explosion::Falloff(7.f, 7.f), 0.f);
  EXPECT_FLOAT_EQ(Explosion::Falloff(0.f, 7.f), 1.f);
  Scene("Blast", [](runtime::World& w) {
    Put<Explosion>(w, At(w, "Barrel", {0, 0, 0}));
    // Its near face 3.5 from the centre: a hit there counts half.
    Box(w, "Open", {4.f, 0, 0}, 2.f);
    Box(w, "Hidden", {0, 0, 5.f}, 2.f);
    // The wall spans z 2.75 to 3.25 and x -2 to 2, so it covers Hidden and leaves the line to Open
    // clear. Hidden's near face at 4.5 is inside the radius of 7, so distance alone would not
    // spare it.
    engine::GameObject* wall = At(w, "Wall", {0, 0, 3.f});
    Put<engine::BoxCollider>(w, wall)->size = {4, 4, 0.5f};
  });
  // No frame has run since the scene was built, so the colliders' places are handed to physics
  // before the blast queries them.
  engine::Physics::SyncTransforms();
  Find<Explosion>("Barrel")->StartExplode(nullptr, -1.f);  // no delay: inside the call
  Health* open = Find<Health>("Open");
  EXPECT_EQ(open->currentHealth, 75);  // 25 of 50
  EXPECT_EQ(open->lastDamage().type, weapons::EDamageType::Explosion);
  EXPECT_GT(open->GetComponent<engine::Rigidbody>()->velocity().x, 0.f);
  EXPECT_EQ(Find<Health>("Hidden")->currentHealth, 100);
  EXPECT_EQ(Find<Health>("Hidden")->GetComponent<engine::Rigidbody>()->velocity(), engine::Vec3::zero());
}

TEST_F(ImpactsTest, ABarrelExplodesItsNeighbourOnceAndARadiusOfZeroDoesNothing) {
  Scene("Chain", [](runtime::World& w) {
    // Barrel2's near face is 2.5 from the first blast: 1 - 2.5 / 7 is about 0.64, and 0.64 of 50
    // is about 32, more than its 20 health. Its own blast follows from that death.
    for (auto [name, x] : {std::pair{"Barrel1", 0.f}, std::pair{"Barrel2", 3.f}}) {
      Health* h = Box(w, name, {x, 0, 0});
      h->currentHealth = 20;
      Put<Explosion>(w, &h->gameObject());
    }
    // At 20 units it is out of reach of both barrels, so only its own StartExplode call below can
    // set it off.
    Health* h = Box(w, "Dud", {20, 0, 0});
    Put<Explosion>(w, &h->gameObject())->radius = 0;
  });
  engine::Physics::SyncTransforms();
  Find<Health>("Barrel1")->TakeDamage(Hit(30));
  Frames(1);
  // Both went off and, with no respawner, are gone.
  EXPECT_EQ(engine::GameObject::Find("Barrel1"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Barrel2"), nullptr);
  Explosion* dud = Find<Explosion>("Dud");
  EXPECT_EQ(dud->hitMask, 1);
  dud->StartExplode();
  EXPECT_FALSE(dud->exploded);
  Frames(1);
  EXPECT_NE(engine::GameObject::Find("Dud"), nullptr);
}

TEST_F(ImpactsTest, DebrisRestsThenGoesAndSkipsPiecesDestroyedMeanwhile) {
  templates.templates["Shards"] = [](runtime::World& w, engine::GameObject& t) {
    auto* debris = Put<impacts::Debris>(w, &t);
    debris->lifetime = 1;
    for (const char* name : {"Piece1", "Piece2"}) {
      engine::GameObject* piece = w.CreateObject(name, &t.transform());
      Put<engine::BoxCollider>(w, piece);
      Put<engine::Rigidbody>(w, piece)->mass = 0.5f;
    }
  };
  Scene("Shards", [](runtime::World&) {});
  engine::GameObject* shards = engine::Instantiate(engine::TemplateRef{"Shards"}, {0, 5, 0}, engine::Quat::identity());
  ASSERT_NE(shards, nullptr);
  engine::Ref<engine::GameObject> ref(shards);
  // Destroyed before the first frame, so the debris has to run its whole course with one piece
  // missing.
  engine::Destroy(&shards->transform().Find("Piece1")->gameObject());
  Seconds(1.5);
  // The lifetime of 1 s is not the moment of removal: the object is still there at 1.5 s and gone
  // by 2 s.
  EXPECT_TRUE(ref);
  Seconds(0.5);
  EXPECT_FALSE(ref);
}

}  // namespace
