// Colliders, bodies, queries, events and the capsule mover on a real world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "runtime/physics/static_geometry.h"
#include "tests/runtime/world_fixture.h"

namespace {

using engine::Vec3;
using engine::Physics::kAllLayers;
using QTI = engine::QueryTriggerInteraction;

// Writes down the physics events it receives, and whether each came after the step's FixedUpdate.
class Recorder : public engine::Component {
 public:
  std::vector<std::string> events;
  std::vector<engine::Collision> collisions;
  std::vector<engine::ControllerColliderHit> hits;
  void OnTriggerEnter(engine::Collider& other) override {
    events.push_back("enter " + other.gameObject().name());
    testing_world::Note(*this, "TriggerEnter");
  }
  void OnTriggerExit(engine::Collider& other) override { events.push_back("exit " + other.gameObject().name()); }
  void OnCollisionEnter(const engine::Collision& c) override {
    events.push_back("collide " + c.gameObject->name());
    collisions.push_back(c);
  }
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override { hits.push_back(hit); }
  void FixedUpdate() override { testing_world::Note(*this, "FixedUpdate"); }
};

class PhysicsTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterPhysicsTypes();
    world.StartEmptyScene("physics");
  }

  engine::GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, int layer = 0, bool trigger = false) {
    auto* o = Make(name);
    o->SetLayer(layer);
    o->transform().SetPosition(pos);
    auto* b = o->AddComponent<engine::BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    engine::Physics::SyncTransforms();
    return o;
  }
  engine::Rigidbody* Body(engine::GameObject* o, bool kinematic = false) {
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->isKinematic = kinematic;
    engine::Physics::SyncTransforms();
    return rb;
  }
  // A ramp rising along +z at `degrees`, its top surface passing through the origin's height at z=0.
  engine::GameObject* Ramp(const std::string& name, float degrees) {
    auto* o = Make(name);
    o->transform().SetRotation(engine::Quat::Euler(-degrees, 0, 0));
    o->transform().SetPosition(o->transform().rotation() * Vec3{0, -0.5f, 10});
    o->AddComponent<engine::BoxCollider>()->size = {10, 1, 20};
    engine::Physics::SyncTransforms();
    return o;
  }
  engine::CharacterController* Mover(Vec3 feet) {
    auto* o = Make("Player");
    o->transform().SetPosition(feet);
    auto* cc = o->AddComponent<engine::CharacterController>();
    cc->center = {0, 1, 0};
    return cc;
  }
  // Moves at `velocity` (per second) with a little downward pull, for `frames` frames of 1/60 s.
  static void Walk(engine::CharacterController* cc, Vec3 velocity, int frames) {
    for (int i = 0; i < frames; ++i) cc->Move((velocity + Vec3{0, -2, 0}) * (1.f / 60.f));
  }
};

TEST_F(PhysicsTest, RaycastHonoursMasksAndTriggers) {
  Box("Trigger", {0, 0, 3}, {2, 2, 0.2f}, 0, true);
  Box("Layer8", {0, 0, 4}, {2, 2, 0.2f}, 8);
  Box("Wall", {0, 0, 5}, {2, 2, 0.2f});
  Box("NoRays", {0, 0, 2}, {2, 2, 0.2f}, 2);
  struct Case {
    int mask;
    QTI triggers;
    const char* expected;  // none: no hit
  } cases[] = {
      {engine::Physics::kDefaultRaycastLayers, QTI::UseGlobal, "Trigger"},
      {engine::Physics::kDefaultRaycastLayers, QTI::Collide, "Trigger"},
      {engine::Physics::kDefaultRaycastLayers, QTI::Ignore, "Layer8"},
      {engine::Physics::kDefaultRaycastLayers & ~(1 << 8), QTI::Ignore, "Wall"},
      {kAllLayers, QTI::Ignore, "NoRays"},
      {1 << 9, QTI::Collide, nullptr},
  };
  for (const auto& c : cases) {
    engine::RaycastHit hit;
    bool got = engine::Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, 100, c.mask, c.triggers);
    SCOPED_TRACE(c.expected ? c.expected : "none");
    ASSERT_EQ(got, c.expected != nullptr);
    if (got) EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
  }
  // Turning the global setting off filters triggers for UseGlobal only.
  engine::Physics::SetQueriesHitTriggers(false);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Layer8");
  // The hit record, and the distance limit.
  EXPECT_NEAR(hit.distance, 3.9f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 3.9f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
  EXPECT_EQ(hit.transform, &hit.collider->transform());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.triangleIndex, -1);
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.5f, engine::Physics::kDefaultRaycastLayers, QTI::Ignore));
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 0}));  // no direction

  auto all = engine::Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, QTI::Collide);
  std::vector<std::string> names;
  for (auto& h : all) names.push_back(h.collider->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"NoRays", "Trigger", "Layer8", "Wall"}));
}

