/*
 * Tests volumes that react to colliders entering and leaving: firing lists for listed tags, arming
 * extra lists, handling a button, carrying visitors, turning objects toward them, and revealing
 * and later removing objects. Most tests call the enter and exit handlers directly, which fixes
 * the order of events and needs no simulation. The last one lets the physics deliver them to a
 * moving body. As elsewhere in this folder, named probes count the firings.
 */
#include "story/trigger_volumes.h"

#include <gmock/gmock.h>

#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "story_fixture.h"

using story::ButtonEventsAssign;
using story::ConditionalTriggerEvents;
using story::EventTrig;
using story::LookAtTrigger;
using story::MakeChildEvent;
using story::TriggerEvents;
using testing_story::Obj;
using testing_story::Pokes;
using testing_story::Put;
using testing_story::StoryTest;
using testing_world::Probe;

namespace {

// Visitors are real colliders; the events are driven by hand, as the physics would deliver them.
class Volumes : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    engine::RegisterPhysicsTypes();
  }
  // A visitor is an object with a name, a tag and a sphere. The name is what the tests look it up
  // by, the tag is what most volumes judge it by.
  static engine::SphereCollider* Visitor(runtime::World& w, const std::string& name, const std::string& tag,
                                         engine::Vec3 at = {}) {
    engine::GameObject* o = Obj(w, name);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    return Put<engine::SphereCollider>(w, o);
  }
  // Hides the Find of the base class, which returns a probe. Count is defined in the base and goes
  // on using that one, so both work side by side. The object and its collider must exist, since
  // the result is dereferenced.
  static engine::Collider& Find(const char* name) {
    return *engine::GameObject::Find(name)->GetComponent<engine::Collider>();
  }
  // Gets the component of type T from the named object, which must exist in the current scene.
  template <class T>
  static T* On(const char* name) {
    return engine::GameObject::Find(name)->GetComponent<T>();
  }
};

// The list fires once per matching entry, not once per visitor: "Player" listed twice gives 2
// firings. An entry that does not match adds nothing and does not stop later ones, and an empty
// list matches nobody.
TEST_F(Volumes, EachListedTagTheVisitorCarriesFiresOnceAndOthersFireNothing) {
  struct Case {
    std::vector<std::string> tags;
    const char* visitorTag;
    int fires;
  } cases[] = {
      {{"Player"}, "Player", 1},
      {{"Player"}, "Enemy", 0},
      {{"Player"}, "Untagged", 0},
      {{"Player", "Player"}, "Player", 2},
      {{"Enemy", "Player"}, "Player", 1},
      {{}, "Player", 0},
  };
  for (const Case& c : cases) {
    Scene([&](runtime::World& w) {
      auto* volume = Put<TriggerEvents>(w, "Volume");
      volume->TriggerTags = c.tags;
      volume->OnTriggerEnterEvent = Pokes(Put<Probe>(w, "Entered"));
      volume->OnTriggerExitEvent = Pokes(Put<Probe>(w, "Left"));
      Visitor(w, "Visitor", c.visitorTag);
    });
    On<TriggerEvents>("Volume")->OnTriggerEnter(Find("Visitor"));
    On<TriggerEvents>("Volume")->OnTriggerExit(Find("Visitor"));
    // Enter and exit go through the same tags, so one expected number serves both probes.
    EXPECT_EQ(Count("Entered"), c.fires) << c.visitorTag << " " << c.tags.size();
    EXPECT_EQ(Count("Left"), c.fires) << c.visitorTag << " " << c.tags.size();
  }
}

