// The patrol loop, the hit-stage flags and the animator-state hook.
#include <gtest/gtest.h>

#include "enemies/animator_set_bool.h"
#include "enemies/enemy_health_damage.h"
#include "enemies/enemy_patrol.h"
#include "tests/enemies/enemies_fixture.h"

namespace {

using engine::NavMeshAgent;
using engine::Vec3;
using enemies::EnemyHealthDamage;
using enemies::EnemyPatrol;
using enemies::m_AnimatorSetBool;

// Distance on the floor plane only; a height difference between agent and point does not count.
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The agent and patrol pointers are filled by Start and belong to the world, so a test reads them
// only after calling it.
class EnemyPatrolTest : public testing_enemies::EnemiesTest {
 protected:
  // A patroller at `start` with points at `points`.
  void Start(Vec3 start, std::vector<Vec3> points) {
    Scene("Patrol", [&](runtime::World& w) {
      auto* o = At(w, "Patroller", start);
      agent = Put<NavMeshAgent>(w, o);
      patrol = Put<EnemyPatrol>(w, o);
      for (size_t i = 0; i < points.size(); ++i) {
        patrol->points.emplace_back(&At(w, "P" + std::to_string(i), points[i])->transform());
      }
    });
  }
  NavMeshAgent* agent = nullptr;
  EnemyPatrol* patrol = nullptr;
};

TEST_F(EnemyPatrolTest, WalksItsLoopInOrderWithoutBraking) {
  const std::vector<Vec3> points{{5, 0, 5}, {-5, 0, 8}, {0, 0, 14}};
  Start({0, 0, 3}, points);
  EXPECT_FALSE(agent->autoBraking);
  // destPoint is the index of the point to hand over next, not of the one being walked to: with
  // points[0] under way it is already 1.
  EXPECT_EQ(patrol->destPoint, 1);  // points[0] handed over before the first frame

  // Each switch hands over the next point; record the order in which points arrive.
  std::vector<int> handed;
  // The destination is already points[0] here, and the loop below records only changes, so the
  // first 0 has to be entered by hand.
  Vec3 last = agent->destination();
  handed.push_back(0);
  ASSERT_TRUE(RunUntil(
      [&] {
        if ((agent->destination() - last).sqrMagnitude() > 1e-6f) {
          last = agent->destination();
          for (int i = 0; i < 3; ++i) {
            // A squared 0.01 is a radius of 0.1, while the points lie more than 7 apart, so a new
            // destination matches at most one index.
            if ((points[static_cast<size_t>(i)] - last).sqrMagnitude() < 0.01f) handed.push_back(i);
          }
        }
        // Five entries cover the whole loop and its wrap: 0, 1, 2, then 0 and 1 again.
        return handed.size() >= 5;
      },
      40));
  // The run stops on the frame that hands over points[1] for the second time, so the agent is
  // still close to points[0]; the distance check below relies on that.
  EXPECT_EQ(handed, (std::vector<int>{0, 1, 2, 0, 1}));
  // A switch happens on arrival: the agent was within 0.5 of the point before the next one.
  EXPECT_LT(Flat(agent->transform().position(), points[0]), 3.f);
}

TEST_F(EnemyPatrolTest, WithoutPointsTheObjectStays) {
  Start({2, 0, 5}, {});
  Seconds(2);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_LT(Flat(agent->transform().position(), {2, 0, 5}), 0.05f);
  EXPECT_EQ(patrol->destPoint, 0);
}

TEST_F(EnemyPatrolTest, OnePointIsHandedOverAgainOnceReached) {
  Start({0, 0, 3}, {{3, 0, 6}});
  ASSERT_TRUE(RunUntil([&] { return Flat(agent->transform().position(), {3, 0, 6}) < 0.5f; }, 15));
  // Moving the point now is followed on the next switch: proof that it is handed over again.
  patrol->points[0]->SetPosition({-3, 0, 6});
  ASSERT_TRUE(RunUntil([&] { return Flat(agent->destination(), {-3, 0, 6}) < 0.01f; }, 2));
  // With a single point the index wraps back to 0 after each hand-over, so it cannot show a
  // repeat; only the moved point does.
  EXPECT_EQ(patrol->destPoint, 0);
}

TEST_F(EnemyPatrolTest, WithoutAgentItLogsAndDoesNothing) {
  Scene("Patrol", [&](runtime::World& w) {
    patrol = Put<EnemyPatrol>(w, At(w, "Lonely", {0, 0, 3}));
    // A point is present so that the missing agent alone can be what stops the patrol.
    patrol->points.emplace_back(&At(w, "P", {3, 0, 3})->transform());
  });
  Frames(3);
  // One line after three frames: the message is not repeated per frame.
  EXPECT_EQ(CountLines("EnemyPatrol 'Lonely': no NavMeshAgent"), 1);
  EXPECT_EQ(patrol->destPoint, 0);
}

class EnemyHealthDamageTest : public testing_enemies::EnemiesTest {
 protected:
  void SetUp() override {
    EnemiesTest::SetUp();
    Scene("Hit", [&](runtime::World& w) {
      zombie = At(w, "MaleZombie(Clone)", {0, 0, 5});
      agent = Put<NavMeshAgent>(w, zombie);
      health = Put<EnemyHealthDamage>(w, zombie);
      health->Damage = {1, 1, 1};  // a scene value: replaced before the first frame
    });
    ref = zombie;
  }
  engine::GameObject* zombie = nullptr;
  // Turns false once the object is destroyed, which the raw pointers beside it cannot show; they
  // must not be used after the removal.
  engine::Ref<engine::GameObject> ref;
  NavMeshAgent* agent = nullptr;
  EnemyHealthDamage* health = nullptr;
};

TEST_F(EnemyHealthDamageTest, StartsUnhurtWhateverTheSceneStored) {
  Frames(2);
  // Had the stored third flag survived, the enemy would have gone down within these frames.
  EXPECT_EQ(health->Damage, (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(health->isDead);
}

TEST_F(EnemyHealthDamageTest, OnlyTheThirdFlagPutsTheEnemyDown) {
  Frames(1);
  for (auto flags : {std::vector<int>{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}) {
    health->Damage = flags;
    Frames(5);
    EXPECT_FALSE(health->isDead);
    EXPECT_TRUE(agent->enabledSelf());
  }
  health->Damage = {1, 1, 1};
  Frames(1);
  EXPECT_TRUE(health->isDead);
  EXPECT_FALSE(agent->enabledSelf());
  // Lowering the flag again does not bring it back, and the removal stays scheduled.
  health->Damage[2] = 0;
  Seconds(5.8);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(health->isDead);
  EXPECT_FALSE(agent->enabledSelf());
  // Together the two waits bracket the removal: still there about 5.8 seconds after going down,
  // gone by about 6.2.
  Seconds(0.4);
  EXPECT_FALSE(ref);
}

class AnimatorSetBoolTest : public testing_enemies::EnemiesTest {};

TEST_F(AnimatorSetBoolTest, WritesItsValuesOnEnterUpdateAndExit) {
  struct Case {
    bool enter, update, exit, initial;
  };
  // In the first two cases each step flips the value (false, true, false, true and the reverse),
  // so a missed write shows. The third stays false throughout, which a hook that merely toggled
  // would fail.
  for (Case c : {Case{true, false, true, false}, Case{false, true, false, true}, Case{false, false, false, false}}) {
    engine::Animator* animator = nullptr;
    Scene("Anim", [&](runtime::World& w) {
      auto controller = std::make_shared<engine::AnimatorController>();
      engine::AnimatorControllerParameter stick;
      // The hook below is given a state name but no parameter name, so the parameter must carry
      // the name the hook writes.
      stick.name = "StickToGround";
      stick.type = engine::AnimatorControllerParameterType::Bool;
      stick.defaultBool = c.initial;
      controller->parameters.push_back(stick);
      engine::AnimatorControllerLayer layer;
      layer.name = "Base";
      // Idle is listed first and is where the layer starts, which leaves hit_effect to be entered
      // by Play.
      for (const char* name : {"Idle", "hit_effect"}) {
        engine::AnimatorState state;
        state.name = name;
        layer.states.push_back(state);
      }
      controller->layers.push_back(layer);
      auto* o = At(w, "Zombie", {});
      animator = Put<engine::Animator>(w, o);
      animator->runtimeAnimatorController = controller;
      auto* hook = Put<m_AnimatorSetBool>(w, o);
      hook->stateName = "hit_effect";
      hook->BoolEnterValue = c.enter;
      hook->BoolUpdate = c.update;
      hook->BoolExitValue = c.exit;
    });
    Frames(2);
    EXPECT_EQ(animator->GetBool("StickToGround"), c.initial);  // not in the hooked state yet
    animator->Play("hit_effect");
    // No frame runs between Play and this check, so the enter value has to be written during the
    // call itself; after a frame the update value would have replaced it.
    EXPECT_EQ(animator->GetBool("StickToGround"), c.enter);
    Frames(3);
    EXPECT_EQ(animator->GetBool("StickToGround"), c.update);
    animator->Play("Idle");
    EXPECT_EQ(animator->GetBool("StickToGround"), c.exit);
    Frames(3);
    // Updates must stop once the state is left: in the second case a further update would turn the
    // exit value false back to true.
    EXPECT_EQ(animator->GetBool("StickToGround"), c.exit);
  }
}

}  // namespace