// A batch gives what the same rays cast one by one give, in order, and a ray after a hit sees
// what the hit's handler changed, also past the first few dozen rays cast together.
TEST_F(PhysicsTest, RaycastBatchCastsAsSingleRaysInOrder) {
  Box("Trigger", {0, 0, 3}, {40, 2, 0.2f}, 0, true);
  auto* wall = Box("Wall", {0, 0, 5}, {40, 2, 0.2f})->GetComponent<engine::BoxCollider>();
  Box("Back", {0, 0, 8}, {40, 2, 0.2f});
  std::vector<engine::RaycastCommand> rays;
  for (int i = 0; i < 150; ++i) {
    const float x = -15.f + 0.2f * static_cast<float>(i);
    // Every third one too short to reach the wall; one with no direction.
    rays.push_back({{x, 0, 0}, {0, 0, 1}, i % 3 == 2 ? 4.f : 100.f, engine::Physics::kDefaultRaycastLayers});
  }
  rays[7].direction = {};
  auto* scene = engine::Physics::Scene();
  ASSERT_NE(scene, nullptr);
  std::vector<std::pair<size_t, std::string>> batch, single;
  engine::Physics::RaycastBatch(*scene, rays, QTI::Ignore, [&](size_t i, const engine::RaycastHit& hit) {
    batch.emplace_back(i, hit.collider->gameObject().name());
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
  });
  for (size_t i = 0; i < rays.size(); ++i) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(rays[i].origin, rays[i].direction, hit, rays[i].maxDistance, rays[i].layerMask,
                                 QTI::Ignore)) {
      single.emplace_back(i, hit.collider->gameObject().name());
    }
  }
  EXPECT_EQ(batch, single);
  EXPECT_EQ(batch.size(), 99u);  // 100 reach the wall, less the one with no direction

  // The wall switched off by the handler of ray 70's hit: the rays after it reach the back wall.
  std::vector<std::string> names(rays.size());
  engine::Physics::RaycastBatch(*scene, rays, QTI::Ignore, [&](size_t i, const engine::RaycastHit& hit) {
    names[i] = hit.collider->gameObject().name();
    if (i == 70) wall->SetEnabled(false);
  });
  EXPECT_EQ(names[69], "Wall");
  EXPECT_EQ(names[70], "Wall");
  EXPECT_EQ(names[72], "Back");
  EXPECT_EQ(names[149], "");  // too short for the back wall
  EXPECT_EQ(names[147], "Back");
}

TEST_F(PhysicsTest, RaycastReportsMeshTriangleAndBody) {
  auto* o = Make("Floor");
  auto* m = o->AddComponent<engine::MeshCollider>();
  m->vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
  m->triangles = {0, 1, 2, 2, 1, 3};
  engine::Physics::SyncTransforms();
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0.9f, 1, 0.9f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.triangleIndex, 1);
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
  ASSERT_TRUE(engine::Physics::Raycast({0.1f, 1, 0.1f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.triangleIndex, 0);

  // A collider on a child of a body reports the body and its transform.
  auto* crate = Box("Crate", {5, 0, 0}, {1, 1, 1});
  auto* rb = Body(crate, true);
  auto* lid = Make("Lid", &crate->transform());
  lid->transform().SetLocalPosition({0, 1, 0});
  lid->AddComponent<engine::BoxCollider>();
  engine::Physics::SyncTransforms();
  ASSERT_TRUE(engine::Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Lid");
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_EQ(hit.transform, &crate->transform());
}

TEST_F(PhysicsTest, SphereCastAndOverlapSphere) {
  Box("Wall", {0, 0, 5}, {1, 1, 1});
  Box("Far", {0, 0, 20}, {1, 1, 1}, 8);
  Box("Zone", {3, 0, 0}, {1, 1, 1}, 0, true);
  engine::RaycastHit hit;
  // Off-centre: the ray misses, the sphere touches the corner region of the face.
  EXPECT_FALSE(engine::Physics::Raycast({0.8f, 0, 0}, {0, 0, 1}, 10));
  ASSERT_TRUE(engine::Physics::SphereCast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, hit, 10));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
  ASSERT_TRUE(engine::Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 10));
  EXPECT_NEAR(hit.distance, 4.f, 0.02f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-2f);
  EXPECT_FALSE(engine::Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 3.9f));
  EXPECT_FALSE(engine::Physics::SphereCast({0, 0, 6}, 0.5f, {0, 0, 1}, hit, 30, 1 << 0));  // Far is on layer 8

  auto names = [](const std::vector<engine::Collider*>& cs) {
    std::vector<std::string> n;
    for (auto* c : cs) n.push_back(c->gameObject().name());
    std::sort(n.begin(), n.end());
    return n;
  };
  EXPECT_EQ(names(engine::Physics::OverlapSphere({1.5f, 0, 2.5f}, 2.5f)), (std::vector<std::string>{"Wall", "Zone"}));
  EXPECT_EQ(names(engine::Physics::OverlapSphere({1.5f, 0, 2.5f}, 2.5f, kAllLayers, QTI::Ignore)),
            (std::vector<std::string>{"Wall"}));
  EXPECT_TRUE(engine::Physics::OverlapSphere({1.5f, 0, 2.5f}, 1.f).empty());
  EXPECT_TRUE(engine::Physics::OverlapSphere({0, 0, 20}, 1.f, 1 << 0).empty());
  EXPECT_EQ(names(engine::Physics::OverlapSphere({0, 0, 20}, 1.f, 1 << 8)), (std::vector<std::string>{"Far"}));
}

