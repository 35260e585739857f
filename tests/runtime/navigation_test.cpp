// Navigation agents on a mesh built from triangles the test lays out: a floor with a wall across
// it, and a second floor the first cannot reach.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/navigation.h"
#ifdef OUTBREAK_NAV_TEST_PHYSICS
#include "engine/physics.h"
#endif
#include "runtime/navigation/navigation_world.h"
#include "runtime/platform/platform_state.h"
#include "tests/runtime/world_fixture.h"

namespace {

using engine::NavMeshAgent;
using engine::Vec3;
using runtime::physics::TriangleSoup;

// Quads and boxes wound so that upward faces are walkable.
struct SoupBuilder {
  TriangleSoup soup;
  int Vertex(float x, float y, float z) {
    soup.vertices.insert(soup.vertices.end(), {x, y, z});
    return static_cast<int>(soup.vertices.size() / 3) - 1;
  }
  void Tri(int a, int b, int c) {
    soup.triangles.insert(soup.triangles.end(), {a, b, c});
    soup.layers.push_back(0);
  }
  void Floor(float x0, float z0, float x1, float z1, float y = 0) {
    int a = Vertex(x0, y, z0), b = Vertex(x0, y, z1), c = Vertex(x1, y, z1), d = Vertex(x1, y, z0);
    Tri(a, b, c);
    Tri(a, c, d);
  }
  void Box(Vec3 lo, Vec3 hi) {
    Floor(lo.x, lo.z, hi.x, hi.z, hi.y);  // top
    int v[8];
    for (int i = 0; i < 8; ++i) v[i] = Vertex(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const int sides[4][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& s : sides) {
      Tri(v[s[0]], v[s[1]], v[s[2]]);
      Tri(v[s[0]], v[s[2]], v[s[3]]);
    }
  }
};

// Main floor 40 x 40 with a wall across the middle (x -6..6, z -0.5..0.5); an island at x 35..40.
// The walks below keep clear of edges: avoidance slows agents that head straight at one.
TriangleSoup Arena() {
  SoupBuilder b;
  b.Floor(-20, -20, 20, 20);
  b.Box({-6, 0, -0.5f}, {6, 2, 0.5f});
  b.Floor(35, -5, 40, 5);
  return b.soup;
}

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavigationTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    nav().SetGeometrySource([this](runtime::World&) { return geometry; });
  }
  runtime::navigation::NavigationWorld& nav() { return world.Extension<runtime::navigation::NavigationWorld>(); }

  // A scene with one agent per position; agents_ holds them in order.
  void Start(std::vector<Vec3> positions) {
    agents.clear();
    Scene("Nav", [this, positions](runtime::World& w) {
      for (size_t i = 0; i < positions.size(); ++i) {
        auto* o = w.CreateObject("Agent" + std::to_string(i));
        o->transform().SetPosition(positions[i]);
        agents.push_back(o->AddComponent<NavMeshAgent>());
      }
    });
  }
  // Frames until `done` holds or `seconds` have passed; whether it held.
  template <class Done>
  bool RunUntil(Done done, double seconds = 15) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  TriangleSoup geometry = Arena();
  std::vector<NavMeshAgent*> agents;
};

