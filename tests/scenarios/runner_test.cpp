// The scenario runner against a small scene of test types that cover every kind of field, a
// button and input: what each verb does, what each expectation reads, and how failures read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/settings.h"
#include "runtime/core/builtin_types.h"
#include "runtime/scenario/scenario.h"

namespace {

namespace fs = std::filesystem;
using runtime::scenario::Outcome;

enum class Mood { Calm, Angry };

// The scene gives hp 5 and armour 0.25, unlike the defaults here, so a test that reads those
// numbers knows they came from the file.
struct Stats {
  int hp = 10;
  float armour = 0.5f;
  static void Describe(engine::TypeBuilder<Stats>& t) { t.Field("hp", &Stats::hp).Field("armour", &Stats::armour); }
};

// Two active copies exist in the scene: Hub keeps count 3, Dummy has 7. The tests read Hub's
// through a bare "Probe.count" and Dummy's through its path or Hub's partner reference. Hub's mood
// is Calm in the file against Angry here, which tells a loaded value from a default.
class Probe : public engine::Component {
 public:
  int count = 3;
  float speed = 1.5f;
  bool armed = true;
  std::string label = "hello";
  engine::Vec3 offset;
  engine::Color tint;
  Mood mood = Mood::Angry;
  engine::Ref<engine::GameObject> buddy;
  engine::Ref<Probe> partner;
  std::vector<int> levels;
  std::vector<Stats> stats;
  // Working state, counted each frame.
  int ticks = 0, jumps = 0, held = 0, firing = 0;
  float forward = 0;

  // GetKeyDown counts presses, while GetKey and GetButton count frames held. A key held for three
  // frames adds 1 to jumps and 3 to held. The axis is copied, not summed, so forward shows the
  // latest frame alone.
  void Update() override {
    ++ticks;
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) ++jumps;
    if (engine::Input::GetKey(engine::KeyCode::Space)) ++held;
    if (engine::Input::GetButton("Fire")) ++firing;
    forward = engine::Input::GetAxis("Vertical");
  }
  void Add(int n) { count += n; }
  void Shout() { engine::Log::Warning("Probe shouts"); }
  // Stores under the same key that a scenario's "set" writes, so a test can see the game replace a
  // value the scenario put there: 4 becomes 9.
  void SavePos() { engine::Settings::SetInt("pos", count); }

  // The strings are the names that scene files and scenario paths use. Their order matters too:
  // the message for an unknown field lists them, and a test expects that list to begin with count,
  // speed.
  static void Describe(engine::TypeBuilder<Probe>& t) {
    t.Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("armed", &Probe::armed)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("mood", &Probe::mood)
        .Field("buddy", &Probe::buddy)
        .Field("partner", &Probe::partner)
        .Field("levels", &Probe::levels)
        .Field("stats", &Probe::stats)
        .Field("ticks", &Probe::ticks)
        .Field("jumps", &Probe::jumps)
        .Field("held", &Probe::held)
        .Field("firing", &Probe::firing)
        .Field("forward", &Probe::forward)
        .Op("Add", &Probe::Add)
        .Op("Shout", &Probe::Shout)
        .Op("SavePos", &Probe::SavePos);
  }
};

// The text expectation, given an object or another component on it, finds this field by its name
// "text"; Hub has no such component and serves as the failing case.
class Label : public engine::Component {
 public:
  std::string text;
  static void Describe(engine::TypeBuilder<Label>& t) { t.Field("text", &Label::text); }
};

void RegisterTestTypes() {
  // The static local makes the registration run once per process, however many scenarios call this
  // function.
  static const bool done = [] {
    runtime::RegisterBuiltinTypes();
    auto& r = engine::TypeRegistry::Get();
    r.RegisterEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    r.RegisterStruct<Stats>("Stats");
    r.RegisterComponent<Probe>("Probe");
    r.RegisterComponent<Label>("Label");
    engine::RegisterUiTypes();  // the real Button, as players tap it
    return true;
  }();
  (void)done;
}