TEST_F(PhysicsTest, TriggerEnterAndLeaveAreDeliveredOnceAfterTheStep) {
  auto* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  Box("Floor", {0, -1.5f, 0}, {10, 1, 10});  // static: never triggers
  auto* visitor = Box("Visitor", {-5, 0, 0}, {0.5f, 0.5f, 0.5f});
  Body(visitor, true);
  auto* visitorLog = visitor->AddComponent<Recorder>();
  auto* rock = Box("Rock", {5, 0, 0}, {0.5f, 0.5f, 0.5f});  // no body: ignored like the floor
  Frames(3);
  EXPECT_TRUE(zoneLog->events.empty());

  visitor->transform().SetPosition({0, 0, 0});
  rock->transform().SetPosition({0.2f, 0, 0});
  Take();
  Frames(10);
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Visitor"}));
  EXPECT_EQ(visitorLog->events, (std::vector<std::string>{"enter Zone"}));
  // Delivered after the components' FixedUpdate of the step that found it.
  auto journal = Take();
  auto firstFixed = std::find(journal.begin(), journal.end(), "Zone.FixedUpdate");
  auto enter = std::find(journal.begin(), journal.end(), "Zone.TriggerEnter");
  ASSERT_NE(enter, journal.end());
  EXPECT_LT(firstFixed - journal.begin(), enter - journal.begin());

  visitor->transform().SetPosition({5, 0, 0});
  Frames(10);
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Visitor", "exit Visitor"}));
  EXPECT_EQ(visitorLog->events, (std::vector<std::string>{"enter Zone", "exit Zone"}));

  // Ignored layer pairs never trigger.
  visitor->SetLayer(9);
  engine::Physics::IgnoreLayerCollision(0, 9);
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(9, 0));
  visitor->transform().SetPosition({0, 0, 0});
  Frames(10);
  EXPECT_EQ(zoneLog->events.size(), 2u);
}

TEST_F(PhysicsTest, CollisionEnterCarriesRelativeSpeed) {
  auto* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto* floorLog = floor->AddComponent<Recorder>();
  auto* ball = Make("Ball");
  ball->transform().SetPosition({0, 5.5f, 0});
  ball->AddComponent<engine::SphereCollider>();
  Body(ball);
  auto* ballLog = ball->AddComponent<Recorder>();
  Seconds(2);
  ASSERT_EQ(ballLog->events, (std::vector<std::string>{"collide Floor"}));
  ASSERT_EQ(floorLog->events, (std::vector<std::string>{"collide Ball"}));
  // Fallen 5 units: about sqrt(2 g h) = 9.9 units per second at impact.
  float speed = ballLog->collisions[0].relativeVelocity.magnitude();
  EXPECT_NEAR(speed, 9.9f, 0.5f);
  EXPECT_GT(ballLog->collisions[0].relativeVelocity.y, 0);  // the floor comes up at the ball
  EXPECT_LT(floorLog->collisions[0].relativeVelocity.y, 0);
  ASSERT_FALSE(ballLog->collisions[0].contacts.empty());
  EXPECT_NEAR(ballLog->collisions[0].contacts[0].normal.y, 1.f, 0.05f);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);

  // Ignored layers pass through each other.
  auto* ghost = Make("Ghost");
  ghost->SetLayer(8);
  ghost->transform().SetPosition({3, 2, 0});
  ghost->AddComponent<engine::SphereCollider>();
  Body(ghost);
  engine::Physics::IgnoreLayerCollision(8, 0);
  Seconds(1);
  EXPECT_LT(ghost->transform().position().y, -1.f);
}

TEST_F(PhysicsTest, MoverSlidesAlongAWallAndReportsHits) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  Box("Wall", {0, 1, 2}, {40, 2, 1});  // its face at z = 1.5
  auto* cc = Mover({0, 0, 0});
  auto* log = cc->gameObject().AddComponent<Recorder>();
  Frames(1);  // the mover's velocity is per frame time
  Walk(cc, {2, 0, 2}, 60);
  Vec3 p = cc->transform().position();
  EXPECT_NEAR(p.z, 1.5f - 0.5f - cc->skinWidth, 0.05f);
  EXPECT_GT(p.x, 1.6f);  // kept sliding along the wall
  EXPECT_NEAR(p.y, cc->skinWidth, 0.05f);
  EXPECT_TRUE(cc->collisionFlags() & engine::CollisionSides);
  EXPECT_TRUE(cc->isGrounded());
  bool wallHit = false;
  for (auto& h : log->hits) {
    if (h.collider->gameObject().name() == "Wall") {
      wallHit = true;
      EXPECT_NEAR(h.normal.z, -1.f, 0.05f);
      EXPECT_EQ(h.controller, cc);
    }
  }
  EXPECT_TRUE(wallHit);
  EXPECT_NEAR(cc->velocity().x, 2.f, 0.1f);

  // In the air: no ground below.
  cc->Move({0, 1, 0});
  cc->Move({0, 0.001f, 0.f});
  EXPECT_FALSE(cc->isGrounded());
}

