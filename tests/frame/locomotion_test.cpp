// Humanoid locomotion on a real physics world: the move clamp, the ground rays, the obstacle
// test, jumping only from the "Grounded" state, and the player's input with its run toggle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <algorithm>

#include "engine/animation.h"
#include "engine/ik.h"
#include "engine/physics.h"
#include "frame/character_locomotion.h"
#include "frame/controller_input_manager.h"
#include "frame/game_manager.h"
#include "tests/frame/frame_fixture.h"

namespace {

using engine::Vec3;
using frame::ControllerInputManager;
using frame::GroundMechanics;
using testing_frame::Put;

constexpr int kCharacterLayer = 9;
constexpr int kWallLayer = 10;

std::shared_ptr<engine::AnimatorController> Controller() {
  auto c = std::make_shared<engine::AnimatorController>();
  auto param = [&](const char* name, engine::AnimatorControllerParameterType type) {
    engine::AnimatorControllerParameter p;
    p.name = name;
    p.type = type;
    c->parameters.push_back(p);
  };
  for (const char* f : {"Forward", "Turn", "JumpHeight", "JumpForward"}) param(f, engine::AnimatorControllerParameterType::Float);
  for (const char* b : {"OnGround", "CanMove"}) param(b, engine::AnimatorControllerParameterType::Bool);
  engine::AnimatorControllerLayer layer;
  layer.name = "Base";
  for (const char* name : {"Grounded", "Crouching"}) {
    engine::AnimatorState state;
    state.name = name;
    layer.states.push_back(state);
  }
  c->layers.push_back(layer);
  return c;
}

class LocomotionTest : public testing_frame::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    engine::RegisterPhysicsTypes();
    engine::RegisterAnimationTypes();
  }
  // Ground on layer 0, a character at the origin facing +z, and optionally a wall ahead of it.
  void Start(bool wall = false, bool player = false) {
    Scene([&](runtime::World& w) {
      auto* ground = testing_frame::Obj(w, "Ground");
      ground->transform().SetPosition({0, -0.5f, 0});
      Put<engine::BoxCollider>(w, ground)->size = {40, 1, 40};
      if (wall) {
        auto* o = testing_frame::Obj(w, "Wall");
        o->SetLayer(kWallLayer);
        o->transform().SetPosition({0, 1, 1.2f});
        Put<engine::BoxCollider>(w, o)->size = {4, 2, 1};
      }
      character = testing_frame::Obj(w, "Hero");
      character->SetLayer(kCharacterLayer);
      auto* capsule = Put<engine::CapsuleCollider>(w, character);
      capsule->center = {0, 0.9f, 0};
      capsule->radius = 0.3f;
      capsule->height = 1.8f;
      body = Put<engine::Rigidbody>(w, character);
      animator = Put<engine::Animator>(w, character);
      animator->runtimeAnimatorController = Controller();
      mech = Put<GroundMechanics>(w, character);
      mech->GroundMask = 1;
      mech->ForwardMask = 1 << kWallLayer;
      mech->ForwarCastHeight = 0.5f;
      mech->ForwarCastDistance = 1.f;
      grounder = Put<engine::GrounderIK>(w, testing_frame::Obj(w, "Grounder", &character->transform()));
      if (player) {
        Put<frame::GameManager>(w, "GameManager")->Player = &character->transform();
        input = Put<ControllerInputManager>(w, character);
      }
    });
  }
  engine::GameObject* character = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Animator* animator = nullptr;
  GroundMechanics* mech = nullptr;
  engine::GrounderIK* grounder = nullptr;
  ControllerInputManager* input = nullptr;
};

TEST_F(LocomotionTest, SetUpTurnsGravityOnAndFreezesRotation) {
  Start();
  EXPECT_TRUE(body->useGravity);
  EXPECT_TRUE(engine::HasConstraint(body->constraints, engine::RigidbodyConstraints::FreezeRotation));
  EXPECT_FLOAT_EQ(mech->m_OrigGroundCheckDistance, 0.2f);
  EXPECT_FLOAT_EQ(mech->m_OrigGroundCheckOffsetDistance, 0.1f);
}

