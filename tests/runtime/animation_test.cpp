// The animator (transitions, cross-fades, damped floats, state hooks, root motion), the older
// clip player, and a state machine loaded from content.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/ik.h"
#include "engine/registry.h"
#include "runtime/animation/animation_world.h"
#include "runtime/content/content_library.h"
#include "tests/runtime/world_fixture.h"

namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorConditionMode;
using engine::AnimatorController;
using engine::AnimatorControllerParameterType;
using engine::GameObject;
using engine::Vec3;
using testing_world::Journal;

std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, bool loop, float rootSpeed = 0.f,
                                    float rootTurn = 0.f) {
  auto c = std::make_shared<AnimationClip>();
  c->SetAssetName(name);
  c->length = length;
  c->loop = loop;
  c->rootMotionSpeed = rootSpeed;
  c->rootMotionTurn = rootTurn;
  return c;
}

engine::AnimatorStateTransition Transition(std::string from, std::string to, std::string parameter,
                                           AnimatorConditionMode mode, float threshold, float duration) {
  engine::AnimatorStateTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  if (!parameter.empty()) t.conditions.push_back({std::move(parameter), mode, threshold});
  t.duration = duration;
  return t;
}

// Idle (1 s, loops), Walk (2 s, loops, 1.5 units/s forward, 30°/s turn), HitReact (0.5 s, once).
std::shared_ptr<AnimatorController> Locomotion() {
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"Run", AnimatorControllerParameterType::Bool},
                   {"Forward", AnimatorControllerParameterType::Float},
                   {"Hit", AnimatorControllerParameterType::Trigger},
                   {"Halt", AnimatorControllerParameterType::Bool},
                   {"Pace", AnimatorControllerParameterType::Float, false, 0, 1.f}};
  engine::AnimatorControllerLayer base;
  base.name = "Base";
  base.states = {{"Idle", Clip("idle", 1.f, true)},
                 {"Walk", Clip("walk", 2.f, true, 1.5f, 30.f), 1.f, "Pace"},
                 {"HitReact", Clip("hit", 0.5f, false)}};
  base.defaultState = "Idle";
  base.transitions = {Transition("Idle", "Walk", "Run", AnimatorConditionMode::If, 0, 0.5f),
                      Transition("Idle", "Walk", "Forward", AnimatorConditionMode::Greater, 0.5f, 0.f),
                      Transition("Walk", "Idle", "Halt", AnimatorConditionMode::If, 0, 0.f),
                      Transition("Any", "HitReact", "Hit", AnimatorConditionMode::If, 0, 0.f),
                      Transition("HitReact", "Idle", "", AnimatorConditionMode::If, 0, 0.f)};
  base.transitions.back().hasExitTime = true;
  base.transitions.back().exitTime = 1.f;
  engine::AnimatorControllerLayer upper;
  upper.name = "Upper";
  upper.weight = 0.5f;
  upper.states = {{"Aim", Clip("aim", 1.f, true)}, {"Walk", Clip("walk2", 1.f, true)}};
  c->layers = {base, upper};
  return c;
}

// Writes down the hooks of its state.
class StateRecorder : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(Animator&, const engine::AnimatorStateInfo& info, int) override { Journal().push_back(info.name + ".Enter"); }
  void OnStateUpdate(Animator&, const engine::AnimatorStateInfo& info, int) override { Journal().push_back(info.name + ".Update"); }
  void OnStateExit(Animator&, const engine::AnimatorStateInfo& info, int) override { Journal().push_back(info.name + ".Exit"); }
};

// Takes the root motion instead of the transform, as a character's locomotion does.
class RootMotionTaker : public engine::Component {
 public:
  Vec3 received;
  int calls = 0;
  void OnAnimatorMove() override {
    received += GetComponent<Animator>()->deltaPosition();
    ++calls;
  }
};