TEST_F(PhysicsTest, MoverStandsOnAGentleSlopeAndRefusesASteepOne) {
  struct Case {
    float degrees;
    bool climbs;
  } cases[] = {{30, true}, {60, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    world.StartEmptyScene("slope");
    Box("Floor", {0, -0.5f, -10}, {10, 1, 20});
    Ramp("Ramp", c.degrees);
    auto* cc = Mover({0, 0, -2});
    Walk(cc, {0, 0, 2}, 120);
    float y = cc->transform().position().y;
    if (c.climbs) {
      EXPECT_GT(y, 1.f);
      // Standing still on the slope: no sliding down.
      Vec3 before = cc->transform().position();
      Walk(cc, {0, 0, 0}, 60);
      EXPECT_NEAR(Distance(before, cc->transform().position()), 0.f, 0.02f);
      EXPECT_TRUE(cc->isGrounded());
    } else {
      EXPECT_LT(y, 0.35f);
      EXPECT_LT(cc->transform().position().z, 0.f);
    }
  }
}

TEST_F(PhysicsTest, MoverStepsUpLowLedgesOnly) {
  struct Case {
    float ledge;
    bool onTop;
  } cases[] = {{0.25f, true}, {0.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ledge);
    world.StartEmptyScene("step");
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("Ledge", {0, c.ledge / 2, 5}, {10, c.ledge, 6});
    auto* cc = Mover({0, 0, 0});
    Walk(cc, {0, 0, 3}, 90);
    Vec3 p = cc->transform().position();
    if (c.onTop) {
      EXPECT_NEAR(p.y, c.ledge + cc->skinWidth, 0.05f);
      EXPECT_GT(p.z, 3.f);
    } else {
      EXPECT_LT(p.y, 0.15f);
      EXPECT_NEAR(p.z, 2.f - 0.5f - cc->skinWidth, 0.1f);
      EXPECT_TRUE(cc->collisionFlags() & engine::CollisionSides);
    }
  }
}

TEST_F(PhysicsTest, ExplosionPushesAwayWithFalloffAndLift) {
  engine::Physics::SetGravity({0, 0, 0});
  auto body = [&](const std::string& name, Vec3 at) {
    auto* o = Make(name);
    o->transform().SetPosition(at);
    o->AddComponent<engine::SphereCollider>()->radius = 0.1f;
    return Body(o);
  };
  auto* near = body("Near", {2, 0, 0});
  auto* far = body("Far", {0, 0, -6});
  auto* outside = body("Outside", {0, 0, 12});
  for (auto* rb : {near, far, outside}) rb->AddExplosionForce(10, {0, 0, 0}, 10, 0, engine::ForceMode::Impulse);
  // Impulse 10 * (1 - d / 10) on a mass of 1.
  EXPECT_NEAR(near->velocity().x, 8.f, 1e-3f);
  EXPECT_NEAR(near->velocity().y, 0.f, 1e-3f);
  EXPECT_NEAR(far->velocity().z, -4.f, 1e-3f);
  EXPECT_EQ(outside->velocity(), Vec3{});
  // The upward modifier makes the push come from below: a lift, same strength.
  auto* lifted = body("Lifted", {20, 0, 0});
  lifted->AddExplosionForce(10, {18, 0, 0}, 10, 2, engine::ForceMode::Impulse);
  Vec3 v = lifted->velocity();
  EXPECT_NEAR(v.magnitude(), 8.f, 1e-3f);
  EXPECT_NEAR(v.x, v.y, 1e-3f);
  Frames(6);
  EXPECT_GT(near->transform().position().x, 2.5f);
}

// A force added every frame acts for the frame's time: a push of 3 for one second gives 3 units/s
// at any frame rate (it used to count once per call, and so grow with the frame rate).
TEST_F(PhysicsTest, AForceAddedEveryFrameActsAlikeAtEveryFrameRate) {
  engine::Physics::SetGravity({0, 0, 0});
  for (double fps : {30.0, 60.0, 120.0}) {
    auto* o = Make("Pushed");
    o->AddComponent<engine::SphereCollider>()->radius = 0.1f;
    auto* rb = Body(o);
    rb->mass = 5;
    Frames(1, 1.0 / fps);
    const Vec3 start = rb->velocity();
    for (int i = 0; i < fps; ++i) {
      rb->AddForce({3, 0, 0}, engine::ForceMode::Acceleration);
      rb->AddForce({0, 0, 15}, engine::ForceMode::Force);
      Frames(1, 1.0 / fps);
    }
    EXPECT_NEAR(rb->velocity().x - start.x, 3.f, 0.1f) << fps;
    EXPECT_NEAR(rb->velocity().z - start.z, 3.f, 0.1f) << fps;
    o->SetActive(false);
  }
}

TEST_F(PhysicsTest, FreezesAndKinematicBodies) {
  auto* frozen = Make("Frozen");
  frozen->transform().SetPosition({0, 5, 0});
  frozen->AddComponent<engine::BoxCollider>();
  auto* rb = Body(frozen);
  rb->constraints = engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation;
  rb->AddForce({100, 0, 0}, engine::ForceMode::Force);
  rb->AddTorque({0, 50, 0}, engine::ForceMode::Impulse);
  Seconds(0.5);
  EXPECT_NEAR(frozen->transform().position().y, 5.f, 1e-3f);
  EXPECT_GT(frozen->transform().position().x, 0.1f);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.f, 1e-4f);
  EXPECT_NEAR(engine::Angle(frozen->transform().rotation(), engine::Quat::identity()), 0.f, 0.1f);

  // Kinematic: gravity and forces do nothing; it follows its transform, and rays see it there.
  auto* platform = Box("Platform", {0, 0, 10}, {2, 0.2f, 2});
  auto* k = Body(platform, true);
  k->AddForce({0, 1000, 0}, engine::ForceMode::Impulse);
  Seconds(0.5);
  EXPECT_EQ(platform->transform().position(), (Vec3{0, 0, 10}));
  platform->transform().SetPosition({0, 3, 10});
  Frames(2);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 10, 10}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 3.1f, 1e-3f);

  // Sleeping stops a body until woken.
  auto* sleeper = Make("Sleeper");
  sleeper->transform().SetPosition({10, 5, 0});
  sleeper->AddComponent<engine::SphereCollider>();
  auto* s = Body(sleeper);
  s->Sleep();
  EXPECT_TRUE(s->IsSleeping());
  Seconds(0.5);
  EXPECT_NEAR(sleeper->transform().position().y, 5.f, 1e-3f);
  s->WakeUp();
  EXPECT_FALSE(s->IsSleeping());
  Seconds(0.5);
  EXPECT_LT(sleeper->transform().position().y, 4.f);
}

