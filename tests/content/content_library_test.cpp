/*
 * Feeds JSON scenes, templates and assets to a ContentLibrary and checks what a World builds from
 * them, or which problems are reported instead. Small asset and component types are registered
 * first, so that content has fields to set and operations to call. Tests of the shared fixture add
 * texts under a name, load through the world, then look at live objects, at the library's last
 * problems or at the log. Others open a real directory with a library of their own. The fixture's
 * world is made current before each test, since object lookups by path go through engine-wide
 * functions.
 */
#include "runtime/content/content_library.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/event_list.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "runtime/core/builtin_types.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/value_codec.h"
#include "runtime/core/world.h"

namespace {

using engine::Color;
using engine::EventList;
using engine::GameObject;
using engine::Ref;
using engine::TemplateRef;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using runtime::content::ContentLibrary;
using runtime::content::Problem;

// Test types: between them every kind of value content can set.
enum class Mood { Calm, Angry, Furious };

// The defaults are part of the tests: a JSON struct that gives only some fields must leave the
// others at 100, 0.5 and an empty list. So {"armor": 2} reads as hp 100, armor 2, no levels, and
// is written out with all three.
struct Stats {
  int hp = 100;
  float armor = 0.5f;
  std::vector<int> levels;
  static void Describe(engine::TypeBuilder<Stats>& t) {
    t.Field("hp", &Stats::hp).Field("armor", &Stats::armor).Field("levels", &Stats::levels);
  }
};

// An asset that names a template and another asset of its own type. The fallback link is what lets
// the tests build a chain (Click to Hum) and a ring (Ping to Pong and back).
class Sound : public engine::Asset {
 public:
  float volume = 1.f;
  TemplateRef effect;
  std::shared_ptr<Sound> fallback;
  static void Describe(engine::TypeBuilder<Sound>& t) {
    t.Field("volume", &Sound::volume).Field("effect", &Sound::effect).Field("fallback", &Sound::fallback);
  }
};

// A second asset type, so that an existing asset of the wrong type can be named where a Sound is
// wanted. Its owner field is there to be refused, as an asset is not part of a scene.
class Palette : public engine::Asset {
 public:
  Color main;
  Ref<GameObject> owner;  // assets may not use it
  static void Describe(engine::TypeBuilder<Palette>& t) { t.Field("main", &Palette::main).Field("owner", &Palette::owner); }
};

class Light : public engine::Component {
 public:
  float intensity = 1.f;
  // Counts the calls that reach this light. It is not described as a field, so content cannot set
  // it and a count of 1 proves exactly one call arrived.
  int toggles = 0;
  void Toggle() { ++toggles; }
  static void Describe(engine::TypeBuilder<Light>& t) { t.Field("intensity", &Light::intensity).Op("Toggle", &Light::Toggle); }
};

// One field for each kind of value: numbers, text, vectors, a rotation, a colour, an enum,
// references to an object and to components, a template, an asset, an event list, a struct and
// lists of both. A new kind of value needs a member here, a line in Describe and an entry in both
// value tests.
class Door : public engine::Component {
 public:
  float openSpeed = 2.f;
  int opens = 0;
  bool locked = true;
  std::string label = "door";
  Vec2 size;
  Vec3 offset;
  engine::Quat tilt;
  Color tint;
  Mood mood = Mood::Calm;
  // Four references, four targets: an object, a component of the same type, one of another type,
  // and the Transform each object has without listing it. In JSON all four may be given as an
  // object path; the component is then found by the member's type.
  Ref<GameObject> partner;
  Ref<Door> twin;
  Ref<Light> lamp;
  Ref<Transform> hinge;
  TemplateRef debris;
  std::shared_ptr<Sound> sound;
  EventList onOpen;
  std::vector<Vec3> waypoints;
  Stats stats;
  std::vector<Stats> history;
  // Records of what Follow and Say were given. Neither is described, so they stay out of the JSON
  // the codec writes and do not disturb the comparison of a door with its copy.
  GameObject* followed = nullptr;
  std::string said;

  // Counts before firing, so a listener already sees the new value of opens. Tests call this
  // directly to run the list that content wired up.
  void Open() { ++opens; onOpen.Invoke(); }
  // The five operations differ in their argument: none, a float, a string, an object and a vector.
  // Between them they exercise each way the "arg" of an event call is converted, apart from the
  // bool that the built-in SetActive takes.
  void SetSpeed(float s) { openSpeed = s; }
  void Say(std::string s) { said = std::move(s); }
  void Follow(GameObject* o) { followed = o; }
  void Move(Vec3 v) { offset = v; }

  // The strings are the names content must use, and they show up in expected messages such as
  // "Door.openSpeed" and "did you mean 'Open'?". Renaming one here breaks the JSON texts and the
  // expected problems below.
  static void Describe(engine::TypeBuilder<Door>& t) {
    t.Field("openSpeed", &Door::openSpeed)
        .Field("opens", &Door::opens)
        .Field("locked", &Door::locked)
        .Field("label", &Door::label)
        .Field("size", &Door::size)
        .Field("offset", &Door::offset)
        .Field("tilt", &Door::tilt)
        .Field("tint", &Door::tint)
        .Field("mood", &Door::mood)
        .Field("partner", &Door::partner)
        .Field("twin", &Door::twin)
        .Field("lamp", &Door::lamp)
        .Field("hinge", &Door::hinge)
        .Field("debris", &Door::debris)
        .Field("sound", &Door::sound)
        .Field("onOpen", &Door::onOpen)
        .Field("waypoints", &Door::waypoints)
        .Field("stats", &Door::stats)
        .Field("history", &Door::history)
        .Op("Open", &Door::Open)
        .Op("SetSpeed", &Door::SetSpeed)
        .Op("Say", &Door::Say)
        .Op("Follow", &Door::Follow)
        .Op("Move", &Door::Move);
  }
};

// Fires its lists on enable and disable, as the game's lifecycle event components do.
class Relay : public engine::Component {
 public:
  EventList onOn, onOff, onPress;
  // FiredOn belongs to the field named just before it, so moving a line changes which list it
  // marks. onPress has no such mark, and the loop check is expected to leave it alone.
  static void Describe(engine::TypeBuilder<Relay>& t) {
    t.Field("onOn", &Relay::onOn)
        .FiredOn(engine::Fired::OnEnable)
        .Field("onOff", &Relay::onOff)
        .FiredOn(engine::Fired::OnDisable)
        .Field("onPress", &Relay::onPress);
  }
};

// SetUp runs this before each test of the fixture, but the registry is shared by the whole
// process, so the static flag lets the registration happen once only.
void RegisterTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  // The built-in types come first, as the content relies on them too: Transform references and the
  // SetActive operation are used without being registered here.
  runtime::RegisterBuiltinTypes();
  auto& r = engine::TypeRegistry::Get();
  r.RegisterEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Furious", Mood::Furious}});
  r.RegisterStruct<Stats>("Stats");
  r.RegisterAsset<Sound>("Sound");
  r.RegisterAsset<Palette>("Palette");
  r.RegisterComponent<Light>("Light");
  r.RegisterComponent<Door>("Door");
  r.RegisterComponent<Relay>("Relay");
}