TEST_F(NavigationTest, WalksAroundTheWallAndArrives) {
  Start({{0, 0, -5}});
  NavMeshAgent& a = *agents[0];
  ASSERT_TRUE(a.isOnNavMesh());
  const Vec3 goal{0, 0, 5};
  ASSERT_TRUE(a.SetDestination(goal));
  EXPECT_TRUE(a.pathPending());
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.remainingDistance(), 0.f);
  Frames(1);
  EXPECT_FALSE(a.pathPending());
  ASSERT_TRUE(a.hasPath());
  EXPECT_EQ(a.pathStatus(), engine::NavMeshPathStatus::PathComplete);
  // Around the end of the wall: well over the straight 10 units.
  EXPECT_GT(a.remainingDistance(), 14.f);

  float topSpeed = 0, lastSpeed = 0, worstAccel = 0;
  bool throughWall = false;
  ASSERT_TRUE(RunUntil([&] {
    Vec3 p = a.transform().position();
    throughWall |= std::abs(p.x) < 6 && std::abs(p.z) < 0.5f;
    float s = a.velocity().magnitude();
    topSpeed = std::max(topSpeed, s);
    worstAccel = std::max(worstAccel, (s - lastSpeed) * 60);
    lastSpeed = s;
    return Flat(p, goal) < 0.05f && s == 0.f;
  }));
  EXPECT_FALSE(throughWall);
  EXPECT_LE(topSpeed, a.speed + 0.05f);
  EXPECT_GT(topSpeed, a.speed * 0.9f);
  EXPECT_LE(worstAccel, a.acceleration + 0.5f);
  EXPECT_LT(a.remainingDistance(), 0.05f);
  // The agent's transform turned to face where it walked: along +z at the end.
  EXPECT_GT(engine::Dot(a.transform().forward(), {0, 0, 1}), 0.5f);
}

TEST_F(NavigationTest, QueriesAnswerOnAndOffTheMesh) {
  Start({});
  engine::NavMeshPath path;
  ASSERT_TRUE(engine::NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
  EXPECT_GT(path.corners.size(), 2u);
  EXPECT_GT(path.length(), 14.f);
  ASSERT_TRUE(engine::NavMesh::CalculatePath({0, 0, -5}, {37, 0, 0}, path));
  EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathPartial);
  EXPECT_FALSE(engine::NavMesh::CalculatePath({0, 0, -5}, {60, 0, 0}, path));

  auto hit = engine::NavMesh::SamplePosition({0, 1.5f, -5}, 2);
  ASSERT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.y, 0, 0.01f);
  EXPECT_FALSE(engine::NavMesh::SamplePosition({0, 0, -30}, 2).hit);

  engine::NavMeshHit ray;
  EXPECT_TRUE(engine::NavMesh::Raycast({0, 0, -5}, {0, 0, 5}, ray));
  EXPECT_NEAR(ray.position.z, -1.0f, 0.3f);  // the wall, less the agent radius
  EXPECT_FALSE(engine::NavMesh::Raycast({-8, 0, -5}, {-8, 0, 5}, ray));
}

TEST_F(NavigationTest, StopsWithinStoppingDistanceAtRest) {
  struct Case {
    float stoppingDistance;
    bool autoBraking;
  };
  for (Case c : {Case{0, true}, Case{2, true}, Case{2, false}, Case{0.5f, true}}) {
    SCOPED_TRACE(testing::Message() << "stop " << c.stoppingDistance << " braking " << c.autoBraking);
    Start({{-8, 0, -8}});
    NavMeshAgent& a = *agents[0];
    a.stoppingDistance = c.stoppingDistance;
    a.autoBraking = c.autoBraking;
    const Vec3 goal{8, 0, -8};
    a.SetDestination(goal);
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return a.velocity() == Vec3{} && Flat(a.transform().position(), goal) < 15; }));
    const float left = Flat(a.transform().position(), goal);
    EXPECT_LE(left, c.stoppingDistance + 0.05f);
    // Braking ends at the stopping distance; without it the agent runs on past it while slowing.
    if (c.autoBraking) EXPECT_GE(left, c.stoppingDistance - 0.15f);
    EXPECT_TRUE(a.hasPath());
    EXPECT_LE(a.remainingDistance(), c.stoppingDistance + 0.05f);
  }
}