// A handler behind another base class, as components with interfaces have.
struct Listener {
  virtual ~Listener() = default;
  virtual void Heard() {}
};
class InterfacedTaker : public Listener, public RootMotionTaker {};
class InterfacedPlain : public Listener, public StateRecorder {};

class RootMotionHandlerTest : public testing_world::WorldTest {};

TEST_F(RootMotionHandlerTest, OverridesAreFoundThroughAnyBaseLayout) {
  auto* o = Make("Walker");
  o->SetActive(false);  // only the types matter here
  EXPECT_TRUE(runtime::animation::OverridesOnAnimatorMove(*o->AddComponent<RootMotionTaker>()));
  EXPECT_TRUE(runtime::animation::OverridesOnAnimatorMove(*o->AddComponent<InterfacedTaker>()));
  EXPECT_FALSE(runtime::animation::OverridesOnAnimatorMove(*o->AddComponent<InterfacedPlain>()));
  EXPECT_FALSE(runtime::animation::OverridesOnAnimatorMove(*o->AddComponent<Animator>()));
}

class AnimatorTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterAnimationTypes();
    Scene("Anim", [this](runtime::World&) {
      object = Make("Zombie");
      animator = object->AddComponent<Animator>();
      animator->runtimeAnimatorController = Locomotion();
    });
  }
  // Frames of a quarter second: the numbers below stay exact.
  void Quarter(int n = 1) { Frames(n, 0.25); }
  std::string Current(int layer = 0) { return animator->GetCurrentAnimatorStateInfo(layer).name; }

  GameObject* object = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TransitionsFollowBoolFloatAndTriggerConditions) {
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // the default, before any frame
  EXPECT_FLOAT_EQ(animator->GetFloat("Pace"), 1.f);                       // defaults from content

  // A bool starts a half-second blend.
  animator->SetBool("Run", true);
  Quarter();
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(Current(), "Idle");
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Walk"));
  Quarter();
  EXPECT_TRUE(animator->IsInTransition(0));
  Quarter();
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_EQ(Current(), "Walk");
  animator->SetBool("Run", false);
  animator->SetBool("Halt", true);
  Quarter();
  EXPECT_EQ(Current(), "Idle");
  animator->SetBool("Halt", false);

  // A float at or below its threshold does nothing; above it switches at once.
  animator->SetFloat("Forward", 0.5f);
  Quarter();
  EXPECT_EQ(Current(), "Idle");
  animator->SetFloat("Forward", 0.6f);
  Quarter();
  EXPECT_EQ(Current(), "Walk");
  EXPECT_FALSE(animator->IsInTransition(0));

  // A trigger fires one transition from any state and is used up; the reaction leaves by its
  // exit time.
  animator->SetFloat("Forward", 0.f);
  animator->SetTrigger("Hit");
  Quarter();
  EXPECT_EQ(Current(), "HitReact");
  EXPECT_FALSE(animator->GetBool("Hit"));
  Quarter();
  EXPECT_EQ(Current(), "HitReact");
  Quarter();
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f, 1e-5f);
  EXPECT_EQ(Current(), "Idle");

  // A trigger reset before the evaluation fires nothing.
  animator->SetTrigger("Hit");
  animator->ResetTrigger("Hit");
  Quarter();
  EXPECT_EQ(Current(), "Idle");
}