// Paths inside a template start at its own root, hence "Crate/Lid" from within Crate. When a scene
// places a copy under another name, these references still have to lead to the lid of that copy.
const char* kCrate = R"({"name": "Crate", "children": [
  {"name": "Lid", "components": [{"type": "Light"}]},
  {"name": "Body", "components": [{"type": "Door", "fields": {
    "partner": "Crate/Lid", "lamp": "Crate/Lid",
    "onOpen": [{"target": "Crate/Lid:Light", "op": "Toggle"}]}}]}
]})";

class ContentTest : public ::testing::Test {
 protected:
  // Runs before each test with a fresh world and library. The log outlives a test, so it is
  // cleared here; otherwise a Contains check could be met by a line of an earlier test.
  void SetUp() override {
    RegisterTestTypes();
    runtime::log::SetEcho(false);
    runtime::log::Clear();
    world.MakeCurrent();
    world.SetSceneSource(&lib);
    lib.AddTemplateText("Crate", kCrate);
    // Click names Hum, which is added only on the next line. That works because names are resolved
    // when an asset is loaded, not when its text is added, so the order of these calls is free.
    lib.AddAssetText("Click", R"({"type": "Sound", "fields": {"volume": 0.25, "effect": "Crate", "fallback": "Hum"}})");
    lib.AddAssetText("Hum", R"({"type": "Sound"})");
    lib.AddAssetText("Colors", R"({"type": "Palette", "fields": {"main": [0, 0.5, 1]}})");
  }

  // Each call puts its text under the same scene name, "Test", in place of the last one. Problems
  // carry the given file name, which is why the expected messages say "test.json". Returns false
  // when the scene is refused; the reasons are then in lib.lastProblems().
  bool Load(const std::string& text) {
    lib.AddSceneText("Test", text, "test.json");
    return world.LoadSceneNow("Test");
  }

  template <class T>
  T* Get(const std::string& path) {
    // The lookup does not see inactive objects, so null can mean hidden as well as missing. Fetch
    // a pointer before hiding its object, as the tests do with the lamp.
    GameObject* o = GameObject::Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }

  runtime::World world;
  ContentLibrary lib;
};

// Numbers equal within a rotation's round trip through Euler angles; everything else exactly.
bool SameJson(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  // Numbers are compared before the types are, because JSON keeps 7 and 7.0 as different types
  // although they mean the same here. The tolerance also lets the expected 0.50196 match 128 / 255
  // = 0.5019607...
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-3;
  // With equal sizes settled here, the object branch below need only look for each key of a in b:
  // same count and none missing means the same set of keys, in whatever order.
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i) {
      if (!SameJson(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    for (auto& [k, v] : a.items()) {
      // contains must be asked first: b is const, and indexing a const JSON object with a key it
      // lacks is undefined behaviour.
      if (!b.contains(k) || !SameJson(v, b[k])) return false;
    }
    return true;
  }
  return a == b;
}

// Every kind of value, written out by the codec and read back by the loader, gives the same
// values again; a copy of the object carries the same values too.
TEST_F(ContentTest, EveryKindOfValueWrittenOutReadsBackTheSame) {
  // FIELDS is a placeholder for the first door's fields. Door2 and Lamp are left plain, so that
  // they serve only as targets for its references and event calls.
  const std::string scene = R"({"objects": [
    {"name": "Level", "children": [
      {"name": "Door1", "components": [{"type": "Door", "fields": FIELDS}]},
      {"name": "Door2", "components": [{"type": "Door"}]}]},
    {"name": "Lamp", "components": [{"type": "Light"}]}]})";
  // Puts the fields into the scene, loads it and returns the new Door1, or null if it is not
  // there. The search is case-sensitive, so it passes over the key "fields" and hits the
  // placeholder; 6 is the placeholder's length.
  auto load = [&](const std::string& fields) {
    std::string text = scene;
    text.replace(text.find("FIELDS"), 6, fields);
    EXPECT_TRUE(Load(text)) << (lib.lastProblems().empty() ? "" : lib.lastProblems()[0].ToString());
    return Get<Door>("Level/Door1");
  };
  const engine::TypeInfo& type = *engine::TypeRegistry::Get().Find("Door");
  auto write = [&](const Door& d) { return runtime::codec::WriteFields(type, static_cast<const engine::Component*>(&d)); };

  // References are spelled in several ways on purpose: with and without the leading slash, with
  // and without ":Door". The codec is expected to bring them all to one form.
  Door* first = load(R"({
    "openSpeed": 3.5, "opens": -4, "locked": false, "label": "front", "size": [1, 2], "offset": [1, 2, 3],
    "tilt": [10, 90, 0], "tint": "#ff000080", "mood": "Furious",
    "partner": "Level/Door2", "twin": "/Level/Door2:Door", "lamp": "Lamp", "hinge": "Level/Door2",
    "debris": "Crate", "sound": "Click", "waypoints": [[0, 0, 0], [1, 1, 1]],
    "stats": {"hp": 5, "armor": 0.25, "levels": [1, 2]}, "history": [{"hp": 1}, {"armor": 2}],
    "onOpen": [{"target": "Lamp", "op": "Toggle"}, {"target": "Level/Door2:Door", "op": "SetSpeed", "arg": 7},
               {"target": "Level/Door2", "op": "Say", "arg": "hello"},
               {"target": "Level/Door2", "op": "Follow", "arg": "/Lamp"},
               {"target": "Level/Door2", "op": "Move", "arg": [4, 5, 6]},
               {"target": "Lamp", "op": "SetActive", "arg": false}]})");
  ASSERT_NE(first, nullptr);
  // Kept as JSON, not as a pointer to the door: the second load replaces the scene that the first
  // door belongs to, so it must be written out before that.
  const nlohmann::ordered_json written = write(*first);
  // As a scene names them: full paths, colours as four numbers, rotations as Euler angles.
  const auto expected = nlohmann::ordered_json::parse(R"({
    "openSpeed": 3.5, "opens": -4, "locked": false, "label": "front", "size": [1, 2], "offset": [1, 2, 3],
    "tilt": [10, 90, 0], "tint": [1, 0, 0, 0.50196], "mood": "Furious",
    "partner": "/Level/Door2", "twin": "/Level/Door2", "lamp": "/Lamp", "hinge": "/Level/Door2",
    "debris": "Crate", "sound": "Click", "waypoints": [[0, 0, 0], [1, 1, 1]],
    "stats": {"hp": 5, "armor": 0.25, "levels": [1, 2]},
    "history": [{"hp": 1, "armor": 0.5, "levels": []}, {"hp": 100, "armor": 2, "levels": []}],
    "onOpen": [{"target": "/Lamp", "op": "Toggle"}, {"target": "/Level/Door2:Door", "op": "SetSpeed", "arg": 7},
               {"target": "/Level/Door2", "op": "Say", "arg": "hello"},
               {"target": "/Level/Door2", "op": "Follow", "arg": "/Lamp"},
               {"target": "/Level/Door2", "op": "Move", "arg": [4, 5, 6]},
               {"target": "/Lamp", "op": "SetActive", "arg": false}]})");
  // Checked against a hand-written text first. Comparing only one round trip with the next would
  // miss a value that is lost or changed the same way both times.
  EXPECT_TRUE(SameJson(expected, written)) << written.dump();

  Door* again = load(written.dump());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(SameJson(written, write(*again))) << written.dump() << "\n" << write(*again).dump();

  // The door's targets all lie outside the copied object, so the copy must still refer to the same
  // Door2 and Lamp and gives the very same paths when written out.
  GameObject* copy = engine::Instantiate(again->gameObject());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(SameJson(written, write(*copy->GetComponent<Door>()))) << write(*copy->GetComponent<Door>()).dump();
}