TEST_F(Volumes, ArmedConditionalListsFireAfterTheirSlotAndDisarmingOrDestroyingStopsThem) {
  Scene([](runtime::World& w) {
    // TriggerTags is left at its default, which accepts the "Player" visitor, as the first pass
    // shows.
    auto* volume = Put<TriggerEvents>(w, "Volume");
    volume->OnTriggerEnterEvent = Pokes(Put<Probe>(w, "Entered"));
    Put<ConditionalTriggerEvents>(w, "OnEnter")->OnTriggerEvent = Pokes(Put<Probe>(w, "EnterExtra"));
    Put<ConditionalTriggerEvents>(w, "OnExit")->OnTriggerEvent = Pokes(Put<Probe>(w, "ExitExtra"));
    Visitor(w, "Player", "Player");
  });
  auto* volume = On<TriggerEvents>("Volume");
  // One visit, an enter followed by an exit, so each pass adds one firing to the volume's own
  // enter list.
  auto pass = [&] {
    volume->OnTriggerEnter(Find("Player"));
    volume->OnTriggerExit(Find("Player"));
  };
  pass();
  EXPECT_EQ(Count("Entered"), 1);
  EXPECT_EQ(Count("EnterExtra"), 0);
  // Enter and exit have a slot each for an extra list; arming one leaves the other alone.
  CallOperation(*volume, "AddOnEnterConditionalEvent", engine::Ref<engine::GameObject>(engine::GameObject::Find("OnEnter")));
  CallOperation(*volume, "AddOnExitConditionalEvent", engine::Ref<engine::GameObject>(engine::GameObject::Find("OnExit")));
  pass();
  EXPECT_EQ(Count("EnterExtra"), 1);
  EXPECT_EQ(Count("ExitExtra"), 1);
  CallOperation(*volume, "AddOnEnterConditionalEvent", engine::Ref<engine::GameObject>(engine::GameObject::Find("OnExit")));  // arming replaces
  pass();
  EXPECT_EQ(Count("EnterExtra"), 1);
  // With "OnExit" now in both slots this pass fires it twice, which takes the count from 1 to 3,
  // while "OnEnter" is no longer armed and stays at 1.
  EXPECT_EQ(Count("ExitExtra"), 3);
  volume->RemoveOnEnterConditionalEvent();
  // The enter slot has been cleared by the call above, but the exit slot still refers to this
  // component when it is destroyed. The next pass must treat it as not armed.
  engine::Destroy(On<ConditionalTriggerEvents>("OnExit"));
  Frames(1);
  pass();
  // Four passes have fired the volume's own list four times, whatever was armed.
  EXPECT_EQ(Count("Entered"), 4);
  EXPECT_EQ(Count("ExitExtra"), 3);
  EXPECT_FALSE(volume->OnEnterConditionalEvents);
}

TEST_F(Volumes, LeavingHidesTheVolumesButtonEvenWithAnEmptyExitListButOnlyForTaggedVisitors) {
  Scene([](runtime::World& w) {
    engine::GameObject* volumeObject = Obj(w, "Volume");
    auto* volume = Put<TriggerEvents>(w, volumeObject);
    // The assigner sits on the same object as the volume, and its button starts hidden.
    auto* assign = Put<ButtonEventsAssign>(w, volumeObject);
    assign->Button = Put<engine::Button>(w, Obj(w, "Use", nullptr, false));
    assign->OnButtonClick = Pokes(Put<Probe>(w, "Used"));
    // The enter list calls AssignEvents, so entering is what shows the button. No exit list is
    // filled, so hiding it on the way out has to come from the volume itself.
    volume->OnTriggerEnterEvent.calls.push_back({volumeObject, "ButtonEventsAssign", "AssignEvents", {}});
    Visitor(w, "Player", "Player");
    Visitor(w, "Zombie", "Enemy");
  });
  auto* volume = On<TriggerEvents>("Volume");
  engine::Button* button = On<ButtonEventsAssign>("Volume")->Button.get();
  volume->OnTriggerEnter(Find("Player"));
  EXPECT_TRUE(button->gameObject().activeSelf());
  // "Zombie" carries a tag the volume does not accept, so its leaving must not take the button
  // away from the player still inside.
  volume->OnTriggerExit(Find("Zombie"));
  EXPECT_TRUE(button->gameObject().activeSelf());
  volume->OnTriggerExit(Find("Player"));
  EXPECT_FALSE(button->gameObject().activeSelf());
  volume->OnTriggerEnter(Find("Player"));
  // A second enter assigns again but must not add a second listener. The first press fires the
  // list and hides the button, so the next press is refused and the count stays at 1.
  volume->OnTriggerEnter(Find("Player"));
  EXPECT_TRUE(button->Press());
  EXPECT_FALSE(button->Press());
  EXPECT_EQ(Count("Used"), 1);
}

