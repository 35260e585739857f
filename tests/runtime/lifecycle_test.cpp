#include <gmock/gmock.h>

#include <functional>

#include "engine/event_list.h"
#include "engine/time.h"
#include "world_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace testing_world;

namespace {

using Lifecycle = WorldTest;

// Scene load: Awake and OnEnable per component in scene order, then every Start, then frames.
TEST_F(Lifecycle, SceneLoadRunsCreationThenStartThenFrames) {
  source.scenes["S"] = [this](runtime::World& w) {
    auto* a = w.CreateObject("A");
    w.AddComponent(*a, std::make_shared<Probe>(), engine::HooksOf<Probe>());
    auto* child = w.CreateObject("A1", &a->transform());
    w.AddComponent(*child, std::make_shared<Probe>(), engine::HooksOf<Probe>());
    auto* hidden = w.CreateObject("H");
    hidden->SetActive(false);
    w.AddComponent(*hidden, std::make_shared<Probe>(), engine::HooksOf<Probe>());
    auto* b = w.CreateObject("B");
    w.AddComponent(*b, std::make_shared<Quiet>(), engine::HooksOf<Quiet>());
  };
  ASSERT_TRUE(world.LoadSceneNow("S"));
  EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake", "A.Start",
                                  "A1.Start", "B.Start"));
  Frames(1, 0.02);
  EXPECT_THAT(Take(), ElementsAre("A.FixedUpdate", "A1.FixedUpdate", "A.Update", "A1.Update", "A.LateUpdate",
                                  "A1.LateUpdate"));
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "S");
}

// Objects that start inactive come alive inside the call that shows them; Start waits for the
// next frame, before the first Update.
TEST_F(Lifecycle, ShowingAnInactiveObjectAwakesItInsideTheCall) {
  auto* o = Make("O");
  o->SetActive(false);
  auto* p = Add(o);
  EXPECT_THAT(Take(), IsEmpty());
  Frames(1);
  EXPECT_THAT(Take(), IsEmpty());

  o->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("O.Awake", "O.OnEnable"));
  Frames(1);
  EXPECT_THAT(TakeFrames(), ElementsAre("O.Start", "O.Update", "O.LateUpdate"));

  o->SetActive(false);
  EXPECT_THAT(Take(), ElementsAre("O.OnDisable"));
  o->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("O.OnEnable"));  // Awake and Start only once
  EXPECT_TRUE(p->isActiveAndEnabled());
}

// A component hiding its own object in Awake gets no OnEnable and no Start until it is shown.
TEST_F(Lifecycle, HidingItselfInAwakeDefersEnableAndStart) {
  source.scenes["S"] = [](runtime::World& w) {
    auto* m = w.CreateObject("Mission");
    auto p = std::make_shared<Probe>();
    p->hideInAwake = true;
    w.AddComponent(*m, p, engine::HooksOf<Probe>());
  };
  ASSERT_TRUE(world.LoadSceneNow("S"));
  Frames(3);
  EXPECT_THAT(Take(), ElementsAre("Mission.Awake"));
  auto* m = &world.roots().front()->gameObject();
  m->SetActive(true);
  Frames(1);
  EXPECT_THAT(TakeFrames(), ElementsAre("Mission.OnEnable", "Mission.Start", "Mission.Update", "Mission.LateUpdate"));
}

// Hiding a parent disables the components below it, children first; showing enables them.
TEST_F(Lifecycle, ParentActivationReachesChildren) {
  auto* root = Make("Root");
  auto* child = Make("Child", &root->transform());
  Add(root);
  Add(child);
  Take();
  root->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_THAT(Take(), ElementsAre("Child.OnDisable", "Root.OnDisable"));
  root->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("Root.OnEnable", "Child.OnEnable"));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateAndStartWaitsForEnable) {
  auto* o = Make("O");
  auto p = std::make_shared<Probe>();
  p->SetEnabled(false);  // before it is alive: only the flag
  o->AddComponent(p, engine::HooksOf<Probe>());
  Frames(2);
  EXPECT_THAT(TakeFrames(), ElementsAre("O.Awake"));
  p->SetEnabled(true);
  Frames(1);
  EXPECT_THAT(TakeFrames(), ElementsAre("O.OnEnable", "O.Start", "O.Update", "O.LateUpdate"));
  p->SetEnabled(false);
  Frames(1);
  EXPECT_THAT(TakeFrames(), ElementsAre("O.OnDisable"));
}