// Where the round trip compares JSON with JSON, this test looks at the C++ members themselves, so
// an error that the reader and the writer share would show up here.
TEST_F(ContentTest, GoodSceneSetsEveryKindOfValueAndResolvesReferences) {
  // Door1 refers forward to its later sibling and to a later root.
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Level", "tag": "Env", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "children": [
      {"name": "Door1", "components": [{"type": "Door", "fields": {
        "openSpeed": 3.5, "opens": 4, "locked": false, "label": "front", "size": [1, 2], "offset": [1, 2, 3],
        "tilt": [0, 90, 0], "tint": "#ff000080", "mood": "Angry",
        "partner": "Level/Door2", "twin": "/Level/Door2:Door", "lamp": "Lamp", "hinge": "Level/Door2",
        "debris": "Crate", "sound": "Click", "waypoints": [[0, 0, 0], [1, 1, 1]],
        "stats": {"hp": 5, "levels": [1, 2]}, "history": [{"hp": 1}, {"armor": 2}],
        "onOpen": [{"target": "Lamp", "op": "Toggle"},
                   {"target": "Level/Door2:Door", "op": "SetSpeed", "arg": 7},
                   {"target": "Level/Door2", "op": "Say", "arg": "hello"},
                   {"target": "Level/Door2", "op": "Follow", "arg": "/Lamp"},
                   {"target": "Level/Door2", "op": "Move", "arg": [4, 5, 6]},
                   {"target": "Lamp", "op": "SetActive", "arg": false}]}}]},
      {"name": "Door2", "active": true, "components": [{"type": "Door", "enabled": false, "fields": {"tint": [0, 1, 0]}}]}
    ]},
    {"name": "Lamp", "components": [{"type": "Light", "fields": {"intensity": 2}}]}
  ]})")) << (lib.lastProblems().empty() ? "" : lib.lastProblems()[0].ToString());

  GameObject* level = GameObject::Find("Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->tag(), "Env");
  EXPECT_EQ(level->layer(), 3);
  EXPECT_EQ(level->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(level->transform().localScale(), Vec3(2, 2, 2));
  // The angle is stored as a rotation and worked out again on reading, so it comes back near 90
  // and not exactly 90. Positions and scales are kept as given and are compared exactly.
  EXPECT_NEAR(level->transform().localEulerAngles().y, 90, 1e-3);

  Door* d1 = Get<Door>("Level/Door1");
  Door* d2 = Get<Door>("Level/Door2");
  // The lamp has to be fetched before the door is opened: the last call of the list hides it, and
  // from then on a lookup by path would not find it.
  Light* lamp = Get<Light>("Lamp");
  ASSERT_TRUE(d1 && d2 && lamp);
  EXPECT_FLOAT_EQ(d1->openSpeed, 3.5f);
  EXPECT_EQ(d1->opens, 4);
  EXPECT_FALSE(d1->locked);
  EXPECT_EQ(d1->label, "front");
  EXPECT_EQ(d1->size, Vec2(1, 2));
  EXPECT_EQ(d1->offset, Vec3(1, 2, 3));
  EXPECT_NEAR(d1->tilt.eulerAngles().y, 90, 1e-3);
  // The last pair of hex digits is the opacity: 0x80 is 128, and 128 / 255 is about 0.502. The
  // other door gives three numbers and no opacity, which makes it 1.
  EXPECT_EQ(d1->tint, (Color{1, 0, 0, 128 / 255.f}));
  EXPECT_EQ(d2->tint, (Color{0, 1, 0, 1}));
  EXPECT_EQ(d1->mood, Mood::Angry);
  EXPECT_EQ(d1->partner.get(), &d2->gameObject());
  EXPECT_EQ(d1->twin.get(), d2);
  EXPECT_EQ(d1->lamp.get(), lamp);
  // Every object has a Transform, so a path to the object is enough for a Transform reference,
  // though no component of that type is listed in the scene.
  EXPECT_EQ(d1->hinge.get(), &d2->transform());
  EXPECT_EQ(d1->debris.name, "Crate");
  ASSERT_NE(d1->sound, nullptr);
  EXPECT_EQ(d1->sound->assetName(), "Click");
  EXPECT_FLOAT_EQ(d1->sound->volume, 0.25f);
  ASSERT_EQ(d1->waypoints.size(), 2u);
  EXPECT_EQ(d1->waypoints[1], Vec3(1, 1, 1));
  EXPECT_EQ(d1->stats.hp, 5);
  EXPECT_FLOAT_EQ(d1->stats.armor, 0.5f);  // not given: the member's default
  EXPECT_EQ(d1->stats.levels, (std::vector<int>{1, 2}));
  ASSERT_EQ(d1->history.size(), 2u);
  EXPECT_EQ(d1->history[0].hp, 1);
  EXPECT_FLOAT_EQ(d1->history[1].armor, 2.f);
  EXPECT_EQ(d1->history[1].hp, 100);
  EXPECT_FLOAT_EQ(lamp->intensity, 2.f);
  // Fields not given keep their defaults; "enabled": false holds the component back.
  EXPECT_FLOAT_EQ(d2->openSpeed, 2.f);
  EXPECT_EQ(d2->label, "door");
  EXPECT_FALSE(d2->enabledSelf());
  EXPECT_TRUE(d1->isActiveAndEnabled());

  // One call runs all six entries of onOpen, and each of the following checks looks at the trace
  // that one of them leaves. Toggle and SetActive both go to the lamp: the first finds its Light
  // component, the second acts on the object.
  d1->Open();
  EXPECT_EQ(lamp->toggles, 1);
  EXPECT_FLOAT_EQ(d2->openSpeed, 7.f);  // an integer argument for a float operation
  EXPECT_EQ(d2->said, "hello");
  EXPECT_EQ(d2->followed, &lamp->gameObject());
  EXPECT_EQ(d2->offset, Vec3(4, 5, 6));
  EXPECT_FALSE(lamp->gameObject().activeSelf());
  EXPECT_TRUE(lib.lastProblems().empty());
}

// Joins the problems to one text for failure messages, one per line, so that a failed count also
// shows what was reported.
std::string Describe(const std::vector<Problem>& problems) {
  std::string out;
  for (const Problem& p : problems) out += p.ToString() + "\n";
  return out.empty() ? "no problems" : out;
}

// One broken scene and the single problem it must give. The message is matched by fragment, while
// line, object path and field must match exactly.
struct BrokenCase {
  const char* what;
  std::string scene;
  const char* message;  // a fragment of the message
  // Counted from 1, in the scene text as the parser sees it. Many cases break the text just before
  // the faulty value, so that a line taken from the start of the object or of the file would be
  // noticed.
  int line;
  // An object without a usable name is given by its index among its siblings, counted from 0:
  // "/A/[1]" is the second child of A. It is empty when the trouble lies in the JSON itself and no
  // object is known yet.
  const char* objectPath;
  // The component type and the member, with an index for list entries: "Door.onOpen[1].op" is the
  // op of the second call. Keys of the object itself, such as "layer", stand alone. It is empty
  // for a misspelt key or type, which the message names instead.
  const char* field;
};

// Every case is one problem in an otherwise good scene.
const std::vector<BrokenCase> kBroken = {
    {"broken JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "broken JSON: parse error", 2, "", ""},
    {"empty file", "", "broken JSON", 1, "", ""},
    {"NUL byte", std::string("{\"objects\": [{\"name\": \"A\"}]}\n\n") + '\0' + "{\"junk\"", "a NUL byte", 3, "", ""},
    {"not a scene", "[1, 2]", "expected a scene", 1, "", ""},
    {"unknown type", "{\"objects\": [\n {\"name\": \"A\", \"components\": [\n  {\"type\": \"Dor\"}]}]}",
     "unknown type 'Dor' (did you mean 'Door'?)", 3, "/A", ""},
    {"unknown field", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Door\", \"fields\": {\n \"openSpeeed\": 1}}]}]}",
     "unknown field 'openSpeeed' of Door (did you mean 'openSpeed'?)", 2, "/A", "Door.openSpeeed"},
    {"unknown operation", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Door", "fields": {"onOpen": [
       {"target": "Lamp", "op": "Toggle"},
       {"target": "A/B:Door", "op": "Opn"}]}}]}]}, {"name": "Lamp", "components": [{"type": "Light"}]}]})",
     "'A/B' has no operation 'Opn' for Door (did you mean 'Open'?)", 3, "/A/B", "Door.onOpen[1].op"},
    {"operation on no component",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Door\", \"fields\": {\"onOpen\": [\n"
     "{\"target\": \"A\", \"op\": \"Fly\"}]}}]}]}",
     "'A' has no operation 'Fly' on any of its components", 2, "/A", "Door.onOpen[0].op"},
    {"missing object", R"({"objects": [{"name": "Level", "children": [{"name": "Door1"}]},
       {"name": "B", "components": [{"type": "Door", "fields": {"partner": "Level/Dor1"}}]}]})",
     "there is no object 'Level/Dor1' ('/Level' has no child 'Dor1')", 2, "/B", "Door.partner"},
    {"wrong value type", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Door\", \"fields\": {\n\n\"openSpeed\": \"fast\"}}]}]}",
     "expected a number, found a string", 3, "/A", "Door.openSpeed"},
    // The number ends at a newline: the parser's look-ahead must not move the line on.
    {"fraction for an integer", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Door\", \"fields\": {\"opens\": 2.5\n}}]}]}",
     "expected an integer, found 2.5", 1, "/A", "Door.opens"},
    {"integer out of range", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"opens": 3000000000}}]}]})",
     "too large for an integer", 1, "/A", "Door.opens"},
    {"wrong component type", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {
       "twin": "Lamp:Light"}}]}, {"name": "Lamp", "components": [{"type": "Light"}]}]})",
     "'Lamp:Light' is a Light, not a Door", 2, "/A", "Door.twin"},
    {"no component of the referenced type", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {
       "lamp": "A"}}]}]})",
     "'A' has no Light component", 2, "/A", "Door.lamp"},
    {"unknown enum name", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"mood": "Sleepy"}}]}]})",
     "unknown Mood value 'Sleepy' (it is one of Calm, Angry, Furious)", 1, "/A", "Door.mood"},
    {"unknown template", "{\"objects\": [\n{\"template\": \"Crat\"}]}", "unknown template 'Crat' (did you mean 'Crate'?)", 2,
     "/Crat", "template"},
    {"unknown template reference", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"debris": "Box"}}]}]})",
     "unknown template 'Box'", 1, "/A", "Door.debris"},
    {"unknown asset", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"sound": "Clik"}}]}]})",
     "unknown asset 'Clik' (did you mean 'Click'?)", 1, "/A", "Door.sound"},
    {"asset of the wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"sound": "Colors"}}]}]})",
     "asset 'Colors' is a Palette, not a Sound", 1, "/A", "Door.sound"},
    {"ambiguous path", "{\"objects\": [{\"name\": \"L\", \"children\": [\n{\"name\": \"D\"},\n{\"name\": \"D\"}]},\n"
                       "{\"name\": \"B\", \"components\": [{\"type\": \"Door\", \"fields\": {\"partner\": \"L/D\"}}]}]}",
     "the path 'L/D' is ambiguous: 2 objects named 'D' under '/L' (lines 2, 3)", 4, "/B", "Door.partner"},
    {"Transform as a component", R"({"objects": [{"name": "A", "components": [{"type": "Transform"}]}]})",
     "every object has a Transform already", 1, "/A", "Transform"},
    {"unknown object key", "{\"objects\": [{\"name\": \"A\",\n \"postion\": [0, 0, 0]}]}",
     "unknown key 'postion' (did you mean 'position'?)", 2, "/A", ""},
    {"missing name", "{\"objects\": [{\"name\": \"A\", \"children\": [{\"name\": \"B\"},\n{\"tag\": \"X\"}]}]}", "an object needs a \"name\"", 2,
     "/A/[1]", ""},
    {"name with a slash", R"({"objects": [{"name": "A/B"}]})", "contains '/' or ':'", 1, "/[0]", "name"},
    {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})", "layer 32 is outside 0..31", 1, "/A", "layer"},
    {"short vector", R"({"objects": [{"name": "A", "scale": [1, 1]}]})", "expected [x, y, z], found a list of 2", 1, "/A",
     "scale"},
    {"colour out of range", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"tint": [2, 0, 0]}}]}]})",
     "colour components go from 0 to 1", 1, "/A", "Door.tint"},
    {"argument of the wrong kind",
     R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"onOpen": [{"target": "A", "op": "SetActive", "arg": "no"}]}}]}]})",
     "operation 'SetActive' takes a bool, found a string", 1, "/A", "Door.onOpen[0].arg"},
    {"missing argument",
     R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"onOpen": [{"target": "A:Door", "op": "SetSpeed"}]}}]}]})",
     "operation 'SetSpeed' takes a float argument", 1, "/A", "Door.onOpen[0].arg"},
    {"object path for a component", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"partner": "A:Door"}}]}]})",
     "expected an object path, found the component path 'A:Door'", 1, "/A", "Door.partner"},
    {"duplicate key", "{\"objects\": [{\"name\": \"A\",\n\"name\": \"B\"}]}", "the key 'name' appears twice", 2, "", ""},
    {"unknown key of a placed template", R"({"objects": [{"template": "Crate", "components": []}]})",
     "unknown key 'components' for a copy of a template", 1, "/Crate", ""},
    {"overrides not a list", R"({"objects": [{"template": "Crate", "overrides": {"type": "Door"}}]})",
     "expected a list of components", 1, "/Crate", "overrides"},
    {"bad field in an override", "{\"objects\": [{\"template\": \"Crate\", \"overrides\": [\n{\"type\": \"Door\", \"fields\": {\"opens\": \"x\"}}]}]}",
     "expected an integer, found a string", 2, "/Crate", "Door.opens"},
    {"unknown type in an override", R"({"objects": [{"template": "Crate", "overrides": [{"type": "Dor"}]}]})",
     "unknown type 'Dor'", 1, "/Crate", ""},
    {"too deep", "{\"objects\": " + std::string(300, '[') + std::string(300, ']') + "}", "nested deeper than 256 levels", 1,
     "", ""},
};