// Entering makes a tagged visitor a child of the carrier, and leaving puts it back at the root.
// The untagged crate is neither adopted nor counted.
TEST_F(Volumes, ACarryingVolumeAdoptsWhatEntersAndLetsItGoToTheRootKeepingItsPlace) {
  Scene([](runtime::World& w) {
    engine::GameObject* lift = Obj(w, "Lift");
    lift->transform().SetPosition({0, 5, 0});
    auto* carrier = Put<MakeChildEvent>(w, lift);
    carrier->OnTriggerEnterEvent = Pokes(Put<Probe>(w, "Boarded"));
    carrier->OnTriggerExitEvent = Pokes(Put<Probe>(w, "Alighted"));
    Visitor(w, "Player", "Player", {1, 5, 0});
    Visitor(w, "Crate", "Untagged", {-1, 5, 0});
  });
  auto* carrier = On<MakeChildEvent>("Lift");
  engine::Transform& player = Find("Player").transform();
  carrier->OnTriggerEnter(Find("Player"));
  carrier->OnTriggerEnter(Find("Crate"));
  EXPECT_EQ(player.parent(), &carrier->transform());
  EXPECT_EQ(Find("Crate").transform().parent(), nullptr);
  EXPECT_EQ(Count("Boarded"), 1);
  carrier->transform().SetPosition({0, 8, 0});
  // The lift rose by 3, from 5 to 8, and its new child rose with it, keeping the offset of 1 along
  // x that it boarded with.
  EXPECT_EQ(player.position(), engine::Vec3(1, 8, 0));
  carrier->OnTriggerExit(Find("Player"));
  EXPECT_EQ(player.parent(), nullptr);
  // Leaving the parent must not shift the visitor: its world position is the same as just before.
  EXPECT_EQ(player.position(), engine::Vec3(1, 8, 0));
  EXPECT_EQ(Count("Alighted"), 1);
}

TEST_F(Volumes, LookersTurnAboutTheVerticalTowardTheVisitorOnlyWhenThereIsAnEnterList) {
  // The second round leaves the enter list empty. That also switches the turning off, while the
  // exit list fires in both rounds.
  for (bool withList : {false, true}) {
    Scene([&](runtime::World& w) {
      auto* look = Put<LookAtTrigger>(w, "Gallery");
      engine::GameObject* left = Obj(w, "Left");
      left->transform().SetPosition({-5, 0, 0});
      engine::GameObject* right = Obj(w, "Right");
      right->transform().SetPosition({5, 0, 0});
      // The null entry stands for an unset slot and must be passed over without stopping the
      // others.
      look->Looker = {&left->transform(), &right->transform(), nullptr};
      if (withList) look->OnTriggerEnterEvent = Pokes(Put<Probe>(w, "Seen"));
      look->OnTriggerExitEvent = Pokes(Put<Probe>(w, "Gone"));
      Visitor(w, "Player", "Player", {0, 3, 0});
    });
    Frames(1);  // the turn takes the frame's delta time
    auto* look = On<LookAtTrigger>("Gallery");
    look->OnTriggerEnter(Find("Player"));
    look->OnTriggerExit(Find("Player"));
    engine::Transform& left = engine::GameObject::Find("Left")->transform();
    engine::Transform& right = engine::GameObject::Find("Right")->transform();
    EXPECT_EQ(Count("Gone"), 1);
    if (!withList) {
      // Identity is the rotation the objects were created with, so nothing has turned them.
      EXPECT_EQ(left.rotation(), engine::Quat::identity());
      EXPECT_EQ(right.rotation(), engine::Quat::identity());
      continue;
    }
    // "Left" at x = -5 looks along +x, a turn of 90 degrees, and "Right" at x = 5 looks along -x,
    // which is 270.
    EXPECT_EQ(Count("Seen"), 1);
    // Each faces the visitor from where it stands, level: no pitch although the visitor is higher.
    EXPECT_NEAR(left.eulerAngles().y, 90.f, 1e-3);
    EXPECT_NEAR(right.eulerAngles().y, 270.f, 1e-3);
    EXPECT_NEAR(left.forward().y, 0.f, 1e-5);
  }
}

// The scene of a reveal-and-clear volume: "Key" sets it off, "Door" is revealed.
void RevealScene(runtime::World& w, bool disabled, float timeDestroy) {
  auto* trig = Put<EventTrig>(w, "Volume");
  trig->NachObject = Obj(w, "Door", nullptr, false);
  trig->Trigger = Obj(w, "Key");
  trig->DestroyYesNo = disabled;
  trig->TimeDestroy = timeDestroy;
  Put<engine::SphereCollider>(w, trig->Trigger.get());
  engine::GameObject* stranger = Obj(w, "Stranger");
  stranger->SetTag("Player");
  Put<engine::SphereCollider>(w, stranger);
}

class Reveal : public Volumes {
 protected:
  // Can be called again within a test: it loads a new scene and fetches everything anew, so values
  // from an earlier call do not linger.
  void Load(bool disabled = false, float timeDestroy = 0.5f) {
    Scene([=](runtime::World& w) { RevealScene(w, disabled, timeDestroy); });
    trig = On<EventTrig>("Volume");
    door = trig->NachObject.get();
    key = trig->Trigger.get();
  }
  engine::Collider& KeyCollider() const { return *key->GetComponent<engine::Collider>(); }
  EventTrig* trig = nullptr;
  // Held as Refs so that a test can still ask about them after the volume has destroyed them.
  engine::Ref<engine::GameObject> door, key;
};

