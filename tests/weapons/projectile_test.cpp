// Projectiles in a real physics world: how far they fly per step, what their impact does to what
// it hits, how long they live, and where their explosions go off.
#include "weapons/projectile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"
#include "weapons/firearms.h"
#include "weapons/level_cache.h"
#include "weapons/shell.h"
#include "weapons/weapons_types.h"
#include "shot_fixture.h"

namespace {

using engine::Vec3;
using testing_shots::Put;
using weapons::EProjectileSubType;
using weapons::Projectile;

// A damage receiver that writes down what it was given.
class Receiver : public engine::Component, public weapons::IDamageHandler {
 public:
  bool npc = false;
  std::vector<weapons::DamageInfo> taken;
  weapons::EArmorType ArmorType() const override { return weapons::EArmorType::None; }
  void SetArmorType(weapons::EArmorType) override {}
  bool isAlive() const override { return true; }
  bool isPlayer() const override { return false; }
  bool isNPC() const override { return npc; }
  int SurfaceIndex() const override { return 0; }
  weapons::DamageInfo lastDamage() const override { return taken.empty() ? weapons::DamageInfo{} : taken.back(); }
  void TakeDamage(const weapons::DamageInfo& info) override { taken.push_back(info); }
};

// An explosion that only notes where and how it was set off.
class FakeExplosion : public engine::Component, public weapons::IExplosion {
 public:
  int count = 0;
  int mask = 0;
  Vec3 at;
  void SetHitMask(int m) override { mask = m; }
  void StartExplode() override { Note(); }
  void StartExplode(weapons::CharacterRef) override { Note(); }
  void StartExplode(weapons::CharacterRef, float) override { Note(); }
  void StartExplode(float) override { Note(); }
  void Note() {
    ++count;
    at = transform().position();
  }
};

struct SpawnCall {
  std::string hitObject;
  std::string hitName;
  bool showHitTexture;
};
std::vector<SpawnCall>& Spawns() {
  static std::vector<SpawnCall> calls;
  return calls;
}
void RecordSpawn(const engine::TemplateRef& hitObject, const engine::RaycastHit& hit, bool show) {
  Spawns().push_back({hitObject.name, hit.collider ? hit.collider->gameObject().name() : "", show});
}

class Projectiles : public testing_shots::ShotTest {
 protected:
  void SetUp() override {
    ShotTest::SetUp();
    weapons::RegisterTypes();
    engine::RegisterAudioTypes();
    engine::TypeRegistry::Get().RegisterComponent<FakeExplosion>("FakeExplosion");
    Spawns().clear();
    Projectile::SetHitEffectSpawner(&RecordSpawn);
    muzzle_ = Make("Muzzle");
  }
  void TearDown() override { Projectile::SetHitEffectSpawner(nullptr); }

  // A projectile template of the given kind, with a collider where an arrow needs one.
  void Template(const std::string& name, EProjectileSubType kind, bool collider = true, bool explodes = false,
                bool body = false) {
    templates.templates[name] = [=](runtime::World& w, engine::GameObject& o) {
      auto* p = Put<Projectile>(w, o);
      p->subType = kind;
      p->decalObject = {"Decal"};
      if (collider) Put<engine::SphereCollider>(w, o)->radius = 0.05f;
      if (explodes) Put<FakeExplosion>(w, o);
      if (body) Put<engine::Rigidbody>(w, o)->isKinematic = true;
    };
  }
  Projectile* Fire(const std::string& name, Vec3 from = {}, Vec3 euler = {}, float addDamage = 0, float addSpeed = 0) {
    muzzle_->transform().SetPosition(from);
    muzzle_->transform().SetEulerAngles(euler);
    weapons::ProjectileLaunch launch{{name}, &muzzle_->transform(), 1, {}, addDamage, addSpeed};
    return Projectile::SpawnFromWeapon(launch);
  }