TEST_F(ContentTest, BrokenScenesAreRefusedWithFileLinePathAndField) {
  // A good scene goes first, so that there is something running which a refused load could damage.
  // It stays in place through all the cases.
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Old"}]})"));
  for (const BrokenCase& c : kBroken) {
    SCOPED_TRACE(c.what);
    // Without this, the log check at the end of the loop could be satisfied by a line from the
    // case before.
    runtime::log::Clear();
    EXPECT_FALSE(Load(c.scene));
    const auto& problems = lib.lastProblems();
    // An ASSERT, because problems[0] is read next. It also holds each mistake to one report: a bad
    // value must not set off follow-up problems. On failure the whole test ends, and the trace
    // names the case.
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    const Problem& p = problems[0];
    EXPECT_NE(p.message.find(c.message), std::string::npos) << p.ToString();
    EXPECT_EQ(p.file, "test.json");
    EXPECT_EQ(p.line, c.line) << p.ToString();
    EXPECT_EQ(p.objectPath, c.objectPath);
    EXPECT_EQ(p.field, c.field);
    EXPECT_TRUE(runtime::log::Contains("ERROR: " + p.ToString()));
    // The running scene is left as it was.
    EXPECT_EQ(world.sceneName(), "Test");
    EXPECT_NE(GameObject::Find("Old"), nullptr);
    // Still one root, so the objects a refused scene may have begun to build are not left behind
    // beside the old one.
    EXPECT_EQ(world.roots().size(), 1u);
  }
}