TEST_F(NavigationTest, BrakingSlowsNearTheEndWithoutItFullSpeed) {
  Start({{-8, 0, -8}, {-8, 0, 8}});
  NavMeshAgent& braking = *agents[0];
  NavMeshAgent& running = *agents[1];
  running.autoBraking = false;
  braking.SetDestination({8, 0, -8});
  running.SetDestination({8, 0, 8});
  float brakingSpeed = -1, runningSpeed = -1;
  RunUntil([&] {
    if (brakingSpeed < 0 && braking.hasPath() && braking.remainingDistance() < 0.3f)
      brakingSpeed = braking.velocity().magnitude();
    if (runningSpeed < 0 && running.hasPath() && running.remainingDistance() < 0.3f)
      runningSpeed = running.velocity().magnitude();
    return brakingSpeed >= 0 && runningSpeed >= 0;
  });
  EXPECT_LT(brakingSpeed, 0.7f * braking.speed);
  EXPECT_GT(runningSpeed, 0.9f * running.speed);
}

TEST_F(NavigationTest, IsStoppedHaltsAndKeepsThePath) {
  Start({{-8, 0, -8}});
  NavMeshAgent& a = *agents[0];
  a.SetDestination({8, 0, -8});
  Seconds(1);
  a.isStopped = true;
  Seconds(1);
  EXPECT_EQ(a.velocity(), Vec3{});
  Vec3 held = a.transform().position();
  Seconds(0.5);
  EXPECT_EQ(a.transform().position(), held);
  EXPECT_TRUE(a.hasPath());
  a.isStopped = false;
  Seconds(0.5);
  EXPECT_GT(a.transform().position().x, held.x + 0.2f);
}

TEST_F(NavigationTest, WarpPlacesOnTheMeshAndClearsThePath) {
  Start({{-8, 0, -8}});
  NavMeshAgent& a = *agents[0];
  a.SetDestination({8, 0, -8});
  Seconds(0.5);
  ASSERT_TRUE(a.hasPath());
  EXPECT_TRUE(a.Warp({5, 1.5f, 5}));
  EXPECT_LT(Flat(a.transform().position(), {5, 0, 5}), 0.01f);
  EXPECT_NEAR(a.transform().position().y, 0, 0.01f);  // on the floor, not a cell above it
  EXPECT_FALSE(a.hasPath());
  EXPECT_FALSE(a.pathPending());
  EXPECT_EQ(a.remainingDistance(), 0.f);
  EXPECT_EQ(a.velocity(), Vec3{});
  Seconds(0.5);
  EXPECT_LT(Flat(a.transform().position(), {5, 0, 5}), 0.01f);  // no path: it stays

  Vec3 before = a.transform().position();
  EXPECT_FALSE(a.Warp({200, 0, 200}));
  EXPECT_EQ(CountLines("not warped"), 1);
  EXPECT_FALSE(a.Warp({NAN, 0, 0}));
  EXPECT_FALSE(a.SetDestination({0, INFINITY, 0}));
  EXPECT_EQ(CountLines("not a finite point"), 2);
  EXPECT_EQ(a.transform().position(), before);
  EXPECT_FALSE(a.hasPath());
}

TEST_F(NavigationTest, MovingTheTransformMovesTheAgentAndKeepsItsPath) {
  Start({{-8, 0, -8}});
  NavMeshAgent& a = *agents[0];
  a.SetDestination({8, 0, -8});
  Seconds(0.5);
  Vec3 p = a.transform().position();
  Vec3 pulled = p + Vec3{0, 0, 0.4f};
  a.transform().SetPosition(pulled);
  Frames(1);
  EXPECT_LT(Flat(a.nextPosition(), pulled), 0.15f);
  EXPECT_TRUE(a.hasPath());
  EXPECT_FALSE(a.pathPending());
}

TEST_F(NavigationTest, UpdatePositionAndRotationOffLeaveTheTransform) {
  Start({{-8, 0, -8}});
  NavMeshAgent& a = *agents[0];
  a.updatePosition = false;
  a.updateRotation = false;
  const Vec3 start = a.transform().position();
  a.SetDestination({8, 0, -8});
  Seconds(1);
  EXPECT_EQ(a.transform().position(), start);
  EXPECT_EQ(a.transform().rotation(), engine::Quat::identity());
  EXPECT_GT(a.nextPosition().x, start.x + 1);
  EXPECT_GT(a.velocity().magnitude(), 1);
}