// Several objects are decoys. Sleeper's label comes before Dummy's but is inactive, so
// "Label.text" must skip it. Locked comes before Play and would add 100 instead of 1, so a click
// on the wrong button shows in the count. Off holds the one button that calls Shout, and it is
// inactive. Dummy sits at [1, 0, 0] under Arena at [0, 0, 5], which gives the world position [1,
// 0, 5].
constexpr const char* kLab = R"({"objects": [
  {"name": "Hub", "components": [{"type": "Probe", "fields": {
    "mood": "Calm", "buddy": "/Arena/Dummy", "partner": "/Arena/Dummy:Probe", "levels": [10, 20, 30],
    "stats": [{"hp": 5, "armour": 0.25}], "offset": [1, 2, 3]}}]},
  {"name": "Arena", "position": [0, 0, 5], "children": [
    {"name": "Sleeper", "active": false, "components": [{"type": "Label", "fields": {"text": "zzz"}}]},
    {"name": "Dummy", "position": [1, 0, 0], "components": [
      {"type": "Probe", "fields": {"count": 7}}, {"type": "Label", "fields": {"text": "Score 42"}}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Probe"}]}
  ]},
  {"name": "UI", "children": [
    {"name": "Locked", "components": [{"type": "Button", "fields": {"interactable": false,
      "onClick": [{"target": "/Hub:Probe", "op": "Add", "arg": 100}]}}]},
    {"name": "Play", "components": [{"type": "Button", "fields": {
      "onClick": [{"target": "/Hub:Probe", "op": "Add", "arg": 1}]}}]},
    {"name": "Off", "active": false, "components": [{"type": "Button", "fields": {
      "onClick": [{"target": "/Hub:Probe", "op": "Shout"}]}}]}
  ]}
]})";

class Runner : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/outbreak-runner-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "scenes");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before a test reads it.
    std::ofstream(dir_ / "game.json") << R"({"first_scene": "Lab"})";
    std::ofstream(dir_ / "scenes" / "Lab.json") << kLab;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Plays the text as if it were a file called lab.json, the name the result lines carry. output_
  // is replaced by each call, so checks on the messages must come before the next Run.
  Outcome Run(const std::string& text) {
    runtime::scenario::RunOptions options;
    options.contentDir = dir_;
    // Without these types the runner could not build the components that Lab.json names.
    options.registerTypes = RegisterTestTypes;
    options.echoLog = false;
    std::ostringstream out;
    Outcome o = runtime::scenario::RunText(text, "lab.json", options, out);
    output_ = out.str();
    return o;
  }

  // Static because the suite's set-up and tear-down are static functions; the tests share one
  // content directory and only read it.
  static fs::path dir_;
  std::string output_;
};

fs::path Runner::dir_;

TEST_F(Runner, ReadsEveryKindOfField) {
  Outcome o = Run(R"js({"scene": "Lab", "steps": [{"expect": {
    "field": {
      "Probe.count": 3, "Probe.speed": 1.5, "Probe.armed": true, "Probe.label": "hello",
      "Probe.offset": [1, 2, 3], "Probe.offset.y": 2, "Probe.tint": [1, 1, 1, 1], "Probe.mood": "Calm",
      "Probe.buddy": "/Arena/Dummy", "Probe.partner": "/Arena/Dummy", "Probe.partner.count": 7,
      "Probe.buddy:Transform.position": [1, 0, 5], "Probe.partner:Label.text": "Score 42",
      "Probe.levels": [10, 20, 30], "Probe.levels[1]": 20, "Probe.levels.Count": 3,
      "Probe.stats[0].hp": 5, "Probe.stats[0]": {"armour": 0.25},
      "/Arena/Hidden:Probe.count": 3, "/Arena/Dummy.name": "Dummy", "Label.text": "Score 42",
      "/UI/Play:Button.onClick": ["/Hub:Probe.Add(1)"]
    },
    "text": {"Probe.partner": "Score 42", "/Arena/Dummy": "Score 42", "Probe.label": "hello"},
    "match": {"/Arena/Dummy:Label": "^Score [0-9]+$"},
    "active": {"Probe.buddy": true, "/Arena/Hidden": false, "/Arena/Hidden:Probe": false, "Probe.partner": true},
    "same": {"Probe.partner:Transform.position": "Probe.buddy:Transform.position"},
    "count": {"Probe": 2, "Button": 2, "Label": 1},
    "scene": "Lab", "time_scale": 1
  }}]})js");
  EXPECT_EQ(o.failed, 0) << output_;
  // Each entry counts as one check, not each step: 22 fields, 3 texts, 1 match, 4 active, 1 same,
  // 3 counts, the scene and the time scale make 36. An entry added to the step above changes this
  // number. The counts leave out inactive objects: the scene has three Probes, yet the expected
  // number is 2.
  EXPECT_EQ(o.passed, 36) << output_;
}