// The world keeps the poses it gave Bullet and skips transforms that did not change; a collider
// moved through its parent must still be found where it is. Contacts are only made where a dynamic
// body takes part, so a body that turns dynamic must start touching what it lands on.
TEST_F(PhysicsTest, CollidersFollowTheirParentsAndBodiesThatTurnDynamicLand) {
  auto* holder = Make("Holder");
  auto* held = Box("Held", {0, 0, 0}, {1, 1, 1});
  held->transform().SetParent(&holder->transform());
  engine::RaycastHit hit;
  holder->transform().SetPosition({0, 0, 20});
  Frames(2);
  ASSERT_TRUE(engine::Physics::Raycast({0, 10, 20}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Held");
  EXPECT_FALSE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  holder->transform().SetLocalScale({1, 4, 1});  // the shape grows with its parent
  Frames(2);
  ASSERT_TRUE(engine::Physics::Raycast({0, 10, 20}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2.f, 1e-3f);

  Box("Floor", {30, -0.5f, 0}, {10, 1, 10});
  Box("Wall", {30, 0.5f, 4.5f}, {10, 1, 1});  // touches the floor: two statics in contact
  auto* crate = Box("Crate", {30, 3, 0}, {1, 1, 1});
  auto* rb = Body(crate, true);
  Seconds(0.5);
  EXPECT_NEAR(crate->transform().position().y, 3.f, 1e-4f);
  rb->isKinematic = false;
  Seconds(2);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

// Rays that ignore the moving bodies' layers skip the tree Bullet keeps them in; a collider of
// the ray's layer that was just moved sits in that tree too and must still be found.
TEST_F(PhysicsTest, RaysPastACrowdOfBodiesFindMovedAndRestingColliders) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  for (int i = 0; i < 20; ++i) Body(Box("Body" + std::to_string(i), {i * 1.5f - 15, 0.5f, 0}, {1, 1, 1}, 9));
  auto* slab = Box("Slab", {0, 5, 10}, {2, 0.2f, 2});
  const int ground = 1 << 0, bodies = 1 << 9;
  engine::RaycastHit hit;
  for (int round = 0; round < 3; ++round) {
    // Just moved (one step later), then left resting for a few steps: found either way.
    slab->transform().SetPosition({round * 5.f, 5, 10});
    for (int frames : {2, 6}) {
      Frames(frames);
      ASSERT_TRUE(engine::Physics::Raycast({round * 5.f, 10, 10}, {0, -1, 0}, hit, 20, ground)) << round;
      EXPECT_EQ(hit.collider->gameObject().name(), "Slab");
      EXPECT_FALSE(engine::Physics::Raycast({round * 5.f + 10, 10, 10}, {0, -1, 0}, hit, 4, ground));
    }
  }
  // Down onto the crowd: its layer hits a body, the ground's layer passes through to the ground.
  ASSERT_TRUE(engine::Physics::Raycast({-15, 10, 0}, {0, -1, 0}, hit, 20, bodies));
  EXPECT_EQ(hit.collider->gameObject().name(), "Body0");
  ASSERT_TRUE(engine::Physics::Raycast({-15, 10, 0}, {0, -1, 0}, hit, 20, ground));
  EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
  EXPECT_FALSE(engine::Physics::Raycast({-15, 10, 0}, {0, -1, 0}, hit, 20, 0));
}

TEST_F(PhysicsTest, LayerNamesAndMasks) {
  EXPECT_EQ(engine::LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(engine::LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(engine::LayerMask::NameToLayer("Nope"), -1);
  engine::LayerMask::SetLayerName(9, "Enemy");
  EXPECT_EQ(engine::LayerMask::GetMask({"Default", "Enemy", "Nope"}), 1 | (1 << 9));
  EXPECT_EQ(CountLines("Nope"), 1);
}

TEST_F(PhysicsTest, StaticGeometryWindsTopsUpAndSkipsMovingBodies) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
  Body(crate);
  auto soup = runtime::physics::CollectStaticGeometry(world);
  ASSERT_EQ(soup.triangles.size(), 36u);
  ASSERT_EQ(soup.layers.size(), 12u);
  int up = 0;
  for (size_t t = 0; t < 12; ++t) {
    auto v = [&](int k) {
      int i = soup.triangles[t * 3 + k];
      return Vec3{soup.vertices[i * 3], soup.vertices[i * 3 + 1], soup.vertices[i * 3 + 2]};
    };
    Vec3 n = engine::Cross(v(1) - v(0), v(2) - v(0)).normalized();
    Vec3 mid = (v(0) + v(1) + v(2)) / 3.f - Vec3{0, -0.5f, 0};
    EXPECT_GT(engine::Dot(n, mid), 0) << "triangle " << t << " faces inwards";
    if (n.y > 0.99f) ++up;
  }
  EXPECT_EQ(up, 2);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, TerrainHeightsWeightsAndGeometry) {
  auto data = std::make_shared<engine::TerrainData>();
  data->size = {10, 2, 10};
  data->resolution = 3;
  data->heights = {0, 0, 0, 0, 1, 0, 0, 0, 0.5f};
  data->layerCount = 2;
  data->weights = {1, 0, 0.25f, 0.75f, 0, 1, 0.5f, 0.5f};  // cells (0,0), (1,0), (0,1), (1,1)
  auto* o = Make("Ground");
  o->transform().SetPosition({-5, 1, -5});
  auto* t = o->AddComponent<engine::TerrainCollider>();
  t->terrainData = data;
  engine::Physics::SyncTransforms();

  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));  // the middle sample
  EXPECT_NEAR(hit.point.y, 3.f, 1e-3f);
  EXPECT_EQ(hit.collider, t);
  ASSERT_TRUE(engine::Physics::Raycast({4.9f, 10, 4.9f}, {0, -1, 0}, hit));  // near the far corner
  EXPECT_NEAR(hit.point.y, 1.96f, 1e-2f);
  ASSERT_TRUE(engine::Physics::Raycast({-4.9f, 10, -4.9f}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.f, 0.1f);
  EXPECT_NEAR(data->SampleHeight(5, 5), 2.f, 1e-4f);

  EXPECT_EQ(t->GetTextureWeights({-4, 0, -4}), (std::vector<float>{1, 0}));
  EXPECT_EQ(t->GetTextureWeights({1, 0, -4}), (std::vector<float>{0.25f, 0.75f}));
  EXPECT_EQ(t->GetTextureWeights({4, 0, 4}), (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(t->GetTextureWeights({40, 0, 40}), (std::vector<float>{0.5f, 0.5f}));  // clamped to the edge
  data->weights.resize(2);  // too few: the first texture
  EXPECT_EQ(t->GetTextureWeights({4, 0, 4}), (std::vector<float>{1, 0}));

  auto soup = runtime::physics::CollectStaticGeometry(world);
  ASSERT_EQ(soup.triangles.size(), 8u * 3);
  for (size_t i = 0; i < 8; ++i) {
    auto v = [&](int k) {
      int idx = soup.triangles[i * 3 + k];
      return Vec3{soup.vertices[idx * 3], soup.vertices[idx * 3 + 1], soup.vertices[idx * 3 + 2]};
    };
    EXPECT_GT(engine::Cross(v(1) - v(0), v(2) - v(0)).y, 0) << "triangle " << i;
  }

  // Bad data: a warning naming the object, and no collider in the world.
  data->heights.resize(4);
  engine::Physics::SyncTransforms();
  EXPECT_FALSE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20));
  EXPECT_EQ(CountLines("TerrainCollider on 'Ground'"), 1);
}

TEST_F(PhysicsTest, DisabledAndDestroyedCollidersLeaveTheWorld) {
  auto* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  auto* visitor = Box("Visitor", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  Body(visitor, true);
  Frames(3);
  ASSERT_EQ(zoneLog->events, (std::vector<std::string>{"enter Visitor"}));
  auto* wall = Box("Wall", {0, 0, 5}, {2, 2, 0.2f});
  auto* collider = wall->GetComponent<engine::BoxCollider>();
  collider->SetEnabled(false);
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 3}, {0, 0, 1}, 10));
  collider->SetEnabled(true);
  EXPECT_TRUE(engine::Physics::Raycast({0, 0, 3}, {0, 0, 1}, 10));
  // Destroyed inside a trigger: no event about it afterwards, and no crash.
  world.Destroy(visitor, 0);
  Frames(3);
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Visitor"}));
  world.Destroy(wall, 0);
  Frames(1);
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 3}, {0, 0, 1}, 10));
}

}  // namespace

