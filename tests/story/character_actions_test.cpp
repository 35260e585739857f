/*
 * Checks how starting an action moves a character's animation, hand pose, position and events
 * together, and how a look-at weight follows a camera. Actions builds one character whose
 * ActionTrigger points at a HumanoidBehavior for the animator, a StateIK for the hands, a marker
 * for alignment and two probes that count start and end events. SetAction runs that chain and
 * StopAction undoes part or the whole of it. LookAt is separate and works its handler mainly by
 * moving the camera and advancing frames.
 */
#include "story/action_trigger.h"

#include <gmock/gmock.h>

#include "engine/animation.h"
#include "engine/ik.h"
#include "engine/ui.h"
#include "frame/game_manager.h"
#include "story/humanoid_behavior.h"
#include "story/look_at_ik_handler.h"
#include "story/state_ik.h"
#include "story_fixture.h"

using story::ActionTrigger;
using story::HumanoidBehavior;
using story::LookAtIKHandler;
using story::StateIK;
using testing_story::Obj;
using testing_story::Pokes;
using testing_story::Put;
using testing_story::StoryTest;
using testing_world::Probe;

namespace {

std::shared_ptr<engine::AnimatorController> ActingController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->parameters.push_back({"Action", engine::AnimatorControllerParameterType::Bool});
  engine::AnimatorControllerLayer layer;
  layer.name = "Base";
  for (const char* s : {"Idle", "Wave", "Point"}) layer.states.push_back({s, nullptr, 1.f, ""});
  c->layers.push_back(layer);
  return c;
}

class Actions : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    engine::RegisterAnimationTypes();
  }
  // A character with an animator, a hand pose and two actions; "Wave" is held on a marker.
  void Load(bool withDefault = true) {
    Scene([this, withDefault](runtime::World& w) {
      Put<frame::GameManager>(w, "GameManager");
      engine::GameObject* man = Obj(w, "Man");
      // The behaviour comes before the animator, so nothing is cached when the first action runs.
      human = Put<HumanoidBehavior>(w, man);
      human->CharacterName = "Sam";
      Put<engine::Animator>(w, man)->runtimeAnimatorController = ActingController();
      body = Put<engine::FullBodyBipedIK>(w, man);
      poser = Put<engine::HandPoser>(w, Obj(w, "Poser", &man->transform()));
      pose = Put<StateIK>(w, man);
      pose->Body = body;
      pose->RightHand = &Obj(w, "Grip")->transform();
      pose->RightHandPoser = poser;
      pose->RightHandPoseTransfrom = &Obj(w, "GripPose")->transform();
      start = Put<Probe>(w, "Start");
      end = Put<Probe>(w, "End");
      marker = &Obj(w, "Marker")->transform();
      // Away from the origin where the character stands, so reaching the marker can be told from
      // not having moved.
      marker->SetPosition({4, 0, 2});
      marker->SetEulerAngles({0, 90, 0});
      idle = Put<ActionTrigger>(w, "IdleAction");
      idle->ActionToPerform = "Idle";
      idle->Behavior = human;
      wave = Put<ActionTrigger>(w, "WaveAction");
      wave->ActionToPerform = "Wave";
      wave->Behavior = human;
      wave->TeleportPosition = marker;
      wave->Ik = pose;
      wave->OnActionStart = Pokes(start);
      wave->OnActionEnd = Pokes(end);
      // Without a default the character starts with no action, so a test's first SetAction can be
      // the call that has to find the animator.
      if (withDefault) human->DefaultAction = idle;
    });
  }
  engine::Animator* animator() const { return human->GetComponent<engine::Animator>(); }
  HumanoidBehavior* human = nullptr;
  engine::FullBodyBipedIK* body = nullptr;
  engine::HandPoser* poser = nullptr;
  StateIK* pose = nullptr;
  Probe* start = nullptr;
  Probe* end = nullptr;
  engine::Transform* marker = nullptr;
  ActionTrigger* idle = nullptr;
  ActionTrigger* wave = nullptr;
};

