// The scenario runner. The format is described in tests/scenarios/README.md; in short:
//
//   {"scene": "GP", "settings": {...}, "seed": 7, "frame_time": 0.0166667, "steps": [ step, ... ]}
//
// Each step is an object with one verb ("frames", "wait", "until", "call", "click", "key", "hold",
// "release", "axis", "set", "expect") and the modifiers that verb takes ("timeout", "tolerance",
// "arg"), plus an optional "comment". Verbs and expectation kinds live in the two tables below:
// adding one is adding an entry.
#include "runtime/scenario/scenario.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <system_error>

#include "engine/event_list.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "runtime/core/input_state.h"
#include "runtime/core/log_buffer.h"
#include "runtime/scenario/selector.h"
#include "runtime/scenario/scenario_ads.h"
#include "runtime/scenario/scenario_assign.h"
#include "runtime/scenario/scenario_ui.h"
#include "runtime/session/session.h"

namespace runtime::scenario {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using engine::Component;
using engine::GameObject;
using engine::TypeDesc;
using engine::TypeInfo;
using engine::TypeRegistry;
using engine::ValueKind;

constexpr double kFloatTolerance = 1e-4;
constexpr double kVectorTolerance = 1e-3;
constexpr double kDefaultTimeout = 10;

// ---------------------------------------------------------------- showing values

std::string ShowNumber(double d) {
  if (!std::isfinite(d)) return std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
  // The shortest digits that read back to the same value; a value that came from a float field
  // needs only as many digits as a float has.
  char buf[64];
  float f = static_cast<float>(d);
  auto r =
      static_cast<double>(f) == d ? std::to_chars(buf, buf + sizeof buf, f) : std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

std::string Show(const json& v) {
  switch (v.type()) {
    case json::value_t::number_float:
      return ShowNumber(v.get<double>());
    case json::value_t::array: {
      std::string out = "[";
      for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Show(v[i]);
      return out + "]";
    }
    case json::value_t::object: {
      std::string out = "{";
      bool first = true;
      for (auto& [k, e] : v.items()) {
        out += (first ? "" : ", ") + json(k).dump() + ": " + Show(e);
        first = false;
      }
      return out + "}";
    }
    default:
      return v.dump();
  }
}

std::string TypeWord(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer";
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "something unreadable";
  }
}

// ---------------------------------------------------------------- reading the scene

json ReadField(const void* address, const TypeDesc& d);

json ReadValue(const engine::Value& v) {
  return std::visit(
      [](const auto& x) -> json {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::monostate>)
          return nullptr;
        else if constexpr (std::is_same_v<X, float>)
          return static_cast<double>(x);
        else if constexpr (std::is_same_v<X, engine::Vec3>)
          return json::array({x.x, x.y, x.z});
        else if constexpr (std::is_same_v<X, engine::Ref<GameObject>>) {
          GameObject* o = x.get();
          return o ? json(ObjectPath(*o)) : json(nullptr);
        } else
          return x;
      },
      v);
}

json ReadRef(const void* address, const TypeDesc& d) {
  GameObject* o = nullptr;
  Component* c = nullptr;
  d.getRef(address, o, c);
  if (c) o = &c->gameObject();
  return o ? json(ObjectPath(*o)) : json(nullptr);
}

json ReadEventList(const engine::EventList& list) {
  json out = json::array();
  for (const auto& call : list.calls) {
    GameObject* target = call.target.get();
    std::string s = target ? ObjectPath(*target) : std::string("(none)");
    if (!call.component.empty()) s += ":" + call.component;
    s += "." + call.operation;
    if (!std::holds_alternative<std::monostate>(call.arg)) s += "(" + Show(ReadValue(call.arg)) + ")";
    out.push_back(s);
  }
  return out;
}