// A body's hit zones (colliders on its children) are for rays: a crate dropped onto one falls
// through it to the floor, while a ray still finds the zone.
TEST_F(PhysicsTest, HitZonesOfABodyAreFoundByRaysAndPushNothing) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  auto* walker = Box("Walker", {0, 0.5f, 0}, {0.5f, 1, 0.5f});
  Body(walker, true);
  auto* zone = Make("Zone");  // a child from the start, as a template's hit zones are
  zone->transform().SetParent(&walker->transform());
  zone->transform().SetPosition({3, 2, 0});
  zone->AddComponent<engine::BoxCollider>()->size = {2, 0.2f, 2};
  engine::Physics::SyncTransforms();
  auto* crate = Box("Crate", {3, 4, 0}, {1, 1, 1});
  Body(crate, false);
  Seconds(2);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "the crate came to rest on the hit zone";
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({3.8f, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
}

// Hit zones rest in Bullet and are moved only when their body moves: rays find them where the
// body went, whether frame code or the simulation moved it; a zone made a trigger at run time
// lets rays that ignore triggers through and reports the body that enters it.
TEST_F(PhysicsTest, HitZonesFollowTheirBodyAndMayTurnTrigger) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  struct Case {
    const char* name;
    bool kinematic;
    Vec3 start, end;  // the body's position
  } cases[] = {
      {"moved by frame code", true, {0, 0.5f, 0}, {8, 0.5f, 0}},
      {"fallen", false, {-8, 6, 0}, {-8, 0.5f, 0}},
  };
  std::vector<engine::GameObject*> zones;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* body = Box(std::string("Body ") + c.name, c.start, {0.5f, 1, 0.5f});
    Body(body, c.kinematic);
    auto* zone = Make("Zone");
    zone->transform().SetParent(&body->transform());
    zone->transform().SetLocalPosition({0, 1.5f, 0});
    zone->AddComponent<engine::BoxCollider>()->size = {1, 0.2f, 1};
    Frames(2);
    if (c.kinematic) body->transform().SetPosition(c.end);
    Seconds(2);
    ASSERT_NEAR(body->transform().position().y, c.end.y, 0.05f);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({c.end.x, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
    EXPECT_NEAR(hit.point.y, c.end.y + 1.6f, 0.05f);
    if (c.start.x != c.end.x) {
      ASSERT_TRUE(engine::Physics::Raycast({c.start.x, 10, 0}, {0, -1, 0}, hit));
      EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
    }
    zones.push_back(zone);
  }
  auto* zone = zones.front();
  auto* zoneLog = zone->AddComponent<Recorder>();
  zone->GetComponent<engine::BoxCollider>()->isTrigger = true;
  Frames(2);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({8, 10, 0}, {0, -1, 0}, hit, 100, kAllLayers, QTI::Ignore));
  EXPECT_EQ(hit.collider->gameObject().name(), "Body moved by frame code");
  auto* visitor = Box("Visitor", {8, 6, 0}, {0.3f, 0.3f, 0.3f});
  Body(visitor, true);
  Frames(2);
  visitor->transform().SetPosition({8, 2, 0});
  Frames(2);
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Visitor"}));
}

