// What each step of a scenario does: play frames, wait, call operations, click buttons, press
// keys, set stored settings and fields, and check expectations.
#include <optional>

#include "engine/event_list.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "runtime/core/input_state.h"
#include "runtime/core/log_buffer.h"
#include "runtime/scenario/runner.h"
#include "runtime/scenario/scenario_ads.h"
#include "runtime/scenario/scenario_assign.h"
#include "runtime/scenario/scenario_ui.h"
#include "runtime/scenario/selector.h"

namespace runtime::scenario {

namespace {

using engine::Component;
using engine::GameObject;
using engine::TypeInfo;
using engine::TypeRegistry;

// The range is checked on the 64-bit value before the cast to long. A fraction such as 2.5 is
// refused and 0 is accepted, playing nothing. RunFrames ends early once a stop is requested, and
// the step still counts as done.
bool DoFrames(Runner& r, const json& v, const json&) {
  if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > Session::kMostFrames) {
    r.Fail(engine::Log::Str("'frames' takes a whole number from 0 to ", Session::kMostFrames, ", not ", Show(v)));
    return false;
  }
  r.session().RunFrames(static_cast<long>(v.get<std::int64_t>()));
  return true;
}

// Seconds become whole frames, rounded up by Session::FramesFor: 0.11 s at 1/60 s per frame is
// 6.6, so 7 frames are played.
bool DoWait(Runner& r, const json& v, const json&) {
  if (std::string problem = r.DurationProblem(v); !problem.empty()) {
    r.Fail("'wait' " + problem);
    return false;
  }
  r.session().RunSeconds(v.get<double>());
  return true;
}

// Looks at the scene once, as it stands, without playing a frame. Each check is reported, so one
// failure does not hide the next. False is returned only when the tolerances or the kinds of check
// are refused; a failed check still returns true, its outcome having gone to Report.
bool DoExpect(Runner& r, const json& v, const json& step) {
  CheckContext ctx{r.session(), kFloatTolerance, kVectorTolerance};
  if (!r.Tolerances(step, ctx) || !r.KnownKinds("expect", v)) return false;
  for (const Check& c : r.Evaluate(ctx, v)) r.Report("expect", c);
  return true;
}

// Evaluates the same checks as 'expect' again and again, one frame apart, until they hold together
// in the same frame. A check that held earlier but no longer does counts as failed. Like 'expect',
// it returns true even on giving up, and the reported checks carry the failure.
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
  // The limit is counted in frames of game time, not by the clock, so a slow machine gets as many
  // tries as a fast one.
  const long limit = Session::FramesFor(timeout, r.session().frameTime());
  // Checks come before the first frame, so a condition that already holds passes after 0 frames.
  // With a limit of 60 there are up to 61 evaluations and 60 frames played.
  for (long frames = 0;; ++frames) {
    std::vector<Check> checks = r.Evaluate(ctx, v);
    bool all = true, broken = false;
    for (const Check& c : checks) {
      all = all && c.ok;
      broken = broken || c.broken;
    }
    // A broken check ends the wait at once, since more frames cannot mend a wrong selector. The
    // stop request is tested here because this loop calls Frame directly and not RunFrames, which
    // has its own test.
    if (all || broken || frames >= limit || Session::stopRequested()) {
      std::string note = all      ? " (after " + std::to_string(frames) + " frames)"
                         : broken ? ""
                                  : " (gave up after " + ShowNumber(timeout) + " s)";
      // When all hold, each line tells the frame count. Otherwise the note goes only to the checks
      // that failed, so those that held are not marked as given up.
      for (const Check& c : checks) r.Report("until", c, c.ok ? (all ? note : "") : note);
      return true;
    }
    r.session().Frame();
  }
}

// The JSON type decides the value type: 1 becomes an int, 1.0 a float, [0, 1, 0] a Vec3. Any other
// array, such as [1, 2], and any object return false and leave `out` untouched.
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

// Tells DoCall whether a string argument is text or names an object. For a component only its own
// type is asked; for an object, the first component that has the operation decides. None is also
// the answer when nobody has the operation, which leaves the failure to the call itself.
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
  // Walks from the newest line back to the mark: with a mark of 10 and 13 lines it looks at
  // indexes 12, 11 and 10. `i` is one past the line looked at, so the unsigned counter never goes
  // below zero.
  for (size_t i = lines.size(); i > mark && i > 0; --i) {
    if (lines[i - 1].level != LogLevel::Info) return lines[i - 1].text;
  }
  return "it did not run (see the log)";
}