TEST_F(Runner, FailuresSayWhatWasExpectedAndWhatWasFound) {
  struct Case {
    const char* expect;
    const char* line;
  };
  // One case is one step holding one expectation. The numbers that must fail lie just outside the
  // default tolerance: 1.5002 against 1.5, and 3.002 against 3 in a vector. For "same", the second
  // path supplies the expected value, hence "expected 7, found 3".
  const Case cases[] = {
      {R"({"field": {"Probe.count": 4}})", "field Probe.count: expected 4, found 3"},
      {R"({"field": {"Probe.speed": 1.5002}})", "expected 1.5002, found 1.5"},
      {R"({"field": {"Probe.offset": [1, 2, 3.002]}})", "expected [1, 2, 3.002], found [1, 2, 3]"},
      {R"({"field": {"Probe.mood": "Angry"}})", "expected \"Angry\", found \"Calm\""},
      {R"({"field": {"Probe.levels[5]": 1}})", "'Probe.levels' has 3 elements; there is no [5]"},
      {R"({"field": {"Probe.nope": 1}})", "'Probe' has no field 'nope' (it has: count, speed"},
      {R"({"field": {"Probe.buddy.count": 1}})", "'Probe.buddy' is an object; it has no field 'count'"},
      {R"({"active": {"Probe.count": true}})", "found it names neither an object nor a component"},
      {R"({"text": {"Probe.count": "3"}})", "found it is neither a string nor a widget with a text field"},
      {R"({"text": {"/Hub": "x"}})", "'/Hub' has no component with a text field"},
      {R"({"count": {"Nope": 0}})", "there is no component type 'Nope'"},
      {R"({"match": {"Probe.label": "(["}})", "an unreadable regular expression"},
      {R"({"setting": {"pos": 1}})", "setting pos: expected 1 (int), found no stored value"},
      {R"({"same": {"Probe.count": "Probe.partner.count"}})", "expected 7, found 3"},
      {R"({"log": "never written"})", "found none among the"},
      {R"({"no_log": "Scene 'Lab' loaded"})", "found \"INFO: Scene 'Lab' loaded"},
      {R"({"scene": "Elsewhere"})", "scene: expected \"Elsewhere\", found \"Lab\""},
  };
  std::string steps;
  for (const Case& c : cases) steps += std::string(steps.empty() ? "" : ", ") + R"({"expect": )" + c.expect + "}";
  Outcome o = Run(R"({"scene": "Lab", "steps": [)" + steps + "]}");
  EXPECT_EQ(o.passed, 0) << output_;
  // A failed expectation does not stop the file, so a single run reports on each case.
  EXPECT_EQ(o.failed, static_cast<int>(std::size(cases))) << output_;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The colon after the number keeps step 1 from matching the line of step 10.
    std::string prefix = "FAIL lab.json step " + std::to_string(i + 1) + ": expect ";
    size_t at = output_.find(prefix);
    ASSERT_NE(at, std::string::npos) << prefix << "\n" << output_;
    // Cut down to its own line, so that a message printed for another step cannot satisfy this
    // case.
    std::string line = output_.substr(at, output_.find('\n', at) - at);
    EXPECT_NE(line.find(cases[i].line), std::string::npos) << line;
  }
}

// These overflowed the stack of the regular-expression engine.
TEST_F(Runner, TooDeepOrTooLongPatternsAreRefused) {
  // Each pattern breaks a different limit. This one is 60001 characters long and is refused for
  // its length; the next has only 801 characters, within the limit of 1000, but nests 400 groups
  // where 32 are allowed.
  const std::string deep = std::string(30000, '(') + "a" + std::string(30000, ')');
  const std::string nested = std::string(400, '(') + "a" + std::string(400, ')');
  // The pattern is pasted into the JSON as it stands, so it must not contain quotes or
  // backslashes.
  auto match = [](const std::string& pattern) { return R"({"expect": {"match": {"Probe.label": ")" + pattern + "\"}}}"; };
  // The third, within both limits, still runs: a bracket in a class opens no group.
  Outcome o = Run(R"({"scene": "Lab", "steps": [)" + match(deep) + ", " + match(nested) + ", " +
                  match("[(]{0}((((x|.))))") + "]}");
  EXPECT_EQ(o.failed, 2) << output_;
  EXPECT_EQ(o.passed, 1) << output_;
  EXPECT_NE(output_.find("found a regular expression longer than 1000 characters"), std::string::npos) << output_;
  EXPECT_NE(output_.find("found a regular expression nested deeper than 32 groups"), std::string::npos) << output_;
}