// Problems in several objects, some in the values and some in the references between objects. The
// loader must go on after each one, so that an author sees the whole list in one run.
TEST_F(ContentTest, EveryProblemOfAFileIsReportedAtOnce) {
  EXPECT_FALSE(Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Dor"}, {"type": "Door", "fields": {"openSpeed": true, "bogus": 1}}]},
    {"name": "B", "components": [{"type": "Door", "fields": {"partner": "Nowhere",
      "onOpen": [{"target": "A", "op": "Opn"}, {"target": "B", "op": "Open", "extra": 1}]}}]},
    {"name": "C", "layer": -1, "children": [{"name": "D", "active": 1}]}
  ]})"));
  std::vector<std::pair<int, std::string>> got;
  // A problem without a field still gets the space, which is why the unknown type is expected as
  // "/A " with a blank at the end.
  for (const Problem& p : lib.lastProblems()) got.emplace_back(p.line, p.objectPath + " " + p.field);
  std::vector<std::pair<int, std::string>> want = {{2, "/A "},
                                                   {2, "/A Door.openSpeed"},
                                                   {2, "/A Door.bogus"},
                                                   {5, "/C layer"},
                                                   {5, "/C/D active"},
                                                   {3, "/B Door.partner"},
                                                   {4, "/B Door.onOpen[1]"},
                                                   {4, "/B Door.onOpen[0].op"}};
  // Both lists are sorted because only the set of problems matters here, not the order in which
  // they are found. Duplicates still count, since the vectors must have equal length.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  for (const Problem& p : lib.lastProblems()) EXPECT_TRUE(runtime::log::Contains(p.ToString()));
  // No scene was loaded before this one, so an empty world shows that none of its good parts, such
  // as object B, were kept.
  EXPECT_TRUE(world.roots().empty());
}