// Copies: named "(Clone)", alive inside the call, Start before the first Update; references
// inside the copied tree point into the copy.
TEST_F(Lifecycle, CopiesAreAliveAtOnceAndKeepTheirOwnReferences) {
  auto* original = Make("Zombie");
  auto* head = Make("Head", &original->transform());
  auto* p = Add(original);
  p->buddy = head;
  p->counter = 7;
  Frames(1);
  Take();

  engine::GameObject* copy = engine::Instantiate(*original, engine::Vec3{1, 2, 3}, engine::Quat::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Zombie(Clone)");
  EXPECT_EQ(copy->transform().GetChild(0)->gameObject().name(), "Head");
  EXPECT_THAT(Take(), ElementsAre("Zombie(Clone).Awake", "Zombie(Clone).OnEnable"));
  auto* cp = copy->GetComponent<Probe>();
  EXPECT_EQ(cp->counter, 7);
  EXPECT_EQ(cp->buddy.get(), &copy->transform().GetChild(0)->gameObject());
  EXPECT_NE(cp->buddy.get(), head);
  EXPECT_EQ(copy->transform().position(), (engine::Vec3{1, 2, 3}));
  Frames(1);
  auto j = Take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "Zombie(Clone).Start"), 1);
  EXPECT_LT(std::find(j.begin(), j.end(), "Zombie(Clone).Start") - j.begin(),
            std::find(j.begin(), j.end(), "Zombie(Clone).Update") - j.begin());
}

// Destruction waits for the end of the frame; references then read as none.
TEST_F(Lifecycle, DestructionIsDeferredAndReferencesBecomeNone) {
  auto* o = Make("Crate");
  auto* child = Make("Lid", &o->transform());
  auto* p = Add(o);
  Add(child);
  engine::Ref<engine::GameObject> ref = o;
  engine::Ref<Probe> pref = p;
  engine::Ref<engine::GameObject> childRef = child;
  Frames(1);
  Take();

  engine::Destroy(o);
  EXPECT_TRUE(ref);  // still there for the rest of the frame
  EXPECT_EQ(pref->counter, 0);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(pref);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_TRUE(ref == childRef);  // two destroyed references are both none
  auto j = Take();
  EXPECT_THAT(std::vector<std::string>(j.end() - 4, j.end()),
              ElementsAre("Lid.OnDisable", "Lid.OnDestroy", "Crate.OnDisable", "Crate.OnDestroy"));
  EXPECT_EQ(engine::GameObject::Find("Crate"), nullptr);
}

struct DelayCase {
  float delay;
  float timeScale;
  int frames;
  bool alive;
};

class DelayedDestroy : public WorldTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedDestroy, WaitsInScaledTime) {
  const DelayCase& c = GetParam();
  auto* o = Make("Shell");
  engine::Ref<engine::GameObject> ref = o;
  engine::Time::SetTimeScale(c.timeScale);
  engine::Destroy(o, c.delay);
  Frames(c.frames);
  EXPECT_EQ(static_cast<bool>(ref), c.alive);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayedDestroy,
                         ::testing::Values(DelayCase{1.f, 1.f, 59, true}, DelayCase{1.f, 1.f, 60, false},
                                           DelayCase{1.f, 0.5f, 119, true}, DelayCase{1.f, 0.5f, 120, false},
                                           DelayCase{0.5f, 0.f, 600, true}, DelayCase{0.f, 1.f, 1, false}));

struct FixedCase {
  double frameTime;
  float timeScale;
  int frames;
  int fixedSteps;
};