TEST_F(AnimatorTest, PlayJumpsAndNormalizedTimeFollowsLengthAndSpeeds) {
  animator->Play("Walk");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));  // at once, inside the call
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  Quarter(4);  // 1 s of a 2 s clip
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 2.f);

  // Playing the running state again changes nothing; with a time it jumps there.
  animator->Play("Walk");
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
  animator->Play("Walk", 0, 0.25f);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f);

  // Playback speed and the state's speed parameter multiply.
  animator->speed = 2.f;
  animator->SetFloat("Pace", 0.5f);
  Quarter(4);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).speedMultiplier, 0.5f);

  // Layer -1 finds the first layer holding the state; an explicit layer plays there.
  animator->Play("Aim");
  EXPECT_EQ(Current(1), "Aim");
  animator->Play("Walk", 1);
  EXPECT_EQ(Current(1), "Walk");
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.5f);
  animator->SetLayerWeight(1, 2.f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.f);
  animator->SetLayerWeight(0, 0.f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.f);

  // Unknown names: one warning, nothing changes.
  animator->Play("Fly");
  animator->SetBool("Nope", true);
  animator->SetBool("Nope", true);
  animator->SetBool("Forward", true);  // a float, not a bool
  EXPECT_EQ(Current(), "Walk");
  EXPECT_FALSE(animator->GetBool("Nope"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Forward"), 0.f);
  EXPECT_EQ(CountLines("state 'Fly' does not exist"), 1);
  EXPECT_EQ(CountLines("parameter 'Nope' does not exist"), 1);
  EXPECT_EQ(CountLines("'Forward' is a float"), 1);
}

TEST_F(AnimatorTest, CrossFadesLastTheirFixedOrNormalisedDuration) {
  struct Case {
    bool fixed;
    float amount;
    int quartersInBlend;  // frames that still blend after the call
  };
  for (Case c : {Case{true, 1.f, 3}, Case{false, 0.5f, 1}, Case{true, 0.f, 0}}) {
    SCOPED_TRACE(c.fixed ? "fixed" : "normalised");
    animator->Play("Idle", 0, 0.f);
    if (c.fixed) animator->CrossFadeInFixedTime("Walk", c.amount);
    else animator->CrossFade("Walk", c.amount);  // half of Idle's 1 s
    EXPECT_EQ(animator->IsInTransition(0), c.quartersInBlend > 0);
    for (int i = 0; i < c.quartersInBlend; ++i) {
      Quarter();
      EXPECT_TRUE(animator->IsInTransition(0));
      EXPECT_EQ(Current(), "Idle");
    }
    Quarter();
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "Walk");
    animator->Play("Idle");
  }
}

TEST_F(AnimatorTest, DampedFloatFollowsTheSharedSmoothing) {
  float expected = 0.f, velocity = 0.f;
  for (int i = 0; i < 12; ++i) {
    animator->SetFloat("Forward", 1.f, 0.3f, 0.1f);
    expected = engine::math::SmoothDamp(expected, 1.f, velocity, 0.3f, engine::math::kInfinity, 0.1f);
    ASSERT_FLOAT_EQ(animator->GetFloat("Forward"), expected) << "step " << i;
  }
  EXPECT_GT(expected, 0.5f);
  EXPECT_LT(expected, 1.f);
  // A plain write ends the smoothing: the next damped step starts from rest.
  animator->SetFloat("Forward", 0.f);
  animator->SetFloat("Forward", 1.f, 0.3f, 0.1f);
  float v2 = 0.f;
  EXPECT_FLOAT_EQ(animator->GetFloat("Forward"), engine::math::SmoothDamp(0.f, 1.f, v2, 0.3f, engine::math::kInfinity, 0.1f));
}

TEST_F(AnimatorTest, StateHooksRunEnterUpdateExitInOrder) {
  for (const char* state : {"Idle", "Walk"}) {
    auto* r = object->AddComponent<StateRecorder>();
    r->stateName = state;
  }
  auto* other = object->AddComponent<StateRecorder>();  // same name on another layer: never called
  other->stateName = "Walk";
  other->layer = 1;
  auto* off = object->AddComponent<StateRecorder>();  // disabled: never called
  off->stateName = "Idle";
  off->SetEnabled(false);
  Journal().clear();

  Quarter();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Idle.Enter", "Idle.Update"}));
  animator->SetBool("Run", true);
  Quarter();  // the blend starts
  EXPECT_EQ(Take(), (std::vector<std::string>{"Walk.Enter", "Idle.Update", "Walk.Update"}));
  Quarter();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Idle.Update", "Walk.Update"}));
  Quarter();  // the blend ends
  EXPECT_EQ(Take(), (std::vector<std::string>{"Idle.Exit", "Walk.Update"}));
  animator->Play("Idle");
  EXPECT_EQ(Take(), (std::vector<std::string>{"Walk.Exit", "Idle.Enter"}));
  animator->SetEnabled(false);
  Quarter();
  EXPECT_TRUE(Take().empty());
}

