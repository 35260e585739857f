// Bodies and character movers are drawn between their last two physics steps, so that motion at
// 50 steps a second looks steady at 60 frames a second, while the game reads the real transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics.h"
#include "runtime/render/drawn_poses.h"
#include "tests/runtime/world_fixture.h"

namespace {

using engine::Vec3;

// Moves its character mover forward at a steady speed in each fixed step, as a controller does.
class Walker : public engine::Component {
 public:
  float speed = 3.f;
  void FixedUpdate() override {
    gameObject().GetComponent<engine::CharacterController>()->Move(Vec3{speed * 0.02f, 0, 0});
  }
};

class DrawnPosesTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterPhysicsTypes();
    world.StartEmptyScene("motion");
  }

  // Per frame at 60 fps: how far the drawn and the real pose of `object` (or of `watched`, hung
  // under it) moved along `axis`.
  struct Advances {
    std::vector<float> drawn, real;
  };
  Advances Watch(engine::Transform& watched, int frames, Vec3 axis) {
    Advances a;
    auto along = [&](Vec3 p) { return p.x * axis.x + p.y * axis.y + p.z * axis.z; };
    float lastDrawn = along(runtime::render::DrawnPoses(world).Of(watched).position);
    float lastReal = along(watched.position());
    for (int i = 0; i < frames; ++i) {
      world.Step(1.0 / 60.0);
      const float drawn = along(runtime::render::DrawnPoses(world).Of(watched).position);
      const float real = along(watched.position());
      a.drawn.push_back(drawn - lastDrawn);
      a.real.push_back(real - lastReal);
      lastDrawn = drawn;
      lastReal = real;
    }
    return a;
  }
};

TEST_F(DrawnPosesTest, ABodyAtConstantSpeedIsDrawnAdvancingEvenlyEveryFrame) {
  auto* crate = Make("Crate");
  crate->AddComponent<engine::BoxCollider>();
  auto* body = crate->AddComponent<engine::Rigidbody>();
  body->useGravity = false;
  body->SetVelocity({0, 0, 6});
  auto* eye = Make("Eye", &crate->transform());  // what hangs under it moves with it
  eye->transform().SetLocalPosition({0, 1, 0});
  world.Step(1.0 / 60.0);

  const Advances a = Watch(eye->transform(), 60, {0, 0, 1});
  // The steps alone stand still on every sixth frame: the stutter.
  EXPECT_EQ(std::count(a.real.begin(), a.real.end(), 0.f), 10);
  for (size_t i = 1; i < a.drawn.size(); ++i) EXPECT_NEAR(a.drawn[i], 6.f / 60.f, 0.005f) << "frame " << i;
  // The drawn pose trails the real one by less than a step; the game still sees the real one.
  const float drawnZ = runtime::render::DrawnPoses(world).Of(crate->transform()).position.z;
  EXPECT_LT(crate->transform().position().z - drawnZ, 6.f * 0.02f + 1e-4f);
  EXPECT_GE(crate->transform().position().z - drawnZ, 0.f);
  EXPECT_NEAR(body->velocity().z, 6.f, 1e-3f);
}

TEST_F(DrawnPosesTest, AFallingBodyAndAWalkingCharacterAreDrawnSmoothly) {
  auto* stone = Make("Stone");
  stone->transform().SetPosition({0, 100, 0});
  stone->AddComponent<engine::SphereCollider>();
  stone->AddComponent<engine::Rigidbody>();
  auto* walker = Make("Walker");
  walker->transform().SetPosition({0, 1, 20});
  walker->AddComponent<engine::CharacterController>();
  walker->AddComponent<Walker>();
  world.Step(1.0 / 60.0);

  // Falling: each frame's advance grows by nearly the same amount (gravity over one frame).
  const Advances fall = Watch(stone->transform(), 30, {0, -1, 0});
  for (size_t i = 2; i < fall.drawn.size(); ++i)
    EXPECT_NEAR(fall.drawn[i] - fall.drawn[i - 1], 9.81f / 3600.f, 0.003f) << "frame " << i;
  const Advances walk = Watch(walker->transform(), 30, {1, 0, 0});
  for (size_t i = 1; i < walk.drawn.size(); ++i) EXPECT_NEAR(walk.drawn[i], 3.f / 60.f, 0.005f) << "frame " << i;
}

TEST_F(DrawnPosesTest, APoseSetOutsideTheStepsIsDrawnWhereItIs) {
  auto* crate = Make("Crate");
  crate->AddComponent<engine::BoxCollider>();
  auto* body = crate->AddComponent<engine::Rigidbody>();
  body->useGravity = false;
  body->SetVelocity({0, 0, 6});
  for (int i = 0; i < 7; ++i) world.Step(1.0 / 60.0);
  // A teleport between frames is not drawn as a glide from the old place.
  crate->transform().SetPosition({50, 0, 0});
  EXPECT_EQ(runtime::render::DrawnPoses(world).Of(crate->transform()).position, (Vec3{50, 0, 0}));
  world.Step(1.0 / 60.0);
  const Vec3 drawn = runtime::render::DrawnPoses(world).Of(crate->transform()).position;
  EXPECT_NEAR(drawn.x, 50.f, 1e-4f);
  EXPECT_GE(drawn.z, 0.f);
  // Paused (time scale 0): the picture holds still.
  world.time().timeScale = 0;
  const Vec3 held = runtime::render::DrawnPoses(world).Of(crate->transform()).position;
  world.Step(1.0 / 60.0);
  EXPECT_EQ(runtime::render::DrawnPoses(world).Of(crate->transform()).position, held);
}

}  // namespace
