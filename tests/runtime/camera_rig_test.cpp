// The camera rig: which virtual camera is shown, how the view blends to it, and the curves.
#include <gtest/gtest.h>

#include <memory>

#include "engine/camera_rig.h"
#include "engine/ui.h"
#include "runtime/content/content_library.h"
#include "tests/runtime/world_fixture.h"

namespace {

using engine::BlendMode;
using engine::CameraBrain;
using engine::Vec3;
using engine::VirtualCamera;
using Style = engine::BlendMode::Style;

TEST(BlendCurveTest, EachStyleHasItsShape) {
  auto curve = std::make_shared<engine::BlendCurve>();
  // Evaluation must work whatever the order of the keys. Sorted, they rise from 0 to 0.8 at half
  // time and then to 1, which gives 0.4 at a quarter and 0.9 at three quarters.
  curve->keys = {{1.f, 1.f}, {0.f, 0.f}, {0.5f, 0.8f}};  // unsorted on purpose
  struct Case {
    Style style;
    std::shared_ptr<engine::BlendCurve> curve;
    float at25, at50, at75;
  };
  // EaseInOut is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. EaseIn and EaseOut mirror
  // each other, as do HardIn and HardOut: one at t equals 1 minus the other at 1 - t, so 0.296875
  // at a quarter pairs with 0.703125 at three quarters. Change one of a pair and the other must
  // follow.
  const Case cases[] = {
      {Style::Cut, nullptr, 1.f, 1.f, 1.f},
      {Style::EaseInOut, nullptr, 0.15625f, 0.5f, 0.84375f},
      {Style::EaseIn, nullptr, 0.296875f, 0.625f, 0.890625f},   // full speed out, soft into the new shot
      {Style::EaseOut, nullptr, 0.109375f, 0.375f, 0.703125f},  // soft out of the old shot
      {Style::HardIn, nullptr, 0.082619f, 0.30365f, 0.622856f}, // accelerating
      {Style::HardOut, nullptr, 0.377144f, 0.69635f, 0.917381f},// decelerating
      {Style::Linear, nullptr, 0.25f, 0.5f, 0.75f},
      {Style::Custom, curve, 0.4f, 0.8f, 0.9f},
      {Style::Custom, nullptr, 0.25f, 0.5f, 0.75f},  // no curve: linear
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    BlendMode mode(c.style, 2.f, c.curve);
    EXPECT_NEAR(engine::EvaluateBlend(mode, 0.25f), c.at25, 1e-4f);
    EXPECT_NEAR(engine::EvaluateBlend(mode, 0.5f), c.at50, 1e-4f);
    EXPECT_NEAR(engine::EvaluateBlend(mode, 0.75f), c.at75, 1e-4f);
    EXPECT_NEAR(engine::EvaluateBlend(mode, 1.f), 1.f, 1e-5f);
    EXPECT_NEAR(engine::EvaluateBlend(mode, 7.f), 1.f, 1e-5f);  // clamped
    // Styles that take time must start at the old view; a cut is exempt.
    if (c.style != Style::Cut) {
      EXPECT_NEAR(engine::EvaluateBlend(mode, 0.f), 0.f, 1e-5f);
    }
    // No curve overshoots or turns back.
    float last = engine::EvaluateBlend(mode, 0.f);
    // Walks the curve in hundredths. The 1e-6 slack is for float rounding only, so a real dip or
    // overshoot still fails.
    for (int i = 1; i <= 100; ++i) {
      float v = engine::EvaluateBlend(mode, i / 100.f);
      EXPECT_GE(v, last - 1e-6f);
      EXPECT_LE(v, 1.f + 1e-6f);
      last = v;
    }
  }
}

TEST(BlendCurveTest, TheDefaultIsEaseInOutOverTwoSeconds) {
  BlendMode mode;
  EXPECT_EQ(mode.style, Style::EaseInOut);
  EXPECT_FLOAT_EQ(mode.time, 2.f);
  EXPECT_EQ(mode.customCurve, nullptr);
  EXPECT_FALSE(mode.IsCut());
  EXPECT_TRUE(BlendMode(Style::Cut, 5.f).IsCut());
  // Zero time counts as a cut whatever the style, so callers can ask IsCut() instead of comparing
  // the style.
  EXPECT_TRUE(BlendMode(Style::Linear, 0.f).IsCut());
}

// A camera with its brain and two shots. Shot A is at x 0 with a field of view of 60 and shot B at
// x 10 with 40, so a blend from A to B at weight w shows x = 10w and a field of view of 60 - 20w.
// A has the higher priority and is shown first.
class CameraRigTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterUiTypes();
    engine::RegisterCameraRigTypes();
    world.StartEmptyScene("Rig");
    engine::GameObject* cam = Make("Main Camera");
    camera = cam->AddComponent<engine::Camera>();
    // The brain shares the camera's object: it moves that object's transform and writes the lens
    // to the camera beside it.
    brain = cam->AddComponent<CameraBrain>();
    a = Shot("ShotA", 10, {0, 0, 0}, 60.f);
    b = Shot("ShotB", 5, {10, 0, 0}, 40.f);
  }
  // Makes a shot on an object of its own. Without follow or look-at targets, its view is simply
  // that object's pose.
  VirtualCamera* Shot(const char* name, int priority, Vec3 at, float fov) {
    engine::GameObject* o = Make(name);
    o->transform().SetPosition(at);
    auto* v = o->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->lens.fieldOfView = fov;
    return v;
  }
  float X() const { return brain->transform().position().x; }

  engine::Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
  VirtualCamera* a = nullptr;
  VirtualCamera* b = nullptr;
};

