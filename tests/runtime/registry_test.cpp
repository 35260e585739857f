// The registration forms: field lists, member-function properties, component and enumeration
// arguments of operations, the base-type order, and working state kept out of content and copies.
#include "engine/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_list.h"
#include "engine/scene.h"
#include "runtime/content/content_library.h"
#include "runtime/core/builtin_types.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/world.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Value;

// Registers small component types and checks the result from three sides: the type information
// looked up by name, scenes loaded from JSON text, and copies made at run time. Each Describe
// function tells the registry about its members, and the fixture registers the enumeration and
// both components before any test looks them up. The fixture's world is made current and takes its
// scenes from the fixture's library, so loading and finding objects by name work on it. Operations
// leave a trace in the gate's own log, which shows whether they really ran.
enum class Gait { Walk, Run };

// The target of Gate's reference: the Bulb object has one and Post does not, which lets the tests
// tell a fitting object from an unfit one.
class Lamp : public engine::Component {
 public:
  float intensity = 1.f;
  static void Describe(engine::TypeBuilder<Lamp>& t) { OUTBREAK_FIELDS(t, intensity); }
};

class Gate : public engine::Component {
 public:
  float openSpeed = 1.f;
  Ref<Lamp> _lamp;        // authored although it begins with '_'
  int _openedCount = 0;  // working state by its name
  bool moving = false;   // working state, marked
  Gait gait = Gait::Walk;
  // Named in none of the registration lists, so it is not among the five fields; the tests read it
  // directly to see which operation ran.
  std::vector<std::string> log;

  bool IsOpen() const { return open_; }
  float Width() const { return width_; }
  void SetWidth(float w) { width_ = w; }
  Lamp* Light() const { return _lamp.get(); }
  Gait CurrentGait() const { return gait; }
  void Open() { open_ = true; }
  // A null lamp is a valid argument and is logged as "none", unlike an object without a Lamp, for
  // which this is not called.
  void Attach(Lamp* lamp) { log.push_back(lamp ? "lamp " + lamp->name() : "none"); }
  void Follow(Ref<engine::Transform> t) { log.push_back(t ? "follow " + t->gameObject().name() : "none"); }
  void Walk(Gait g) { gait = g; log.push_back(g == Gait::Run ? "run" : "walk"); }

  // The order here is the order AllFields returns: openSpeed, _openedCount, gait, _lamp, moving. A
  // leading underscore makes a field working state; _lamp is listed as authored to escape that,
  // and moving is marked because its name does not show it.
  static void Describe(engine::TypeBuilder<Gate>& t) {
    OUTBREAK_FIELDS(t, openSpeed, _openedCount, gait)
        .Property("isOpen", &Gate::IsOpen)
        .Property("width", &Gate::SetWidth, &Gate::Width)
        .Property("light", &Gate::Light)
        .Property("currentGait", &Gate::CurrentGait)
        .Op("Open", &Gate::Open)
        .Op("Attach", &Gate::Attach)
        .Op("Follow", &Gate::Follow)
        .Op("Walk", &Gate::Walk);
    OUTBREAK_AUTHORED(t, _lamp);
    OUTBREAK_STATE(t, moving);
  }

 private:
  bool open_ = false;
  float width_ = 2.f;
};

// Adds nothing of its own, so a field found on it can only come from Gate.
class SlidingGate : public Gate {};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::RegisterBuiltinTypes();
    auto& r = engine::TypeRegistry::Get();
    // These names are what scene text such as "Run" and the string argument of Walk are matched
    // against.
    r.RegisterEnum<Gait>("Gait", {{"Walk", Gait::Walk}, {"Run", Gait::Run}});
    r.RegisterComponent<Lamp>("Lamp");
    r.RegisterComponent<Gate>("Gate");
    runtime::log::SetEcho(false);
    runtime::log::Clear();
    world.MakeCurrent();
    world.SetSceneSource(&lib);
  }

  // Every call uses the same scene name, so a test can load again after a failed load. The result
  // is false when the content has problems, such as a key for working state.
  bool Load(const std::string& text) {
    lib.AddSceneText("Test", text, "test.json");
    return world.LoadSceneNow("Test");
  }
  // Counts lines, not occurrences, so tests can demand that a message was logged exactly once.
  static int CountLines(const std::string& needle) {
    int n = 0;
    for (const auto& line : runtime::log::Lines()) n += line.text.find(needle) != std::string::npos ? 1 : 0;
    return n;
  }
  // Dereferences the lookup unchecked, so Gate must already be registered; SetUp sees to that.
  static const engine::TypeInfo& Info() { return *engine::TypeRegistry::Get().Find("Gate"); }

  runtime::World world;
  runtime::content::ContentLibrary lib;
};

