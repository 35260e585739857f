/*
 * Tests doors of two sorts: one that looks along a ray and answers input with a swing and a sound,
 * and ones that set a pair of animator parameters. Scenes are built in code, input is set by hand,
 * and time moves when a test asks for frames, so outcomes follow from counting them. KeyDoor
 * builds the ray door's scene and has to run before the lookup helpers, which find objects by name
 * and dereference the result. A further test covers the component that plays a sound when the
 * animator enters a named state.
 */
#include "story/door.h"

#include <gmock/gmock.h>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/event_list.h"
#include "engine/physics.h"
#include "runtime/session/subsystems.h"
#include "story/animated_doors.h"
#include "story_fixture.h"

using engine::KeyCode;
using engine::Vec3;
using story::Door;
using testing_story::Obj;
using testing_story::Put;
using testing_story::StoryTest;

namespace {

// A one-second swing of the child "Hinge" between two angles about the vertical.
std::shared_ptr<engine::AnimationClip> Swing(const char* name, float from, float to) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->SetAssetName(name);
  clip->length = 1.f;
  engine::AnimationTrack track;
  // The path has to match the name of the child that KeyDoor puts under the object holding the
  // Animation, or the keys would move nothing the tests read.
  track.path = "Hinge";
  track.rotationKeys = {{0.f, {0, from, 0}}, {1.f, {0, to, 0}}};
  clip->tracks.push_back(track);
  return clip;
}

// No samples are given: the tests look at the clip's name and the source's play count, not at what
// is heard.
std::shared_ptr<engine::AudioClip> Sound(const char* name) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->SetAssetName(name);
  clip->length = 0.3f;
  return clip;
}

class Doors : public StoryTest {
 protected:
  // The base registers the story types first; the physics, animation and audio types and the
  // world's subsystems must follow before a test loads a scene that uses them.
  void SetUp() override {
    StoryTest::SetUp();
    engine::RegisterPhysicsTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterAudioTypes();
    runtime::session::InstallSubsystems(world);
  }

  // A key door at the origin sensing along +z from 1 m up, and a visitor standing `at` on that
  // line with `tag`; `blocker` puts an untagged box half way between them.
  void KeyDoor(float rayDistance, float at, const char* tag = "Player", bool blocker = false) {
    Scene([=](runtime::World& w) {
      engine::GameObject* root = Obj(w, "Door");
      root->transform().SetPosition({0, 1, 0});
      Obj(w, "Hinge", &root->transform());
      auto* player = Put<engine::Animation>(w, root);
      // Neither the swing nor the sound may start by itself, otherwise the play counts and states
      // after a press would not be the press's own doing.
      player->playAutomatically = false;
      player->clips = {Swing("Open", 0, -90), Swing("Close", -90, 0)};
      auto* source = Put<engine::AudioSource>(w, root);
      source->playOnAwake = false;
      auto* door = Put<Door>(w, root);
      door->_Animation = player;
      door->_AudioSource = source;
      // The door gets the very clips the player holds. A clip that is not among them is reported
      // instead, as the test with missing clips shows.
      door->animationOpenClip = player->clips[0];
      door->animationCloseClip = player->clips[1];
      door->audioClipLock = Sound("DoorOpen");
      door->RayDistance = rayDistance;
      // The watched tag is fixed, so the `tag` argument alone decides whether the visitor matches.
      door->NameTagLock = "Player";
      engine::GameObject* visitor = Obj(w, "Visitor");
      visitor->SetTag(tag);
      visitor->transform().SetPosition({0, 1, at});
      // The ray meets the sphere's surface, not its centre: at 2 m the near side is 1.7 m away and
      // in reach of a 2 m ray, at 2.5 m it is 2.2 m away and out of reach.
      Put<engine::SphereCollider>(w, visitor)->radius = 0.3f;
      if (blocker) {
        engine::GameObject* box = Obj(w, "Crate");
        // With `at` 1.5 the box is centred at 0.75 m, well short of the visitor's near side at 1.2
        // m, so the ray meets it first.
        box->transform().SetPosition({0, 1, at / 2});
        Put<engine::BoxCollider>(w, box)->size = {1, 1, 0.2f};
      }
    });
    // The door needs a frame to cast its ray before hitName can be read.
    Frames(1);
  }
  static Door& TheDoor() { return *engine::GameObject::Find("Door")->GetComponent<Door>(); }
  // The angle reads back in the range 0 to 360, so the open pose of -90 appears as 270.
  static float Hinge() { return engine::GameObject::Find("Door/Hinge")->transform().localEulerAngles().y; }
  // Holds the key for `held` frames, then runs one more with it released, so the next call counts
  // as a new press. It takes held + 1 frames altogether, which matters when counting how far a
  // swing has got.
  void Press(KeyCode key = KeyCode::Q, int held = 1) {
    runtime::input::SetKey(key, true);
    Frames(held);
    runtime::input::SetKey(key, false);
    Frames(1);
  }
};