json ReadField(const void* address, const TypeDesc& d) {
  switch (d.kind) {
    case ValueKind::Bool:
      return *static_cast<const bool*>(address);
    case ValueKind::Int:
      return *static_cast<const int*>(address);
    case ValueKind::Float:
      return static_cast<double>(*static_cast<const float*>(address));
    case ValueKind::String:
      return *static_cast<const std::string*>(address);
    case ValueKind::Vec2: {
      auto& v = *static_cast<const engine::Vec2*>(address);
      return json::array({v.x, v.y});
    }
    case ValueKind::Vec3: {
      auto& v = *static_cast<const engine::Vec3*>(address);
      return json::array({v.x, v.y, v.z});
    }
    case ValueKind::Quat: {
      auto v = static_cast<const engine::Quat*>(address)->eulerAngles();
      return json::array({v.x, v.y, v.z});
    }
    case ValueKind::Color: {
      auto& v = *static_cast<const engine::Color*>(address);
      return json::array({v.r, v.g, v.b, v.a});
    }
    case ValueKind::Enum: {
      int value = d.enumGet(address);
      const engine::EnumInfo* e = TypeRegistry::Get().FindEnum(d.targetType);
      const std::string* name = e ? e->NameOf(value) : nullptr;
      return name ? json(*name) : json(value);
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
      return ReadRef(address, d);
    case ValueKind::TemplateRef: {
      auto& t = *static_cast<const engine::TemplateRef*>(address);
      return t.empty() ? json(nullptr) : json(t.name);
    }
    case ValueKind::AssetRef: {
      auto a = d.getAsset(address);
      return a ? json(a->assetName()) : json(nullptr);
    }
    case ValueKind::EventList:
      return ReadEventList(*static_cast<const engine::EventList*>(address));
    case ValueKind::List: {
      json out = json::array();
      void* list = const_cast<void*>(address);
      size_t n = d.listSize(list);
      for (size_t i = 0; i < n; ++i) out.push_back(ReadField(d.listAt(list, i), *d.element));
      return out;
    }
    case ValueKind::Struct: {
      const TypeInfo* st = TypeRegistry::Get().Find(d.targetType);
      if (!st) return "(unregistered data)";
      json out = json::object();
      void* owner = const_cast<void*>(address);
      for (const engine::FieldInfo* f : st->AllFields()) out[f->name] = ReadField(f->address(owner), *f->desc);
      return out;
    }
  }
  return nullptr;
}

json ReadTarget(const Target& t) {
  switch (t.kind) {
    case Target::Kind::None:
      return nullptr;
    case Target::Kind::Object:
      return ObjectPath(*t.object);
    case Target::Kind::Component:
      return ObjectPath(*t.object) + ":" + (t.type ? t.type->name : std::string("(unregistered)"));
    case Target::Kind::Field:
      return ReadField(t.address, *t.desc);
    case Target::Kind::Value:
      return ReadValue(t.value);
  }
  return nullptr;
}

// Floats within `tolerance`, numbers inside arrays (vectors) within `vectorTolerance`; an
// expected object matches when each of its keys does.
bool Same(const json& expected, const json& found, double tolerance, double vectorTolerance, bool inArray = false) {
  if (expected.is_number() && found.is_number()) {
    if (expected.is_number_integer() && found.is_number_integer()) {
      return expected.get<std::int64_t>() == found.get<std::int64_t>();
    }
    double e = expected.get<double>(), f = found.get<double>();
    return std::fabs(e - f) <= (inArray ? vectorTolerance : tolerance);
  }
  if (expected.is_array() && found.is_array()) {
    if (expected.size() != found.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (!Same(expected[i], found[i], tolerance, vectorTolerance, true)) return false;
    }
    return true;
  }
  if (expected.is_object() && found.is_object()) {
    for (auto& [k, e] : expected.items()) {
      if (!found.contains(k) || !Same(e, found[k], tolerance, vectorTolerance, inArray)) return false;
    }
    return true;
  }
  return expected == found;
}

// ---------------------------------------------------------------- stored settings

bool WriteSetting(settings::SettingsStore& store, const std::string& key, const json& v, std::string* error) {
  bool stored = false;
  if (v.is_number_unsigned() || v.is_number_integer()) {
    bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                       : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                             v.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
      *error = "setting '" + key + "': " + Show(v) + " does not fit in an integer";
      return false;
    }
    stored = store.SetInt(key, static_cast<int>(v.get<std::int64_t>()));
  } else if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
      *error = "setting '" + key + "': " + Show(v) + " does not fit in a float";
      return false;
    }
    stored = store.SetFloat(key, static_cast<float>(d));
  } else if (v.is_string()) {
    stored = store.SetString(key, v.get<std::string>());
  } else {
    *error = "setting '" + key + "': settings are integers, numbers with a fraction or strings, not " + TypeWord(v);
    return false;
  }
  if (!stored) *error = "setting '" + key + "' could not be stored (see the log)";
  return stored;
}

std::string ShowStored(const settings::SettingsStore& store, const std::string& key) {
  auto type = store.TypeOf(key);
  auto text = store.Text(key);
  if (!type || !text) return "no stored value";
  std::string shown = *type == settings::ValueType::String ? json(*text).dump() : *text;
  return shown + " (" + settings::TypeName(*type) + ")";
}

// ---------------------------------------------------------------- temporary data folder

class TempDir {
 public:
  TempDir() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "outbreak-scenario-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// ---------------------------------------------------------------- the runner

struct Check {
  std::string label;  // "field GameManager.gameLose"
  bool ok = false;
  bool broken = false;  // a mistake in the file: waiting will not make it pass
  std::string expected, found;
};

struct CheckContext {
  Session& session;
  double tolerance;
  double vectorTolerance;
};

using CheckFn = void (*)(CheckContext&, const json& value, std::vector<Check>& out);

class Runner;
// Carries out a step; false when the rest of the file cannot sensibly run.
using VerbFn = bool (*)(Runner&, const json& value, const json& step);

struct ExpectKind {
  const char* name;
  CheckFn check;
};

struct Verb {
  const char* name;
  std::vector<std::string> modifiers;
  VerbFn run;
};

const std::vector<ExpectKind>& ExpectKinds();
const std::vector<Verb>& Verbs();

class Runner {
 public:
  Runner(std::string name, const RunOptions& options, std::ostream& out)
      : name_(std::move(name)), options_(options), out_(out) {}

  Outcome Run(const std::string& text);

  Session& session() { return *session_; }
  const RunOptions& options() const { return options_; }
  World& world() { return session_->world(); }

  void Report(const char* verb, const Check& c, const std::string& note = "") {
    (c.ok ? outcome_.passed : outcome_.failed)++;
    out_ << (c.ok ? "ok   " : "FAIL ") << name_ << " step " << step_ << ": " << verb << " " << c.label << ": expected "
         << c.expected << ", found " << c.found << note << "\n";
  }
  // A step that could not be carried out.
  void Fail(const std::string& message) {
    outcome_.failed++;
    out_ << "FAIL " << name_ << " step " << step_ << ": " << message << "\n";
  }
  // A problem with the file as a whole.
  void FileFail(const std::string& message) {
    outcome_.failed++;
    out_ << "FAIL " << name_ << ": " << message << "\n";
  }

  // Empty when `v` is a number of seconds this run may take; else what it must be.
  std::string DurationProblem(const json& v) {
    std::string problem = Session::DurationProblem(v.is_number() ? v.get<double>() : -1, session().frameTime());
    return problem.empty() ? "" : problem + ", not " + Show(v);
  }