class FixedSteps : public WorldTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, FollowScaledTime) {
  const FixedCase& c = GetParam();
  auto* o = Make("Body");
  Add(o);
  engine::Time::SetTimeScale(c.timeScale);
  Frames(c.frames, c.frameTime);
  auto j = Take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "Body.FixedUpdate"), c.fixedSteps);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedSteps,
                         ::testing::Values(FixedCase{1.0 / 60, 1.f, 60, 50}, FixedCase{0.02, 1.f, 10, 10},
                                           FixedCase{0.05, 1.f, 2, 5}, FixedCase{0.01, 1.f, 3, 1},
                                           FixedCase{1.0 / 60, 0.f, 120, 0}, FixedCase{1.0 / 60, 2.f, 30, 50},
                                           // a long frame is capped at a third of a second
                                           FixedCase{1.0, 1.f, 1, 16}));

TEST_F(Lifecycle, OnlyComponentsWithPerFrameHandlersAreVisited) {
  auto* o = Make("O");
  Add<Quiet>(o);
  Frames(5);
  EXPECT_THAT(Take(), ElementsAre("O.Awake", "O.Start"));
}

// Stepped as one batch: its FixedUpdate and Update come through the batch's handlers (a second,
// per-instance call would show twice); its LateUpdate stays per instance.
class Batched : public Probe {
 public:
  engine::Ref<engine::Component> disableInStep;  // switched off by this one's fixed step
  engine::Ref<engine::GameObject> destroyInStep;
  bool spawnInStep = false;  // adds another batched object in its fixed step

  const engine::ComponentBatch* batch() const override {
    static constexpr engine::ComponentBatch kBatch{&FixedAll, &UpdateAll};
    return &kBatch;
  }
  static void FixedAll(std::span<engine::Component* const> members) {
    Journal().push_back("fixed batch");
    engine::ForEachStepped<Batched>(members, [](Batched& b) {
      Note(b, "FixedUpdate");
      if (b.disableInStep) b.disableInStep->SetEnabled(false);
      if (b.destroyInStep) engine::Destroy(b.destroyInStep.get());
      if (b.spawnInStep) {
        b.spawnInStep = false;
        engine::GameObject* late = runtime::World::Current()->CreateObject("Late");
        late->AddComponent<Batched>();
      }
    });
  }
  static void UpdateAll(std::span<engine::Component* const> members) {
    Journal().push_back("update batch");
    engine::ForEachStepped<Batched>(members, [](Batched& b) { Note(b, "Update"); });
  }
};

// One call per fixed step and frame after the per-instance handlers of the phase, its members in
// the order they were added; the same members as the per-instance lists would visit: none
// disabled or not yet started, none switched off or destroyed earlier in the same batch, and one
// added inside the batch only from the next phase on.
TEST_F(Lifecycle, ABatchStepsItsMembersInOrderAfterThePerInstanceHandlers) {
  auto* b1 = Add<Batched>(Make("B1"));
  Add(Make("A"));
  auto* b2 = Add<Batched>(Make("B2"));
  auto* b3 = Add<Batched>(Make("B3"));
  auto* off = Add<Batched>(Make("Off"));
  off->SetEnabled(false);
  Take();
  Frames(1, 0.02);
  EXPECT_THAT(Take(), ElementsAre("B1.Start", "A.Start", "B2.Start", "B3.Start", "A.FixedUpdate", "fixed batch",
                                  "B1.FixedUpdate", "B2.FixedUpdate", "B3.FixedUpdate", "A.Update", "update batch",
                                  "B1.Update", "B2.Update", "B3.Update", "B1.LateUpdate", "A.LateUpdate",
                                  "B2.LateUpdate", "B3.LateUpdate"));

  b1->disableInStep = b2;
  b1->destroyInStep = &b3->gameObject();
  b1->spawnInStep = true;
  Frames(1, 0.02);
  // B3 is destroyed at the end of the frame: stepped until then, as any component is.
  EXPECT_THAT(Take(), ElementsAre("A.FixedUpdate", "fixed batch", "B1.FixedUpdate", "B2.OnDisable", "Late.Awake",
                                  "Late.OnEnable", "B3.FixedUpdate", "Late.Start", "A.Update", "update batch",
                                  "B1.Update", "B3.Update", "Late.Update", "B1.LateUpdate", "A.LateUpdate",
                                  "B3.LateUpdate", "Late.LateUpdate", "B3.OnDisable", "B3.OnDestroy"));

  b1->disableInStep = nullptr;
  b1->destroyInStep = nullptr;
  b2->SetEnabled(true);
  off->SetEnabled(true);
  engine::Destroy(&b1->gameObject());
  Frames(1, 0.02);
  Take();
  Frames(1, 0.02);
  EXPECT_THAT(Take(), ElementsAre("A.FixedUpdate", "fixed batch", "B2.FixedUpdate", "Off.FixedUpdate",
                                  "Late.FixedUpdate", "A.Update", "update batch", "B2.Update", "Off.Update",
                                  "Late.Update", "A.LateUpdate", "B2.LateUpdate", "Off.LateUpdate", "Late.LateUpdate"));
}