// The animator keeps its object's behaviours between calls; one added or destroyed later
// counts from the next hook on, not from the next frame.
TEST_F(AnimatorTest, StateHooksFollowBehavioursAddedAndDestroyedSinceTheLastCall) {
  auto* first = object->AddComponent<StateRecorder>();
  first->stateName = "Idle";
  Journal().clear();
  Quarter();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Idle.Enter", "Idle.Update"}));
  object->AddComponent<StateRecorder>()->stateName = "Idle";
  Quarter();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Idle.Update", "Idle.Update"}));
  engine::Destroy(first);  // queued until the end of the frame, but already out of the hooks
  animator->Play("Walk");
  EXPECT_EQ(Take(), (std::vector<std::string>{"Idle.Exit"}));
}

TEST_F(AnimatorTest, RootMotionMovesTheTransformUnlessAComponentTakesIt) {
  object->transform().SetEulerAngles({0, 90, 0});  // facing +x
  animator->Play("Walk");

  Quarter(2);  // off: computed, not applied
  EXPECT_NEAR(animator->deltaPosition().x, 1.5f * 0.25f, 1e-5f);
  EXPECT_NEAR(animator->velocity().x, 1.5f, 1e-4f);
  EXPECT_EQ(object->transform().position(), Vec3::zero());

  animator->applyRootMotion = true;
  Quarter(2);  // half a second at 1.5 units/s, turning 30°/s
  EXPECT_NEAR(object->transform().position().x, 0.75f, 0.01f);  // the turn bends the path a little
  EXPECT_NEAR(object->transform().position().z, 0.f, 0.06f);
  EXPECT_NEAR(object->transform().eulerAngles().y, 105.f, 1e-3f);

  // Playback speed scales the motion.
  animator->speed = 2.f;
  Vec3 before = object->transform().position();
  Quarter();
  EXPECT_NEAR((object->transform().position() - before).magnitude(), 0.75f, 1e-4f);
  animator->speed = 1.f;

  // With a root-motion handler the transform stays where it is and the handler gets the motion.
  auto* taker = object->AddComponent<RootMotionTaker>();
  before = object->transform().position();
  Quarter(4);
  EXPECT_EQ(object->transform().position(), before);
  EXPECT_EQ(taker->calls, 4);
  EXPECT_NEAR(taker->received.magnitude(), 1.5f, 0.02f);

  animator->applyRootMotion = false;
  Quarter();
  EXPECT_EQ(taker->calls, 4);

  // Switched off, then destroyed, it takes no more and the transform moves again.
  animator->applyRootMotion = true;
  auto movedInAQuarter = [&] {
    const Vec3 from = object->transform().position();
    Quarter();
    return (object->transform().position() - from).magnitude();
  };
  taker->SetEnabled(false);
  EXPECT_NEAR(movedInAQuarter(), 0.375f, 1e-3f);
  EXPECT_EQ(taker->calls, 4);
  taker->SetEnabled(true);
  engine::Destroy(taker);
  Quarter();  // gone at the end of this frame
  EXPECT_NEAR(movedInAQuarter(), 0.375f, 1e-3f);
}