TEST_F(ContentTest, PlacedTemplatesAreCopiesWithTheirOwnReferences) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Props", "children": [
      {"template": "Crate", "position": [1, 0, 0]},
      {"template": "Crate", "name": "Crate2", "position": [2, 0, 0], "rotation": [0, 45, 0], "tag": "Loot", "active": false}]},
    {"name": "User", "components": [{"type": "Door", "fields": {"lamp": "Props/Crate2/Lid", "debris": "Crate"}}]}
  ]})")) << lib.lastProblems().size();
  // The first placement gives no name, so the copy takes the template's. The second has to be
  // given one, or the path would be ambiguous.
  GameObject* crate = GameObject::Find("Props/Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->transform().localPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(crate->transform().childCount(), 2);
  Door* body = crate->transform().Find("Body")->gameObject().GetComponent<Door>();
  Light* lid = crate->transform().Find("Lid")->gameObject().GetComponent<Light>();
  EXPECT_EQ(body->lamp.get(), lid);  // the copy's reference points into the copy
  body->Open();
  // The event's target was also moved into the copy, not just the reference field: opening this
  // body toggles this lid.
  EXPECT_EQ(lid->toggles, 1);

  // The inactive copy cannot be found by name at run time, but content reaches it by path.
  EXPECT_EQ(GameObject::Find("Props/Crate2"), nullptr);
  // Reached by position, as the lookup by name skips it: Props is the first root, and Crate2 its
  // second child, index 1.
  GameObject* crate2 = &world.roots()[0]->GetChild(1)->gameObject();
  EXPECT_EQ(crate2->name(), "Crate2");
  EXPECT_EQ(crate2->tag(), "Loot");
  EXPECT_FALSE(crate2->activeSelf());
  EXPECT_NEAR(crate2->transform().localEulerAngles().y, 45, 1e-3);
  Door* user = Get<Door>("User");
  EXPECT_EQ(user->lamp.get(), crate2->transform().Find("Lid")->gameObject().GetComponent<Light>());

  // Run-time copies of the same template are named "(Clone)".
  GameObject* spawned = engine::Instantiate(user->debris);
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->name(), "Crate(Clone)");
}

// A scene wires a copy's root: a component the copy has takes the given fields over the
// template's (keeping the rest, its references into the copy too), with the scene's references;
// a component it lacks is added.
TEST_F(ContentTest, OverridesOfAPlacedTemplateSetFieldsAndAddComponents) {
  // This template has no "name", so its root is called after the template; both "Guard/Lid" here
  // and the lookup of "Guard" below count on that.
  lib.AddTemplateText("Guard", R"({"components": [{"type": "Door", "fields": {"opens": 3, "lamp": "Guard/Lid"}}],
    "children": [{"name": "Lid", "components": [{"type": "Light"}]}]})");
  ASSERT_TRUE(Load(R"({"objects": [
    {"template": "Guard", "overrides": [
      {"type": "Door", "fields": {"openSpeed": 5, "onOpen": [{"target": "Switch:Light", "op": "Toggle"}]}},
      {"type": "Light", "enabled": false, "fields": {"intensity": 2}}]},
    {"template": "Guard", "name": "Plain"},
    {"name": "Switch", "components": [{"type": "Light"}]}
  ]})")) << Describe(lib.lastProblems());
  GameObject* guard = GameObject::Find("Guard");
  ASSERT_NE(guard, nullptr);
  // Still one Door: the override was merged into the template's component and did not add a second
  // one beside it.
  ASSERT_EQ(guard->GetComponents<Door>().size(), 1u);
  Door* door = guard->GetComponent<Door>();
  // opens is given by the template only and openSpeed by the override only, so 3 and 5 together
  // show that the fields are merged one by one.
  EXPECT_EQ(door->opens, 3);
  EXPECT_EQ(door->openSpeed, 5.f);
  EXPECT_EQ(door->lamp.get(), guard->transform().Find("Lid")->gameObject().GetComponent<Light>());
  door->Open();
  EXPECT_EQ(Get<Light>("Switch")->toggles, 1);
  // This is the added Light on the root itself. The one on Lid does not count as the copy's own,
  // or the override would have changed that one instead.
  Light* added = guard->GetComponent<Light>();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->intensity, 2.f);
  EXPECT_FALSE(added->enabledSelf());
  // The other copy keeps the template's values.
  Door* plain = Get<Door>("Plain");
  EXPECT_EQ(plain->openSpeed, 2.f);
  EXPECT_TRUE(plain->onOpen.empty());
  EXPECT_EQ(GameObject::Find("Plain")->GetComponent<Light>(), nullptr);
}

