// The zombie controller: waiting for the scene root, the eased speed, the zero move within the
// stopping distance, the patrol after the chase, and pulling the agent back onto the body.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/ai_controller.h"
#include "enemies/enemy_health_damage.h"
#include "frame/game_manager.h"
#include "tests/enemies/enemies_fixture.h"

namespace {

using engine::NavMeshAgent;
using engine::Vec3;
using enemies::AIController;
using testing_enemies::WalkingBody;

class AIControllerTest : public testing_enemies::EnemiesTest {
 protected:
  struct Options {
    Vec3 zombie{0, 0, 5};
    Vec3 player{0, 0, 15};
    bool withRoot = true;
    std::vector<Vec3> wayPoints = {};
    float groundSpeed = 3.f;
  };
  void Start(const Options& o) {
    Scene("GP", [&](runtime::World& w) {
      auto* player = At(w, "Player", o.player);
      playerT = &player->transform();
      if (o.withRoot) Put<frame::GameManager>(w, At(w, "GameManager", {}))->Player = playerT;
      zombieObj = At(w, "MaleZombie(Clone)", o.zombie);
      body = Put<WalkingBody>(w, zombieObj);
      body->groundSpeed = o.groundSpeed;
      ai = Put<AIController>(w, zombieObj);
      // The agent sits deeper in the hierarchy; set-up lifts it to a direct child.
      auto* mesh = At(w, "Mesh", o.zombie, &zombieObj->transform());
      agent = Put<NavMeshAgent>(w, At(w, "Agent", o.zombie, &mesh->transform()));
      if (!o.wayPoints.empty()) {
        ai->UseWayPoints = true;
        auto* container = At(w, "WayPoints", {});
        ai->WayPointsContainer = container;
        for (size_t i = 0; i < o.wayPoints.size(); ++i)
          At(w, "W" + std::to_string(i), o.wayPoints[i], &container->transform());
      }
    });
  }
  int TargetWayPoint() const {
    for (size_t i = 0; i < ai->wayPoints.size(); ++i)
      if (ai->target.get() == ai->wayPoints[i].get()) return static_cast<int>(i);
    return -1;
  }