// States whose clips move the transforms below the animator: a door's hinge swings open over a
// second and back when its bool goes off; a half-weight second layer lays its pose over the
// first; scale keys and parts the copy lacks.
class AnimatorPoseTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterAnimationTypes();
    Scene("Door", [this](runtime::World&) {
      GameObject* door = Make("Door");
      hinge = &Make("Hinge", &door->transform())->transform();
      handle = &Make("Handle", hinge)->transform();
      auto c = std::make_shared<AnimatorController>();
      c->parameters = {{"isOpen", AnimatorControllerParameterType::Bool}};
      auto open = Clip("DoorOpen", 1.f, false);
      engine::AnimationTrack swing;
      swing.path = "Hinge";
      swing.rotationKeys = {{0.f, {0, 0, 0}}, {1.f, {0, 90, 0}}};
      engine::AnimationTrack missing;
      missing.path = "Hinge/Nothing";
      missing.positionKeys = {{0.f, {1, 1, 1}}};
      open->tracks = {swing, missing};
      auto closed = Clip("DoorClosed", 1.f, true);
      swing.rotationKeys = {{0.f, {0, 0, 0}}};
      closed->tracks = {swing};
      auto press = Clip("HandlePress", 1.f, true);
      engine::AnimationTrack squash;
      squash.path = "Hinge/Handle";
      squash.positionKeys = {{0.f, {0, 0, 0}}, {1.f, {0, -2, 0}}};
      squash.scaleKeys = {{0.f, {1, 1, 1}}, {1.f, {3, 1, 1}}};
      press->tracks = {squash};
      engine::AnimatorControllerLayer base;
      base.name = "Base";
      base.states = {{"Closed", closed}, {"Open", open}};
      base.transitions = {Transition("Closed", "Open", "isOpen", AnimatorConditionMode::If, 0, 0.f),
                          Transition("Open", "Closed", "isOpen", AnimatorConditionMode::IfNot, 0, 0.f)};
      engine::AnimatorControllerLayer hand;
      hand.name = "Hand";
      hand.weight = 0.5f;
      hand.states = {{"Press", press}};
      c->layers = {base, hand};
      animator = door->AddComponent<Animator>();
      animator->runtimeAnimatorController = c;
    });
  }
  engine::Transform* hinge = nullptr;
  engine::Transform* handle = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorPoseTest, StateClipsMoveChildTransformsAndLayersBlend) {
  Frames(1, 0.25);
  EXPECT_NEAR(hinge->localEulerAngles().y, 0.f, 1e-3f);
  animator->SetBool("isOpen", true);
  Frames(1, 0.25);  // the transition fires; the open clip starts
  Frames(2, 0.25);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Open");
  EXPECT_NEAR(hinge->localEulerAngles().y, 45.f, 0.05f);
  Frames(4, 0.25);  // past its end the last key holds
  EXPECT_NEAR(hinge->localEulerAngles().y, 90.f, 0.05f);
  animator->SetBool("isOpen", false);
  Frames(1, 0.25);
  EXPECT_NEAR(hinge->localEulerAngles().y, 0.f, 0.05f);

  // The handle's layer weighs one half: halfway from its own rest toward the keyed values.
  handle->SetLocalPosition({0, 0, 0});
  handle->SetLocalScale({1, 1, 1});
  animator->Play("Press", 1, 0.5f);
  Frames(3, 1e-4);  // from the rest pose each frame: no creeping toward the keys
  EXPECT_NEAR(handle->localPosition().y, -0.5f, 1e-3f);
  EXPECT_NEAR(handle->localScale().x, 1.5f, 1e-3f);
  EXPECT_EQ(CountLines("Nothing"), 0);  // a keyed part the copy lacks is skipped quietly
}