// Step 1 is off by 0.00005 for the number and 0.0005 for the vector, and both pass. Step 2 is off
// by 0.002 and fails. Step 3 passes with the same 0.002, and with 0.02 in the vector, because its
// own tolerance is 0.05. That makes four passes and one failure.
TEST_F(Runner, TolerancesAreTheDefaultsOrTheStepsOwn) {
  Outcome o = Run(R"({"scene": "Lab", "steps": [
    {"expect": {"field": {"Probe.speed": 1.50005, "Probe.offset": [1.0005, 2, 3]}}},
    {"expect": {"field": {"Probe.speed": 1.502}}},
    {"expect": {"field": {"Probe.speed": 1.502, "Probe.offset": [1.02, 2, 3]}}, "tolerance": 0.05}
  ]})");
  EXPECT_EQ(o.passed, 4) << output_;
  EXPECT_EQ(o.failed, 1) << output_;
  EXPECT_NE(output_.find("FAIL lab.json step 2"), std::string::npos) << output_;
}

TEST_F(Runner, VerbsDriveTheScene) {
  // Ticks add up over the whole script, so a frame added early shifts the later numbers. 2 and 30
  // frames make 32, and "key" runs a frame itself, giving 33. Five more steps of 1, 3, 1, 1 and 1
  // frames reach 40, since hold, release, axis, call, click and set run none. Hub's count goes 3 +
  // 5 by the call + 1 by the click on Play = 9.
  Outcome o = Run(R"({"scene": "Lab", "settings": {"start": 2, "volume": 0.5, "who": "me"}, "steps": [
    {"expect": {"setting": {"start": 2, "volume": 0.5, "who": "me"}}},
    {"frames": 2},
    {"wait": 0.5, "comment": "30 frames of 1/60 s"},
    {"expect": {"field": {"Probe.ticks": 32}}},
    {"key": "Space"},
    {"expect": {"field": {"Probe.jumps": 1, "Probe.held": 1, "Probe.ticks": 33}}},
    {"frames": 1},
    {"expect": {"field": {"Probe.jumps": 1, "Probe.held": 1}}},
    {"hold": ["Space", "Fire"]},
    {"frames": 3},
    {"release": ["Space", "Fire"]},
    {"frames": 1},
    {"expect": {"field": {"Probe.jumps": 2, "Probe.held": 4, "Probe.firing": 3}}},
    {"axis": {"Vertical": 1}},
    {"frames": 1},
    {"expect": {"field": {"Probe.forward": 1}}},
    {"axis": {"Vertical": null}},
    {"frames": 1},
    {"expect": {"field": {"Probe.forward": 0}}},
    {"call": "Probe.Add", "arg": 5},
    {"call": "/Arena/Dummy:Probe.Add", "arg": 1},
    {"click": "Probe.Add"},
    {"expect": {"field": {"Probe.count": 9, "/Arena/Dummy:Probe.count": 8}}},
    {"set": {"pos": 4, "rate": 1.0}},
    {"expect": {"setting": {"pos": 4, "rate": 1.0}}},
    {"call": "Probe.SavePos"},
    {"call": "Probe.Shout"},
    {"expect": {"setting": {"pos": 9}, "log": "WARNING: Probe shouts", "no_log": "Probe whispers"}},
    {"until": {"field": {"Probe.ticks": 50}}, "timeout": 1},
    {"until": {"field": {"Probe.ticks": -1}}, "timeout": 0.1}
  ]})");
  EXPECT_EQ(o.failed, 1) << output_;
  // An "until" that comes true counts as a pass: 21 expectations and the first "until" make 22.
  EXPECT_EQ(o.passed, 22) << output_;
  // From 40 ticks it takes 10 frames to reach 50. The next "until" can never hold, so it runs its
  // 0.1 s, 6 frames, and reports 56.
  EXPECT_NE(output_.find("until field Probe.ticks: expected 50, found 50 (after 10 frames)"), std::string::npos)
      << output_;
  EXPECT_NE(output_.find("FAIL lab.json step 30: until field Probe.ticks: expected -1, found 56 (gave up after 0.1 s)"),
            std::string::npos)
      << output_;
}

