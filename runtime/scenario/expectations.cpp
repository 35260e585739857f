// What "expect" and "until" check. Each expectation kind reads the scene, the settings or the
// log, and gives one check per entry, saying what was expected and what was found.
#include <algorithm>
#include <cmath>
#include <regex>

#include "engine/registry.h"
#include "runtime/core/log_buffer.h"
#include "runtime/scenario/runner.h"
#include "runtime/scenario/scenario_ads.h"
#include "runtime/scenario/scenario_animator.h"
#include "runtime/scenario/selector.h"

namespace runtime::scenario {

namespace {

using engine::GameObject;
using engine::TypeInfo;
using engine::TypeRegistry;

// Turns the entries of an expectation object into Check results. Evaluate looks up each key in the
// ExpectKinds table and hands its value to that kind's function, which appends to one shared
// vector. Kinds addressed by selector go through PerSelector, resolve the selector with
// SelectOrFail, then read a value and set found and ok. A Check starts as not ok, so leaving early
// is enough to fail it; broken is set as well for mistakes in the file. Evaluate passes over
// unknown keys in silence, so KnownKinds has to accept the object first.
json ReadTarget(const Target& t) {
  switch (t.kind) {
    case Target::Kind::None:
      return nullptr;
    case Target::Kind::Object:
      // Objects and components are read as path text, so they compare as plain strings and "same"
      // can tell whether two selectors lead to the same place.
      return ObjectPath(*t.object);
    case Target::Kind::Component:
      return ObjectPath(*t.object) + ":" + (t.type ? t.type->name : std::string("(unregistered)"));
    case Target::Kind::Field:
      return codec::WriteField(*t.desc, t.address, codec::Calls::AsLines);
    case Target::Kind::Value:
      return codec::WriteValue(t.value);
  }
  return nullptr;
}

// Floats within `tolerance`, numbers inside arrays (vectors) within `vectorTolerance`; an
// expected object matches when each of its keys does.
bool Same(const json& expected, const json& found, double tolerance, double vectorTolerance, bool inArray = false) {
  if (expected.is_number() && found.is_number()) {
    // Two integers must be equal whatever the tolerance: 3 against 4 fails even with a tolerance
    // of 2. As soon as one side has a fraction, both are compared as doubles, so 1 against 1.00005
    // passes with a tolerance of 0.0001.
    if (expected.is_number_integer() && found.is_number_integer()) {
      return expected.get<std::int64_t>() == found.get<std::int64_t>();
    }
    double e = expected.get<double>(), f = found.get<double>();
    return std::fabs(e - f) <= (inArray ? vectorTolerance : tolerance);
  }
  if (expected.is_array() && found.is_array()) {
    if (expected.size() != found.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i) {
      // Passing true moves the numbers below to vectorTolerance, and it stays true for arrays and
      // objects nested inside this one.
      if (!Same(expected[i], found[i], tolerance, vectorTolerance, true)) return false;
    }
    return true;
  }
  if (expected.is_object() && found.is_object()) {
    for (auto& [k, e] : expected.items()) {
      // Keys that only the found object has are ignored, so a scenario can name just the part it
      // cares about.
      if (!found.contains(k) || !Same(e, found[k], tolerance, vectorTolerance, inArray)) return false;
    }
    return true;
  }
  // Strings, booleans and null must be equal, and so must values of different kinds: the text "1"
  // does not match the number 1.
  return expected == found;
}


// An object of selector -> expected value; each entry becomes one check through `one`.
template <class Fn>
void PerSelector(const char* kind, const json& value, std::vector<Check>& out, Fn one) {
  // The outer value is checked once here, so the callbacks deal with single entries. An empty
  // object adds no checks.
  if (!value.is_object()) {
    out.push_back(Check::Broken(kind, "an object of selector -> value", TypeWord(value)));
    return;
  }
  for (auto& [selector, expected] : value.items()) {
    Check c;
    c.label = std::string(kind) + " " + selector;
    c.expected = Show(expected);
    // Label and expected text are filled in before the call, so a callback that returns early
    // still leaves a readable failure. A callback may replace the whole Check with Check::Broken.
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
  if (!v.is_string()) return out.push_back(Check::Broken("scene", "a scene name", TypeWord(v)));
  Check c;
  c.label = "scene";
  c.expected = Show(v);
  std::string found = ctx.session.world().sceneName();
  c.found = json(found).dump();
  c.ok = found == v.get<std::string>();
  out.push_back(c);
}

void CheckTimeScale(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  if (!v.is_number()) return out.push_back(Check::Broken("time_scale", "a number", TypeWord(v)));
  Check c;
  c.label = "time_scale";
  c.expected = Show(v);
  const runtime::TimeState& time = ctx.session.world().time();
  // Any hold counts as a stopped clock: with timeScale 0.5 and one hold the value compared is 0,
  // not 0.5.
  double found = time.holds > 0 ? 0.0 : time.timeScale;  // what the clock runs at
  c.found = ShowNumber(found);
  c.ok = std::fabs(found - v.get<double>()) <= ctx.tolerance;
  out.push_back(c);
}

void CheckSetting(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  if (!v.is_object()) return out.push_back(Check::Broken("setting", "an object of key -> value", TypeWord(v)));
  const settings::SettingsStore& store = ctx.session.settings();
  for (auto& [key, expected] : v.items()) {
    Check c;
    c.label = "setting " + key;
    // The stored value is described before the type is looked at, so a mismatch of type shows up
    // in the message too.
    c.found = ShowStored(store, key);
    auto type = store.TypeOf(key);
    // The way the number is written picks the stored type it must have: 1 asks for an int and 1.0
    // for a float, so a stored int 1 fails against 1.0. The type is tested first, and the getter
    // runs only when it fits.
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
      // An expected null passes only when the key has no stored type at all; a stored 0 or empty
      // string fails it.
      c.ok = !type;
    } else {
      c = Check::Broken(c.label, "an integer, a number with a fraction, a string or null", TypeWord(expected));
    }
    out.push_back(c);
  }
}

void CheckActive(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  PerSelector("active", v, out, [&](const std::string& selector, const json& expected, Check& c) {
    if (!expected.is_boolean()) {
      c = Check::Broken(c.label, "true or false", TypeWord(expected));
      return;
    }
    Selection s;
    SelectOrFail(ctx, selector, c, s);
    if (!s.found) return;
    bool active = false;
    std::string error;
    // A target whose active state cannot be read fails without being marked broken, unlike an
    // expected value that is not a boolean.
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
    // The selector did find something, but it has no text to read, so this counts as a mistake in
    // the file.
    c.broken = true;
    return false;
  }
  c.found = json(*text).dump();
  return true;
}

void CheckText(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  PerSelector("text", v, out, [&](const std::string& selector, const json& expected, Check& c) {
    if (!expected.is_string()) {
      c = Check::Broken(c.label, "a string", TypeWord(expected));
      return;
    }
    std::string text;
    if (!ReadText(ctx, selector, c, &text)) return;
    // The whole text must be equal, including case and spaces; "match" is the kind for a part of
    // it.
    c.ok = text == expected.get<std::string>();
  });
}

// The standard library compiles and matches regular expressions by recursion, so a pattern
// nested deep enough (or long enough) overflows the stack. Empty when `pattern` is within bounds.
std::string PatternProblem(const std::string& pattern) {
  constexpr size_t kLongest = 1000;
  constexpr int kDeepest = 32;
  if (pattern.size() > kLongest) return "a regular expression longer than " + std::to_string(kLongest) + " characters";
  // Depth counts groups open at the same time, not groups in total: "((a)(b))" goes 1, 2, 1, 2, 1,
  // 0 and peaks at 2.
  int depth = 0;
  bool inClass = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char ch = pattern[i];
    if (ch == '\\') {
      // Skipping the next character keeps "\(" from counting as a group and "\]" from ending a
      // class. A backslash at the very end just ends the loop.
      ++i;  // the escaped character means itself
    } else if (inClass) {
      // Inside brackets a parenthesis is an ordinary character, so "[(]" opens no group.
      inClass = ch != ']';
    } else if (ch == '[') {
      inClass = true;
    } else if (ch == '(' && ++depth > kDeepest) {
      // The condition above raises the depth for each opening parenthesis as it tests it, so 32
      // open groups pass and the 33rd is refused.
      return "a regular expression nested deeper than " + std::to_string(kDeepest) + " groups";
    } else if (ch == ')') {
      // Held at 0 so that a stray ")" cannot make the depth negative and let later groups nest
      // deeper than the limit.
      depth = std::max(0, depth - 1);
    }
  }
  return "";
}

void CheckMatch(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  PerSelector("match", v, out, [&](const std::string& selector, const json& expected, Check& c) {
    if (!expected.is_string()) {
      c = Check::Broken(c.label, "a regular expression", TypeWord(expected));
      return;
    }
    c.expected = "text matching " + c.expected;
    // This has to come before the std::regex is built, because compiling is already recursive.
    // Both this test and the compile come before the text is read, so a bad pattern is reported as
    // broken even while its object does not exist.
    if (std::string problem = PatternProblem(expected.get<std::string>()); !problem.empty()) {
      c = Check::Broken(c.label, c.expected, problem);
      return;
    }
    std::regex re;
    try {
      re = std::regex(expected.get<std::string>(), std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
      c = Check::Broken(c.label, c.expected, std::string("an unreadable regular expression (") + e.what() + ")");
      return;
    }
    std::string text;
    if (!ReadText(ctx, selector, c, &text)) return;
    // A match anywhere in the text is enough: "Score" matches "Score: 5". A pattern needs ^ and $
    // to cover the whole text.
    c.ok = std::regex_search(text, re);
  });
}

// What `selector` reads, compared with `expected` within the step's tolerances.
void CompareAt(CheckContext& ctx, const std::string& selector, const json& expected, Check& c) {
  Selection s;
  SelectOrFail(ctx, selector, c, s);
  if (!s.found) return;
  // The target is turned into JSON first, so one comparison serves fields, values, objects and
  // components alike.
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
      c = Check::Broken(c.label, "a second selector", TypeWord(other));
      return;
    }
    c.label += " and " + other.get<std::string>();
    // The second selector is resolved first, because its value becomes the expected one. If it
    // finds nothing, the first is not read, and the message says which side was missing.
    Selection right = Select(ctx.session.world(), other.get<std::string>());
    if (!right.found) {
      c.expected = "the value of " + other.get<std::string>();
      c.found = "nothing to compare with: " + right.error;
      c.broken = right.broken;
      return;
    }
    json expected = ReadTarget(right.target);
    c.expected = Show(expected);
    // From here it is an ordinary field comparison, with the same tolerances and with the first
    // selector's value as what was found.
    CompareAt(ctx, selector, expected, c);
  });
}