TEST_F(Lifecycle, MessagesAndOperationsByName) {
  auto* o = Make("O");
  auto* p = Add(o);
  EXPECT_EQ(o->SendMessage("Poke"), 1);
  EXPECT_EQ(o->SendMessage("Add", 5), 1);
  EXPECT_EQ(p->counter, 6);
  EXPECT_EQ(o->SendMessage("Nothing"), 0);
  EXPECT_TRUE(runtime::log::Contains("SendMessage 'Nothing' on 'O' has no receiver"));

  engine::EventList list;
  list.calls.push_back({o, "Probe", "Add", 10});
  list.calls.push_back({o, "", "SetActive", false});
  list.calls.push_back({o, "Probe", "Missing", {}});
  list.Invoke();
  EXPECT_EQ(p->counter, 16);
  EXPECT_FALSE(o->activeSelf());
  EXPECT_TRUE(runtime::log::Contains("has no operation 'Missing'"));
  engine::EventList{}.Invoke();  // an empty list does nothing
}

// Fires an event list from each of its enable and disable handlers, as content's lifecycle
// event components do.
class Switcher : public engine::Component {
 public:
  engine::EventList onEnable, onDisable;
  void OnEnable() override {
    Note(*this, "OnEnable");
    onEnable.Invoke();
  }
  void OnDisable() override {
    Note(*this, "OnDisable");
    onDisable.Invoke();
  }
};

void Wire(engine::EventList& list, engine::GameObject* target, bool active) {
  list.calls.push_back({target, "", "SetActive", active});
}

constexpr const char* kSwitchingWarning = "came from enable or disable events that its own switching set off";