// Unlike the test for many problems in one file, this one fixes the order as well: a template's
// own problems come before the report of the place that asked for it.
TEST_F(ContentTest, BrokenAndSelfContainingTemplatesFailTheScene) {
  lib.AddTemplateText("Loop", R"({"children": [{"template": "Loop"}]})");
  lib.AddTemplateText("Bad", "{\"components\": [\n{\"type\": \"Door\", \"fields\": {\"opens\": \"x\"}}]}");
  EXPECT_FALSE(Load("{\"objects\": [{\"template\": \"Loop\"},\n{\"template\": \"Bad\"}, {\"template\": \"Bad\", \"name\": \"B2\"}]}"));
  std::vector<std::string> got;
  for (const Problem& p : lib.lastProblems()) got.push_back(p.ToString());
  // Six in all: Loop gives the cycle, the placement inside its own file and the one in the scene;
  // Bad gives its faulty field once and then one line for each of its two placements.
  ASSERT_EQ(got.size(), 6u) << ::testing::PrintToString(got);
  EXPECT_NE(got[0].find("templates/Loop.json: template 'Loop' contains a copy of itself (Loop -> Loop)"), std::string::npos);
  EXPECT_NE(got[1].find("templates/Loop.json:1: /Loop/Loop: template: template 'Loop' has problems"), std::string::npos);
  EXPECT_NE(got[2].find("test.json:1: /Loop: template: template 'Loop' has problems"), std::string::npos);
  EXPECT_NE(got[3].find("templates/Bad.json:2: /Bad: Door.opens: expected an integer, found a string"), std::string::npos);
  EXPECT_NE(got[4].find("test.json:2: /Bad: template"), std::string::npos);
  // The second copy of a broken template is not built again: only the placement is reported.
  EXPECT_NE(got[5].find("test.json:2: /B2: template"), std::string::npos);
  EXPECT_TRUE(world.roots().empty());
}

TEST_F(ContentTest, AssetsLoadOnceAndCannotReferToSceneObjects) {
  auto click = lib.FindAsset("Click");
  ASSERT_NE(click, nullptr);
  // Pointers are compared, not contents: the same name must give the same shared instance. The
  // next check does it through the engine's own function, and the fallback below through a
  // reference in another asset.
  EXPECT_EQ(click, lib.FindAsset("Click"));
  EXPECT_EQ(click, engine::LoadAsset("Click"));
  auto sound = std::dynamic_pointer_cast<Sound>(click);
  EXPECT_EQ(sound->effect.name, "Crate");
  EXPECT_EQ(sound->fallback, lib.FindAsset("Hum"));

  // The path leads nowhere in this world, but that is not what gets reported: the reference is
  // refused for standing in an asset at all.
  lib.AddAssetText("Owned", R"({"type": "Palette", "fields": {"owner": "Level/Door1"}})");
  // Loading Ping asks for Pong, which asks for Ping again while that one is still being loaded.
  // This has to end with a problem and a null result, not with endless recursion.
  lib.AddAssetText("Ping", R"({"type": "Sound", "fields": {"fallback": "Pong"}})");
  lib.AddAssetText("Pong", R"({"type": "Sound", "fields": {"fallback": "Ping"}})");
  lib.AddAssetText("Odd", R"({"type": "Door"})");
  EXPECT_EQ(lib.FindAsset("Owned"), nullptr);
  EXPECT_TRUE(runtime::log::Contains("assets/Owned.json:1: Palette.owner: an asset cannot refer to objects of a scene"));
  EXPECT_EQ(lib.FindAsset("Ping"), nullptr);
  EXPECT_TRUE(runtime::log::Contains("asset 'Ping' refers back to itself"));
  EXPECT_EQ(lib.FindAsset("Odd"), nullptr);
  EXPECT_TRUE(runtime::log::Contains("'Door' is not an asset type"));
  EXPECT_EQ(lib.FindAsset("Nothing"), nullptr);
}

// Open and CheckAll share the work, and this test pins down the split: Open reads the directory
// and succeeds although several files are faulty; CheckAll then builds each of them and reports
// what is wrong.
TEST_F(ContentTest, CheckAllReportsEveryFileAndLeavesTheWorldAlone) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "outbreak_content_check";
  // Leftovers of an earlier run would show up in the names and problems. They can exist, as a
  // failed ASSERT leaves the test before the clean-up at its end.
  fs::remove_all(dir);
  for (const char* sub : {"scenes", "templates", "assets"}) fs::create_directories(dir / sub);
  // The stream is a temporary, closed at the end of the statement, so each file is complete on
  // disk before Open reads it.
  auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(dir / p) << text; };
  write("game.json", R"({"first_scene": "Menu"})");
  write("scenes/Good.json", R"({"objects": [{"template": "Crate"}, {"name": "S", "components": [{"type": "Door", "fields": {"sound": "Click"}}]}]})");
  write("scenes/Bad.json", "{\"objects\": [\n{\"name\": \"X\", \"components\": [{\"type\": \"Door\", \"fields\": {\"sound\": \"Broken\"}}]}]}");
  write("templates/Crate.json", kCrate);
  write("templates/Wreck.json", "{\"name\": \"Wreck\",\n \"scale\": 1}");
  write("assets/Click.json", R"({"type": "Sound", "fields": {"volume": 0.5}})");
  write("assets/Broken.json", "{\"type\": \"Sound\",\n\"fields\": {\"volum\": 1}}");
  // A file with another extension in the asset directory; it must appear neither in AssetNames nor
  // among the problems.
  write("assets/notes.txt", "not content");

  lib.AddSceneText("Here", R"({"objects": [{"name": "Here"}]})");
  ASSERT_TRUE(world.LoadSceneNow("Here"));

  // A library of its own that is not made the world's scene source, so the world keeps running
  // "Here" from the fixture's library during the check.
  ContentLibrary content;
  std::vector<Problem> openProblems;
  ASSERT_TRUE(content.Open(dir, &openProblems));
  EXPECT_TRUE(openProblems.empty());
  EXPECT_EQ(content.firstScene(), "Menu");
  EXPECT_EQ(content.SceneNames(), (std::vector<std::string>{"Bad", "Good"}));
  EXPECT_EQ(content.AssetNames(), (std::vector<std::string>{"Broken", "Click"}));

  std::vector<std::string> got;
  for (const Problem& p : content.CheckAll()) got.push_back(p.ToString());
  const std::string d = dir.string();
  // The order is part of the check: game.json, then assets, templates and scenes, so that a cause
  // stands before its consequence. The broken asset is explained once, for its own file, and the
  // scene using it only points there.
  std::vector<std::string> want = {
      d + "/game.json: first_scene: there is no scene 'Menu'",
      d + "/assets/Broken.json:2: Sound.volum: unknown field 'volum' of Sound (did you mean 'volume'?)",
      d + "/templates/Wreck.json:2: /Wreck: scale: expected [x, y, z], found a number",
      d + "/scenes/Bad.json:2: /X: Door.sound: asset 'Broken' has problems (reported for its file)",
  };
  EXPECT_EQ(got, want);

  // The scratch world was never current and never ran anything.
  EXPECT_EQ(runtime::World::Current(), &world);
  EXPECT_EQ(world.sceneName(), "Here");
  EXPECT_NE(GameObject::Find("Here"), nullptr);
  EXPECT_EQ(world.roots().size(), 1u);

  std::vector<Problem> missing;
  EXPECT_FALSE(content.Open(dir / "nope", &missing));
  ASSERT_EQ(missing.size(), 1u);
  // A first_scene of the wrong type makes Open itself fail, while the name of a scene that does
  // not exist was let through above and left to CheckAll.
  write("game.json", "{\"first_scene\": 3}");
  missing.clear();
  EXPECT_FALSE(content.Open(dir, &missing));
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].field, "first_scene");
  fs::remove_all(dir);
}