  // Parses the tolerances of a step; false (reported) when they are unreadable.
  bool Tolerances(const json& step, CheckContext& ctx) {
    if (!step.contains("tolerance")) return true;
    const json& t = step["tolerance"];
    if (!t.is_number() || t.get<double>() < 0) {
      Fail("'tolerance' must be a number from 0, not " + Show(t));
      return false;
    }
    ctx.tolerance = ctx.vectorTolerance = t.get<double>();
    return true;
  }

  // Validates the keys of an expectation object; false (reported) when one is unknown.
  bool KnownKinds(const char* verb, const json& value) {
    if (!value.is_object() || value.empty()) {
      Fail(std::string("'") + verb + "' takes an object of expectations, like {\"scene\": \"GP\"}");
      return false;
    }
    for (auto& [k, v] : value.items()) {
      bool known = false;
      for (const auto& kind : ExpectKinds()) known = known || k == kind.name;
      if (!known) {
        std::string names;
        for (const auto& kind : ExpectKinds()) names += (names.empty() ? "" : ", ") + std::string(kind.name);
        Fail(std::string(verb) + ": unknown expectation '" + k + "' (known: " + names + ")");
        return false;
      }
    }
    return true;
  }

  std::vector<Check> Evaluate(CheckContext& ctx, const json& value) {
    std::vector<Check> checks;
    for (auto& [k, v] : value.items()) {
      for (const auto& kind : ExpectKinds()) {
        if (k == kind.name) kind.check(ctx, v, checks);
      }
    }
    return checks;
  }

 private:
  bool RunStep(const json& step);

  std::string name_;
  const RunOptions& options_;
  std::ostream& out_;
  std::unique_ptr<Session> session_;
  Outcome outcome_;
  int step_ = 0;
};

const char* const kTopLevelKeys[] = {"scene", "settings", "ads", "seed", "frame_time", "steps", "description"};

Outcome Runner::Run(const std::string& text) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    if (auto p = what.find("] "); what.rfind("[json.exception", 0) == 0 && p != std::string::npos) {
      what = what.substr(p + 2);
    }
    FileFail("broken file: " + what);
    return outcome_;
  }
  if (!doc.is_object()) {
    FileFail("broken file: a scenario is a JSON object like {\"scene\": \"GP\", \"steps\": [...]}");
    return outcome_;
  }
  for (auto& [k, v] : doc.items()) {
    bool known = false;
    for (const char* key : kTopLevelKeys) known = known || k == key;
    if (!known) {
      FileFail("unknown key '" + k + "' (known: scene, settings, ads, seed, frame_time, steps, description)");
      return outcome_;
    }
  }
  SessionOptions so;
  so.contentDir = options_.contentDir;
  so.headless = true;
  so.echoLog = options_.echoLog;
  // The game's information lines would drown the results; warnings and errors still show.
  so.echoMinimum = LogLevel::Warning;
  if (doc.contains("scene") && !doc["scene"].is_string()) {
    FileFail("'scene' must be a scene name");
    return outcome_;
  }
  if (doc.contains("settings") && !doc["settings"].is_object()) {
    FileFail("'settings' must be an object of stored settings, like {\"Level1\": 1}");
    return outcome_;
  }
  if (doc.contains("seed")) {
    const json& s = doc["seed"];
    if (!s.is_number_integer() || s.get<std::int64_t>() < 0 ||
        s.get<std::int64_t>() > std::numeric_limits<std::uint32_t>::max()) {
      FileFail("'seed' must be a whole number from 0 to 4294967295");
      return outcome_;
    }
    so.seed = static_cast<std::uint32_t>(s.get<std::int64_t>());
  }
  if (doc.contains("frame_time")) {
    const json& f = doc["frame_time"];
    if (!f.is_number() || !(f.get<double>() > 0) || f.get<double>() > Session::kLongestFrameTime) {
      FileFail(engine::Log::Str("'frame_time' must be a number of seconds above 0, up to ", Session::kLongestFrameTime));
      return outcome_;
    }
    so.frameTime = f.get<double>();
  }
  if (doc.contains("steps") && !doc["steps"].is_array()) {
    FileFail("'steps' must be an array of steps");
    return outcome_;
  }

  TempDir data;
  if (data.path().empty()) {
    FileFail("cannot make a temporary data folder");
    return outcome_;
  }
  so.dataDir = data.path();
  session_ = std::make_unique<Session>(so, options_.registerTypes);
  if (!session_->ok()) {
    FileFail(session_->error());
    session_.reset();
    return outcome_;
  }
  if (doc.contains("settings")) {
    for (auto& [key, value] : doc["settings"].items()) {
      std::string error;
      if (!WriteSetting(session_->settings(), key, value, &error)) {
        FileFail(error);
        session_.reset();
        return outcome_;
      }
    }
  }
  std::string scene = doc.contains("scene") ? doc["scene"].get<std::string>() : session_->content().firstScene();
  if (scene.empty()) {
    FileFail("no 'scene' given, and the content names no first scene");
    session_.reset();
    return outcome_;
  }
  // The advert services behave as the file says from the first frame on.
  if (doc.contains("ads")) {
    if (std::string problem = ConfigureAds(doc["ads"].dump()); !problem.empty()) {
      FileFail("ads: " + problem);
      session_.reset();
      return outcome_;
    }
  }
  // "log" and "no_log" look at what was written from here on.
  log::Clear();
  if (!session_->LoadScene(scene)) {
    FileFail(session_->error());
    session_.reset();
    return outcome_;
  }
  if (doc.contains("steps")) {
    const json& steps = doc["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
      step_ = static_cast<int>(i + 1);
      bool goOn = false;
      try {
        goOn = RunStep(steps[i]);
      } catch (const std::exception& e) {
        Fail(std::string("the step stopped on an exception: ") + e.what());
      } catch (...) {
        Fail("the step stopped on an unknown exception");
      }
      if (goOn && Session::stopRequested()) {
        FileFail("interrupted");
        goOn = false;
      }
      if (!goOn) {
        if (i + 1 < steps.size()) {
          out_ << "     " << name_ << ": the remaining " << steps.size() - i - 1 << " steps were not run\n";
        }
        break;
      }
    }
  }
  session_.reset();
  return outcome_;
}