  engine::GameObject* muzzle_ = nullptr;
};

TEST_F(Projectiles, ABulletCoversSpeedTimesTheStepAndHitsAWallTenUnitsAwayInTheSeventhStep) {
  Template("Bullet", EProjectileSubType::Bullet);
  Wall("Wall", 10);
  Projectile* bullet = Fire("Bullet");
  engine::Ref<engine::GameObject> object(&bullet->gameObject());
  for (int step = 1; step <= 6; ++step) {
    Steps(1);
    ASSERT_TRUE(object) << step;
    EXPECT_NEAR(bullet->transform().position().z, 1.5f * step, 1e-4f) << step;
    EXPECT_FALSE(bullet->hasHit());
  }
  Steps(1);
  EXPECT_TRUE(Gone(object));
  ASSERT_EQ(Spawns().size(), 1u);
  EXPECT_EQ(Spawns()[0].hitName, "Wall");
  EXPECT_EQ(Spawns()[0].hitObject, "Decal");
}

TEST_F(Projectiles, ABulletThatHitsNothingIsRemovedAfterItsLifetime) {
  Template("Bullet", EProjectileSubType::Bullet);
  engine::Ref<engine::GameObject> object(&Fire("Bullet")->gameObject());
  Steps(98);  // 1.96 s
  EXPECT_TRUE(object);
  Steps(5);
  EXPECT_TRUE(Gone(object));
  EXPECT_TRUE(Spawns().empty());
}

// A trigger volume is not a wall: the ray looks past it, so the wall behind it still stops the
// bullet (a closest hit on the trigger used to hide the wall and let the bullet through).
TEST_F(Projectiles, ATriggerInFrontOfAWallNeitherStopsTheBulletNorLetsItThrough) {
  Template("Bullet", EProjectileSubType::Bullet);
  // Both within the stretch of the fifth step (6 to 7.5).
  Box("Trigger", {0, 0, 6.6f}, {10, 10, 0.6f}, true);
  Wall("Wall", 7.2f);
  Projectile* bullet = Fire("Bullet");
  Steps(10);
  ASSERT_EQ(Spawns().size(), 1u);
  EXPECT_EQ(Spawns()[0].hitName, "Wall");
  (void)bullet;
}

TEST_F(Projectiles, AnImpactDamagesTheReceiverAndShowsADecalOnlyOnThingsThatAreNotCharacters) {
  struct Case {
    EProjectileSubType kind;
    bool receiver, npc;
    bool decal;
  } cases[] = {
      {EProjectileSubType::Bullet, false, false, true},  // a wall
      {EProjectileSubType::Bullet, true, true, false},   // a zombie's damage point
      {EProjectileSubType::Bullet, true, false, true},   // a crate with health
      {EProjectileSubType::Arrow, false, false, false},  // only bullets mark plain walls
      {EProjectileSubType::Arrow, true, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    Spawns().clear();
    std::string name = "P" + std::to_string(n++);
    Template(name, c.kind);
    auto* target = Box("Target" + name, {0, 0, 3.5f + 20.f * n}, {10, 10, 1});
    Receiver* receiver = nullptr;
    if (c.receiver) {
      receiver = target->AddComponent<Receiver>();
      receiver->npc = c.npc;
    }
    Projectile* p = Fire(name, {0, 0, 20.f * n}, {}, 5.f);
    engine::Ref<Projectile> shot(p);
    Steps(3);
    // The target's face is exactly two steps away: the end of a stretch still counts.
    ASSERT_EQ(Spawns().size(), 1u) << name;
    EXPECT_EQ(Spawns()[0].showHitTexture, c.decal) << name;
    if (receiver) {
      ASSERT_EQ(receiver->taken.size(), 1u) << name;
      EXPECT_FLOAT_EQ(receiver->taken[0].damage, 70.f);
      EXPECT_EQ(receiver->taken[0].type, weapons::EDamageType::Impact);
    }
    if (c.kind == EProjectileSubType::Arrow) {
      // It sticks: a child of what it hit, its collider back on, at the hit point.
      ASSERT_TRUE(shot) << name;
      EXPECT_EQ(shot->transform().parent(), &target->transform());
      EXPECT_TRUE(shot->GetComponent<engine::Collider>()->enabledSelf());
      EXPECT_NEAR(shot->transform().position().z, 3.f + 20.f * n, 1e-3f);
    }
  }
}

TEST_F(Projectiles, AnArrowWithoutAColliderIsDestroyedAtItsImpactWithAWarning) {
  Template("Arrow", EProjectileSubType::Arrow, false);
  Wall("Wall", 2);
  engine::Ref<engine::GameObject> arrow(&Fire("Arrow")->gameObject());
  Steps(3);
  EXPECT_TRUE(Gone(arrow));
  EXPECT_EQ(CountLines("Collider is not found! Projectile(Arrow) has been destroyed! Warning in Arrow(Clone)"), 1);
}

// The push is damage² / 50 over the mass, for masses above 1; kinematic bodies are not pushed.
TEST_F(Projectiles, AHitPushesLooseBodiesAlongTheFlight) {
  engine::Physics::SetGravity({0, 0, 0});
  struct Case {
    float mass, damage;
    bool kinematic;
    float impulse;
  } cases[] = {{1, 65, false, 84.5f}, {0.5f, 65, false, 84.5f}, {2, 65, false, 42.25f}, {4, 20, false, 2.f},
               {1, 65, true, 0.f}};
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    std::string name = "P" + std::to_string(n);
    Template(name, EProjectileSubType::Bullet);
    auto* crate = Box("Crate" + name, {100.f * n, 0, 2.5f}, {1, 1, 1});
    auto* body = crate->AddComponent<engine::Rigidbody>();
    body->mass = c.mass;
    body->isKinematic = c.kinematic;
    engine::Physics::SyncTransforms();
    Fire(name, {100.f * n, 0, 0}, {}, c.damage - 65.f);
    Steps(2);
    EXPECT_NEAR(body->velocity().z * c.mass, c.impulse, 1e-2f) << c.mass << " " << c.damage;
    EXPECT_NEAR(body->velocity().x, 0.f, 1e-4f);
  }
}

TEST_F(Projectiles, SpawningTakesTheWeaponsMaskOwnerAndAdditionsAndAMissingTemplateFiresNothing) {
  Template("Bullet", EProjectileSubType::Bullet);
  Projectile* p = Fire("Bullet", {1, 2, 3}, {0, 90, 0}, 10, 25);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->damage, 75.f);
  EXPECT_FLOAT_EQ(p->speed, 100.f);
  EXPECT_TRUE(p->movement);
  EXPECT_EQ(p->transform().position(), (Vec3{1, 2, 3}));
  EXPECT_NEAR(p->transform().forward().x, 1.f, 1e-5f);
  EXPECT_EQ(p->gameObject().name(), "Bullet(Clone)");
  weapons::ProjectileLaunch noTemplate;
  noTemplate.projectileOuter = &muzzle_->transform();
  EXPECT_EQ(Projectile::SpawnFromWeapon(noTemplate), nullptr);
  weapons::ProjectileLaunch noMuzzle;
  noMuzzle.projectileObject = {"Bullet"};
  EXPECT_EQ(Projectile::SpawnFromWeapon(noMuzzle), nullptr);
  EXPECT_EQ(CountLines("ERROR: Projectile Object is not setup!"), 1);
  EXPECT_EQ(CountLines("ERROR: Projectile Outer is not setup! Projectile: Bullet"), 1);
}