// Objects active in the hierarchy that have a component of the type (or of a type derived from it).
void CheckCount(CheckContext& ctx, const json& v, std::vector<Check>& out) {
  PerSelector("count", v, out, [&](const std::string& typeName, const json& expected, Check& c) {
    if (!expected.is_number_integer()) {
      c = Check::Broken(c.label, "a whole number", TypeWord(expected));
      return;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    // The name must belong to a component type that can test instances. An unknown name is broken,
    // not a count of 0, so a misspelt type cannot satisfy an expected 0.
    if (!type || type->kind != TypeInfo::Kind::Component || !type->isInstance) {
      c = Check::Broken(c.label, c.expected, "there is no component type '" + typeName + "'");
      return;
    }
    long count = 0;
    ctx.session.world().VisitObjects(false, [&](GameObject& o) {
      if (!o.activeInHierarchy()) return true;
      for (const auto& comp : o.components()) {
        if (!comp->destroyed() && type->isInstance(*comp)) {
          ++count;
          // Stops at the first fitting component, so an object with two of them counts once.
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
  // One text and a list of texts take the same path; a list gives one check per text, each judged
  // separately against the whole log.
  if (v.is_array()) {
    for (const auto& e : v) needles.push_back(e);
  } else {
    needles.push_back(v);
  }
  const auto& lines = log::Lines();
  for (const json& needle : needles) {
    if (!needle.is_string()) {
      out.push_back(Check::Broken(kind, "a text to look for in the log", TypeWord(needle)));
      continue;
    }
    const std::string text = needle.get<std::string>();
    Check c;
    c.label = kind;
    c.expected = wanted ? "a line containing " + json(text).dump() : "no line containing " + json(text).dump();
    const LogLine* hit = nullptr;
    for (const auto& line : lines) {
      if (line.text.find(text) != std::string::npos) {
        // The first line that contains the text is kept, so a failed "no_log" quotes the line that
        // should not be there.
        hit = &line;
        break;
      }
    }
    c.found = hit ? json(hit->text).dump()
                  : "none among the " + std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines") +
                        " logged since the scene loaded";
    // A hit passes "log" and fails "no_log"; no hit does the reverse.
    c.ok = (hit != nullptr) == wanted;
    out.push_back(c);
  }
}

void CheckLog(CheckContext&, const json& v, std::vector<Check>& out) { CheckLogLines("log", true, v, out); }
void CheckNoLog(CheckContext&, const json& v, std::vector<Check>& out) { CheckLogLines("no_log", false, v, out); }

void CheckAdsCounts(CheckContext&, const json& v, std::vector<Check>& out) {
  // The value travels as JSON text and the results come back in another struct. The braces fill
  // Check by position, so they depend on its field order: label, ok, broken, expected, found.
  for (const AdsCheck& a : CheckAds(v.dump())) out.push_back({a.label, a.ok, a.broken, a.expected, a.found});
}

}  // namespace

const std::vector<ExpectKind>& ExpectKinds() {
  // Built on the first call and shared afterwards. The order here is also the order in which
  // KnownKinds lists the names in its message.
  static const std::vector<ExpectKind> kinds = {
      {"scene", CheckScene},     {"time_scale", CheckTimeScale},
      {"setting", CheckSetting}, {"active", CheckActive},
      {"text", CheckText},       {"match", CheckMatch},
      {"field", CheckField},     {"same", CheckSame},
      {"count", CheckCount},     {"log", CheckLog},
      {"no_log", CheckNoLog},    {"ads", CheckAdsCounts},
      {"animator", CheckAnimator},
  };
  return kinds;
}

bool Runner::Tolerances(const json& step, CheckContext& ctx) {
  // Without the modifier the context keeps the tolerances its caller gave it.
  if (!step.contains("tolerance")) return true;
  const json& t = step["tolerance"];
  if (!t.is_number() || t.get<double>() < 0) {
    Fail("'tolerance' must be a number from 0, not " + Show(t));
    return false;
  }
  // One number replaces both tolerances, so 0.5 applies to single floats and to vector parts
  // alike, and 0 asks for exact equality.
  ctx.tolerance = ctx.vectorTolerance = t.get<double>();
  return true;
}

bool Runner::KnownKinds(const char* verb, const json& value) {
  // An empty object is refused because it would produce no checks, and the step would seem to pass
  // without testing anything.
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

std::vector<Check> Runner::Evaluate(CheckContext& ctx, const json& value) {
  std::vector<Check> checks;
  // Checks come out in the order the file gives them, since the ordered JSON type keeps its keys
  // in place.
  for (auto& [k, v] : value.items()) {
    for (const auto& kind : ExpectKinds()) {
      if (k == kind.name) kind.check(ctx, v, checks);
    }
  }
  return checks;
}

}  // namespace runtime::scenario