// Unlike an expectation that does not hold, a step that cannot be carried out ends the run, since
// later steps would act on a scene in the wrong state.
TEST_F(Runner, AStepThatCannotRunEndsTheFile) {
  struct Case {
    const char* step;
    const char* message;
  };
  const Case cases[] = {
      {R"({"click": "Probe.Shout"})",
       "no interactable button calls it (the button at /UI/Off calls it but is not showing)"},
      {R"({"click": "Probe.Nothing"})", "click Probe.Nothing: no interactable button calls it"},
      {R"({"click": "Add"})", "'click' takes \"Type.Operation\""},
      {R"({"call": "Probe.Nothing"})", "call Probe.Nothing: WARNING: 'Hub' has no operation 'Nothing'"},
      {R"({"call": "/Nowhere:Probe.Add"})", "the scene has no root named 'Nowhere'"},
      {R"({"call": "Probe.Add", "arg": {"n": 1}})", "an argument is a bool, a number, a string or [x, y, z]"},
      {R"({"frames": -1})", "'frames' takes a whole number from 0"},
      // Lengths that would run for ever, or overflow a frame count, are refused before they start.
      {R"({"frames": 9223372036854775807})", "'frames' takes a whole number from 0 to 100000000"},
      {R"({"wait": 1e300})", "'wait' takes a number of seconds from 0 to 1000000"},
      {R"({"until": {"scene": "Elsewhere"}, "timeout": 1e300})", "'timeout' takes a number of seconds from 0"},
      {R"({"frames": 1, "wait": 1})", "one verb per step; this one has 'frames' and 'wait'"},
      {R"({"frames": 1, "timeout": 3})", "'timeout' does not go with 'frames'"},
      {R"({"expect": {"colour": 1}})", "expect: unknown expectation 'colour'"},
      {R"({"hover": 1})", "unknown verb 'hover' (verbs: frames, wait, until"},
      {R"([1])", "a step is an object with one verb"},
      {R"({"hold": 3})", "'hold' takes a key, button or action name"},
  };
  for (const Case& c : cases) {
    // The second step would pass if it ran, so zero passes prove that the run stopped at the
    // first.
    Outcome o = Run(std::string(R"({"scene": "Lab", "steps": [)") + c.step + R"(, {"expect": {"scene": "Lab"}}]})");
    EXPECT_EQ(o.failed, 1) << c.step << "\n" << output_;
    EXPECT_EQ(o.passed, 0) << c.step << "\n" << output_;
    EXPECT_NE(output_.find(std::string("FAIL lab.json step 1: ")), std::string::npos) << output_;
    EXPECT_NE(output_.find(c.message), std::string::npos) << c.step << "\n" << output_;
    EXPECT_NE(output_.find("the remaining 1 steps were not run"), std::string::npos) << output_;
  }
}