TEST_F(CameraRigTest, TheHighestPriorityActiveCameraIsShown) {
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  EXPECT_FALSE(brain->IsBlending());  // the first camera cuts in
  EXPECT_FLOAT_EQ(X(), 0.f);
  EXPECT_TRUE(a->isLive());

  // Priorities are read again as frames run, so changing the field is enough to trigger a switch.
  b->priority = 20;
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  EXPECT_TRUE(brain->IsBlending());

  b->gameObject().SetActive(false);  // falls back
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);

  b->gameObject().SetActive(true);
  a->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);

  // Equal priorities: the one activated last wins.
  a->priority = 20;
  // Enabling A now makes it the newer of the two at priority 20.
  a->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  // Switching B off and on renews its place as the last activated, with no change of priority.
  b->SetEnabled(false);
  b->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);

  // None active: the camera stays put.
  a->SetEnabled(false);
  b->SetEnabled(false);
  // Three seconds outlast the two-second default blend, so the position taken next is a settled
  // one.
  Seconds(3);
  Vec3 held = brain->transform().position();
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  EXPECT_EQ(brain->transform().position(), held);
}

TEST_F(CameraRigTest, TheDefaultBlendEasesInAndOutOverTwoSeconds) {
  Frames(1);
  b->priority = 20;
  Frames(1);  // the change: the view still shows A
  EXPECT_FLOAT_EQ(X(), 0.f);
  Seconds(0.5);
  ASSERT_NE(brain->ActiveBlend(), nullptr);
  // Half a second of two is a quarter of the way. Progress is the linear share of time; the eased
  // weight is 0.15625, which puts x at about 1.56.
  EXPECT_NEAR(brain->ActiveBlend()->Progress(), 0.25f, 1e-3f);
  EXPECT_NEAR(X(), 10 * 0.15625f, 0.02f);
  Seconds(0.5);
  EXPECT_NEAR(X(), 5.f, 0.02f);
  EXPECT_NEAR(camera->fieldOfView, 50.f, 0.05f);
  // The two checks straddle the end: 1.95 s after the switch it is still blending, and at 2.05 s
  // it is over.
  Seconds(0.95);
  EXPECT_TRUE(brain->IsBlending());
  Seconds(0.1);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(brain->ActiveBlend(), nullptr);
  // Once the blend is over the view is the shot's own, so these are compared as floats without the
  // looser margin used midway.
  EXPECT_FLOAT_EQ(X(), 10.f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40.f);
}