bool Runner::RunStep(const json& step) {
  if (!step.is_object()) {
    Fail("a step is an object with one verb, like {\"frames\": 1}; found " + TypeWord(step));
    return false;
  }
  const Verb* verb = nullptr;
  for (auto& [k, v] : step.items()) {
    for (const auto& candidate : Verbs()) {
      if (k != candidate.name) continue;
      if (verb) {
        Fail("one verb per step; this one has '" + std::string(verb->name) + "' and '" + k + "'");
        return false;
      }
      verb = &candidate;
    }
  }
  if (!verb) {
    std::string names;
    for (const auto& v : Verbs()) names += (names.empty() ? "" : ", ") + std::string(v.name);
    std::string first = step.empty() ? std::string("(an empty step)") : "'" + step.begin().key() + "'";
    Fail("unknown verb " + first + " (verbs: " + names + ")");
    return false;
  }
  for (auto& [k, v] : step.items()) {
    if (k == verb->name || k == "comment") continue;
    bool allowed = false;
    for (const auto& m : verb->modifiers) allowed = allowed || k == m;
    if (!allowed) {
      Fail("'" + k + "' does not go with '" + verb->name + "'");
      return false;
    }
  }
  return verb->run(*this, step[verb->name], step);
}

// ---------------------------------------------------------------- expectations

Check Broken(const std::string& label, const std::string& expected, const std::string& why) {
  Check c;
  c.label = label;
  c.broken = true;
  c.expected = expected;
  c.found = why;
  return c;
}

// An object of selector -> expected value; each entry becomes one check through `one`.
template <class Fn>
void PerSelector(const char* kind, const json& value, std::vector<Check>& out, Fn one) {
  if (!value.is_object()) {
    out.push_back(Broken(kind, "an object of selector -> value", TypeWord(value)));
    return;
  }
  for (auto& [selector, expected] : value.items()) {
    Check c;
    c.label = std::string(kind) + " " + selector;
    c.expected = Show(expected);
    one(selector, expected, c);
    out.push_back(std::move(c));
  }
}

void SelectOrFail(CheckContext& ctx, const std::string& selector, Check& c, Selection& s) {
  s = Select(ctx.session.world(), selector);
  if (!s.found) {
    c.found = s.error;
    c.broken = s.broken;
  }
}

void CheckScene(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  if (!v.is_string()) return out.push_back(Broken("scene", "a scene name", TypeWord(v)));
  Check c;
  c.label = "scene";
  c.expected = Show(v);
  std::string found = ctx.session.world().sceneName();
  c.found = json(found).dump();
  c.ok = found == v.get<std::string>();
  out.push_back(c);
}

void CheckTimeScale(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  if (!v.is_number()) return out.push_back(Broken("time_scale", "a number", TypeWord(v)));
  Check c;
  c.label = "time_scale";
  c.expected = Show(v);
  const runtime::TimeState& time = ctx.session.world().time();
  double found = time.holds > 0 ? 0.0 : time.timeScale;  // what the clock runs at
  c.found = ShowNumber(found);
  c.ok = std::fabs(found - v.get<double>()) <= ctx.tolerance;
  out.push_back(c);
}

void CheckSetting(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  if (!v.is_object()) return out.push_back(Broken("setting", "an object of key -> value", TypeWord(v)));
  const settings::SettingsStore& store = ctx.session.settings();
  for (auto& [key, expected] : v.items()) {
    Check c;
    c.label = "setting " + key;
    c.found = ShowStored(store, key);
    auto type = store.TypeOf(key);
    if (expected.is_number_integer()) {
      c.expected = Show(expected) + " (int)";
      c.ok = type == settings::ValueType::Int && store.GetInt(key) == expected.get<std::int64_t>();
    } else if (expected.is_number_float()) {
      c.expected = settings::FloatText(expected.get<double>()) + " (float)";
      c.ok = type == settings::ValueType::Float &&
             std::fabs(store.GetFloat(key) - expected.get<double>()) <= ctx.tolerance;
    } else if (expected.is_string()) {
      c.expected = Show(expected) + " (string)";
      c.ok = type == settings::ValueType::String && store.GetString(key) == expected.get<std::string>();
    } else if (expected.is_null()) {
      c.expected = "no stored value";
      c.ok = !type;
    } else {
      c = Broken(c.label, "an integer, a number with a fraction, a string or null", TypeWord(expected));
    }
    out.push_back(c);
  }
}

void CheckActive(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  PerSelector("active", v, out, [&](const std::string& selector, const json& expected, Check& c) {
    if (!expected.is_boolean()) {
      c = Broken(c.label, "true or false", TypeWord(expected));
      return;
    }
    Selection s;
    SelectOrFail(ctx, selector, c, s);
    if (!s.found) return;
    bool active = false;
    std::string error;
    if (!ActiveOf(s.target, &active, &error)) {
      c.found = error;
      return;
    }
    c.found = active ? "true" : "false";
    c.ok = active == expected.get<bool>();
  });
}

