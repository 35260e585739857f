/*
 * Drives engine routines and named delayed calls through a test world frame by frame and checks
 * the exact frame in which their steps run. The routines live on a component that writes down a
 * label and frame number at each mark, so a test starts one, advances the frames and compares the
 * list. Frame 0 is the starting call itself, before the world has moved on. The later tests cover
 * stopping, destruction of the owner, exceptions thrown inside a routine and handles kept after
 * their routine ended.
 */
#include <gmock/gmock.h>

#include <stdexcept>

#include "engine/time.h"
#include "world_fixture.h"

using ::testing::ElementsAre;
using namespace testing_world;

namespace {

// Runs the routines the tests hand it, writing down each step with the frame it ran in.
class Runner : public engine::Component {
 public:
  std::vector<std::string> steps;
  bool ready = false;

  // Writes the step twice: steps belongs to this component and goes with it, while the Journal
  // copy can still be looked at after the object has been destroyed.
  void Mark(const std::string& s) {
    steps.push_back(s + "@" + std::to_string(engine::Time::frameCount()));
    Journal().push_back(steps.back());
  }

  engine::Routine Waits(engine::Wait w, std::string label) {
    Mark(label + ":begin");
    co_await std::move(w);
    Mark(label + ":end");
  }
  // Marks before it waits, so the starting call already leaves one entry. Running n frames after
  // that gives n + 1 entries, numbered 0 to n.
  engine::Routine Forever(std::string label) {
    for (;;) {
      Mark(label);
      co_await engine::NextFrame();
    }
  }
  engine::Routine StopsItself() {
    Mark("self:begin");
    co_await engine::NextFrame();
    StopAllCoroutines();
    Mark("self:after-stop");  // the routine finishes its step, then never runs again
    co_await engine::NextFrame();
    Mark("self:never");
  }
  engine::Routine Parent() {
    Mark("parent:begin");
    // The child is started while the parent's own step is still running, so its begin mark falls
    // in the same frame as the parent's, before the parent is suspended.
    co_await engine::Finished(StartCoroutine(Waits(engine::Seconds(0.05f), "child")));
    Mark("parent:end");
  }
  void Ping() { Mark("ping"); }
  static void Describe(engine::TypeBuilder<Runner>& t) { t.Op("Ping", &Runner::Ping); }
};

class Routines : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The name-based tests depend on this registration: Describe binds the text "Ping" to the
    // method, and Invoke looks it up by that text.
    engine::TypeRegistry::Get().RegisterComponent<Runner>("Runner");
    obj = Make("R");
    r = obj->AddComponent<Runner>();
  }
  engine::GameObject* obj = nullptr;
  Runner* r = nullptr;
};

TEST_F(Routines, FirstStepRunsInsideTheStartingCall) {
  r->StartCoroutine(r->Waits(engine::NextFrame(), "a"));
  EXPECT_THAT(r->steps, ElementsAre("a:begin@0"));
  Frames(1);
  EXPECT_THAT(r->steps, ElementsAre("a:begin@0", "a:end@1"));
}

struct WaitCase {
  const char* name;
  std::function<engine::Wait(Runner&)> wait;
  float timeScale;
  int frames;       // frames to run
  int endedAt;      // frame the wait ends in, -1 for never
};

class RoutineWaits : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, EndInTheExpectedFrame) {
  const WaitCase& c = GetParam();
  engine::Time::SetTimeScale(c.timeScale);
  r->StartCoroutine(r->Waits(c.wait(*r), "w"));
  Frames(c.frames);
  // A wait that should not end is expected as an empty string, and the next line yields the same
  // when only the begin mark at index 0 exists. One comparison therefore serves both outcomes.
  std::string expected = c.endedAt < 0 ? "" : "w:end@" + std::to_string(c.endedAt);
  std::string found = r->steps.size() > 1 ? r->steps[1] : "";
  EXPECT_EQ(found, expected) << c.name;
}