// Resolves the part before the last dot to an object or component, converts the argument, then
// runs the operation. Every failure before CallOperation returns without having run anything.
bool DoCall(Runner& r, const json& v, const json& step) {
  if (!v.is_string()) {
    r.Fail("'call' takes \"Type.Operation\" or \"/Path:Type.Operation\", not " + Show(v));
    return false;
  }
  const std::string named = v.get<std::string>();
  size_t dot = named.rfind('.');
  // The last dot splits the name, so the selector may hold field dots itself: "level.Door.Open"
  // gives "level.Door" and "Open". A colon after that dot means the operation is missing, as in
  // "/Root/v1.2:Door", where the dot belongs to an object's name.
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
  // Lets a reference field stand for what it names, so an operation can be called through it. A
  // reference that names nothing comes back as kind None and is refused just below.
  Target t = FollowReference(s.target);
  if (t.kind != Target::Kind::Component && t.kind != Target::Kind::Object) {
    r.Fail("call " + named + ": '" + selector + "' names neither an object nor a component");
    return false;
  }
  engine::Value arg;
  if (step.contains("arg")) {
    const json& a = step["arg"];
    // A string is read as a selector only when the operation takes an object. For other operations
    // it is passed on as plain text by JsonToValue.
    if (ArgKindOn(*t.object, t.component, operation) == engine::ArgKind::Object && a.is_string()) {
      Selection target = Select(r.world(), a.get<std::string>());
      // An unresolved selector becomes an empty Target of kind None, so it shares the failure
      // below with a selector that reaches a plain field. Only the unresolved one has an error
      // text to add.
      Target o = target.found ? FollowReference(target.target) : Target{};
      if (o.kind != Target::Kind::Object && o.kind != Target::Kind::Component) {
        r.Fail("call " + named + ": the argument '" + a.get<std::string>() + "' names no object" +
               (target.found ? "" : ": " + target.error));
        return false;
      }
      // A component given as the argument is passed as the object it sits on.
      arg = engine::Ref<GameObject>(o.object);
    } else if (!JsonToValue(a, &arg)) {
      r.Fail("call " + named + ": an argument is a bool, a number, a string or [x, y, z], not " + TypeWord(a));
      return false;
    }
  }
  // Taken just before the call so that LastProblemSince quotes only what this call logged, not an
  // older warning.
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

// "/Canvas/Play:Menu.Open" gives path "/Canvas/Play", type "Menu", operation "Open". "Menu.Open"
// leaves the path empty, and "/Canvas/Play.Open" leaves the type empty; CallMatches takes an empty
// part as matching anything.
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
  // Unlike 'call', a click takes no field or index selector: "level.Menu.Open" leaves the type
  // "level.Menu" and is refused. An empty type passes.
  return out->type.find_first_of(":/.[") == std::string::npos;
}

// Compares against the call stored in a button's click list, so the path is that of the object the
// call acts on, not the path of the button.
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
    // The first component that has the operation settles it. If Menu and Shop both have Open and
    // Menu comes first, such a call matches "Menu.Open" and not "Shop.Open".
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
      // A button that calls the operation but cannot be pressed does not end the search; a later
      // one may do. The first refusal is kept to explain the failure if none does.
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
  // Pressed only after the visit is over, so whatever the click changes in the scene does not
  // happen in the middle of the walk over its objects.
  pressed->Press();
  return true;
}

// Collects the names before anything is pressed. The callers return on false, so a bad entry in an
// array means that none of its keys change. An empty array is accepted.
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
    // Only a press switches the device in use; letting a key go leaves it as it is.
    if (held) input::UseDevice(engine::InputDevice::KeyboardMouse);
    input::SetKey(key, held);
  } else {
    input::SetButton(name, held);
  }
}

// All names go down together, last exactly one frame and go up together, so an array is a chord
// and not a sequence. A key already down from 'hold' is let go here too.
bool DoKey(Runner& r, const json& v, const json&) {
  std::vector<std::string> names;
  if (!Names(r, "key", v, &names)) return false;
  for (const auto& n : names) Press(n, true);
  r.session().Frame();
  for (const auto& n : names) Press(n, false);
  return true;
}

// Plays no frame. The names stay down through the steps that follow until 'release' or 'key' lets
// them go.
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

// Entries are applied one by one, so those before a bad value stay set when the step fails. A set
// axis outlasts the step; null clears it.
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

// Settings are written one at a time, and those written before a failure are not undone.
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
    // The range is tested as long long, so a huge number is refused before it is narrowed to int.
    // A side written as 800.0 is a float and is refused as well.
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
  // Restored before the result is looked at, so a failed picture does not leave the run at the
  // wrong size. The full-screen state is put back too, as the picture was drawn with it off.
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

}  // namespace

// Each entry holds the step's key, the further keys that step may carry and the function to run.
// An option that a function reads from `step` must be listed here too, as "timeout" is for
// 'until'. The two lambdas adapt functions that return a problem text, empty on success, to Fail
// and a bool. The table is built on the first call and shared afterwards.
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

}  // namespace runtime::scenario