// Two results are kept apart: hitName tells what the ray met, num whether the press was taken. The
// "Enemy" row shows the difference, since the visitor is hit but num stays 0.
TEST_F(Doors, ThePressReachesTheDoorOnlyAlongItsRayToTheWatchedTag) {
  struct Case {
    float rayDistance, at;
    const char* tag;
    bool blocker;
    int num;
    const char* hit;
  } cases[] = {
      {0.f, 1.f, "Player", false, 0, ""},          // the default distance: deaf
      {2.f, 1.5f, "Player", false, 1, "Visitor"},  // within reach
      {2.f, 2.f, "Player", false, 1, "Visitor"},   // its near side (1.7 m) within reach
      {2.f, 2.5f, "Player", false, 0, ""},         // beyond it
      {2.f, 1.5f, "Enemy", false, 0, "Visitor"},   // another tag
      {2.f, 1.5f, "Player", true, 0, "Crate"},     // something else in between
      {2.f, -1.5f, "Player", false, 0, ""},        // behind the door
  };
  for (const Case& c : cases) {
    // A fresh scene for every row puts num back to its starting value, so an accepted press reads
    // 1 whatever the row before did.
    KeyDoor(c.rayDistance, c.at, c.tag, c.blocker);
    // Read before the key goes down: the ray is followed on ordinary frames too, not just when a
    // key is pressed.
    EXPECT_EQ(TheDoor().hitName(), c.hit) << c.rayDistance << " " << c.at << " " << c.tag;
    Press();
    EXPECT_EQ(TheDoor().num, c.num) << c.rayDistance << " " << c.at << " " << c.tag;
  }
}

// The value of num follows the door's state: 1 once it has been told to open, 0 once told to
// close. The visitor at 1 m has its near side at 0.7 m, so reach plays no part here.
TEST_F(Doors, PressesAlternateOpenAndCloseAndAreIgnoredWhileTheDoorMoves) {
  KeyDoor(2.f, 1.f);
  auto* player = engine::GameObject::Find("Door")->GetComponent<engine::Animation>();
  auto* source = engine::GameObject::Find("Door")->GetComponent<engine::AudioSource>();

  Press(KeyCode::Q, 30);  // held half a second: one press
  EXPECT_EQ(TheDoor().num, 1);
  EXPECT_TRUE(player->IsPlaying("Open"));
  EXPECT_EQ(source->playCount(), 1);
  EXPECT_EQ(source->clip->assetName(), "DoorOpen");
  // At 1/60 s a frame, 31 frames have gone by, about half of the one-second swing, so this press
  // falls inside the movement and must change neither num, clip nor play count.
  Press(KeyCode::E);  // during the movement
  EXPECT_EQ(TheDoor().num, 1);
  EXPECT_TRUE(player->IsPlaying("Open"));
  EXPECT_EQ(source->playCount(), 1);

  // The presses took 31 + 2 frames; with these 40 that makes 73, past the 60 that the swing lasts.
  Frames(40);  // the swing has ended and holds its last pose
  EXPECT_FALSE(player->isPlaying());
  EXPECT_NEAR(Hinge(), 270.f, 0.1f);

  runtime::input::SetButton("Use", true);  // the on-screen button
  Frames(1);
  runtime::input::SetButton("Use", false);
  EXPECT_EQ(TheDoor().num, 0);
  EXPECT_TRUE(player->IsPlaying("Close"));
  // Closing plays the sound a second time; the ignored press in between added nothing.
  EXPECT_EQ(source->playCount(), 2);
  // Ten frames more than the closing swing needs.
  Frames(70);
  EXPECT_NEAR(Hinge(), 0.f, 0.1f);
}

// The open clip is one the player does not hold, the close clip is unset and there is no sound
// source. The visitor stands straight ahead with the right tag, so it is the missing clips that
// keep num at 0.
TEST_F(Doors, ADoorWithoutItsClipsSaysSoAndKeepsItsState) {
  Scene([](runtime::World& w) {
    engine::GameObject* root = Obj(w, "Door");
    auto* player = Put<engine::Animation>(w, root);
    player->clips = {Swing("Open", 0, -90)};
    auto* door = Put<Door>(w, root);
    door->_Animation = player;
    door->animationOpenClip = Swing("Elsewhere", 0, 90);
    door->RayDistance = 2.f;
    door->NameTagLock = "Player";
    engine::GameObject* visitor = Obj(w, "Visitor");
    visitor->SetTag("Player");
    visitor->transform().SetPosition({0, 0, 1});
    Put<engine::SphereCollider>(w, visitor);
  });
  // The complaints are in the log by the time the scene is up, one line for each problem, before
  // any key is pressed.
  EXPECT_EQ(CountLines("animationOpenClip 'Elsewhere' is not among the clips of its _Animation"), 1);
  EXPECT_EQ(CountLines("animationCloseClip is not set"), 1);
  EXPECT_EQ(CountLines("has no _AudioSource or audioClipLock"), 1);
  Frames(1);
  Press();
  EXPECT_EQ(TheDoor().num, 0);
}