// The _lamp field names the object "Bulb" and resolves to its Lamp. openSpeed 3 and gait Run
// differ from the defaults 1 and Walk, so loaded values can be told from untouched ones.
constexpr const char* kScene = R"({"objects": [
  {"name": "Bulb", "components": [{"type": "Lamp"}]},
  {"name": "Post"},
  {"name": "Gate", "components": [{"type": "Gate", "fields": {"openSpeed": 3, "_lamp": "Bulb", "gait": "Run"}}]}
]})";

TEST_F(RegistryTest, FieldListsNameEachMemberOnceAndTellWorkingStateApart) {
  struct Case {
    const char* name;
    engine::ValueKind kind;
    bool working;
  } cases[] = {{"openSpeed", engine::ValueKind::Float, false},
               {"_openedCount", engine::ValueKind::Int, true},
               {"gait", engine::ValueKind::Enum, false},
               {"_lamp", engine::ValueKind::ComponentRef, false},
               {"moving", engine::ValueKind::Bool, true}};
  const auto fields = Info().AllFields();
  // Stops the test on a mismatch, because the loop uses the field index to read the cases.
  ASSERT_EQ(fields.size(), std::size(cases));
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i]->name, cases[i].name);
    EXPECT_EQ(fields[i]->desc->kind, cases[i].kind) << cases[i].name;
    EXPECT_EQ(fields[i]->working, cases[i].working) << cases[i].name;
  }
  Gate g;
  *static_cast<float*>(Info().FindField("openSpeed")->address(static_cast<engine::Component*>(&g))) = 5.f;
  EXPECT_EQ(g.openSpeed, 5.f);
}

TEST_F(RegistryTest, PropertiesReadAndWriteThroughMemberFunctions) {
  ASSERT_TRUE(Load(kScene));
  Gate* g = GameObject::Find("Gate")->GetComponent<Gate>();
  // The accessors take an untyped pointer, so it must be made from the Component part of the gate;
  // a plain Gate pointer need not hold the same address.
  const void* owner = static_cast<engine::Component*>(g);
  const engine::PropertyInfo* isOpen = Info().FindProperty("isOpen");
  const engine::PropertyInfo* width = Info().FindProperty("width");
  ASSERT_TRUE(isOpen && width);
  EXPECT_FALSE(isOpen->set);  // a getter alone is read-only
  EXPECT_EQ(isOpen->kind, engine::ArgKind::Bool);
  g->Open();
  EXPECT_TRUE(engine::AsBool(isOpen->get(owner)));
  ASSERT_TRUE(width->set);
  width->set(static_cast<engine::Component*>(g), Value(4.5f));
  EXPECT_EQ(g->Width(), 4.5f);
  EXPECT_EQ(engine::AsFloat(width->get(owner)), 4.5f);
  // A component reads as its object, an enumeration as its number.
  EXPECT_EQ(engine::AsObject(Info().FindProperty("light")->get(owner)), GameObject::Find("Bulb"));
  EXPECT_EQ(engine::AsInt(Info().FindProperty("currentGait")->get(owner)), static_cast<int>(Gait::Run));
}

