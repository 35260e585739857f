/*
 * Plays a CameraFocus shot frame by frame and checks when its camera goes live, when the start and
 * end events fire, and when the player's controls come back. Load builds a scene with the rig, a
 * probe for each event and, if wanted, the camera; the tests then call Focus or FocusEnd and step
 * the world at 1/60 s. The exact frame counts are part of what is checked, so a change in timing
 * shows up here.
 */
#include "story/camera_focus.h"

#include <gmock/gmock.h>

#include "engine/animation.h"
#include "story_rig.h"

using engine::BlendMode;
using story::CameraFocus;
using testing_story::ControlsHidden;
using testing_story::Obj;
using testing_story::Pokes;
using testing_story::Put;
using testing_story::Rig;
using testing_story::StoryTest;
using testing_world::Probe;

namespace {

class Focus : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    engine::RegisterCameraRigTypes();
    engine::RegisterAnimationTypes();
  }
  void Load(bool endManually, bool withCamera = true) {
    // The builder is stored in the scene source, so it captures the arguments by value. Without a
    // camera, shot stays null and is assigned that way.
    Scene([=, this](runtime::World& w) {
      rig = testing_story::PutRig(w);
      startProbe = Put<Probe>(w, "StartProbe");
      endProbe = Put<Probe>(w, "EndProbe");
      if (withCamera) {
        shot = Put<engine::VirtualCamera>(w, "Shot");
        Put<engine::Animator>(w, &shot->gameObject());
      }
      focus = Put<CameraFocus>(w, "Focus");
      focus->VirtualCameraFocus = shot;
      focus->EndManually = endManually;
      focus->LookAtPlayer = true;
      focus->BlendModeEnd = BlendMode(BlendMode::Style::Linear, 1.f);
      focus->On_VirtualCameraFocus_Start = Pokes(startProbe);
      focus->On_VirtualCameraFocus_End = Pokes(endProbe);
    });
  }
  // Needs a scene loaded with a camera, since shot is null otherwise.
  bool Live() const { return shot->isActiveAndEnabled(); }
  Rig rig;
  engine::VirtualCamera* shot = nullptr;
  CameraFocus* focus = nullptr;
  Probe* startProbe = nullptr;
  Probe* endProbe = nullptr;
};

TEST_F(Focus, AShotGoesLiveNextFrameHoldsItsTimerAndReleasesAfterTheEndBlend) {
  Load(false);
  EXPECT_FALSE(Live());  // hidden before its first call
  focus->Focus();
  // The animator is registered within the call itself, a frame before the camera goes live.
  EXPECT_EQ(story::CameraManager::Instance()->CameraAnimators.size(), 1u);
  EXPECT_FALSE(Live());
  Frames(1);
  EXPECT_TRUE(Live());
  EXPECT_EQ(shot->priority, 11);
  EXPECT_EQ(shot->lookAt.get(), rig.player);
  EXPECT_FALSE(shot->follow);
  EXPECT_TRUE(ControlsHidden());
  EXPECT_EQ(startProbe->counter, 0);
  Frames(1);
  EXPECT_EQ(startProbe->counter, 1);
  // With the next frame this makes 300, or 5 s, counted from the start event.
  Frames(299);  // just short of the 5 s timer
  EXPECT_EQ(rig.brain->defaultBlend.style, BlendMode::Style::EaseInOut);
  Frames(1);
  EXPECT_EQ(rig.brain->defaultBlend.style, BlendMode::Style::Linear);
  Frames(5);
  EXPECT_TRUE(Live());
  Frames(1);  // 0.1 s after the end blend
  EXPECT_FALSE(Live());
  EXPECT_EQ(shot->priority, 0);
  EXPECT_EQ(endProbe->counter, 0);
  Frames(1);
  EXPECT_EQ(endProbe->counter, 1);
  EXPECT_FALSE(ControlsHidden());
  EXPECT_TRUE(focus->gameObject().activeSelf());  // ending by itself leaves the object on
}

TEST_F(Focus, AManualShotStaysLiveUntilFocusEndWhichHidesItsObject) {
  Load(true);
  focus->Focus();
  // 360 frames, well past the 5 s after which a timed shot would have ended.
  Seconds(6);
  EXPECT_TRUE(Live());
  EXPECT_EQ(endProbe->counter, 0);
  EXPECT_TRUE(ControlsHidden());
  focus->FocusEnd();
  EXPECT_FALSE(Live());
  Frames(1);
  EXPECT_EQ(endProbe->counter, 1);
  EXPECT_FALSE(ControlsHidden());
  EXPECT_FALSE(focus->gameObject().activeSelf());
}

TEST_F(Focus, WithoutACameraEitherCallIsLoggedAndChangesNothing) {
  Load(false, false);
  focus->Focus();
  focus->FocusEnd();
  // Long enough for a delayed start or end event to show itself.
  Seconds(6);
  // One line for each of the two calls.
  EXPECT_EQ(CountLines("CameraFocus 'Focus' has no VirtualCameraFocus"), 2);
  EXPECT_EQ(startProbe->counter + endProbe->counter, 0);
  EXPECT_FALSE(ControlsHidden());
  EXPECT_TRUE(focus->gameObject().activeSelf());
}

}  // namespace