TEST_F(Actions, TheCharacterStartsInItsDefaultActionAndANewActionEndsTheOldOnesPoseFirst) {
  Load();
  EXPECT_EQ(human->ActionPerforming, "Idle");
  EXPECT_EQ(human->CurrentTrigger.get(), idle);
  EXPECT_TRUE(animator()->GetBool("Action"));

  wave->SetAction();
  EXPECT_EQ(human->CurrentTrigger.get(), wave);
  // The change is a cross-fade, so the new state is read as the next one; the current state has
  // not switched yet.
  EXPECT_EQ(animator()->GetNextAnimatorStateInfo(0).name, "Wave");
  EXPECT_EQ(body->rightHandEffector.target.get(), pose->RightHand.get());
  EXPECT_EQ(body->rightHandEffector.positionWeight, 1.f);
  EXPECT_EQ(body->rightHandEffector.rotationWeight, 0.f);  // rotation is not part of this pose
  EXPECT_TRUE(poser->enabledSelf());
  EXPECT_EQ(poser->poseRoot.get(), pose->RightHandPoseTransfrom.get());
  EXPECT_EQ(start->counter, 1);

  // Starting the current action again ends it first: pose off, end event, then on again.
  wave->SetAction();
  EXPECT_EQ(end->counter, 1);
  EXPECT_EQ(start->counter, 2);
  EXPECT_EQ(body->rightHandEffector.positionWeight, 1.f);

  // Ending by events only keeps the action state; a full stop clears "Action".
  wave->StopAction(true);
  EXPECT_EQ(end->counter, 2);
  EXPECT_TRUE(animator()->GetBool("Action"));
  EXPECT_EQ(body->rightHandEffector.positionWeight, 0.f);
  EXPECT_EQ(body->rightHandEffector.target.get(), pose->RightHand.get());  // left in place
  EXPECT_FALSE(poser->enabledSelf());
  EXPECT_FALSE(poser->poseRoot);
  wave->StopAction(false);
  EXPECT_FALSE(animator()->GetBool("Action"));
}

TEST_F(Actions, AnActionBeforeTheCharactersInitFindsTheAnimatorItself) {
  Load(false);
  human->m_Animator = nullptr;  // as before the character's first frame
  wave->SetAction();
  EXPECT_EQ(human->m_Animator.get(), animator());
  EXPECT_EQ(animator()->GetNextAnimatorStateInfo(0).name, "Wave");
  EXPECT_TRUE(animator()->GetBool("Action"));
}

TEST_F(Actions, AlignmentHoldsTheCharacterOnItsMarkerForHalfASecondThenLetsGo) {
  Load();
  auto& ticks = frame::GameManager::Instance()->m_TickUpdate;
  // The baseline takes in ticks that other components registered, so the checks below measure the
  // alignment's own entry.
  const size_t before = ticks.size();
  idle->SetAction();  // no marker: no registration
  EXPECT_EQ(ticks.size(), before);
  EXPECT_FALSE(idle->PositionSet);

  wave->SetAction();
  EXPECT_EQ(ticks.size(), before + 1);
  Frames(1);
  EXPECT_EQ(human->transform().position(), marker->position());
  human->transform().SetPosition({0, 0, 0});  // something pushes it: held again next frame
  // One frame has already passed, so this makes 29 frames of 1/60 s, about 0.483 s and still
  // inside the hold. The push to the origin has been undone, and PositionSet stays false until the
  // 30th frame.
  Frames(28);
  EXPECT_EQ(human->transform().position(), marker->position());
  EXPECT_FALSE(wave->PositionSet);
  Frames(1);  // 30 frames of 1/60 s: 0.5 s
  EXPECT_TRUE(wave->PositionSet);
  EXPECT_EQ(ticks.size(), before);
  human->transform().SetPosition({0, 0, 0});
  // The tick entry is gone by now, so a position set from outside stays as it is.
  Frames(2);
  EXPECT_EQ(human->transform().position(), engine::Vec3(0, 0, 0));
}

TEST_F(Actions, HidingOrRemovingAnAligningActionTakesBackEveryRegistration) {
  for (bool destroy : {false, true}) {
    Load();
    auto& ticks = frame::GameManager::Instance()->m_TickUpdate;
    const size_t before = ticks.size();
    wave->SetAction();
    wave->SetAction();  // twice within the hold: two registrations
    // A second SetAction adds a registration of its own without dropping the first, so the cleanup
    // has to take back 2, not 1.
    EXPECT_EQ(wave->registrations(), 2);
    EXPECT_EQ(ticks.size(), before + 2);
    if (destroy) {
      engine::Destroy(wave);
      // After this frame wave no longer exists and must not be read, so this branch relies on the
      // tick list alone.
      Frames(1);
    } else {
      wave->gameObject().SetActive(false);
      EXPECT_EQ(wave->registrations(), 0);
    }
    EXPECT_EQ(ticks.entries().size(), before) << destroy;
  }
}

