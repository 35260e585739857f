// The first-person player on a flat floor: the look that reaches the view at any frame rate, the
// fall damage arithmetic, and the footstep player's choice of sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/audio.h"
#include "engine/physics.h"
#include "runtime/core/input_state.h"
#include "tests/weapons/weapons_fixture.h"
#include "weapons/brev_input_manager.h"
#include "weapons/camera_head_bob.h"
#include "weapons/first_person_controller.h"
#include "weapons/footstep_sfx_manager.h"
#include "weapons/player_camera.h"

namespace {

using testing_weapons::WeaponsTest;
using weapons::FirstPersonController;

class FirstPersonTest : public WeaponsTest {
 protected:
  // A floor, and the player standing on it with his camera rig.
  void BuildPlayer() {
    Scene("Course", [this](runtime::World& w) {
      engine::GameObject* floor = w.CreateObject("Floor");
      floor->transform().SetPosition({0, -0.5f, 0});
      Put<engine::BoxCollider>(floor)->size = {40, 1, 40};
      engine::GameObject* player = w.CreateObject("Player");
      player->SetTag("Player");
      Put<engine::CharacterController>(player);
      controller = Put<FirstPersonController>(player);
      Put<weapons::CameraHeadBob>(player);
      Put<weapons::BrevInputManager>(player);
      audio = Put<engine::AudioSource>(player);
      footsteps = Put<weapons::FootstepSFXManager>(player);
      engine::GameObject* rig = w.CreateObject("CameraRig", &player->transform());
      Put<weapons::PlayerCamera>(rig);
    });
  }
  float BodyYaw() const { return controller->transform().localEulerAngles().y; }

  FirstPersonController* controller = nullptr;
  engine::AudioSource* audio = nullptr;
  weapons::FootstepSFXManager* footsteps = nullptr;
};

// Every frame adds the same mouse movement; whether a frame runs no physics step (120 frames a
// second), one, or several (30 and 20), the view turns by all of it, once.
TEST_F(FirstPersonTest, TheViewTurnsByTheWholeMouseMovementAtAnyFrameRate) {
  const double frameTimes[] = {1.0 / 120, 1.0 / 60, 1.0 / 30, 1.0 / 20};
  for (double dt : frameTimes) {
    SCOPED_TRACE(1 / dt);
    BuildPlayer();
    Frames(10, dt);
    const float before = BodyYaw();
    runtime::input::SetAxis("Mouse X", 0.5);
    Frames(60, dt);  // 30 degrees in all
    runtime::input::ClearAxis("Mouse X");
    Frames(static_cast<int>(0.5 / dt), dt);  // the last movement reaches a step, the view settles
    EXPECT_NEAR(BodyYaw() - before, 30.f, 1e-3f);
  }
}

TEST_F(FirstPersonTest, FallsLongerThanTheThresholdCostTheRoundedHeightTimesTheMultiplier) {
  struct Case {
    float distance;
    int damage;
  };
  const Case cases[] = {{3.f, 0},   {2.f, 0},      {5.f, 18} /* 17.5: the even neighbour */,
                        {3.5f, 12}, {4.5f, 16},    {4.f, 14},
                        {-1.f, 0},  {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(FirstPersonController::FallDamage(c.distance, 3.f, 3.5f), c.damage) << c.distance;
  }
}

// The floor's surface is unknown here (no surface detector), so the default surface plays.
TEST_F(FirstPersonTest, FootstepsPlayTheSurfacesClipsAndNothingForASurfaceWithout) {
  BuildPlayer();
  auto clip = std::make_shared<engine::AudioClip>();
  clip->length = 0.3f;
  clip->SetAssetName("Step");
  footsteps->surfaces.resize(2);
  footsteps->surfaces[1].footsteps = {clip};
  struct Case {
    int defaultSurface;
    bool plays;
  };
  const Case cases[] = {{0, false} /* no clips */, {1, true}, {7, false} /* no such surface */};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultSurface);
    audio->Stop();
    footsteps->stepsPlayed = 0;
    footsteps->defaultSurface = c.defaultSurface;
    footsteps->PlayFootStepSound(engine::RaycastHit{});
    footsteps->PlayLandingSound(engine::RaycastHit{});  // no landing clip: a step of the surface
    EXPECT_EQ(audio->oneShotsPlaying(), c.plays ? 2 : 0);
    EXPECT_EQ(footsteps->stepsPlayed, c.plays ? 2 : 0);
  }
}

// Walking into a loose crate pushes it along; the floor (touched from above only) is left alone.
TEST_F(FirstPersonTest, WalkingIntoALooseBodyPushesIt) {
  BuildPlayer();
  engine::GameObject* crate = world.CreateObject("Crate");
  crate->transform().SetPosition({0, 0.5f, 2});
  Put<engine::BoxCollider>(crate);
  Put<engine::Rigidbody>(crate)->mass = 1.f;
  Frames(10);
  runtime::input::SetKey(engine::KeyCode::W, true);
  Frames(60);
  runtime::input::SetKey(engine::KeyCode::W, false);
  EXPECT_GT(crate->transform().position().z, 2.5f);
}

TEST_F(FirstPersonTest, TheDeadPlayersControllerStopsWithAShrunkCapsule) {
  BuildPlayer();
  Frames(5);
  FirstPersonController::PlayerDie();
  EXPECT_FALSE(controller->enabledSelf());
  EXPECT_FLOAT_EQ(controller->GetComponent<engine::CharacterController>()->height, 0.1f);
  const engine::Vec3 at = controller->transform().position();
  runtime::input::SetKey(engine::KeyCode::W, true);
  Frames(30);
  EXPECT_EQ(controller->transform().position().z, at.z);
}

}  // namespace