TEST_F(NavigationTest, DisabledAgentIsFrozen) {
  Start({{-8, 0, -8}});
  NavMeshAgent& a = *agents[0];
  a.SetDestination({8, 0, -8});
  Seconds(0.5);
  a.SetEnabled(false);
  Vec3 held = a.transform().position();
  Seconds(1);
  EXPECT_EQ(a.transform().position(), held);
  EXPECT_EQ(a.velocity(), Vec3{});
  EXPECT_FALSE(a.SetDestination({0, 0, -8}));
  a.SetEnabled(true);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.SetDestination({8, 0, -8}));
  Seconds(1);
  EXPECT_GT(a.transform().position().x, held.x + 1);
}

TEST_F(NavigationTest, RemainingDistanceKeepsItsLastValueWhilePending) {
  Start({{-8, 0, -8}});
  NavMeshAgent& a = *agents[0];
  a.SetDestination({8, 0, -8});
  Seconds(0.5);
  const float before = a.remainingDistance();
  EXPECT_GT(before, 10.f);
  a.SetDestination({-8, 0, 8});
  EXPECT_TRUE(a.pathPending());
  EXPECT_EQ(a.remainingDistance(), before);
  EXPECT_TRUE(a.hasPath());
  // The same destination again asks for nothing new.
  Frames(1);
  EXPECT_FALSE(a.pathPending());
  a.SetDestination({-8, 0, 8});
  EXPECT_FALSE(a.pathPending());
  EXPECT_NEAR(a.remainingDistance(), Flat(a.transform().position(), {-8, 0, 8}), 0.3f);
}

TEST_F(NavigationTest, UnreachableDestinationGivesAPartialPathToTheNearestPoint) {
  Start({{10, 0, 5}});
  NavMeshAgent& a = *agents[0];
  a.SetDestination({37, 0, 0});
  ASSERT_TRUE(RunUntil([&] { return a.hasPath() && a.velocity() == Vec3{} && a.transform().position().x > 15; }));
  EXPECT_EQ(a.pathStatus(), engine::NavMeshPathStatus::PathPartial);
  // At the edge of its own floor closest to the island, less its radius.
  EXPECT_GT(a.transform().position().x, 19.f);
  EXPECT_LT(a.transform().position().x, 20.f);
  // Nowhere near any mesh: no path at all.
  a.SetDestination({60, 0, 60});
  Frames(1);
  EXPECT_FALSE(a.hasPath());
  EXPECT_FALSE(a.pathPending());
  EXPECT_EQ(a.remainingDistance(), 0.f);
}

TEST_F(NavigationTest, MeshIsBuiltPerSceneFromItsGeometry) {
  geometry = {};
  Start({{0, 0, -5}});
  EXPECT_FALSE(agents[0]->isOnNavMesh());
  EXPECT_FALSE(agents[0]->SetDestination({0, 0, 5}));
  EXPECT_EQ(CountLines("not on a navigation mesh"), 1);
  EXPECT_FALSE(engine::NavMesh::SamplePosition({0, 0, -5}, 1).hit);

  geometry = Arena();
  Start({{0, 0, -5}});
  EXPECT_TRUE(agents[0]->isOnNavMesh());
  EXPECT_TRUE(engine::NavMesh::SamplePosition({0, 0, -5}, 1).hit);
}

TEST_F(NavigationTest, AgentsAddedLaterBeyondTheCrowdsRoomAllWalk) {
  Start({{0, 0, -5}});
  std::vector<NavMeshAgent*> late;
  for (int i = 0; i < 300; ++i) {
    auto* o = world.CreateObject("Late");
    o->transform().SetPosition({-18.f + (i % 20) * 1.8f, 0, 2.f + (i / 20) * 1.1f});
    late.push_back(o->AddComponent<NavMeshAgent>());
  }
  agents[0]->SetDestination({0, 0, -15});
  Frames(1);
  for (auto* a : late) ASSERT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(agents[0]->hasPath());  // its path survived the crowd growing
  Seconds(1);
  EXPECT_LT(agents[0]->transform().position().z, -7.f);
}