TEST_F(CameraRigTest, ACutTakesOverAtOnceWhateverItsTime) {
  Frames(1);
  // The five seconds must be ignored: a cut lands on B in the same frame the switch is seen.
  brain->defaultBlend = BlendMode(Style::Cut, 5.f);
  b->priority = 20;
  Frames(1);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_FLOAT_EQ(X(), 10.f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40.f);

  // Written back, the next change blends again; the style's time is what it takes.
  brain->defaultBlend = BlendMode(Style::Linear, 1.f);
  // B falls below A's 10, so the view travels back from x 10 and is at 5 after half of the
  // one-second linear blend.
  b->priority = 0;
  Frames(1);
  Seconds(0.5);
  EXPECT_NEAR(X(), 5.f, 0.02f);
}

TEST_F(CameraRigTest, AnInterruptedBlendContinuesFromWhereTheViewIs) {
  Frames(1);
  brain->defaultBlend = BlendMode(Style::Linear, 1.f);
  b->priority = 20;
  Frames(1);
  Seconds(0.5);
  float mid = X();
  EXPECT_NEAR(mid, 5.f, 0.02f);
  b->priority = 0;  // back to A halfway
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  // The new blend starts from the view as it stood, not from B's pose, which would make x jump to
  // 10.
  EXPECT_FLOAT_EQ(X(), mid);  // no jump
  Seconds(0.5);
  // The return takes a full second of its own from x 5, so half of it leaves 2.5. Starting from B
  // would have given 5.
  EXPECT_NEAR(X(), 2.5f, 0.02f);
}

TEST_F(CameraRigTest, CustomBlendsAndCurvesAreChosenPerChange) {
  // The entry names ShotB as its target, so the switch from A cuts although the default blend
  // takes a second.
  brain->customBlends.push_back({"", "ShotB", BlendMode(Style::Cut, 0.f)});
  brain->defaultBlend = BlendMode(Style::Custom, 1.f);  // no curve: linear, with a warning
  Frames(1);
  b->priority = 20;
  Frames(1);
  EXPECT_FALSE(brain->IsBlending());  // the entry for B
  // Going back to A matches no entry, so the default applies: a custom style without a curve,
  // which warns once and runs linearly.
  b->priority = 0;
  Frames(1);
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_EQ(CountLines("has no curve"), 1);
  Seconds(0.5);
  EXPECT_NEAR(X(), 5.f, 0.02f);
}

TEST_F(CameraRigTest, AShotFollowsAndLooksAtItsTargets) {
  engine::GameObject* player = Make("Player");
  player->transform().SetPosition({3, 0, 4});
  engine::GameObject* enemy = Make("Enemy");
  enemy->transform().SetPosition({3, 2, 14});
  a->follow = &player->transform();
  // The offset is added to the player's position: (3, 0, 4) becomes (3, 2, 4). The enemy at (3, 2,
  // 14) is then straight ahead at the same height, so forward is +z.
  a->followOffset = {0, 2, 0};
  a->lookAt = &enemy->transform();
  Frames(1);
  Vec3 p = brain->transform().position();
  EXPECT_NEAR(p.x, 3.f, 1e-4f);
  EXPECT_NEAR(p.y, 2.f, 1e-4f);
  EXPECT_NEAR(p.z, 4.f, 1e-4f);
  Vec3 f = brain->transform().forward();
  EXPECT_NEAR(f.z, 1.f, 1e-4f);
  player->transform().SetPosition({5, 0, 4});
  // One frame is enough to catch up, so following has no lag or smoothing here.
  Frames(1);
  EXPECT_NEAR(X(), 5.f, 1e-4f);
}