TEST_F(LocomotionTest, ALongMoveActsAsItsDirectionOfLengthOne) {
  Start();
  Frames(1);
  struct Case {
    Vec3 move;
    float forward, turn;
  };
  const float diag = std::sqrt(0.5f);
  for (Case c : {Case{{0, 0, 3}, 1.f, 0.f}, Case{{0, 0, 1}, 1.f, 0.f}, Case{{3, 0, 3}, diag, 0.785398f},
                 Case{{0.5f, 0, 0.5f}, 0.5f, 0.785398f}}) {
    character->transform().SetRotation(engine::Quat::identity());
    mech->Move(c.move, false);
    EXPECT_NEAR(mech->m_ForwardAmount, c.forward, 1e-3f) << c.move.x << "," << c.move.z;
    EXPECT_NEAR(mech->m_TurnAmount, c.turn, 1e-3f);
  }
}

TEST_F(LocomotionTest, GroundRaysSpreadWithTheForwardAmount) {
  Start();
  Frames(1);
  mech->m_ForwardAmount = 0;
  mech->Move(Vec3::zero(), false);
  EXPECT_TRUE(mech->m_IsGrounded);
  EXPECT_NEAR(mech->ForwardPosition.z, 0.2f, 1e-3f);
  EXPECT_NEAR(mech->BackwardPositon.z, -0.2f, 1e-3f);
  EXPECT_NEAR(mech->ForwardPosition.y, 0.f, 1e-3f);
  EXPECT_NEAR(mech->m_GroundNormal.y, 1.f, 1e-3f);
  // The spacing follows the forward amount of the previous step.
  mech->m_ForwardAmount = 1;
  mech->Move(Vec3::zero(), false);
  EXPECT_NEAR(mech->ForwardPosition.z, 0.5f, 1e-3f);
  EXPECT_NEAR(mech->BackwardPositon.z, -0.5f, 1e-3f);
  EXPECT_TRUE(engine::HasConstraint(body->constraints, engine::RigidbodyConstraints::FreezePositionY));
  EXPECT_TRUE(animator->applyRootMotion);
}

TEST_F(LocomotionTest, AWallAheadStopsForwardMotionButNotTurning) {
  Start(/*wall=*/true);
  Frames(1);
  const float yaw0 = character->transform().eulerAngles().y;
  for (int i = 0; i < 10; ++i) {
    mech->Move({1, 0, 1}, false);
    Frames(1);
  }
  EXPECT_FALSE(mech->CanMoveForward);
  EXPECT_FALSE(animator->GetBool("CanMove"));
  EXPECT_FLOAT_EQ(mech->m_ForwardAmount, 0.f);
  EXPECT_NEAR(animator->GetFloat("Forward"), 0.f, 1e-3f);
  EXPECT_NE(character->transform().eulerAngles().y, yaw0);
  EXPECT_GT(animator->GetFloat("Turn"), 0.1f);
}

TEST_F(LocomotionTest, JumpsOnlyFromTheGroundedState) {
  struct Case {
    const char* state;
    bool jumps;
  };
  for (Case c : {Case{"Crouching", false}, Case{"Grounded", true}}) {
    Start();
    Frames(2);
    animator->Play(c.state);
    mech->Move(Vec3::zero(), true);
    EXPECT_EQ(!mech->m_IsGrounded, c.jumps) << c.state;
    EXPECT_EQ(body->velocity().y > 10.f, c.jumps) << c.state;
    EXPECT_EQ(mech->m_GroundCheckDistance, c.jumps ? 0.f : 0.2f) << c.state;
    EXPECT_EQ(engine::HasConstraint(body->constraints, engine::RigidbodyConstraints::FreezePositionY), !c.jumps);
    // The request is not kept: the next step without it stays on the ground.
    if (!c.jumps) {
      mech->Move(Vec3::zero(), false);
      EXPECT_TRUE(mech->m_IsGrounded);
    }
  }
}