// The text `selector` names, also written as what was found; false (the check says why) when
// it names nothing or nothing with a text.
bool ReadText(CheckContext& ctx, const std::string& selector, Check& c, std::string* text) {
  Selection s;
  SelectOrFail(ctx, selector, c, s);
  if (!s.found) return false;
  std::string error;
  if (!TextOf(s.target, text, &error)) {
    c.found = error;
    c.broken = true;
    return false;
  }
  c.found = json(*text).dump();
  return true;
}

void CheckText(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  PerSelector("text", v, out, [&](const std::string& selector, const json& expected, Check& c) {
    if (!expected.is_string()) {
      c = Broken(c.label, "a string", TypeWord(expected));
      return;
    }
    std::string text;
    if (!ReadText(ctx, selector, c, &text)) return;
    c.ok = text == expected.get<std::string>();
  });
}

// The standard library compiles and matches regular expressions by recursion, so a pattern
// nested deep enough (or long enough) overflows the stack. Empty when `pattern` is within bounds.
std::string PatternProblem(const std::string& pattern) {
  constexpr size_t kLongest = 1000;
  constexpr int kDeepest = 32;
  if (pattern.size() > kLongest) return "a regular expression longer than " + std::to_string(kLongest) + " characters";
  int depth = 0;
  bool inClass = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char ch = pattern[i];
    if (ch == '\\') {
      ++i;  // the escaped character means itself
    } else if (inClass) {
      inClass = ch != ']';
    } else if (ch == '[') {
      inClass = true;
    } else if (ch == '(' && ++depth > kDeepest) {
      return "a regular expression nested deeper than " + std::to_string(kDeepest) + " groups";
    } else if (ch == ')') {
      depth = std::max(0, depth - 1);
    }
  }
  return "";
}

void CheckMatch(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  PerSelector("match", v, out, [&](const std::string& selector, const json& expected, Check& c) {
    if (!expected.is_string()) {
      c = Broken(c.label, "a regular expression", TypeWord(expected));
      return;
    }
    c.expected = "text matching " + c.expected;
    if (std::string problem = PatternProblem(expected.get<std::string>()); !problem.empty()) {
      c = Broken(c.label, c.expected, problem);
      return;
    }
    std::regex re;
    try {
      re = std::regex(expected.get<std::string>(), std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
      c = Broken(c.label, c.expected, std::string("an unreadable regular expression (") + e.what() + ")");
      return;
    }
    std::string text;
    if (!ReadText(ctx, selector, c, &text)) return;
    c.ok = std::regex_search(text, re);
  });
}

// What `selector` reads, compared with `expected` within the step's tolerances.
void CompareAt(CheckContext& ctx, const std::string& selector, const json& expected, Check& c) {
  Selection s;
  SelectOrFail(ctx, selector, c, s);
  if (!s.found) return;
  json found = ReadTarget(s.target);
  c.found = Show(found);
  c.ok = Same(expected, found, ctx.tolerance, ctx.vectorTolerance);
}

void CheckField(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  PerSelector("field", v, out, [&](const std::string& selector, const json& expected, Check& c) {
    CompareAt(ctx, selector, expected, c);
  });
}

void CheckSame(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  PerSelector("same", v, out, [&](const std::string& selector, const json& other, Check& c) {
    if (!other.is_string()) {
      c = Broken(c.label, "a second selector", TypeWord(other));
      return;
    }
    c.label += " and " + other.get<std::string>();
    Selection right = Select(ctx.session.world(), other.get<std::string>());
    if (!right.found) {
      c.expected = "the value of " + other.get<std::string>();
      c.found = "nothing to compare with: " + right.error;
      c.broken = right.broken;
      return;
    }
    json expected = ReadTarget(right.target);
    c.expected = Show(expected);
    CompareAt(ctx, selector, expected, c);
  });
}

// Objects active in the hierarchy that have a component of the type (or of a type derived from it).
void CheckCount(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  PerSelector("count", v, out, [&](const std::string& typeName, const json& expected, Check& c) {
    if (!expected.is_number_integer()) {
      c = Broken(c.label, "a whole number", TypeWord(expected));
      return;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type || type->kind != TypeInfo::Kind::Component || !type->isInstance) {
      c = Broken(c.label, c.expected, "there is no component type '" + typeName + "'");
      return;
    }
    long count = 0;
    ctx.session.world().VisitObjects(false, [&](GameObject& o) {
      if (!o.activeInHierarchy()) return true;
      for (const auto& comp : o.components()) {
        if (!comp->destroyed() && type->isInstance(*comp)) {
          ++count;
          break;
        }
      }
      return true;
    });
    c.found = std::to_string(count);
    c.ok = count == expected.get<std::int64_t>();
  });
}

void CheckLogLines(const char* kind, bool wanted, const json& v, std::vector<Check>& out) {
  std::vector<json> needles;
  if (v.is_array()) {
    for (const auto& e : v) needles.push_back(e);
  } else {
    needles.push_back(v);
  }
  const auto& lines = log::Lines();
  for (const json& needle : needles) {
    if (!needle.is_string()) {
      out.push_back(Broken(kind, "a text to look for in the log", TypeWord(needle)));
      continue;
    }
    const std::string text = needle.get<std::string>();
    Check c;
    c.label = kind;
    c.expected = wanted ? "a line containing " + json(text).dump() : "no line containing " + json(text).dump();
    const LogLine* hit = nullptr;
    for (const auto& line : lines) {
      if (line.text.find(text) != std::string::npos) {
        hit = &line;
        break;
      }
    }
    c.found = hit ? json(hit->text).dump()
                  : "none among the " + std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines") +
                        " logged since the scene loaded";
    c.ok = (hit != nullptr) == wanted;
    out.push_back(c);
  }
}

void CheckLog(CheckContext&, const json& v, std::vector<Check>& out) { CheckLogLines("log", true, v, out); }
void CheckNoLog(CheckContext&, const json& v, std::vector<Check>& out) { CheckLogLines("no_log", false, v, out); }

void CheckAdsCounts(CheckContext&, const json& v, std::vector<Check>& out) {
  for (const AdsCheck& a : CheckAds(v.dump())) out.push_back({a.label, a.ok, a.broken, a.expected, a.found});
}

const std::vector<ExpectKind>& ExpectKinds() {
  static const std::vector<ExpectKind> kinds = {
      {"scene", CheckScene},     {"time_scale", CheckTimeScale},
      {"setting", CheckSetting}, {"active", CheckActive},
      {"text", CheckText},       {"match", CheckMatch},
      {"field", CheckField},     {"same", CheckSame},
      {"count", CheckCount},     {"log", CheckLog},
      {"no_log", CheckNoLog},    {"ads", CheckAdsCounts},
  };
  return kinds;
}

// ---------------------------------------------------------------- verbs

bool DoFrames(Runner& r, const json& v, const json&) {
  if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > Session::kMostFrames) {
    r.Fail(engine::Log::Str("'frames' takes a whole number from 0 to ", Session::kMostFrames, ", not ", Show(v)));
    return false;
  }
  r.session().RunFrames(static_cast<long>(v.get<std::int64_t>()));
  return true;
}