namespace {

// A body's hit zones as a zombie has them: a sphere and two boxes on the body's layer and a
// capsule on another, on children of the body's object.
struct ZonedBody {
  engine::GameObject* root;
  engine::GameObject *head, *chest, *legs, *arm;
};

// `make(name, parent)` makes an object.
template <class Make>
ZonedBody MakeZones(Make make, const std::string& prefix, Vec3 at, int layer, int armLayer) {
  ZonedBody z{};
  z.root = make(prefix + "Root", nullptr);
  z.root->transform().SetPosition(at);
  z.root->transform().SetRotation(engine::Quat::Euler(0, 33, 0));
  auto zone = [&](const char* name, Vec3 local, int zoneLayer) {
    auto* o = make(prefix + name, &z.root->transform());
    o->transform().SetLocalPosition(local);
    o->SetLayer(zoneLayer);
    return o;
  };
  z.head = zone("Head", {0, 1.6f, 0}, layer);
  z.head->AddComponent<engine::SphereCollider>()->radius = 0.3f;
  z.chest = zone("Chest", {0, 0, 0}, layer);
  auto* chest = z.chest->AddComponent<engine::BoxCollider>();
  chest->center = {0, 1.1f, 0};
  chest->size = {0.5f, 0.65f, 0.6f};
  z.legs = zone("Legs", {0, 0, 0}, layer);
  auto* legs = z.legs->AddComponent<engine::BoxCollider>();
  legs->center = {0, 0.45f, 0};
  legs->size = {0.5f, 0.7f, 0.6f};
  z.arm = zone("Arm", {0.4f, 1.1f, 0.05f}, armLayer);
  auto* arm = z.arm->AddComponent<engine::CapsuleCollider>();
  arm->radius = 0.1f;
  arm->height = 0.65f;
  engine::Physics::SyncTransforms();
  return z;
}

std::string NameOf(const engine::RaycastHit& h) { return h.collider ? h.collider->gameObject().name() : "nothing"; }

}  // namespace

// Zones riding on a body answer rays, casts and overlaps exactly as the same colliders standing
// on their own do (their twins here, at the same poses on other layers), and report the body.
TEST_F(PhysicsTest, HitZonesAnswerQueriesAsCollidersOfTheirOwn) {
  auto maker = [this](const std::string& name, engine::Transform* parent) { return Make(name, parent); };
  const Vec3 at{3.17f, 0.2f, -1.31f};
  ZonedBody zones = MakeZones(maker, "", at, 9, 10);
  auto* body = Body(zones.root, true);
  zones.root->AddComponent<engine::CapsuleCollider>()->radius = 0.01f;  // the body's own shape, thin
  ZonedBody twins = MakeZones(maker, "Twin ", at, 11, 12);
  Frames(2);
  const int zoneMask = (1 << 9) | (1 << 10), twinMask = (1 << 11) | (1 << 12);
  struct Probe {
    Vec3 origin, direction;  // in the body's terms
  } probes[] = {
      {{0, 5, 0.02f}, {0, -1, 0}},       {{-3, 1.1f, 0.01f}, {1, 0, 0.05f}}, {{0.4f, 1.25f, 3}, {0.02f, 0, -1}},
      {{-2, 0.5f, -2}, {1, 0.1f, 1}},    {{0.05f, 1.7f, -4}, {0, 0, 1}},     {{3, 1.2f, 0.1f}, {-1, 0, 0}},
  };
  for (Probe p : probes) {
    SCOPED_TRACE(testing::Message() << "from " << p.origin.x << " " << p.origin.y << " " << p.origin.z);
    p.origin = zones.root->transform().TransformPoint(p.origin);
    p.direction = zones.root->transform().TransformDirection(p.direction);
    engine::RaycastHit zone, twin;
    ASSERT_TRUE(engine::Physics::Raycast(p.origin, p.direction, zone, 20, zoneMask));
    ASSERT_TRUE(engine::Physics::Raycast(p.origin, p.direction, twin, 20, twinMask));
    EXPECT_EQ("Twin " + NameOf(zone), NameOf(twin));
    EXPECT_EQ(zone.point, twin.point);
    EXPECT_EQ(zone.normal, twin.normal);
    EXPECT_EQ(zone.distance, twin.distance);
    EXPECT_EQ(zone.rigidbody, body);
    EXPECT_EQ(zone.transform, &zones.root->transform());
    EXPECT_EQ(twin.rigidbody, nullptr);
    auto all = engine::Physics::RaycastAll(p.origin, p.direction, 20, zoneMask);
    auto allTwins = engine::Physics::RaycastAll(p.origin, p.direction, 20, twinMask);
    ASSERT_EQ(all.size(), allTwins.size());
    for (size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ("Twin " + NameOf(all[i]), NameOf(allTwins[i]));
      EXPECT_EQ(all[i].point, allTwins[i].point);
      EXPECT_EQ(all[i].distance, allTwins[i].distance);
    }
    ASSERT_TRUE(engine::Physics::SphereCast(p.origin, 0.05f, p.direction, zone, 20, zoneMask));
    ASSERT_TRUE(engine::Physics::SphereCast(p.origin, 0.05f, p.direction, twin, 20, twinMask));
    EXPECT_EQ("Twin " + NameOf(zone), NameOf(twin));
    EXPECT_EQ(zone.point, twin.point);
    EXPECT_EQ(zone.distance, twin.distance);
  }
  auto names = [](const std::vector<engine::Collider*>& cs) {
    std::vector<std::string> n;
    for (auto* c : cs) n.push_back(c->gameObject().name());
    std::sort(n.begin(), n.end());
    return n;
  };
  EXPECT_EQ(names(engine::Physics::OverlapSphere(at + Vec3{0, 1.3f, 0}, 0.4f, zoneMask)),
            (std::vector<std::string>{"Arm", "Chest", "Head"}));
  EXPECT_EQ(names(engine::Physics::OverlapSphere(at + Vec3{0, 1.3f, 0}, 0.4f, twinMask)),
            (std::vector<std::string>{"Twin Arm", "Twin Chest", "Twin Head"}));
  EXPECT_EQ(zones.chest->GetComponent<engine::BoxCollider>()->bounds().center,
            twins.chest->GetComponent<engine::BoxCollider>()->bounds().center);
  // A trigger the zones stand in hears of each of them, once (of the twins not: they stand still).
  auto* gate = Box("Gate", at + Vec3{0, 0.9f, 0}, {3, 0.4f, 3}, 9, true);
  auto* gateLog = gate->AddComponent<Recorder>();
  Frames(2);
  std::sort(gateLog->events.begin(), gateLog->events.end());
  EXPECT_EQ(gateLog->events, (std::vector<std::string>{"enter Arm", "enter Chest", "enter Legs", "enter Root"}));
}