// The parts keyed are bound once and checked every frame: a part renamed, moved elsewhere or
// destroyed is let go and the one now at its path moves; a part that arrives later is found.
TEST_F(AnimatorPoseTest, PartsFollowTheHierarchyAsItChanges) {
  animator->SetBool("isOpen", true);
  Frames(8, 0.25);  // open: the hinge holds at 90 degrees
  ASSERT_NEAR(hinge->localEulerAngles().y, 90.f, 0.05f);
  engine::Transform& door = animator->transform();
  engine::Transform& shelf = Make("Shelf")->transform();
  // Each change leaves the old hinge where the path no longer reaches it and makes a new one.
  const std::pair<const char*, std::function<void(engine::Transform&)>> changes[] = {
      {"renamed", [](engine::Transform& old) { old.gameObject().SetName("OldHinge"); }},
      {"moved", [&shelf](engine::Transform& old) { old.SetParent(&shelf); }},
      {"destroyed", [this](engine::Transform& old) {
         engine::Destroy(&old.gameObject());
         Frames(1, 0.25);
       }},
  };
  engine::Ref<engine::Transform> current(hinge);
  for (const auto& [what, change] : changes) {
    engine::Transform& old = *current;
    change(old);
    engine::Ref<engine::Transform> kept(&old);
    current.Reset(&Make("Hinge", &door)->transform());
    if (kept) kept->SetLocalRotation(engine::Quat::identity());
    Frames(1, 0.25);
    EXPECT_NEAR(current->localEulerAngles().y, 90.f, 0.05f) << what;
    if (kept) EXPECT_NEAR(kept->localEulerAngles().y, 0.f, 0.05f) << what;
  }
  // A keyed part this copy lacked until now.
  engine::Transform& nothing = Make("Nothing", current.get())->transform();
  Frames(1, 0.25);
  EXPECT_NEAR(nothing.localPosition().x, 1.f, 1e-4f);
}

// The older clip player: a door hinge keyed along z and about y, and a short kick.
class ClipPlayerTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterAnimationTypes();
    Scene("Door", [this](runtime::World&) {
      GameObject* door = Make("Door");
      hinge = &Make("Hinge", &door->transform())->transform();
      auto open = Clip("Open", 1.f, false);
      engine::AnimationTrack track;
      track.path = "Hinge";
      track.positionKeys = {{0.f, {0, 0, 0}}, {1.f, {0, 0, 2}}};
      track.rotationKeys = {{0.f, {0, 0, 0}}, {1.f, {0, 90, 0}}};
      open->tracks = {track};
      auto kick = Clip("Kick", 0.5f, false);
      kick->speed = 2.f;
      player = door->AddComponent<engine::Animation>();
      player->clips = {open, kick, Clip("Loop", 0.5f, true)};
      player->playAutomatically = true;  // without a default clip: plays nothing
    });
  }
  engine::Transform* hinge = nullptr;
  engine::Animation* player = nullptr;
};

TEST_F(ClipPlayerTest, PlayCrossFadeStopRewindAndIsPlaying) {
  EXPECT_FALSE(player->isPlaying());
  ASSERT_TRUE(player->Play("Open"));
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(player->IsPlaying("Open"));
  Frames(2, 0.25);
  EXPECT_NEAR(hinge->localPosition().z, 1.f, 1e-4f);
  EXPECT_NEAR(hinge->localEulerAngles().y, 45.f, 1e-2f);
  Frames(2, 0.25);  // its end: the last pose stays, the clip stops and goes back to its start
  EXPECT_NEAR(hinge->localPosition().z, 2.f, 1e-4f);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FLOAT_EQ(player->GetState("Open")->time, 0.f);

  // Play again goes from the start; Rewind puts a playing clip back.
  player->Play("Open");
  Frames(2, 0.25);
  player->Rewind("Open");
  Frames(1, 0.25);
  EXPECT_NEAR(hinge->localPosition().z, 0.5f, 1e-4f);

  // Play stops the others; the clip's speed is the state's starting speed.
  player->Play("Kick");
  EXPECT_FALSE(player->IsPlaying("Open"));
  EXPECT_FLOAT_EQ(player->GetState("Kick")->speed, 2.f);
  Frames(1, 0.25);
  EXPECT_FALSE(player->isPlaying());

  // A cross-fade plays both until the old one has faded out.
  player->Play("Open");
  player->CrossFade("Loop", 0.5f);
  EXPECT_TRUE(player->IsPlaying("Open"));
  EXPECT_TRUE(player->IsPlaying("Loop"));
  Frames(1, 0.25);
  EXPECT_TRUE(player->IsPlaying("Open"));
  EXPECT_NEAR(player->GetState("Loop")->weight, 0.5f, 1e-5f);
  Frames(1, 0.25);
  EXPECT_FALSE(player->IsPlaying("Open"));
  EXPECT_TRUE(player->IsPlaying("Loop"));
  Frames(8, 0.25);  // looping clips go on
  EXPECT_TRUE(player->isPlaying());

  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->Play("Slam"));
  EXPECT_EQ(CountLines("no clip named 'Slam'"), 1);
}