bool DoWait(Runner& r, const json& v, const json&) {
  if (std::string problem = r.DurationProblem(v); !problem.empty()) {
    r.Fail("'wait' " + problem);
    return false;
  }
  r.session().RunSeconds(v.get<double>());
  return true;
}

bool DoExpect(Runner& r, const json& v, const json& step) {
  CheckContext ctx{r.session(), kFloatTolerance, kVectorTolerance};
  if (!r.Tolerances(step, ctx) || !r.KnownKinds("expect", v)) return false;
  for (const Check& c : r.Evaluate(ctx, v)) r.Report("expect", c);
  return true;
}

bool DoUntil(Runner& r, const json& v, const json& step) {
  CheckContext ctx{r.session(), kFloatTolerance, kVectorTolerance};
  if (!r.Tolerances(step, ctx) || !r.KnownKinds("until", v)) return false;
  double timeout = kDefaultTimeout;
  if (step.contains("timeout")) {
    const json& t = step["timeout"];
    if (std::string problem = r.DurationProblem(t); !problem.empty()) {
      r.Fail("'timeout' " + problem);
      return false;
    }
    timeout = t.get<double>();
  }
  const long limit = Session::FramesFor(timeout, r.session().frameTime());
  for (long frames = 0;; ++frames) {
    std::vector<Check> checks = r.Evaluate(ctx, v);
    bool all = true, broken = false;
    for (const Check& c : checks) {
      all = all && c.ok;
      broken = broken || c.broken;
    }
    if (all || broken || frames >= limit || Session::stopRequested()) {
      std::string note = all      ? " (after " + std::to_string(frames) + " frames)"
                         : broken ? ""
                                  : " (gave up after " + ShowNumber(timeout) + " s)";
      for (const Check& c : checks) r.Report("until", c, c.ok ? (all ? note : "") : note);
      return true;
    }
    r.session().Frame();
  }
}

bool JsonToValue(const json& v, engine::Value* out) {
  if (v.is_null())
    *out = std::monostate{};
  else if (v.is_boolean())
    *out = v.get<bool>();
  else if (v.is_number_integer())
    *out = static_cast<int>(v.get<std::int64_t>());
  else if (v.is_number_float())
    *out = static_cast<float>(v.get<double>());
  else if (v.is_string())
    *out = v.get<std::string>();
  else if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number()) {
    *out = engine::Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  } else {
    return false;
  }
  return true;
}

engine::ArgKind ArgKindOn(GameObject& object, Component* component, const std::string& operation) {
  auto& registry = TypeRegistry::Get();
  if (component) {
    const TypeInfo* t = registry.TypeOf(*component);
    const engine::OperationInfo* op = t ? t->FindOperation(operation) : nullptr;
    return op ? op->arg : engine::ArgKind::None;
  }
  for (const auto& c : object.components()) {
    const TypeInfo* t = registry.TypeOf(*c);
    if (const engine::OperationInfo* op = t ? t->FindOperation(operation) : nullptr) return op->arg;
  }
  return engine::ArgKind::None;
}

// The last warning or error written since `mark` lines, for a failure message.
std::string LastProblemSince(size_t mark) {
  const auto& lines = log::Lines();
  for (size_t i = lines.size(); i > mark && i > 0; --i) {
    if (lines[i - 1].level != LogLevel::Info) return lines[i - 1].text;
  }
  return "it did not run (see the log)";
}

