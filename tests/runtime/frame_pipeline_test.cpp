#include <gmock/gmock.h>

#include "runtime/core/frame_pipeline.h"
#include "world_fixture.h"

using ::testing::ElementsAre;
using namespace testing_world;

namespace {

class Steps : public engine::Component {
 public:
  void Start() override { Note(*this, "Start"); }
  void Update() override { Note(*this, "Update"); }
  void LateUpdate() override { Note(*this, "LateUpdate"); }
  void FixedUpdate() override { Note(*this, "FixedUpdate"); }
  engine::Routine EveryFrame() {
    for (;;) {
      co_await engine::NextFrame();
      Note(*this, "routine");
    }
  }
  static void Describe(engine::TypeBuilder<Steps>&) {}
};

class FramePhases : public WorldTest {};

// One frame with two fixed steps runs the phases in the order kFramePhases writes down, the
// world's own work between the subsystems'.
TEST_F(FramePhases, AFrameRunsEveryPhaseInOrder) {
  engine::TypeRegistry::Get().RegisterComponent<Steps>("Steps");
  auto* s = Make("S")->AddComponent<Steps>();
  Frames(1);
  s->StartCoroutine(s->EveryFrame());
  for (runtime::Phase p : {runtime::Phase::Services, runtime::Phase::PhysicsPoses, runtime::Phase::Animation,
                           runtime::Phase::Cutscenes, runtime::Phase::Navigation, runtime::Phase::Physics, runtime::Phase::PhysicsEvents,
                           runtime::Phase::Audio, runtime::Phase::Render}) {
    world.pipeline().Hook(p, "probe", [p] { Journal().push_back(runtime::PhaseName(p)); });
  }
  Journal().clear();
  world.Step(0.04);  // two fixed steps of 0.02 s
  EXPECT_THAT(Journal(), ElementsAre("services", "physics poses", "animation", "cutscenes", "navigation",  //
                                     "S.FixedUpdate", "physics", "physics events",             //
                                     "S.FixedUpdate", "physics", "physics events",             //
                                     "S.Update", "S.routine", "S.LateUpdate", "audio", "render"));
}

// One subsystem per phase: hooking again under the same name replaces the work, another
// subsystem is refused with a line naming both.
TEST_F(FramePhases, APhaseBelongsToOneSubsystem) {
  int first = 0, again = 0, other = 0;
  EXPECT_TRUE(world.pipeline().Hook(runtime::Phase::Services, "adverts", [&] { ++first; }));
  EXPECT_TRUE(world.pipeline().Hook(runtime::Phase::Services, "adverts", [&] { ++again; }));
  EXPECT_FALSE(world.pipeline().Hook(runtime::Phase::Services, "platform", [&] { ++other; }));
  Frames(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(again, 1);
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(runtime::log::Contains("the services phase belongs to 'adverts'; 'platform' was not hooked"));
}

}  // namespace