TEST_F(LocomotionTest, ACharacterInTheAirFallsAndLandsAgain) {
  Start();
  character->transform().SetPosition({0, 3, 0});
  mech->Move(Vec3::zero(), false);
  EXPECT_FALSE(mech->m_IsGrounded);
  EXPECT_FALSE(engine::HasConstraint(body->constraints, engine::RigidbodyConstraints::FreezePositionY));
  for (int i = 0; i < 180 && !mech->m_IsGrounded; ++i) {
    mech->Move(Vec3::zero(), false);
    Frames(1);
  }
  EXPECT_TRUE(mech->m_IsGrounded);
  EXPECT_LT(grounder->weight, 1.f);  // eased towards 0.5 while airborne, back up on the ground
  EXPECT_NEAR(character->transform().position().y, 0.f, 0.15f);
}

// A jump steered every frame at 30, 60 and 120 frames a second: twice gravity while airborne
// gives the apex 12^2 / (2 * 2 * 9.81) = 3.67, and the forward push of 5 over the 1.22 s of flight
// carries it 0.5 * 5 * 1.22^2 = 3.7 ahead, whatever the frame rate. The 50 Hz step integrates
// the 3.67 to 3.55, plain gravity alike. Jumps start at a few frames' offsets from the physics
// steps: at 120 frames a second some jump frames are followed by a frame with no step at all.
TEST_F(LocomotionTest, AJumpRisesAndCarriesAsFarAtEveryFrameRate) {
  for (double fps : {30.0, 60.0, 120.0}) {
    for (int warmUp : {2, 3, 4}) {
      Start();
      Frames(warmUp, 1.0 / fps);
      float apex = 0.f;
      bool jump = true;
      for (int i = 0; i < fps * 3 && (jump || !mech->m_IsGrounded); ++i) {
        mech->Move({0, 0, 1}, std::exchange(jump, false));
        Frames(1, 1.0 / fps);
        apex = std::max(apex, character->transform().position().y);
      }
      EXPECT_TRUE(mech->m_IsGrounded) << fps << " fps";
      EXPECT_NEAR(apex, 3.55f, 0.1f) << fps << " fps, after " << warmUp << " frames";
      EXPECT_NEAR(character->transform().position().z, 3.7f, 0.1f) << fps << " fps, after " << warmUp << " frames";
    }
  }
}

TEST_F(LocomotionTest, WithoutItsPartsTheLocomotionDoesNotRun) {
  Scene([&](runtime::World& w) { mech = Put<GroundMechanics>(w, "Bare"); });
  mech->Move({0, 0, 1}, false);
  mech->Move({0, 0, 1}, false);
  EXPECT_FLOAT_EQ(mech->m_ForwardAmount, 0.f);
  EXPECT_EQ(CountLines("GroundMechanics 'Bare': needs a Rigidbody"), 1);
}

TEST_F(LocomotionTest, PlayerInputWalksAtHalfSpeedUntilRunIsToggled) {
  Start(false, /*player=*/true);
  runtime::input::SetAxis("Vertical", 1);
  Frames(2);
  EXPECT_EQ(input->m_Character.get(), mech);
  EXPECT_NEAR(input->m_Move.z, 0.5f, 1e-4f);
  for (float expected : {1.f, 0.5f}) {
    runtime::input::SetButton("Run", true);
    Frames(1);
    runtime::input::SetButton("Run", false);
    Frames(1);
    EXPECT_NEAR(input->m_Move.z, expected, 1e-4f);
  }
  // Without control the player is still moved, with nothing: its ground check goes on.
  input->CanControl = false;
  character->transform().SetPosition({0, 3, 0});
  Frames(1);
  EXPECT_FALSE(mech->m_IsGrounded);
  EXPECT_FLOAT_EQ(mech->m_ForwardAmount, 0.f);
}

}  // namespace
