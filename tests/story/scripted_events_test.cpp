/*
 * Tests the components that fire event lists at lifecycle moments, after a delay, on a button
 * press or at the end of a countdown, and one that removes its object after a time. Each list
 * under test usually holds a single call to a named probe, so the probe's count tells how often
 * the list fired. The button and countdown tests share a scene each, and their Load must run first
 * because it fills the pointers the tests use. Timed checks stop just short of the moment and then
 * step just past it.
 */
#include "story/scripted_events.h"

#include <gmock/gmock.h>

#include "engine/scene.h"
#include "engine/ui.h"
#include "story_fixture.h"

using story::AutoDestroy;
using story::ButtonEventsAssign;
using story::ButtonInvoker;
using story::ConditionalTriggerEvents;
using story::DelayTriggerEvent;
using story::EventTriggers;
using story::EventTriggersDelay;
using testing_story::Obj;
using testing_story::Pokes;
using testing_story::Put;
using testing_story::StoryTest;
using testing_world::Probe;

namespace {

class ScriptedEvents : public StoryTest {};

TEST_F(ScriptedEvents, LifecycleListsFireAtTheirMomentsAndEnableAndDisableRepeat) {
  Scene([](runtime::World& w) {
    auto* events = Put<EventTriggers>(w, "Events");
    events->OnAwakeEvent = Pokes(Put<Probe>(w, "Awoken"));
    events->OnEnableEvent = Pokes(Put<Probe>(w, "Enabled"));
    events->OnStartEvent = Pokes(Put<Probe>(w, "Started"));
    events->OnDisableEvents = Pokes(Put<Probe>(w, "Disabled"));
  });
  auto* events = engine::GameObject::Find("Events")->GetComponent<EventTriggers>();
  // Awake, enable and start have already happened when Scene returns, so no frame is needed here.
  EXPECT_EQ(Count("Awoken"), 1);
  EXPECT_EQ(Count("Enabled"), 1);
  EXPECT_EQ(Count("Started"), 1);
  EXPECT_EQ(Count("Disabled"), 0);
  for (int i = 0; i < 2; ++i) {
    events->SetEnabled(false);
    Frames(1);
    // The object is active already and its component still disabled, so this call must not count
    // as an enable.
    events->gameObject().SetActive(true);
    events->SetEnabled(true);
  }
  events->gameObject().SetActive(false);
  events->gameObject().SetActive(true);
  EXPECT_EQ(Count("Awoken"), 1);
  EXPECT_EQ(Count("Started"), 1);
  // One enable from loading, two from the loop and one from reactivating the object make 4; the
  // disables are the same without the first, so 3.
  EXPECT_EQ(Count("Enabled"), 4);
  EXPECT_EQ(Count("Disabled"), 3);
}

// Awake, enable, start and disable all run here with nothing in their lists, and none may leave a
// line about an event call in the log.
TEST_F(ScriptedEvents, EmptyListsFireNothingAndWarnNothing) {
  Scene([](runtime::World& w) { Put<EventTriggers>(w, "Events"); });
  engine::GameObject::Find("Events")->SetActive(false);
  Frames(2);
  EXPECT_EQ(CountLines("Event call"), 0);
}

TEST_F(ScriptedEvents, DelayedEnableWaitsGameTimeAtLeastOneFrameAndIsCancelledByDisabling) {
  struct Case {
    float delay;
    // At 1/60 s a frame, 0.5 s is 30 frames and 1 s is 60, so each row stops one frame short; a
    // delay of 0 has no such frames.
    int framesBefore;  // frames that pass without the list firing
  } cases[] = {{0.f, 0}, {0.5f, 29}, {1.f, 59}};
  for (const Case& c : cases) {
    Scene([&](runtime::World& w) {
      auto* delayed = Put<EventTriggersDelay>(w, "Delayed");
      delayed->EnableDelay = c.delay;
      delayed->OnEnableEvent = Pokes(Put<Probe>(w, "Target"));
    });
    EXPECT_EQ(Count("Target"), 0) << c.delay;  // never inside the enable itself
    Frames(c.framesBefore);
    EXPECT_EQ(Count("Target"), 0) << c.delay;
    // The second frame is slack for rounding in the summed frame times.
    Frames(2);
    EXPECT_EQ(Count("Target"), 1) << c.delay;
  }
  // Carries on in the scene of the last row, where the delay is 1 s and the list has fired once.
  auto* delayed = engine::GameObject::Find("Delayed")->GetComponent<EventTriggersDelay>();
  // Hiding the object half-way cancels; so does switching off only the component, and the
  // next enable starts one fresh wait.
  delayed->gameObject().SetActive(false);
  // Starts a first wait, which is dropped after 30 of its 60 frames; the second is dropped at the
  // same point by disabling the component.
  delayed->gameObject().SetActive(true);
  Frames(30);
  delayed->gameObject().SetActive(false);
  delayed->gameObject().SetActive(true);
  Frames(30);
  delayed->SetEnabled(false);
  delayed->SetEnabled(true);
  // 119 frames have passed since the first wait began, so either cancelled wait would have fired
  // by now had it lived on. The third is one frame short.
  Frames(59);
  EXPECT_EQ(Count("Target"), 1);
  Frames(2);
  EXPECT_EQ(Count("Target"), 2);
  // Twice the delay goes by without another firing, so no earlier wait was left behind.
  Frames(120);
  EXPECT_EQ(Count("Target"), 2);
}

TEST_F(ScriptedEvents, AutoDestroyCountsFromTheFirstActivationNotFromCreation) {
  Scene([](runtime::World& w) {
    Put<AutoDestroy>(w, "Early");
    Put<AutoDestroy>(w, Obj(w, "Late", nullptr, false));
  });
  // These are Refs because the objects die during the test: a Ref can still be asked and then
  // reads as false, where a plain pointer would dangle.
  engine::Ref<engine::GameObject> early = engine::GameObject::Find("Early");
  engine::Ref<engine::GameObject> late;
  engine::VisitComponents(true, [&](engine::Component& c) {
    if (c.name() == "Late") late = &c.gameObject();
    // Asks for more components until the hidden object has been found.
    return !late;
  });
  ASSERT_TRUE(late);
  Seconds(2);
  late->SetActive(true);
  Frames(1);  // its first frame: Start schedules the removal
  Seconds(0.95);
  EXPECT_TRUE(early);
  Seconds(0.1);
  EXPECT_FALSE(early);
  EXPECT_TRUE(late);
  // Since its first frame "Late" has now counted 0.95 + 0.1 + 1.9 = 2.95 s, and the last 0.1 s
  // takes it past 3.
  Seconds(1.9);
  EXPECT_TRUE(late);
  Seconds(0.1);
  EXPECT_FALSE(late);
}

// A button with its assigning component, conditional lists and probes.
void ButtonScene(runtime::World& w) {
  // The button starts hidden, so a test that finds it shown knows the assigner did it.
  auto* button = Put<engine::Button>(w, Obj(w, "Use", nullptr, false));
  // This list belongs to the button itself and is separate from the listeners that the assigner
  // adds and takes away at run time.
  button->onClick = Pokes(Put<Probe>(w, "ContentClick"));
  auto* assign = Put<ButtonEventsAssign>(w, "Volume");
  assign->Button = button;
  assign->OnButtonClick = Pokes(Put<Probe>(w, "Clicked"));
  Put<ConditionalTriggerEvents>(w, "Conditional")->OnTriggerEvent = Pokes(Put<Probe>(w, "ConditionalHit"));
  Put<ButtonInvoker>(w, "Invoker")->Button_ = button;
}

class Buttons : public StoryTest {
 protected:
  // The pointers are plain ones into the scene just loaded, so they hold until another scene
  // replaces it. The button is reached through the assigner's own reference.
  void Load() {
    Scene(ButtonScene);
    assign = engine::GameObject::Find("Volume")->GetComponent<ButtonEventsAssign>();
    invoker = engine::GameObject::Find("Invoker")->GetComponent<ButtonInvoker>();
    button = assign->Button.get();
  }
  bool Shown() const { return button->gameObject().activeSelf(); }
  ButtonEventsAssign* assign = nullptr;
  ButtonInvoker* invoker = nullptr;
  engine::Button* button = nullptr;
};

// AssignEvents shows the button and adds a listener; a press fires the list, hides the button and
// takes the listener off again. Three assignments in a row must still leave one listener,
// otherwise a single press would fire the list three times.
TEST_F(Buttons, AnAssignedButtonActsOnceAndComesBackWithExactlyOneListener) {
  Load();
  EXPECT_FALSE(Shown());
  for (int i = 0; i < 3; ++i) assign->AssignEvents();
  EXPECT_TRUE(Shown());
  ASSERT_EQ(button->listeners.size(), 1u);
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(Count("Clicked"), 1);
  EXPECT_EQ(Count("ContentClick"), 1);  // the content's own click list is not ours to clear
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(button->listeners.empty());
  button->gameObject().SetActive(true);  // shown by something else: a press does not reach us
  button->Press();
  EXPECT_EQ(Count("Clicked"), 1);
  assign->AssignEvents();
  EXPECT_EQ(button->listeners.size(), 1u);
  button->Press();
  EXPECT_EQ(Count("Clicked"), 2);
}

// The expected hits are running totals: they rise to 1 and 2 on the two steps that arm, and stand
// still on the steps that disarm or destroy. The plain list fires on every press regardless.
TEST_F(Buttons, TheConditionalListFiresOnlyWhileArmedAndADestroyedOneCountsAsDisarmed) {
  Load();
  engine::GameObject* holder = engine::GameObject::Find("Conditional");
  struct Step {
    const char* arm;  // "arm", "disarm", "destroy"
    int conditionalHits;
  } steps[] = {{"", 0}, {"arm", 1}, {"disarm", 1}, {"arm", 2}, {"destroy", 2}};
  int presses = 0;
  for (const Step& s : steps) {
    const std::string arm = s.arm;
    // Goes by name with an object reference, and the assigner picks the ConditionalTriggerEvents
    // off that object.
    if (arm == "arm") CallOperation(*assign, "AddConditionalEvent", engine::Ref<engine::GameObject>(holder));
    if (arm == "disarm") assign->RemoveConditionalEvent();
    if (arm == "destroy") {
      // Removes just the component while it is still armed from the step before; the frame lets
      // the removal take effect.
      engine::Destroy(holder->GetComponent<ConditionalTriggerEvents>());
      Frames(1);
    }
    // Needed before every press, as the previous one took the listener off and hid the button.
    assign->AssignEvents();
    button->Press();
    ++presses;
    EXPECT_EQ(Count("Clicked"), presses) << arm;
    EXPECT_EQ(Count("ConditionalHit"), s.conditionalHits) << arm;
  }
}

// The first holder is armed properly, the second has a probe but no conditional list, and the
// third is null. The last two warn once each and must not overwrite what the first one armed.
TEST_F(Buttons, ArmingWithAnObjectLackingTheComponentWarnsAndKeepsTheArmedList) {
  Load();
  for (engine::GameObject* holder :
       {engine::GameObject::Find("Conditional"), engine::GameObject::Find("Clicked"), (engine::GameObject*)nullptr}) {
    CallOperation(*assign, "AddConditionalEvent", engine::Ref<engine::GameObject>(holder));
  }
  EXPECT_EQ(CountLines("ButtonEventsAssign 'Volume'"), 2);
  EXPECT_TRUE(assign->ConditionalEvents);
}

// The invoker runs both the button's own list and the assigner's listener, and the button hides as
// after a press. Counts of 1 also show that the refused Press fired nothing.
TEST_F(Buttons, TheInvokerFiresLikeAPressEvenWhenTheButtonTakesNoPress) {
  Load();
  assign->AssignEvents();
  button->interactable = false;
  EXPECT_FALSE(button->Press());
  invoker->OnClickInvokeButtton();
  EXPECT_EQ(Count("ContentClick"), 1);
  EXPECT_EQ(Count("Clicked"), 1);
  EXPECT_FALSE(Shown());
  invoker->Button_ = nullptr;
  invoker->OnClickInvokeButtton();
  EXPECT_EQ(CountLines("ButtonInvoker 'Invoker' has no Button_"), 1);
}

// Between them the two calls warn twice and fire the list once: a missing button does not keep
// Events from reaching the probe.
TEST_F(Buttons, AButtonlessAssignerWarnsButStillFiresItsList) {
  Load();
  assign->Button = nullptr;
  assign->AssignEvents();
  assign->Events();
  EXPECT_EQ(Count("Clicked"), 1);
  EXPECT_EQ(CountLines("ButtonEventsAssign 'Volume' has no Button"), 2);
}

// A countdown with a timer text whose object starts hidden.
void CountdownScene(runtime::World& w) {
  auto* countdown = Put<DelayTriggerEvent>(w, "Countdown");
  countdown->Events = Pokes(Put<Probe>(w, "Fired"));
  // The text's object starts hidden, so showing it is left to the countdown. "Silent" below has no
  // text at all and covers the wait without a display.
  countdown->TimerText = Put<engine::Text>(w, Obj(w, "Timer", nullptr, false));
  Put<DelayTriggerEvent>(w, "Silent")->Events = Pokes(Put<Probe>(w, "SilentFired"));
}

class Countdown : public StoryTest {
 protected:
  // Must come first in each test; the text is taken from the component's own reference.
  void Load() {
    Scene(CountdownScene);
    countdown = engine::GameObject::Find("Countdown")->GetComponent<DelayTriggerEvent>();
    timer = countdown->TimerText.get();
  }
  DelayTriggerEvent* countdown = nullptr;
  engine::Text* timer = nullptr;
};

// The count is read without running a frame, so the list has to fire inside the call. The text is
// shown beforehand, or finding it hidden afterwards would prove nothing.
TEST_F(Countdown, ZeroWithATimerTextFiresAtOnceAndHidesTheText) {
  Load();
  timer->gameObject().SetActive(true);
  CallOperation(*countdown, "TriggerEvent", 0);
  EXPECT_EQ(Count("Fired"), 1);
  EXPECT_FALSE(timer->gameObject().activeSelf());
}

TEST_F(Countdown, TheTextShowsWholeSecondsFromThreeDownToZeroBeforeFiring) {
  Load();
  countdown->TriggerEvent(2.6f);
  EXPECT_TRUE(timer->gameObject().activeSelf());
  EXPECT_EQ(timer->text, "3");
  std::vector<std::string> shown{timer->text};
  int frames = 0;
  // The limit of 400 frames ends the loop if the list never fires, so a broken countdown fails the
  // checks below instead of hanging.
  while (Count("Fired") == 0 && frames < 400) {
    Frames(1);
    ++frames;
    // Records a text only when it changes, and not on the frame that fires, when the countdown is
    // already over.
    if (Count("Fired") == 0 && timer->text != shown.back()) shown.push_back(timer->text);
  }
  EXPECT_THAT(shown, ::testing::ElementsAre("3", "2", "1", "0"));
  // About 2.6 s of 1/60 s frames (float steps may leave a sliver for a frame or two).
  EXPECT_NEAR(frames, 156, 2);
  EXPECT_FALSE(timer->gameObject().activeSelf());
}

TEST_F(Countdown, WithoutATextItWaitsGameTimeAndStopsWithItsObject) {
  Load();
  auto* silent = engine::GameObject::Find("Silent")->GetComponent<DelayTriggerEvent>();
  silent->TriggerEvent(1.f);
  Frames(59);
  EXPECT_EQ(Count("SilentFired"), 0);
  Frames(2);
  EXPECT_EQ(Count("SilentFired"), 1);
  countdown->TriggerEvent(1.f);
  // Hiding the object ends the countdown and showing it again does not resume it: 2 s later, twice
  // the wait, nothing has fired.
  countdown->gameObject().SetActive(false);
  countdown->gameObject().SetActive(true);
  Seconds(2);
  EXPECT_EQ(Count("Fired"), 0);
}

}  // namespace