// A first-person camera rides on the player's rig: once no shot is live it is back at the eyes,
// with its own lens, and goes on moving with the rig.
TEST_F(CameraRigTest, ACameraOnARigReturnsToItsOwnPoseWhenNoShotIsLive) {
  engine::GameObject* rig = Make("Rig");
  rig->transform().SetPosition({0, 1.7f, -5});
  brain->transform().SetParent(&rig->transform(), false);
  // Puts the camera right at the rig's origin. This local pose, with the 65 set below, is what
  // must come back later.
  brain->transform().SetLocalPosition({0, 0, 0});
  camera->fieldOfView = 65.f;
  // Leaves A as the sole shot, so that switching it off further down leaves none live.
  b->gameObject().SetActive(false);
  a->transform().SetPosition({4, 3, 2});
  Frames(1);
  EXPECT_NEAR(X(), 4.f, 1e-4f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.f);

  a->gameObject().SetActive(false);
  // The rig moves in the same frame that the shot ends. Restoring a saved world position would
  // leave the camera behind; restoring the local pose puts it at the rig's new x of 1.
  rig->transform().SetPosition({1, 1.7f, 0});
  Frames(1);
  EXPECT_EQ(brain->transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_NEAR(brain->transform().position().x, 1.f, 1e-4f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 65.f);
  // Moves the rig again to show that the brain has let go and the parent alone carries the camera.
  rig->transform().SetPosition({2, 1.7f, 0});
  Frames(1);
  EXPECT_NEAR(brain->transform().position().x, 2.f, 1e-4f);
}

}  // namespace

namespace {

// Checks the same rig built from content text, where the curve is named as an asset and the
// targets by object name. The types must be registered before the scene is read.
TEST(CameraRigContent, AScenesRigLoadsWithItsBlendsCurvesAndTargets) {
  runtime::RegisterBuiltinTypes();
  engine::RegisterUiTypes();
  engine::RegisterCameraRigTypes();
  runtime::log::SetEcho(false);
  runtime::World world;
  world.MakeCurrent();
  runtime::content::ContentLibrary lib;
  world.SetSceneSource(&lib);
  lib.AddAssetText("Snap", R"({"type": "BlendCurve", "fields": {"keys": [{"time": 0, "value": 0}, {"time": 0.1, "value": 1}]}})");
  lib.AddSceneText("Rig", R"({"objects": [
    {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "CameraBrain", "fields": {
      "defaultBlend": {"style": "Custom", "time": 1.5, "customCurve": "Snap"},
      "customBlends": [{"from": "", "to": "Focus", "blend": {"style": "HardOut", "time": 0.5}}]}}]},
    {"name": "Player"},
    {"name": "Follow", "components": [{"type": "VirtualCamera", "fields": {
      "priority": 9, "follow": "Player", "lookAt": "Player", "followOffset": [0, 2, -4], "lens": {"fieldOfView": 50}}}]}
  ]})", "Rig.json");
  ASSERT_TRUE(world.LoadSceneNow("Rig")) << (lib.lastProblems().empty() ? "" : lib.lastProblems()[0].ToString());
  auto* brain = engine::GameObject::Find("Main Camera")->GetComponent<CameraBrain>();
  ASSERT_NE(brain, nullptr);
  EXPECT_EQ(brain->defaultBlend.style, Style::Custom);
  EXPECT_FLOAT_EQ(brain->defaultBlend.time, 1.5f);
  ASSERT_NE(brain->defaultBlend.customCurve, nullptr);
  // The second argument is the share of the blend, not seconds. The curve climbs from 0 to 1
  // within the first tenth, so 0.05 lies halfway up and gives 0.5.
  EXPECT_FLOAT_EQ(engine::EvaluateBlend(brain->defaultBlend, 0.05f), 0.5f);
  ASSERT_EQ(brain->customBlends.size(), 1u);
  EXPECT_EQ(brain->customBlends[0].blend.style, Style::HardOut);
  auto* shot = engine::GameObject::Find("Follow")->GetComponent<VirtualCamera>();
  // The name "Player" has to resolve to that very object's transform, so the pointers are
  // compared, not the positions.
  EXPECT_EQ(shot->follow.get(), &engine::GameObject::Find("Player")->transform());
  EXPECT_FLOAT_EQ(shot->lens.fieldOfView, 50.f);
  // One step is enough because the first shot cuts in, so the camera has the shot's 50 at once,
  // not a blended value.
  world.Step(1.0 / 60);
  EXPECT_EQ(brain->ActiveVirtualCamera(), shot);
  EXPECT_FLOAT_EQ(brain->GetComponent<engine::Camera>()->fieldOfView, 50.f);
}

}  // namespace