// What may happen to a zone at run time: rays see it as they would a collider of its own.
TEST_F(PhysicsTest, HitZonesSwitchedOffResizedMovedOrChangedAreSeenAsChanged) {
  auto maker = [this](const std::string& name, engine::Transform* parent) { return Make(name, parent); };
  const Vec3 at{0, 0, 0};
  using Change = void (*)(ZonedBody&);
  const Change none = [](ZonedBody&) {};
  const Change headOff = [](ZonedBody& z) { z.head->GetComponent<engine::SphereCollider>()->SetEnabled(false); };
  const Change chestGone = [](ZonedBody& z) { engine::Destroy(z.chest->GetComponent<engine::BoxCollider>()); };
  const Change headMoved = [](ZonedBody& z) { z.head->transform().SetLocalPosition({0, 1.6f, 2}); };
  const Change legsWide = [](ZonedBody& z) { z.legs->GetComponent<engine::BoxCollider>()->size = {3, 0.7f, 3}; };
  const Change headTrigger = [](ZonedBody& z) { z.head->GetComponent<engine::SphereCollider>()->isTrigger = true; };
  const Change headLayer = [](ZonedBody& z) { z.head->SetLayer(10); };
  const Vec3 down{0, -1, 0}, along{1, 0, 0}, ahead{0, 0, 1};
  struct Case {
    const char* name;
    Change change;
    Vec3 origin, direction;  // the ray's, in the body's terms
    int layer;
    const char* expected;
  } cases[] = {
      {"as made", none, {0, 5, 0}, down, 9, "Head"},
      {"the arm's layer left out", none, {-2, 1.1f, 0.05f}, along, 10, "Arm"},
      {"the arm on its own layer", none, {2, 1.1f, 0.05f}, -along, 9, "Chest"},
      {"the head switched off", headOff, {0, 5, 0}, down, 9, "Chest"},
      {"the chest destroyed", chestGone, {0, 1.1f, -3}, ahead, 9, "nothing"},
      {"the chest destroyed, the legs still the legs", chestGone, {0, 0.45f, -3}, ahead, 9, "Legs"},
      {"the head moved on the body", headMoved, {0, 5, 0}, down, 9, "Chest"},
      {"the head moved, found where it went", headMoved, {0, 5, 2}, down, 9, "Head"},
      {"the legs widened", legsWide, {1.2f, 5, 0}, down, 9, "Legs"},
      {"the head a trigger", headTrigger, {0, 5, 0}, down, 9, "Chest"},
      {"the head on the arm's layer", headLayer, {0, 5, 0}, down, 9, "Chest"},
      {"the head on the arm's layer, found there", headLayer, {0, 5, 0}, down, 10, "Head"},
  };
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZonedBody zones = MakeZones(maker, "", at, 9, 10);
    Body(zones.root, true);
    Frames(1);
    c.change(zones);
    Frames(1);
    const engine::Transform& t = zones.root->transform();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(t.TransformPoint(c.origin), t.TransformDirection(c.direction), hit, 20,
                                  1 << c.layer, QTI::Ignore)) {
      hit.collider = nullptr;
    }
    EXPECT_EQ(NameOf(hit), c.expected);
    world.Destroy(zones.root, 0);
    Frames(1);
  }
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 20, 1 << 9));
  EXPECT_EQ(NameOf(hit), "Floor");
}