TEST_F(Actions, AnActionWithoutACharacterIsLoggedAndDoesNothing) {
  Load();
  wave->Behavior = nullptr;
  wave->SetAction();
  EXPECT_EQ(CountLines("ActionTrigger 'WaveAction' has no Behavior"), 1);
  EXPECT_EQ(start->counter, 0);
  EXPECT_EQ(wave->registrations(), 0);
}

TEST_F(Actions, ASelfSwitchedPoseFollowsItsComponentAndWeightsOnlyWhatItEffects) {
  Load();
  pose->HandleFromActionTrigger = false;
  pose->EffectPostion = false;
  pose->EffectRotation = true;
  // The scene fills in the right hand alone; sharing its grip brings the left effector into the
  // check as well.
  pose->LeftHand = pose->RightHand;
  // Switching the component on is what applies the pose, and it is on already, so it goes off and
  // on again for the new flags to count.
  pose->SetEnabled(false);
  pose->SetEnabled(true);
  EXPECT_EQ(body->leftHandEffector.target.get(), pose->LeftHand.get());
  EXPECT_EQ(body->leftHandEffector.rotationWeight, 1.f);
  EXPECT_EQ(body->leftHandEffector.positionWeight, 0.f);
  EXPECT_TRUE(poser->enabledSelf());
  pose->SetEnabled(false);
  EXPECT_EQ(body->rightHandEffector.rotationWeight, 0.f);
  EXPECT_FALSE(poser->enabledSelf());
}

class LookAt : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    engine::RegisterAnimationTypes();
    Scene([this](runtime::World& w) {
      Put<frame::GameManager>(w, "GameManager");
      engine::GameObject* man = Obj(w, "Man");
      ik = Put<engine::LookAtIK>(w, man);
      handler = Put<LookAtIKHandler>(w, man);
      cam = Put<engine::Camera>(w, "Cam");
      handler->camera = cam;
    });
  }
  engine::LookAtIK* ik = nullptr;
  LookAtIKHandler* handler = nullptr;
  engine::Camera* cam = nullptr;
};

TEST_F(LookAt, TheWeightRisesAndFallsAtTwoPerSecondWithTheCameraInOrOutOfTheViewCone) {
  // SetUp assigns just the camera; the handler has found the LookAtIK on its own object.
  ASSERT_EQ(handler->LIK.get(), ik);
  cam->transform().SetPosition({0, 1, 5});  // in front
  // At 2 per second a frame adds 1/30, so 15 frames give 0.5. Twenty more would reach 1.17, which
  // is capped at 1, and six frames with the camera behind then take off 0.2 and leave 0.8.
  Frames(15);
  EXPECT_TRUE(handler->look);
  EXPECT_NEAR(ik->weight, 0.5f, 1e-4f);
  Frames(20);
  EXPECT_FLOAT_EQ(ik->weight, 1.f);
  cam->transform().SetPosition({0, 0, -5});  // behind
  Frames(6);
  EXPECT_FALSE(handler->look);
  EXPECT_NEAR(ik->weight, 0.8f, 1e-4f);
  // Edge of the cone: 75 degrees off the facing is outside.
  cam->transform().SetPosition({std::sin(1.309f) * 5, 0, std::cos(1.309f) * 5});
  // 1.309 rad is 75 degrees and the distance is 5, which puts the camera at about (4.83, 0, 1.29):
  // still ahead of the character, yet outside the cone.
  Frames(1);
  EXPECT_FALSE(handler->look);
}

TEST_F(LookAt, TheCameraOnTheCharacterKeepsTheLastDecisionAndDisablingFreezesTheWeight) {
  // Behind the character, then on it: with no direction it still looks away.
  cam->transform().SetPosition({0, 0, -5});
  Frames(6);
  // With both at one point there is no direction to measure, so the earlier decision stands and
  // the weight stays at 0 instead of starting to rise.
  cam->transform().SetPosition(handler->transform().position());
  Frames(6);
  EXPECT_FALSE(handler->look);
  EXPECT_EQ(ik->weight, 0.f);
  cam->transform().SetPosition({0, 0, 5});
  Frames(6);
  handler->SetEnabled(false);
  // Six frames in front have raised the weight to about 0.2. Ten frames behind would take off 0.33
  // and bring it down to 0, so an unchanged value shows that the disabled handler has stopped
  // updating it.
  const float frozen = ik->weight;
  cam->transform().SetPosition({0, 0, -5});
  Frames(10);
  EXPECT_EQ(ik->weight, frozen);
}

}  // namespace