// The key's entering reveals the door, its leaving sets count to 1 and starts the time in tim, and
// once tim is greater than TimeDestroy both objects are destroyed and the two values return to 0.
TEST_F(Reveal, TheNamedObjectRevealsOnceAndBothGoStrictlyAfterTheTime) {
  Load();
  trig->OnTriggerEnter(Find("Stranger"));
  EXPECT_FALSE(door->activeSelf());
  trig->OnTriggerEnter(KeyCollider());
  EXPECT_TRUE(door->activeSelf());
  trig->OnTriggerExit(KeyCollider());
  EXPECT_EQ(trig->count, 1);
  // Hidden again by hand, so that a second reveal would be noticed.
  door->SetActive(false);
  trig->OnTriggerEnter(KeyCollider());  // during the countdown: no second reveal
  trig->OnTriggerExit(KeyCollider());   // nor a second start
  EXPECT_FALSE(door->activeSelf());
  // Two steps of 0.25 add up to 0.5 without rounding, which is why tim can be compared exactly.
  // The third step brings it to 0.75, and that is past the limit.
  Frames(2, 0.25);  // exactly 0.5 s: not yet greater
  EXPECT_TRUE(door);
  EXPECT_TRUE(key);
  EXPECT_EQ(trig->tim, 0.5f);
  Frames(1, 0.25);
  EXPECT_FALSE(door);
  EXPECT_FALSE(key);
  EXPECT_EQ(trig->count, 0);
  EXPECT_EQ(trig->tim, 0.f);
}

// In both cases the exit must not start the countdown, so count stays 0.
TEST_F(Reveal, SwitchedOffOrWithoutItsObjectTheVolumeDoesNothing) {
  Load(/*disabled=*/true);
  trig->OnTriggerEnter(KeyCollider());
  trig->OnTriggerExit(KeyCollider());
  EXPECT_FALSE(door->activeSelf());
  EXPECT_EQ(trig->count, 0);
  Load();
  trig->NachObject = nullptr;
  trig->OnTriggerEnter(KeyCollider());
  trig->OnTriggerExit(KeyCollider());
  EXPECT_EQ(trig->count, 0);
  // One second is twice the time after which a running countdown would have destroyed the key.
  Frames(60);
  EXPECT_TRUE(key);
}

}  // namespace

namespace {

// The same volume in the running physics: a body glides through it at 2 units per second.
TEST_F(Volumes, ABodyGlidingThroughAVolumeFiresEnterThenExitOnceEach) {
  Scene([](runtime::World& w) {
    engine::GameObject* volumeObject = Obj(w, "Volume");
    auto* box = Put<engine::BoxCollider>(w, volumeObject);
    // As a trigger the box reports the body without stopping it.
    box->isTrigger = true;
    box->size = {2, 2, 2};  // -1..1 on every axis
    auto* volume = Put<TriggerEvents>(w, volumeObject);
    volume->OnTriggerEnterEvent = Pokes(Put<Probe>(w, "Entered"));
    volume->OnTriggerExitEvent = Pokes(Put<Probe>(w, "Left"));
    engine::SphereCollider* visitor = Visitor(w, "Player", "Player", {-3, 0, 0});
    visitor->radius = 0.25f;
    auto* body = Put<engine::Rigidbody>(w, &visitor->gameObject());
    // Without this the body would fall away from the axis on which the distances are worked out.
    body->useGravity = false;
  });
  engine::GameObject::Find("Player")->GetComponent<engine::Rigidbody>()->SetVelocity({2, 0, 0});
  Seconds(0.75);  // its front at -1.25
  EXPECT_EQ(Count("Entered"), 0);
  // After 1 s the centre is at -1 and the front at -0.75, inside the box.
  Seconds(0.25);
  EXPECT_EQ(Count("Entered"), 1);
  Seconds(1.0);  // its back at 0.75: still inside
  EXPECT_EQ(Count("Left"), 0);
  // After 2.25 s the centre is at 1.5 and the back at 1.25, clear of the box.
  Seconds(0.25);
  EXPECT_EQ(Count("Entered"), 1);
  EXPECT_EQ(Count("Left"), 1);
  // The body keeps gliding away, and no further exit may be reported.
  Seconds(1);
  EXPECT_EQ(Count("Left"), 1);
}

}  // namespace