// The three animated doors set their own pair of parameters, the opening one first.
TEST_F(Doors, AnimatedDoorsSwapTheirPairOfParameters) {
  struct Case {
    const char* type;
    const char* open;
    const char* close;
    const char* openParam;
    const char* closeParam;
  } cases[] = {
      {"DoorLocked", "OpenDoor", "CloseDoor", "doorOpen", "doorClose"},
      {"DoorRotate", "OpenDoor1", "CloseDoor1", "DoorOpen1", "DoorClose1"},
      {"DoorRotate2", "OpenDoor1", "CloseDoor1", "DoorOpen2", "DoorClose2"},
  };
  for (const Case& c : cases) {
    auto controller = std::make_shared<engine::AnimatorController>();
    for (const char* p : {c.openParam, c.closeParam})
      controller->parameters.push_back({p, engine::AnimatorControllerParameterType::Bool});
    // One state without a clip is enough, because the test reads the parameters and not a pose.
    controller->layers.push_back({"Base", 1.f, {{"Closed", nullptr, 1.f, ""}}, "", {}});
    engine::Animator* animator = nullptr;
    Scene([&](runtime::World& w) {
      engine::GameObject* o = Obj(w, "Gate");
      animator = Put<engine::Animator>(w, o);
      animator->runtimeAnimatorController = controller;
      // All three doors share one object and one animator. Two of them have methods of the same
      // name, so the type name passed to CallOperation must pick the right one; the controller
      // declares just this row's pair, so a call that went to another door would not set it.
      Put<story::DoorLocked>(w, o)->anim2 = animator;
      Put<story::DoorRotate>(w, o)->anim1 = animator;
      Put<story::DoorRotate2>(w, o)->anim2 = animator;
    });
    engine::GameObject& gate = *engine::GameObject::Find("Gate");
    auto state = [&] { return std::pair(animator->GetBool(c.openParam), animator->GetBool(c.closeParam)); };
    ASSERT_TRUE(engine::CallOperation(gate, c.type, c.open));
    // Opening twice must leave the pair at true and false: the call sets values and does not
    // toggle them.
    ASSERT_TRUE(engine::CallOperation(gate, c.type, c.open));
    EXPECT_EQ(state(), std::pair(true, false)) << c.type;
    ASSERT_TRUE(engine::CallOperation(gate, c.type, c.close));
    EXPECT_EQ(state(), std::pair(false, true)) << c.type;
  }
}

// A call without an animator must log once and return, not follow a null reference.
TEST_F(Doors, AnAnimatedDoorWithoutItsStateMachineLogsAndDoesNothing) {
  Scene([](runtime::World& w) { Put<story::DoorRotate>(w, "Gate"); });
  engine::GameObject::Find("Gate")->GetComponent<story::DoorRotate>()->OpenDoor1();
  EXPECT_EQ(CountLines("DoorRotate 'Gate' has no anim1"), 1);
}

// The state machine's opening and closing states each sound as the door enters them.
TEST_F(Doors, DoorSoundsPlayAsTheStatesAreEntered) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->parameters.push_back({"doorOpen", engine::AnimatorControllerParameterType::Bool});
  engine::AnimatorControllerLayer layer{"Base", 1.f, {{"Idle", nullptr, 1.f, ""}, {"Open", nullptr, 1.f, ""}}, "", {}};
  // The door leaves "Idle" when doorOpen becomes true, and "Open" is the state the sound component
  // below is told to watch.
  layer.transitions.push_back({"Idle", "Open", {{"doorOpen", engine::AnimatorConditionMode::If, 0.f}}});
  controller->layers.push_back(layer);
  Scene([&](runtime::World& w) {
    engine::GameObject* o = Obj(w, "Gate");
    Put<engine::Animator>(w, o)->runtimeAnimatorController = controller;
    auto* source = Put<engine::AudioSource>(w, o);
    source->playOnAwake = false;
    auto* sound = Put<story::DoorSound>(w, o);
    sound->stateName = "Open";
    sound->source = source;
    sound->clip = Sound("DoorOpen");
  });
  auto* animator = engine::GameObject::Find("Gate")->GetComponent<engine::Animator>();
  auto* source = engine::GameObject::Find("Gate")->GetComponent<engine::AudioSource>();
  // Frames spent in "Idle" stay silent, since it is not the watched state.
  Frames(3);
  EXPECT_EQ(source->playCount(), 0);
  animator->SetBool("doorOpen", true);
  // Several frames pass in or on the way to "Open", yet the count ends at 1: the sound belongs to
  // entering the state, not to being in it.
  Frames(3);
  EXPECT_EQ(source->playCount(), 1);
  EXPECT_EQ(source->clip->assetName(), "DoorOpen");
}

}  // namespace