// Frames last 1/60 s, so 1.5 s ends in frame 90. At half speed a frame adds 1/120 s of scaled
// time, so 0.5 s takes 60 frames, and at scale 0 scaled time stands still. The realtime wait
// ignores the scale and ends after 0.5 * 60 = 30 frames.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineWaits,
    ::testing::Values(
        WaitCase{"next frame", [](Runner&) { return engine::NextFrame(); }, 1, 3, 1},
        WaitCase{"zero seconds lasts a frame", [](Runner&) { return engine::Seconds(0); }, 1, 3, 1},
        WaitCase{"1.5 s at 60 fps", [](Runner&) { return engine::Seconds(1.5f); }, 1, 100, 90},
        WaitCase{"scaled wait at half speed", [](Runner&) { return engine::Seconds(0.5f); }, 0.5f, 100, 60},
        WaitCase{"scaled wait with time stopped", [](Runner&) { return engine::Seconds(0.1f); }, 0, 100, -1},
        WaitCase{"unscaled wait with time stopped", [](Runner&) { return engine::SecondsRealtime(0.5f); }, 0, 100,
                 30},
        WaitCase{"condition", [](Runner& r) { return engine::Until([&r] { return r.ready; }); }, 1, 5, -1},
        WaitCase{"missing operation counts as done", [](Runner&) { return engine::Done(nullptr); }, 1, 2, 1}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "1.5 s at
      // 60 fps" becomes "1_5_s_at_60_fps". The cast matters because isalnum is undefined for
      // negative char values.
      std::string n = info.param.name;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(Routines, ConditionAndOperationWaits) {
  auto op = std::make_shared<engine::AsyncOperation>();
  r->StartCoroutine(r->Waits(engine::Until([this] { return r->ready; }), "c"));
  r->StartCoroutine(r->Waits(engine::Done(op), "o"));
  Frames(3);
  r->ready = true;
  op->MarkDone();
  Frames(1);
  EXPECT_THAT(r->steps, ElementsAre("c:begin@0", "o:begin@0", "c:end@4", "o:end@4"));
}

TEST_F(Routines, StopByNameByHandleAndAll) {
  r->StartCoroutine("A", r->Forever("a"));
  auto b = r->StartCoroutine("B", r->Forever("b"));
  r->StartCoroutine("C", r->Forever("c"));
  Frames(1);
  r->StopCoroutine("A");
  r->StopCoroutine(b);
  EXPECT_FALSE(r->IsRunning(b));
  Frames(1);
  r->StopAllCoroutines();
  Frames(2);
  // Both ways of stopping take hold before frame 2, where c alone still marks. The last two frames
  // add nothing after StopAllCoroutines.
  EXPECT_THAT(r->steps, ElementsAre("a@0", "b@0", "c@0", "a@1", "b@1", "c@1", "c@2"));
}

TEST_F(Routines, RoutineThatStopsItselfFinishesItsStepOnly) {
  r->StartCoroutine(r->StopsItself());
  Frames(3);
  EXPECT_THAT(r->steps, ElementsAre("self:begin@0", "self:after-stop@1"));
}

TEST_F(Routines, DeactivatingTheObjectStopsThemDisablingTheComponentDoesNot) {
  r->StartCoroutine(r->Forever("x"));
  r->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(r->steps.size(), 3u);
  obj->SetActive(false);
  obj->SetActive(true);
  Frames(2);
  // Still the three entries of frames 0, 1 and 2: switching the object back on does not revive a
  // routine that its deactivation ended.
  EXPECT_EQ(r->steps.size(), 3u);
  // Starting on an inactive object is refused.
  obj->SetActive(false);
  EXPECT_FALSE(r->StartCoroutine(r->Forever("y")));
  EXPECT_TRUE(runtime::log::Contains("could not start"));
}

TEST_F(Routines, WaitingForAnotherRoutine) {
  r->StartCoroutine(r->Parent());
  Frames(5);
  // 0.05 s is three frames at 60 per second, so the child ends in frame 3. The parent notices in
  // the following frame, not in the same one.
  EXPECT_THAT(r->steps, ElementsAre("parent:begin@0", "child:begin@0", "child:end@3", "parent:end@4"));
}

TEST_F(Routines, InvokeCallsAnOperationAfterScaledDelay) {
  r->Invoke("Ping", 0.1f);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  // 0.1 s is six frames at 60 per second, so after five the call must still be pending.
  Frames(5);
  EXPECT_TRUE(r->steps.empty());
  Frames(1);
  EXPECT_THAT(r->steps, ElementsAre("ping@6"));
  r->Invoke("Ping", 0.1f);
  r->CancelInvoke("Ping");
  Frames(10);
  EXPECT_EQ(r->steps.size(), 1u);
  r->Invoke("Nope", 0.1f);
  EXPECT_TRUE(runtime::log::Contains("has no operation 'Nope'"));
}

TEST_F(Routines, DestroyedOwnerStopsRoutines) {
  r->StartCoroutine(r->Forever("x"));
  engine::Destroy(obj);
  Frames(3);
  // The frame that destroys it still runs its step; nothing after.
  EXPECT_THAT(Take(), ElementsAre("x@0", "x@1"));
}

}  // namespace

namespace {

class Thrower : public engine::Component {
 public:
  engine::Routine ThrowsAfterAFrame() {
    co_await engine::NextFrame();
    throw std::runtime_error("the magazine is missing");
  }
  engine::Routine WaitsOnAThrowingCondition() {
    co_await engine::Until([]() -> bool { throw std::runtime_error("no target"); });
  }
  static void Describe(engine::TypeBuilder<Thrower>&) {}
};

}  // namespace

// What a routine (or the condition it waits on) throws stops that routine only, with one error
// line naming the component, its object and the message; the frame and other routines go on.
TEST_F(Routines, AThrowingRoutineLogsItsMessageAndTheFrameGoesOn) {
  engine::TypeRegistry::Get().RegisterComponent<Thrower>("Thrower");
  auto* t = obj->AddComponent<Thrower>();
  auto body = t->StartCoroutine("Fire", t->ThrowsAfterAFrame());
  auto condition = t->StartCoroutine("Aim", t->WaitsOnAThrowingCondition());
  // Started after the two that throw, so its marks in frames 1 and 2 show that an exception does
  // not cut short the stepping of the routines behind it.
  r->StartCoroutine(r->Forever("x"));
  ASSERT_NO_THROW(Frames(2));
  EXPECT_FALSE(t->IsRunning(body));
  EXPECT_FALSE(t->IsRunning(condition));
  EXPECT_THAT(r->steps, ElementsAre("x@0", "x@1", "x@2"));
  EXPECT_TRUE(runtime::log::Contains("ERROR: Routine 'Fire' of Thrower on 'R' stopped by an error: the magazine is missing"));
  EXPECT_TRUE(runtime::log::Contains("ERROR: Routine 'Aim' of Thrower on 'R' stopped by an error: no target"));
}

// A handle kept after its routine ended names nothing, even once a new routine has its slot.
TEST_F(Routines, AStaleHandleNeverNamesALaterRoutine) {
  auto first = r->StartCoroutine("A", r->Waits(engine::NextFrame(), "a"));
  Frames(2);
  auto second = r->StartCoroutine("B", r->Forever("b"));
  EXPECT_NE(first, second);
  EXPECT_FALSE(r->IsRunning(first));
  r->StopCoroutine(first);
  EXPECT_TRUE(r->IsRunning(second));
  r->StopCoroutine(second);
  EXPECT_FALSE(r->IsRunning(second));
}