TEST_F(RegistryTest, OperationsTakeComponentsByTheirObjectAndEnumerationsByName) {
  ASSERT_TRUE(Load(kScene));
  Gate* g = GameObject::Find("Gate")->GetComponent<Gate>();
  const Ref<GameObject> bulb(GameObject::Find("Bulb")), post(GameObject::Find("Post")), none;
  // Callers do not pass the C++ types: a Lamp pointer is asked for as an object, an enumeration as
  // its name.
  EXPECT_EQ(Info().FindOperation("Attach")->arg, engine::ArgKind::Object);
  EXPECT_EQ(Info().FindOperation("Walk")->arg, engine::ArgKind::String);
  struct Call {
    const char* op;
    Value arg;
    const char* logged;  // what the gate wrote down, "" for nothing: the operation did not run
  } calls[] = {{"Attach", bulb, "lamp Bulb"}, {"Attach", none, "none"},   {"Attach", post, ""},
               {"Follow", post, "follow Post"}, {"Walk", std::string("Walk"), "walk"}, {"Walk", std::string("Sprint"), ""}};
  for (const Call& c : calls) {
    g->log.clear();
    // True even when the argument is refused, as with Post or "Sprint"; only the empty log and the
    // warning show that the operation did not run.
    EXPECT_TRUE(engine::CallOperation(*g, c.op, c.arg));
    EXPECT_EQ(g->log.empty() ? "" : g->log[0], std::string(c.logged)) << c.op;
  }
  EXPECT_EQ(CountLines("Gate 'Gate': Attach: 'Post' has no Lamp"), 1);
  EXPECT_EQ(CountLines("Gate 'Gate': Walk takes \"Walk\" or \"Run\", not 'Sprint'"), 1);
  // The scene set Run, the "Walk" call changed it, and the refused "Sprint" left it alone.
  EXPECT_EQ(g->gait, Gait::Walk);
}

TEST_F(RegistryTest, NamingABaseBeforeItIsRegisteredIsAnError) {
  // Types local to this test, so no other test can have registered the base.
  struct Unregistered : engine::Component {};
  struct Derived : Unregistered {};
  auto& r = engine::TypeRegistry::Get();
  r.RegisterComponent<Derived>("DerivedOfUnregistered").Base<Unregistered>();
  // The derived type is registered all the same, just without a base.
  EXPECT_EQ(r.Find("DerivedOfUnregistered")->base, nullptr);
  EXPECT_EQ(CountLines("Type 'DerivedOfUnregistered' names a base type that is not registered yet"), 1);
  r.RegisterComponent<SlidingGate>("SlidingGate").Base<Gate>();
  // The same pointer on both sides: the field is found through the base and not copied into the
  // derived type.
  EXPECT_EQ(r.Find("SlidingGate")->FindField("openSpeed"), Info().FindField("openSpeed"));
  // Still the one line from the first registration, so naming a registered base logs nothing.
  EXPECT_EQ(CountLines("names a base type"), 1);
}

TEST_F(RegistryTest, ContentCannotSetWorkingStateAndCopiesStartItAfresh) {
  EXPECT_FALSE(Load(R"({"objects": [{"name": "Gate", "components": [{"type": "Gate", "fields": {
    "openSpeed": 2, "moving": true, "_openedCount": 4}}]}]})"));
  const auto& problems = lib.lastProblems();
  // An underscore sorts before lower-case letters, so _openedCount comes first although the text
  // has it last. openSpeed is authored and causes no problem.
  ASSERT_EQ(problems.size(), 2u);  // keys come in name order
  EXPECT_EQ(problems[0].field, "Gate._openedCount");
  EXPECT_EQ(problems[1].field, "Gate.moving");
  for (const auto& p : problems) EXPECT_NE(p.message.find("is working state"), std::string::npos) << p.message;

  ASSERT_TRUE(Load(kScene));
  Gate* g = GameObject::Find("Gate")->GetComponent<Gate>();
  // Set after loading to values other than the defaults, so a copy that took them over would not
  // show 0 and false.
  g->_openedCount = 7;
  g->moving = true;
  GameObject* copy = engine::Instantiate(g->gameObject());
  ASSERT_NE(copy, nullptr);
  Gate* c = copy->GetComponent<Gate>();
  EXPECT_EQ(c->openSpeed, 3.f);
  EXPECT_EQ(c->gait, Gait::Run);
  // The lamp sits on another object, so the copy refers to the same Lamp and not to a new one.
  EXPECT_EQ(c->_lamp.get(), GameObject::Find("Bulb")->GetComponent<Lamp>());
  EXPECT_EQ(c->_openedCount, 0);
  EXPECT_FALSE(c->moving);
}

}  // namespace