// Lists fired on enable and disable that switch an object back and forth are warned about; the
// scenes still load. Lists fired at other moments, or switching one way only, are not.
TEST_F(ContentTest, CheckWarnsAboutEnableAndDisableListsThatLoop) {
  // Builds a Relay from the calls for its two lists. The extra text goes between the type and the
  // fields, and so must start with a comma, as in , "enabled": false.
  auto relay = [](const std::string& on, const std::string& off, const std::string& extra = "") {
    return std::string(R"({"type": "Relay")") + extra + R"(, "fields": {"onOn": [)" + on + R"(], "onOff": [)" + off + "]}}";
  };
  auto call = [](const std::string& target, bool active) {
    return R"({"target": ")" + target + R"(", "op": "SetActive", "arg": )" + (active ? "true" : "false") + "}";
  };
  struct Case {
    const char* name;
    std::string scene;
    // The beginnings of the expected warnings, one for each loop; an empty list means that the
    // scene must pass without any.
    std::vector<std::string> warnings;
  };
  // A loop needs a way back. In the case of two objects, enabling A hides B, whose disable list
  // hides A, whose disable list shows B, whose enable list shows A again. It is reported once, at
  // the list where it starts, not once for each object.
  const std::vector<Case> cases = {
      {"itself", R"({"objects": [{"name": "X", "components": [)" + relay(call("X", false), call("X", true)) + "]}]}",
       {"loop.json:1: /X: Relay.onOn: warning: hides '/X', and the enable and disable events"}},
      {"its parent, from a child",
       R"({"objects": [{"name": "P", "children": [)" "\n" R"({"name": "C", "components": [)" +
           relay(call("P", false), call("P", true)) + "]}]}]}",
       {"loop.json:2: /P/C: Relay.onOn: warning: hides '/P'"}},
      {"two objects in turn",
       R"({"objects": [{"name": "A", "components": [)" + relay(call("B", false), call("B", true)) + "]},\n" +
           R"({"name": "B", "components": [)" + relay(call("A", true), call("A", false)) + "]}]}",
       {"loop.json:1: /A: Relay.onOn: warning: hides '/B'"}},
      {"one way only", R"({"objects": [{"name": "X", "components": [)" + relay(call("X", false), "") + "]}]}", {}},
      {"a disabled component", R"({"objects": [{"name": "X", "components": [)" +
                                   relay(call("X", false), call("X", true), R"(, "enabled": false)") + "]}]}",
       {}},
      {"a list fired elsewhere",
       R"({"objects": [{"name": "X", "components": [{"type": "Relay", "fields": {"onPress": [)" + call("X", false) +
           R"(], "onOff": [)" + call("X", true) + "]}}]}]}",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentLibrary content;
    content.AddSceneText("Loop", c.scene, "loop.json");
    std::vector<std::string> got;
    for (const Problem& p : content.CheckAll()) {
      if (p.file == "game.json") continue;  // none in this library
      EXPECT_TRUE(p.warning) << p.ToString();
      got.push_back(p.ToString());
    }
    ASSERT_EQ(got.size(), c.warnings.size()) << (got.empty() ? "" : got[0]);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with the expected part.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(c.warnings[i], 0), 0u) << got[i];
    // A warning does not stop the scene.
    world.SetSceneSource(&content);
    EXPECT_TRUE(world.LoadSceneNow("Loop"));
    // Has to happen within the loop body: content is destroyed at its end, and the world must not
    // be left with a pointer to it.
    world.SetSceneSource(&lib);
  }

  // Templates are checked too.
  ContentLibrary content;
  content.AddTemplateText("Blinker", R"({"name": "Blinker", "components": [)" +
                                         relay(call("Blinker", false), call("Blinker", true)) + "]}");
  // The list also holds the problem of the absent game.json, which comes first, so the template's
  // warning is looked for at the back. The ASSERT guards that access, as back() of an empty vector
  // is undefined.
  std::vector<Problem> problems = content.CheckAll();
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.back().ToString().rfind("templates/Blinker.json:1: /Blinker: Relay.onOn: warning: ", 0), 0u)
      << problems.back().ToString();
}

// Runs on the project's real content directory, whose path the build passes in as a macro. It
// fails if the loader's rules change without the example being changed along with them.
TEST_F(ContentTest, TheDocumentedExampleLoads) {
  ContentLibrary content;
  ASSERT_TRUE(content.Open(OUTBREAK_CONTENT_DIR));
  world.SetSceneSource(&content);
  ASSERT_TRUE(world.LoadSceneNow("Example"));
  EXPECT_TRUE(content.lastProblems().empty());
  EXPECT_GT(world.objectCount(), 3u);
}

// Needs neither a world nor a library, hence a plain TEST. A line of 0 and empty strings stand for
// unknown, and each such part is dropped together with its colon, so no bare ": :" is left in the
// text.
TEST(ProblemTest, ToStringLeavesOutWhatIsUnknown) {
  EXPECT_EQ((Problem{"content/scenes/GP.json", 12, "/Level/Doors/Door1", "DoorLocked.openSpeed", "expected a number, found a string"})
                .ToString(),
            "content/scenes/GP.json:12: /Level/Doors/Door1: DoorLocked.openSpeed: expected a number, found a string");
  EXPECT_EQ((Problem{"game.json", 0, "", "", "game.json is missing"}).ToString(), "game.json: game.json is missing");
}

}  // namespace