// The lifetime adds up the frames' times from the firing frame's on (each counted after the
// check), so it is met in whole frames whatever the physics step; 0 ends it at once.
TEST_F(Projectiles, ALifetimeRunsOutInTheFrameItsFrameTimesReachIt) {
  Template("Bullet", EProjectileSubType::Bullet);
  struct Case {
    float lifetime;
    double frame;
    int goneAfter;  // frames after the firing
  };
  for (const Case c : {Case{0.f, 1.0 / 60, 1}, Case{0.06f, 1.0 / 60, 4}, Case{0.06f, 1.0 / 30, 2}, Case{0.1f, 0.05, 2}}) {
    Frames(1, c.frame);  // the firing frame's time is the one before it
    Projectile* bullet = Fire("Bullet", {0, 100, 0}, {-90, 0, 0});  // up, into nothing
    bullet->lifetime = c.lifetime;
    engine::Ref<engine::GameObject> object(&bullet->gameObject());
    int frames = 0;
    while (object && frames < 100) {
      Frames(1, c.frame);
      ++frames;
    }
    EXPECT_EQ(frames, c.goneAfter) << c.lifetime << " s at frames of " << c.frame << " s";
  }
}

TEST_F(Projectiles, ARocketCarryingAnExplosionGoesOffOneUnitBeforeTheHitPoint) {
  Template("Rocket", EProjectileSubType::Rocket, true, true);
  Wall("Wall", 4);
  Projectile* rocket = Fire("Rocket");
  EXPECT_EQ(CountLines("AudioSource is not found! Warning in Rocket(Clone)"), 1);
  auto* explosion = rocket->GetComponent<FakeExplosion>();
  Steps(6);
  ASSERT_NE(explosion, nullptr);
  ASSERT_EQ(explosion->count, 1);
  EXPECT_NEAR(explosion->at.z, 3.f, 1e-3f);
  EXPECT_EQ(explosion->mask, 1);
  EXPECT_TRUE(Spawns().empty());  // the blast is the effect
  // Its lifetime still runs out and removes it, without a second blast.
  engine::Ref<engine::GameObject> object(&rocket->gameObject());
  Steps(85);
  ASSERT_TRUE(object);
  EXPECT_EQ(explosion->count, 1);
  Steps(15);
  EXPECT_TRUE(Gone(object));
}