bool DoCall(Runner& r, const json& v, const json& step) {
  if (!v.is_string()) {
    r.Fail("'call' takes \"Type.Operation\" or \"/Path:Type.Operation\", not " + Show(v));
    return false;
  }
  const std::string named = v.get<std::string>();
  size_t dot = named.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == named.size() || named.find(':', dot) != std::string::npos) {
    r.Fail("call '" + named + "': write \"Type.Operation\" or \"/Path:Type.Operation\"");
    return false;
  }
  const std::string selector = named.substr(0, dot), operation = named.substr(dot + 1);
  Selection s = Select(r.world(), selector);
  if (!s.found) {
    r.Fail("call " + named + ": " + s.error);
    return false;
  }
  Target t = FollowReference(s.target);
  if (t.kind != Target::Kind::Component && t.kind != Target::Kind::Object) {
    r.Fail("call " + named + ": '" + selector + "' names neither an object nor a component");
    return false;
  }
  engine::Value arg;
  if (step.contains("arg")) {
    const json& a = step["arg"];
    if (ArgKindOn(*t.object, t.component, operation) == engine::ArgKind::Object && a.is_string()) {
      Selection target = Select(r.world(), a.get<std::string>());
      Target o = target.found ? FollowReference(target.target) : Target{};
      if (o.kind != Target::Kind::Object && o.kind != Target::Kind::Component) {
        r.Fail("call " + named + ": the argument '" + a.get<std::string>() + "' names no object" +
               (target.found ? "" : ": " + target.error));
        return false;
      }
      arg = engine::Ref<GameObject>(o.object);
    } else if (!JsonToValue(a, &arg)) {
      r.Fail("call " + named + ": an argument is a bool, a number, a string or [x, y, z], not " + TypeWord(a));
      return false;
    }
  }
  size_t mark = log::Lines().size();
  bool ran = t.kind == Target::Kind::Component ? engine::CallOperation(*t.component, operation, arg)
                                               : engine::CallOperation(*t.object, "", operation, arg);
  if (!ran) {
    r.Fail("call " + named + ": " + LastProblemSince(mark));
    return false;
  }
  return true;
}

// What a click names: the operation, its component type and maybe the path of its object.
struct ClickTarget {
  std::string path, type, operation;
};

bool ParseClick(const std::string& named, ClickTarget* out) {
  size_t dot = named.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == named.size()) return false;
  out->operation = named.substr(dot + 1);
  std::string left = named.substr(0, dot);
  if (left[0] == '/') {
    size_t colon = left.find(':');
    out->path = left.substr(0, colon);
    if (colon != std::string::npos) out->type = left.substr(colon + 1);
  } else {
    out->type = left;
  }
  return out->type.find_first_of(":/.[") == std::string::npos;
}

bool CallMatches(const engine::EventCall& call, const ClickTarget& want) {
  if (call.operation != want.operation) return false;
  GameObject* target = call.target.get();
  if (!target) return false;
  if (!want.path.empty() && ObjectPath(*target) != want.path) return false;
  if (want.type.empty()) return true;
  if (call.component == want.type) return true;
  if (!call.component.empty()) return false;
  // A call without a component goes to the first component having the operation.
  for (const auto& c : target->components()) {
    const TypeInfo* t = TypeRegistry::Get().TypeOf(*c);
    if (t && t->FindOperation(want.operation)) return t->name == want.type;
  }
  return false;
}

bool DoClick(Runner& r, const json& v, const json&) {
  ClickTarget want;
  if (!v.is_string() || !ParseClick(v.get<std::string>(), &want)) {
    r.Fail("'click' takes \"Type.Operation\" or \"/Path:Type.Operation\", not " + Show(v));
    return false;
  }
  const std::string named = v.get<std::string>();
  // As a player's tap: the first button whose click list calls the operation and that a tap can
  // reach (showing, interactable, not blocked by a widget group above it).
  engine::Button* pressed = nullptr;
  std::string refused;
  r.world().VisitObjects(true, [&](GameObject& o) {
    for (engine::Button* b : o.GetComponents<engine::Button>()) {
      bool calls = false;
      for (const auto& call : b->onClick.calls) calls = calls || CallMatches(call, want);
      if (!calls) continue;
      if (b->IsPressable()) {
        pressed = b;
        return false;
      }
      if (refused.empty()) {
        refused = "the button at " + ObjectPath(o) + " calls it but is " +
                  (!b->isActiveAndEnabled() ? "not showing" : !b->interactable ? "not interactable"
                                                                               : "blocked by a widget group");
      }
    }
    return true;
  });
  if (!pressed) {
    r.Fail("click " + named + ": no interactable button calls it" + (refused.empty() ? "" : " (" + refused + ")"));
    return false;
  }
  pressed->Press();
  return true;
}

bool Names(Runner& r, const char* verb, const json& v, std::vector<std::string>* out) {
  if (v.is_string()) {
    out->push_back(v.get<std::string>());
    return true;
  }
  if (v.is_array()) {
    for (const auto& e : v) {
      if (!e.is_string()) {
        r.Fail(std::string("'") + verb + "' takes a name or an array of names, and " + Show(e) + " is not one");
        return false;
      }
      out->push_back(e.get<std::string>());
    }
    return true;
  }
  r.Fail(std::string("'") + verb + "' takes a key, button or action name, or an array of them, not " + TypeWord(v));
  return false;
}

// Key names are keys; any other name is a virtual button or input action.
void Press(const std::string& name, bool held) {
  engine::KeyCode key = engine::KeyFromName(name);
  if (key != engine::KeyCode::None) {
    input::SetKey(key, held);
  } else {
    input::SetButton(name, held);
  }
}

bool DoKey(Runner& r, const json& v, const json&) {
  std::vector<std::string> names;
  if (!Names(r, "key", v, &names)) return false;
  for (const auto& n : names) Press(n, true);
  r.session().Frame();
  for (const auto& n : names) Press(n, false);
  return true;
}

bool DoHold(Runner& r, const json& v, const json&) {
  std::vector<std::string> names;
  if (!Names(r, "hold", v, &names)) return false;
  for (const auto& n : names) Press(n, true);
  return true;
}

bool DoRelease(Runner& r, const json& v, const json&) {
  std::vector<std::string> names;
  if (!Names(r, "release", v, &names)) return false;
  for (const auto& n : names) Press(n, false);
  return true;
}