  engine::Transform* playerT = nullptr;
  engine::GameObject* zombieObj = nullptr;
  WalkingBody* body = nullptr;
  AIController* ai = nullptr;
  NavMeshAgent* agent = nullptr;
};

TEST_F(AIControllerTest, SetUpFindsTheAgentAndTheBodyAndTargetsThePlayer) {
  Start({});
  EXPECT_EQ(ai->agent.get(), agent);
  EXPECT_EQ(ai->character.get(), static_cast<engine::Component*>(body));
  EXPECT_EQ(agent->transform().parent(), &zombieObj->transform());
  EXPECT_FALSE(agent->updateRotation);
  EXPECT_TRUE(agent->updatePosition);
  EXPECT_EQ(ai->target.get(), playerT);
  EXPECT_TRUE(agent->enabledSelf());
}

TEST_F(AIControllerTest, WithoutTheSceneRootItWaitsWithoutMoving) {
  Start({.withRoot = false});
  Frames(30);
  EXPECT_FALSE(agent->enabledSelf());
  EXPECT_TRUE(body->moves.empty());
  EXPECT_FALSE(ai->target);
  // The root appearing later ends the wait on the next frame.
  Put<frame::GameManager>(world, Make("GameManager"))->Player = playerT;
  Frames(2);
  EXPECT_TRUE(agent->enabledSelf());
  EXPECT_EQ(ai->target.get(), playerT);
  EXPECT_FALSE(body->moves.empty());
}

TEST_F(AIControllerTest, SpeedEasesByOneUnitPerSecond) {
  // Standing still (no ground speed) the zombie stays far from the player.
  Start({.player = {0, 0, 18}, .groundSpeed = 0});
  Seconds(0.5);
  EXPECT_NEAR(ai->speed, 0.5f, 0.02f);
  Seconds(0.5);
  EXPECT_NEAR(ai->speed, 1.f, 1e-4f);
  EXPECT_NEAR(agent->speed, ai->speed, 1e-6f);
  Seconds(1);
  EXPECT_NEAR(ai->speed, 1.f, 1e-4f);  // no higher than MovementSpeed
  // Within StoppingDistance + 1 it falls towards 0.5 at the same rate.
  playerT->SetPosition({0, 0, 7.5f});
  Seconds(0.25);
  EXPECT_NEAR(ai->speed, 0.75f, 0.02f);
  Seconds(0.5);
  EXPECT_NEAR(ai->speed, 0.5f, 1e-4f);
}

TEST_F(AIControllerTest, ChasesAroundTheWallAndPassesAZeroMoveWithinStoppingDistance) {
  // The player is behind the wall: the way round is longer than the straight line.
  Start({.zombie = {0, 0, 5}, .player = {0, 0, -5}});
  ASSERT_TRUE(RunUntil([&] { return ai->ReachDistination() && !agent->pathPending() && agent->hasPath(); }, 40));
  const Vec3 p = zombieObj->transform().position();
  EXPECT_LT(p.z, 0.f);  // it went round to the player's side
  Frames(1);
  ASSERT_FALSE(body->moves.empty());
  EXPECT_EQ(body->moves.back(), Vec3::zero());
  EXPECT_LE(agent->remainingDistance(), ai->StoppingDistance);
  // While it was walking it passed the agent's wish, never longer than 1 at this speed.
  float longest = 0;
  for (Vec3 m : body->moves) longest = std::max(longest, m.magnitude());
  EXPECT_GT(longest, 0.4f);
  EXPECT_LE(longest, 1.05f);
}

TEST_F(AIControllerTest, AfterTheChaseWayPointsArePatrolledFromTheSecond) {
  struct Case {
    std::vector<Vec3> points;
    std::vector<int> order;
  };
  const std::vector<Case> cases{
      {{{-8, 0, 10}, {8, 0, 10}, {0, 0, 16}}, {1, 2, 0, 1}},
      // One waypoint: every change picks it again, so the target never changes from it.
      {{{6, 0, 12}}, {0}},
  };
  for (const Case& c : cases) {
    // The player stands next to the zombie: reached at once, then the patrol begins.
    Start({.zombie = {0, 0, 5}, .player = {0, 0, 6}, .wayPoints = c.points});
    EXPECT_EQ(ai->currentPoint, 0);
    std::vector<int> order;
    const engine::Transform* last = ai->target.get();
    ASSERT_TRUE(RunUntil(
        [&] {
          if (ai->target.get() != last) {
            last = ai->target.get();
            order.push_back(TargetWayPoint());
          }
          return order.size() >= c.order.size();
        },
        90));
    EXPECT_EQ(order, c.order);
    if (c.points.size() == 1) {
      Seconds(10);
      EXPECT_EQ(TargetWayPoint(), 0);
      EXPECT_EQ(ai->currentPoint, 0);
      EXPECT_LT(engine::Distance(zombieObj->transform().position(), c.points[0]), ai->StoppingDistance + 0.5f);
    }
  }
}

TEST_F(AIControllerTest, TheAgentIsSetBackOrWarpedOntoTheBody) {
  struct Case {
    float push;
    bool warped;
  };
  for (Case c : {Case{0.4f, false}, Case{0.6f, true}}) {
    Start({.player = {0, 0, 18}, .groundSpeed = 0});
    ASSERT_TRUE(RunUntil([&] { return agent->hasPath() && !agent->pathPending(); }, 2));
    const Vec3 bodyAt = zombieObj->transform().position();
    agent->transform().SetPosition(bodyAt + Vec3{c.push, 0, 0});
    ai->FixedUpdate();
    const Vec3 a = agent->transform().position();
    EXPECT_LT(std::hypot(a.x - bodyAt.x, a.z - bodyAt.z), 0.05f) << c.push;
    // A warp is a teleport: the agent's path is dropped and asked for again.
    EXPECT_EQ(agent->hasPath(), !c.warped) << c.push;
  }
}

TEST_F(AIControllerTest, AStoppedOrDisabledAgentEndsTheSteering) {
  Start({});
  Frames(5);
  ai->StopAgent();
  EXPECT_TRUE(agent->isStopped);
  agent->SetEnabled(false);
  const size_t moves = body->moves.size();
  Frames(10);
  EXPECT_EQ(body->moves.size(), moves);
  // No target: nothing more than the stopping distance is handed over.
  agent->SetEnabled(true);
  ai->SetTarget(nullptr);
  ai->StoppingDistance = 3.5f;
  Frames(3);
  EXPECT_EQ(body->moves.size(), moves);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, 3.5f);
}

TEST_F(AIControllerTest, TheThirdHitFlagEndsTheSteeringOfAZombieWhoseAgentIsOnAChild) {
  Start({});
  auto* health = static_cast<enemies::EnemyHealthDamage*>(
      world.AddComponent(*zombieObj, std::make_shared<enemies::EnemyHealthDamage>(),
                         engine::HooksOf<enemies::EnemyHealthDamage>()));
  engine::Ref<engine::GameObject> zombie = zombieObj;
  Frames(5);
  health->Damage[2] = 1;
  Frames(1);
  EXPECT_FALSE(agent->enabledSelf());
  const size_t moves = body->moves.size();
  Seconds(5.9);
  EXPECT_EQ(body->moves.size(), moves);
  ASSERT_TRUE(zombie);
  Seconds(0.2);
  EXPECT_FALSE(zombie);
}

}  // namespace