TEST_F(NavigationTest, AgentsKeepApart) {
  // Two agents sent through each other's place steer around one another.
  Start({{-6, 0, -5}, {6, 0, -5}});
  agents[0]->SetDestination({6, 0, -5});
  agents[1]->SetDestination({-6, 0, -5});
  float closest = 100;
  RunUntil([&] {
    closest = std::min(closest, Flat(agents[0]->transform().position(), agents[1]->transform().position()));
    return agents[0]->velocity() == Vec3{} && agents[1]->velocity() == Vec3{} &&
           agents[0]->transform().position().x > 0;
  });
  EXPECT_GT(closest, 0.7f);
}

TEST_F(NavigationTest, SettingsComeFromTheGameConfigAndShapeTheMesh) {
  runtime::platform::ResetState();
  runtime::platform::SetGameConfigValue("navigation.agentRadius", "1.5");
  runtime::platform::SetGameConfigValue("navigation.maxSlope", "steep");
  auto settings = runtime::navigation::NavSettings::FromConfig();
  runtime::platform::ResetState();
  EXPECT_EQ(settings.agentRadius, 1.5f);
  EXPECT_EQ(settings.maxSlope, 45.f);  // refused, the default kept
  EXPECT_EQ(CountLines("navigation.maxSlope"), 1);
  EXPECT_EQ(settings.agentHeight, 2.f);

  // A wider agent keeps farther from the wall.
  nav().SetSettings(settings);
  Start({});
  engine::NavMeshHit ray;
  ASSERT_TRUE(engine::NavMesh::Raycast({0, 0, -5}, {0, 0, 5}, ray));
  EXPECT_NEAR(ray.position.z, -2.0f, 0.3f);
}

#ifdef OUTBREAK_NAV_TEST_PHYSICS
// The mesh of a real scene comes from its static colliders.
class NavigationFromCollidersTest : public testing_world::WorldTest {};

TEST_F(NavigationFromCollidersTest, AScenesBoxCollidersMakeItsMesh) {
  NavMeshAgent* agent = nullptr;
  Scene("Boxes", [&](runtime::World& w) {
    auto* floor = w.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->size = {20, 1, 20};
    auto* wall = w.CreateObject("Wall");
    wall->transform().SetPosition({0, 1, 0});
    wall->AddComponent<engine::BoxCollider>()->size = {12, 2, 1};
    auto* o = w.CreateObject("Agent");
    o->transform().SetPosition({0, 0, -5});
    agent = o->AddComponent<NavMeshAgent>();
  });
  ASSERT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(agent->nextPosition().y, 0, 0.05f);
  engine::NavMeshPath path;
  ASSERT_TRUE(engine::NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_GT(path.length(), 14.f);  // round the wall
}

TEST_F(NavigationFromCollidersTest, RebuildTakesInGeometrySwitchedOnAfterTheStart) {
  engine::GameObject* wall = nullptr;
  NavMeshAgent* agent = nullptr;
  Scene("Boxes", [&](runtime::World& w) {
    auto* floor = w.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->size = {20, 1, 20};
    wall = w.CreateObject("Wall");
    wall->transform().SetPosition({0, 1, 0});
    wall->AddComponent<engine::BoxCollider>()->size = {12, 2, 1};
    wall->SetActive(false);
    auto* o = w.CreateObject("Agent");
    o->transform().SetPosition({0, 0, -5});
    agent = o->AddComponent<NavMeshAgent>();
  });
  engine::NavMeshPath path;
  ASSERT_TRUE(engine::NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_NEAR(path.length(), 10.f, 0.5f);
  wall->SetActive(true);
  ASSERT_TRUE(engine::NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_NEAR(path.length(), 10.f, 0.5f) << "the mesh is the start's until rebuilt";
  engine::NavMesh::Rebuild();
  ASSERT_TRUE(engine::NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_GT(path.length(), 14.f);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->SetDestination({0, 0, 5}));
}

#endif

}  // namespace