bool DoAxis(Runner& r, const json& v, const json&) {
  if (!v.is_object()) {
    r.Fail("'axis' takes an object of axis -> value, like {\"Vertical\": 1}");
    return false;
  }
  for (auto& [name, value] : v.items()) {
    if (value.is_null()) {
      input::ClearAxis(name);
    } else if (value.is_number()) {
      input::SetAxis(name, value.get<double>());
    } else {
      r.Fail("axis " + name + ": a value from -1 to 1 (or null to let go), not " + TypeWord(value));
      return false;
    }
  }
  return true;
}

bool DoSet(Runner& r, const json& v, const json&) {
  if (!v.is_object()) {
    r.Fail("'set' takes an object of stored settings, like {\"pos\": 1}");
    return false;
  }
  for (auto& [key, value] : v.items()) {
    std::string error;
    if (!WriteSetting(r.session().settings(), key, value, &error)) {
      r.Fail("set " + error);
      return false;
    }
  }
  return true;
}

// The largest side a picture may have: beyond any display or GL limit.
constexpr int kLargestPictureSide = 16384;

bool DoScreenshot(Runner& r, const json& v, const json& step) {
  if (!v.is_string() || v.get<std::string>().empty()) {
    r.Fail("'screenshot' takes the name of a PNG file to write, not " + Show(v));
    return false;
  }
  const std::string file = v.get<std::string>();
  // "size": [w, h] draws this picture on a screen of that shape; the run goes on at its own.
  std::optional<std::pair<int, int>> size;
  if (step.contains("size")) {
    const json& s = step["size"];
    auto side = [](const json& n) { return n.is_number_integer() && n.get<long long>() >= 1 && n.get<long long>() <= kLargestPictureSide; };
    if (!s.is_array() || s.size() != 2 || !side(s[0]) || !side(s[1])) {
      r.Fail("screenshot " + file + ": 'size' takes [width, height] in whole pixels from 1 to " +
             std::to_string(kLargestPictureSide) + ", not " + Show(s));
      return false;
    }
    size = std::pair{s[0].get<int>(), s[1].get<int>()};
  }
  if (!r.options().screenshot) {
    r.Fail("screenshot " + file + ": this run has nothing to draw with");
    return false;
  }
  const int oldWidth = engine::Screen::width(), oldHeight = engine::Screen::height();
  const bool oldFull = engine::Screen::fullScreen();
  if (size) engine::Screen::SetResolution(size->first, size->second, false);
  std::string problem = r.options().screenshot(r.world(), file);
  if (size) engine::Screen::SetResolution(oldWidth, oldHeight, oldFull);
  if (!problem.empty()) {
    r.Fail("screenshot " + file + ": " + problem);
    return false;
  }
  return true;
}

bool DoAds(Runner& r, const json& v, const json&) {
  if (std::string problem = ConfigureAds(v.dump()); !problem.empty()) {
    r.Fail("ads: " + problem);
    return false;
  }
  return true;
}

const std::vector<Verb>& Verbs() {
  static const std::vector<Verb> verbs = {
      {"frames", {}, DoFrames},
      {"wait", {}, DoWait},
      {"until", {"timeout", "tolerance"}, DoUntil},
      {"call", {"arg"}, DoCall},
      {"click", {}, DoClick},
      {"key", {}, DoKey},
      {"hold", {}, DoHold},
      {"release", {}, DoRelease},
      {"axis", {}, DoAxis},
      {"set", {}, DoSet},
      {"expect", {"tolerance"}, DoExpect},
      {"drag", {"delta", "seconds", "steps"},
       [](Runner& r, const json& v, const json& step) {
         std::string problem = RunDrag(r.session(), v, step);
         if (!problem.empty()) r.Fail(problem);
         return problem.empty();
       }},
      {"ads", {}, DoAds},
      {"screenshot", {"size"}, DoScreenshot},
      {"assign", {},
       [](Runner& r, const json& v, const json&) {
         std::string problem = RunAssign(r.session(), v);
         if (!problem.empty()) r.Fail(problem);
         return problem.empty();
       }},
  };
  return verbs;
}

}  // namespace

Outcome RunText(const std::string& text, const std::string& name, const RunOptions& options, std::ostream& out) {
  try {
    return Runner(name, options, out).Run(text);
  } catch (const std::exception& e) {
    out << "FAIL " << name << ": stopped on an exception: " << e.what() << "\n";
  } catch (...) {
    out << "FAIL " << name << ": stopped on an unknown exception\n";
  }
  return Outcome{0, 1};
}

Outcome RunFile(const fs::path& file, const RunOptions& options, std::ostream& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out << "FAIL " << file.string() << ": cannot read the file\n";
    return Outcome{0, 1};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return RunText(text.str(), file.string(), options, out);
}

namespace {
volatile std::sig_atomic_t gSignal = 0;
void OnStopSignal(int signal) {
  gSignal = signal;
  Session::RequestStop();
}
}  // namespace

int RunFiles(const std::vector<fs::path>& files, const RunOptions& options, std::ostream& out) {
  // Interrupted, the running file stops at its next frame, so that its temporary data folder is
  // removed; then the signal ends the program as it would have.
  struct sigaction stop {}, oldInt {}, oldTerm {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGINT, &stop, &oldInt);
  ::sigaction(SIGTERM, &stop, &oldTerm);
  Outcome total;
  for (const auto& f : files) {
    if (Session::stopRequested()) break;
    Outcome o = RunFile(f, options, out);
    total.passed += o.passed;
    total.failed += o.failed;
  }
  out << total.passed << " passed, " << total.failed << " failed\n";
  out.flush();
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGTERM, &oldTerm, nullptr);
  if (gSignal != 0) {
    std::signal(gSignal, SIG_DFL);
    std::raise(gSignal);
  }
  return total.failed == 0 ? 0 : 1;
}

}  // namespace runtime::scenario