// These faults are found before the first step, so each file counts as one failure whatever it
// contains. 3000000000 is refused because a 32-bit int ends at 2147483647.
TEST_F(Runner, BrokenFilesFailWithoutRunning) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"scene": "Lab", "steps": [})", "FAIL lab.json: broken file: parse error at line 1"},
      {R"([])", "a scenario is a JSON object"},
      {R"({"scen": "Lab"})", "unknown key 'scen'"},
      {R"({"scene": "Lab", "settings": {"flag": true}})",
       "settings are integers, numbers with a fraction or strings, not a bool"},
      {R"({"scene": "Lab", "settings": {"big": 3000000000}})", "does not fit in an integer"},
      {R"({"scene": "Lab", "frame_time": 0})", "'frame_time' must be a number of seconds above 0"},
      {R"({"scene": "Lab", "frame_time": 1e300})", "'frame_time' must be a number of seconds above 0, up to 1"},
      {R"({"scene": "Lab", "seed": -1})", "'seed' must be a whole number"},
      {R"({"scene": "Lab", "steps": {}})", "'steps' must be an array"},
      {R"({"scene": "Attic"})", "There is no scene 'Attic'. Scenes: Lab"},
  };
  for (const Case& c : cases) {
    Outcome o = Run(c.text);
    EXPECT_EQ(o.failed, 1) << c.text << "\n" << output_;
    EXPECT_EQ(o.passed, 0) << c.text;
    EXPECT_NE(output_.find(c.message), std::string::npos) << c.text << "\n" << output_;
  }
}

TEST_F(Runner, EachFileStartsFromFreshSettingsAndItsOwnFrameTime) {
  // This run leaves two settings behind, one from the file's head and one from a step; the next
  // run must find neither. Null in an expectation means that no value is stored.
  ASSERT_EQ(Run(R"({"scene": "Lab", "settings": {"pos": 1}, "steps": [{"set": {"other": 2}}]})").failed, 0);
  Outcome o = Run(R"({"scene": "Lab", "frame_time": 0.1, "steps": [
    {"expect": {"setting": {"pos": null, "other": null}}},
    {"wait": 1},
    {"expect": {"field": {"Probe.ticks": 10}}}
  ]})");
  EXPECT_EQ(o.failed, 0) << output_;
  EXPECT_EQ(o.passed, 3) << output_;
}

// One file at several frame rates: each run starts afresh at its own frame time, and its lines
// say which one it was.
TEST_F(Runner, FrameTimesPlayTheFileOnceAtEachFrameTime) {
  // At 0.1 the wait of 1 s takes 10 frames and the last step passes; at 0.05 it takes 20, so the
  // same step fails. The settings check passes in both runs, although the first one stored pos,
  // which gives three passes and one failure.
  Outcome o = Run(R"({"scene": "Lab", "frame_times": [0.1, 0.05], "steps": [
    {"expect": {"setting": {"pos": null}}},
    {"set": {"pos": 1}},
    {"wait": 1},
    {"expect": {"field": {"Probe.ticks": 10}}}
  ]})");
  EXPECT_EQ(o.passed, 3) << output_;
  EXPECT_EQ(o.failed, 1) << output_;
  EXPECT_NE(output_.find("ok   lab.json at frame_time 0.1 step 4"), std::string::npos) << output_;
  EXPECT_NE(output_.find("FAIL lab.json at frame_time 0.05 step 4"), std::string::npos) << output_;
  // An empty list, an entry that is not a number, both keys at once and a frame time of 0 are each
  // refused with one failure and no step played.
  const char* broken[] = {R"({"scene": "Lab", "frame_times": []})", R"({"scene": "Lab", "frame_times": ["fast"]})",
                          R"({"scene": "Lab", "frame_times": [0.1], "frame_time": 0.1})",
                          R"({"scene": "Lab", "frame_times": [0]})"};
  for (const char* text : broken) {
    Outcome b = Run(text);
    EXPECT_EQ(b.failed, 1) << text << "\n" << output_;
    EXPECT_EQ(b.passed, 0) << text;
  }
}

}  // namespace