// A state machine authored as content, with its clips, and a scene object using it.
class AnimationContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::RegisterBuiltinTypes();
    engine::RegisterAnimationTypes();
    runtime::log::SetEcho(false);
    runtime::log::Clear();
    world.MakeCurrent();
    world.SetSceneSource(&lib);
    lib.AddAssetText("ZombieWalk", R"({"type": "AnimationClip", "fields":
      {"length": 1.2, "loop": true, "rootMotionSpeed": 0.9}})");
    lib.AddAssetText("ZombieDeath", R"({"type": "AnimationClip", "fields": {"length": 2}})");
  }
  runtime::World world;
  runtime::content::ContentLibrary lib;
};

TEST_F(AnimationContentTest, ControllerFromContentRunsOnAnAnimator) {
  lib.AddAssetText("ZombieController", R"({"type": "AnimatorController", "fields": {
    "parameters": [{"name": "Forward", "type": "Float"}, {"name": "OnGround", "type": "Bool", "defaultBool": true}],
    "layers": [{"name": "Base", "defaultState": "Grounded",
      "states": [{"name": "Grounded", "clip": "ZombieWalk", "speedParameter": "Forward"},
                 {"name": "Airborne"}, {"name": "death", "clip": "ZombieDeath"}],
      "transitions": [{"from": "Grounded", "to": "Airborne", "duration": 0.1,
                       "conditions": [{"parameter": "OnGround", "mode": "IfNot"}]}]}]}})");
  lib.AddSceneText("Arena", R"({"objects": [{"name": "MaleZombie", "components": [
    {"type": "Animator", "fields": {"controller": "ZombieController", "applyRootMotion": true}},
    {"type": "GrounderIK", "fields": {"weight": 0.5}}]}]})");
  ASSERT_TRUE(world.LoadSceneNow("Arena")) << (lib.lastProblems().empty() ? "" : lib.lastProblems()[0].ToString());
  GameObject* zombie = GameObject::Find("MaleZombie");
  ASSERT_NE(zombie, nullptr);
  auto* animator = zombie->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
  EXPECT_TRUE(animator->GetBool("OnGround"));
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 1.2f);
  EXPECT_FLOAT_EQ(zombie->GetComponent<engine::GrounderIK>()->weight, 0.5f);

  animator->SetFloat("Forward", 1.f);
  for (int i = 0; i < 60; ++i) world.Step(1.0 / 60);
  EXPECT_NEAR(zombie->transform().position().z, 0.9f, 1e-3f);  // one second of walking

  animator->SetBool("OnGround", false);
  world.Step(1.0 / 60);
  EXPECT_TRUE(animator->IsInTransition(0));
  animator->Play("death");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("death"));
  EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimationContentTest, BrokenControllerIsReportedWithItsField) {
  lib.AddAssetText("Broken", R"({"type": "AnimatorController", "fields": {
    "layers": [{"name": "Base", "transitions": [{"from": "A", "to": "B",
      "conditions": [{"parameter": "X", "mode": "Sometimes"}]}]}]}})", "broken.json");
  lib.AddSceneText("Arena", R"({"objects": [{"name": "Z", "components": [
    {"type": "Animator", "fields": {"controller": "Broken"}}]}]})");
  EXPECT_FALSE(world.LoadSceneNow("Arena"));
  ASSERT_FALSE(lib.lastProblems().empty());
  const std::string problem = lib.lastProblems()[0].ToString();
  EXPECT_NE(problem.find("mode"), std::string::npos) << problem;
}

}  // namespace