// Enable events that hide and disable events that show again used to recurse until the stack
// overflowed. The change waits for the handlers; the change back from there is dropped.
TEST_F(Lifecycle, ActivationThatReentersItselfEnds) {
  struct Case {
    const char* name;
    std::function<void(runtime::World&)> build;
    std::vector<std::string> atLoad;
    std::function<void()> act;  // after the load
    std::vector<std::string> afterAct;
  };
  auto switcher = [](runtime::World& w, const char* name, engine::Transform* parent = nullptr) {
    return static_cast<Switcher*>(w.AddComponent(*w.CreateObject(name, parent), std::make_shared<Switcher>(), 0));
  };
  auto find = [](const char* name) { return engine::GameObject::Find(name); };
  auto show = [&](const char* name) {
    return [&, name] {
      for (engine::Transform* r : world.roots()) {
        if (r->gameObject().name() == name) r->gameObject().SetActive(true);
      }
    };
  };
  const std::vector<Case> cases = {
      {"itself",
       [&](runtime::World& w) {
         auto* s = switcher(w, "X");
         Wire(s->onEnable, &s->gameObject(), false);
         Wire(s->onDisable, &s->gameObject(), true);
       },
       {"X.OnEnable", "X.OnDisable"}, show("X"), {"X.OnEnable", "X.OnDisable"}},
      {"its parent",
       [&](runtime::World& w) {
         auto* p = w.CreateObject("P");
         auto* s = switcher(w, "C", &p->transform());
         Wire(s->onEnable, p, false);
         Wire(s->onDisable, p, true);
       },
       {"C.OnEnable", "C.OnDisable"}, show("P"), {"C.OnEnable", "C.OnDisable"}},
      {"through another object",
       [&](runtime::World& w) {
         auto* a = switcher(w, "A");
         auto* b = switcher(w, "B");
         Wire(a->onEnable, &b->gameObject(), false);
         Wire(b->onDisable, &a->gameObject(), false);
         Wire(a->onDisable, &b->gameObject(), true);
         Wire(b->onEnable, &a->gameObject(), true);
       },
       {"A.OnEnable"}, [&] { find("A")->SetActive(false); }, {"A.OnDisable", "B.OnEnable", "A.OnEnable", "B.OnDisable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::log::Clear();
    Scene("S", c.build);
    EXPECT_THAT(Take(), ::testing::ElementsAreArray(c.atLoad));
    EXPECT_EQ(CountLines(kSwitchingWarning), c.atLoad.size() > 1 ? 1 : 0);  // only the first two loop at load
    runtime::log::Clear();
    c.act();
    EXPECT_THAT(Take(), ::testing::ElementsAreArray(c.afterAct));
    EXPECT_EQ(CountLines(kSwitchingWarning), 1);
    Frames(2);
  }
}

// Hiding itself from its enable events still hides it, right after them; a handler that keeps
// showing its object while it is destroyed does not bring it back.
TEST_F(Lifecycle, DeferredActivationStillHappensAndNeverRevivesTheDestroyed) {
  auto* once = Make("Once");
  once->SetActive(false);
  auto* s = Add<Switcher>(once);
  auto* probe = Add(once);
  Wire(s->onEnable, once, false);
  Take();
  once->SetActive(true);
  EXPECT_FALSE(once->activeSelf());
  // Hidden as soon as the handler returned: the component after it was never reached.
  EXPECT_THAT(Take(), ElementsAre("Once.OnEnable", "Once.OnDisable"));
  EXPECT_FALSE(probe->isActiveAndEnabled());

  auto* stubborn = Make("Stubborn");
  Wire(Add<Switcher>(stubborn)->onDisable, stubborn, true);
  engine::Ref<engine::GameObject> ref(stubborn);
  engine::Destroy(stubborn);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_THAT(Take(), ElementsAre("Stubborn.OnEnable", "Stubborn.OnDisable"));
}

TEST_F(Lifecycle, FindIsByNamePathTagAndType) {
  auto* level = Make("Level");
  auto* doors = Make("Doors", &level->transform());
  auto* door = Make("Door1", &doors->transform());
  door->SetTag("Door");
  Add(door);
  auto* off = Make("Off");
  off->SetActive(false);
  Add(off);
  EXPECT_EQ(engine::GameObject::Find("Door1"), door);
  EXPECT_EQ(engine::GameObject::Find("Level/Doors/Door1"), door);
  EXPECT_EQ(engine::GameObject::Find("/Level/Doors/Door1"), door);
  EXPECT_EQ(engine::GameObject::Find("Level/Door1"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Off"), nullptr);  // inactive objects are not found
  EXPECT_EQ(engine::GameObject::FindWithTag("Door"), door);
  EXPECT_EQ(engine::FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<Probe>(true).size(), 2u);
  EXPECT_EQ(level->GetComponentInChildren<Probe>(), door->GetComponent<Probe>());
}

// A search for one type holds while its count stays: the count moves with the arrivals that
// could change that search's answer (a T woken, enabled or shown, another world made current)
// and with nothing else.
TEST_F(Lifecycle, ArrivalsOfATypeMoveOnlyWithWhatCouldBeFound) {
  long seen = engine::SceneArrivalsOf<Quiet>();
  auto moved = [&seen] {
    const long now = engine::SceneArrivalsOf<Quiet>();
    const bool changed = now != seen;
    seen = now;
    return changed;
  };
  auto* level = Make("Level");
  Add(level);
  Frames(1);
  EXPECT_FALSE(moved()) << "another type arrived";
  auto* quiet = Add<Quiet>(Make("Quiet"));
  EXPECT_TRUE(moved()) << "one woke";

  auto* hidden = Make("Hidden");
  hidden->SetActive(false);
  auto* below = Add<Quiet>(Make("Below", &hidden->transform()));
  EXPECT_FALSE(moved()) << "added under a hidden object";
  below->SetEnabled(false);
  hidden->SetActive(true);
  EXPECT_TRUE(moved()) << "shown, disabled but findable";
  hidden->SetActive(false);
  below->transform().SetParent(&level->transform());
  EXPECT_TRUE(moved()) << "moved under a shown object, still disabled";
  below->transform().SetParent(&hidden->transform());
  EXPECT_FALSE(moved()) << "moved back under the hidden one";
  engine::Destroy(&quiet->gameObject());
  Frames(1);
  EXPECT_FALSE(moved()) << "hidden and destroyed: the search's none still holds";

  runtime::World other;
  other.MakeCurrent();
  EXPECT_TRUE(moved()) << "another world's scene";
  world.MakeCurrent();
  EXPECT_TRUE(moved()) << "back to the first";

  Scene("Other", [](runtime::World& w) { w.CreateObject("Empty"); });
  EXPECT_FALSE(moved()) << "a scene without one";
  Scene("WithOne", [](runtime::World& w) {
    auto* o = w.CreateObject("Q");
    w.AddComponent(*o, std::make_shared<Quiet>(), engine::HooksOf<Quiet>());
  });
  EXPECT_TRUE(moved()) << "a scene with one";
}

TEST_F(Lifecycle, TransformsCombineThroughParents) {
  auto* parent = Make("P");
  auto* child = Make("C", &parent->transform());
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  child->transform().SetLocalPosition({0, 0, 1});
  engine::Vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  EXPECT_NEAR(child->transform().eulerAngles().y, 90, 1e-3);
  // Reparenting keeps the world pose.
  child->transform().SetParent(nullptr);
  EXPECT_NEAR(child->transform().localPosition().x, 11, 1e-5);
  EXPECT_NEAR(child->transform().localEulerAngles().y, 90, 1e-3);
}

// World values are kept between reads; every kind of change above a transform must reach it.
TEST_F(Lifecycle, KeptWorldValuesFollowEveryChangeAbove) {
  auto* top = Make("Top");
  auto* mid = Make("Mid", &top->transform());
  auto* leaf = Make("Leaf", &mid->transform());
  auto* other = Make("Other");
  auto* bystander = Make("Bystander", &other->transform());
  other->transform().SetPosition({0, 4, 0});
  other->transform().SetLocalScale({2, 2, 2});
  leaf->transform().SetLocalPosition({0, 0, 1});
  engine::Transform& t = leaf->transform();
  // What walking up the parents gives, without any kept value.
  auto walked = [&] { return t.parent() ? t.parent()->TransformPoint(t.localPosition()) : t.localPosition(); };
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"top moves", [&] { top->transform().SetLocalPosition({5, 0, 0}); }},
      {"top turns", [&] { top->transform().SetLocalEulerAngles({0, 90, 0}); }},
      {"mid grows", [&] { mid->transform().SetLocalScale({3, 3, 3}); }},
      {"mid set in world terms", [&] { mid->transform().SetPosition({1, 2, 3}); }},
      {"leaf moves under another parent", [&] { t.SetParent(&other->transform(), false); }},
      {"the new parent moves", [&] { other->transform().Translate({0, 1, 0}); }},
      {"leaf back at the root", [&] { t.SetParent(nullptr, false); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    (void)t.position();  // the kept value is fresh before the change
    (void)bystander->transform().position();
    const std::uint64_t version = t.worldVersion();
    const std::uint64_t bystanderVersion = bystander->transform().worldVersion();
    change();
    EXPECT_NE(t.worldVersion(), version);
    // Only what is at or below the change is touched.
    EXPECT_EQ(bystander->transform().worldVersion() != bystanderVersion, std::string(what) == "the new parent moves");
    const engine::Vec3 p = t.position(), expected = walked();
    EXPECT_NEAR(p.x, expected.x, 1e-5);
    EXPECT_NEAR(p.y, expected.y, 1e-5);
    EXPECT_NEAR(p.z, expected.z, 1e-5);
  }
  EXPECT_EQ(t.lossyScale(), (engine::Vec3{1, 1, 1}));
}

}  // namespace