// A grenade's fuse ends where the grenade lies; it is not moved one unit back along whatever
// way it happens to face (which could put the blast on the far side of a wall).
TEST_F(Projectiles, AThrownExplosiveExplodesWhereItIs) {
  Template("Grenade", EProjectileSubType::Throw, true, true, true);
  Box("Floor", {0, -0.5f, 0}, {50, 1, 50});
  Projectile* grenade = Fire("Grenade", {0, 1, 0}, {0, 0, 0});
  grenade->lifetime = 1.f;
  auto* explosion = grenade->GetComponent<FakeExplosion>();
  ASSERT_NE(explosion, nullptr);
  EXPECT_FALSE(grenade->GetComponent<engine::Rigidbody>()->isKinematic);
  Vec3 before;
  for (int i = 0; i < 60 && explosion->count == 0; ++i) {
    before = grenade->transform().position();
    Steps(1);
  }
  ASSERT_EQ(explosion->count, 1);
  EXPECT_LT(Distance(explosion->at, before), 0.5f);
  EXPECT_GT(explosion->at.z, before.z - 0.5f);
}

TEST_F(Projectiles, ARocketsJitterIsUndoneAtTheEndOfEachStepWhenAskedTo) {
  Template("Rocket", EProjectileSubType::Rocket);
  Projectile* rocket = Fire("Rocket");
  rocket->noise = {8, 8, 0};
  rocket->resetAngles = weapons::EResetModes::UpdateEnd;
  for (int i = 1; i <= 5; ++i) {
    Vec3 from = rocket->transform().position();
    Steps(1);
    Vec3 moved = rocket->transform().position() - from;
    EXPECT_NEAR(moved.magnitude(), 1.5f, 1e-3f);
    EXPECT_LT(engine::Angle(moved, Vec3::forward()), 3.f);  // turned by at most noise / 4 on two axes
    EXPECT_LT(engine::Angle(rocket->transform().forward(), Vec3::forward()), 1e-2f);
  }
}

}  // namespace

TEST_F(Projectiles, AGunsShotFliesToTheWallLeavesItsHitEffectAndEjectsTheProjectilesShellUnderTheLevelCache) {
  Template("Bullet", EProjectileSubType::Bullet);
  templates.templates["Bullet"] = [inner = templates.templates["Bullet"]](runtime::World& w, engine::GameObject& o) {
    inner(w, o);
    o.GetComponent<Projectile>()->shellObject = {"Case"};
  };
  templates.templates["Case"] = [](runtime::World& w, engine::GameObject& o) {
    Put<weapons::Shell>(w, o);
    Put<engine::Rigidbody>(w, o);
  };
  Wall("Wall", 10);
  auto* gunObject = Make("Gun");
  auto* shellOuter = Make("ShellOuter", &gunObject->transform());
  auto made = std::make_shared<weapons::Firearms>();
  made->projectileOuter.Reset(&muzzle_->transform());
  made->shellOuter.Reset(&shellOuter->transform());
  made->projectiles[0].projectileObject = {"Bullet"};
  auto* gun = static_cast<weapons::Firearms*>(world.AddComponent(*gunObject, made, engine::HooksOf<weapons::Firearms>()));
  ASSERT_EQ(gun->ShellTemplate().name, "Case");

  gun->FinalStageShooting();
  ASSERT_NE(weapons::LevelCache::cache(), nullptr);
  EXPECT_EQ(weapons::LevelCache::cache()->childCount(), 1);
  auto* shell = weapons::LevelCache::cache()->GetChild(0);
  EXPECT_NE(shell->GetComponent<weapons::Shell>(), nullptr);
  Steps(7);
  ASSERT_EQ(Spawns().size(), 1u);
  EXPECT_EQ(Spawns()[0].hitName, "Wall");
  EXPECT_EQ(Spawns()[0].hitObject, "Decal");
}
