// The scenario runner. The format is described in tests/scenarios/README.md; in short:
//
//   {"scene": "GP", "settings": {...}, "seed": 7, "frame_time": 0.0166667, "steps": [ step, ... ]}
//
// Each step is an object with one verb ("frames", "wait", "until", "call", "click", "key", "hold",
// "release", "axis", "set", "expect") and the modifiers that verb takes ("timeout", "tolerance",
// "arg"), plus an optional "comment". Verbs (verbs.cpp) and expectation kinds (expectations.cpp) live in two
// tables: adding one is adding an entry.
#include "runtime/scenario/scenario.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/log.h"
#include "engine/settings.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/temp_dir.h"
#include "runtime/scenario/runner.h"
#include "runtime/scenario/scenario_ads.h"
#include "runtime/session/session.h"

namespace runtime::scenario {

namespace fs = std::filesystem;

// Plays scenario files and adds up their passed and failed counts. RunFiles hands path after path
// to RunFile, RunText splits a file with several frame times into runs, and RunOnce gives each run
// a new Runner. Runner::Run checks the top-level values, starts a session on a temporary data
// folder, stores the settings, loads the scene and passes the steps in order to RunStep, which
// picks a verb from the table. A false from RunStep ends that run. A stop request is noticed
// between steps and between files.
std::string TypeWord(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a bool";
    case json::value_t::number_integer:
    // The parser stores 5 as unsigned and -5 as signed; messages make no difference between them.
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

// The way the value is written decides the stored type: 1 is stored as an int, 1.0 as a float and
// "1" as a string. Booleans, null, arrays and objects are refused. The error is written only when
// the result is false.
bool WriteSetting(settings::SettingsStore& store, const std::string& key, const json& v, std::string* error) {
  bool stored = false;
  if (v.is_number_unsigned() || v.is_number_integer()) {
    // Unsigned values are compared as unsigned, so a huge one cannot turn negative and slip under
    // the limit. For example 3000000000 is above 2147483647 and is refused instead of being cut
    // down to an int.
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
    // The limit is tested before the cast: 1e39 is a fine double but lies beyond the largest
    // float, about 3.4e38.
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
  // Strings get JSON quotes, which keeps a stored text 3, shown as "3" (string), apart from a
  // stored number, shown as 3 (int).
  std::string shown = *type == settings::ValueType::String ? json(*text).dump() : *text;
  return shown + " (" + settings::TypeName(*type) + ")";
}


// ---------------------------------------------------------------- the runner

const char* const kTopLevelKeys[] = {"scene", "settings", "ads", "seed", "frame_time", "steps", "description"};

Outcome Runner::Run(const std::string& text) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // Drops the library's prefix up to "] ", so "[json.exception.parse_error.101] parse error
    // at..." starts at "parse error". A message of another shape is kept whole.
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
  // A misspelt key stops the run before a session is started, instead of being ignored.
  // "frame_times" is not in the accepted list, because RunAtFrameTimes takes it out and puts a
  // single "frame_time" in its place.
  for (auto& [k, v] : doc.items()) {
    bool known = false;
    for (const char* key : kTopLevelKeys) known = known || k == key;
    if (!known) {
      FileFail("unknown key '" + k + "' (known: scene, settings, ads, seed, frame_time, frame_times, steps, description)");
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
    // The limits are tested on 64 bits before the value is narrowed to 32. A seed written as 7.0
    // is refused, since it is not an integer in JSON.
    if (!s.is_number_integer() || s.get<std::int64_t>() < 0 ||
        s.get<std::int64_t>() > std::numeric_limits<std::uint32_t>::max()) {
      FileFail("'seed' must be a whole number from 0 to 4294967295");
      return outcome_;
    }
    so.seed = static_cast<std::uint32_t>(s.get<std::int64_t>());
  }
  if (doc.contains("frame_time")) {
    const json& f = doc["frame_time"];
    // Zero is refused, while the longest frame time itself is still accepted.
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

  // This folder goes away when Run returns, while session_ is a member and would outlive it. That
  // is why the returns below reset session_ first, so that the session is not left working on a
  // removed folder.
  TempDir data("outbreak-scenario");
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
  // Scenarios press the test-only controls; one that stores the key itself decides.
  session_->settings().SetInt(engine::Settings::kDebugControlsKey, 1);
  // Settings are stored before the scene is loaded, so code that runs during loading already sees
  // them. The first one that cannot be stored ends the run.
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
  // A file without "scene" starts in the first scene named by the content. The type was checked
  // above, so get cannot throw here.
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
  // The log was cleared just before this, so lines written while the scene loads count for "log"
  // and "no_log" too.
  if (!session_->LoadScene(scene)) {
    FileFail(session_->error());
    session_.reset();
    return outcome_;
  }
  if (doc.contains("steps")) {
    const json& steps = doc["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
      // Steps are numbered from 1 in messages; Report and Fail read step_ to say where they are.
      step_ = static_cast<int>(i + 1);
      // Starts as false so that a step that throws ends the run: the handlers below only record
      // the failure.
      bool goOn = false;
      try {
        goOn = RunStep(steps[i]);
      } catch (const std::exception& e) {
        Fail(std::string("the step stopped on an exception: ") + e.what());
      } catch (...) {
        Fail("the step stopped on an unknown exception");
      }
      // Asked only after a step that would let the run go on. An interruption counts as a failure,
      // so a run cut short is not taken for a passed one.
      if (goOn && Session::stopRequested()) {
        FileFail("interrupted");
        goOn = false;
      }
      if (!goOn) {
        // With 5 steps and a stop at the second, i is 1 and 5 - 1 - 1 = 3 steps are reported as
        // not run. After the last step there is nothing to report.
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
  // The keys are gone through twice, because which modifiers are allowed depends on the verb, and
  // the verb may come after them in the object.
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
    // The first key is named as the unknown verb; an empty object has none, so it gets its own
    // wording.
    std::string first = step.empty() ? std::string("(an empty step)") : "'" + step.begin().key() + "'";
    Fail("unknown verb " + first + " (verbs: " + names + ")");
    return false;
  }
  for (auto& [k, v] : step.items()) {
    if (k == verb->name || k == "comment") continue;
    bool allowed = false;
    for (const auto& m : verb->modifiers) allowed = allowed || k == m;
    if (!allowed) {
      // A misspelt modifier ends up here as well: {"frames": 1, "timeot": 5} is told that 'timeot'
      // does not go with 'frames'.
      Fail("'" + k + "' does not go with '" + verb->name + "'");
      return false;
    }
  }
  return verb->run(*this, step[verb->name], step);
}

namespace {

// Keeps an exception from one run away from the runs after it. Such a run counts as a single
// failure, whatever it had counted before.
Outcome RunOnce(const std::string& text, const std::string& name, const RunOptions& options, std::ostream& out) {
  try {
    return Runner(name, options, out).Run(text);
  } catch (const std::exception& e) {
    out << "FAIL " << name << ": stopped on an exception: " << e.what() << "\n";
  } catch (...) {
    out << "FAIL " << name << ": stopped on an unknown exception\n";
  }
  return Outcome{0, 1};
}

// "frame_times": [...] plays the whole file once at each frame time, every run from a fresh
// start and named after its time, so that one file shows a behaviour holds at any frame rate.
Outcome RunAtFrameTimes(const json& doc, const std::string& name, const RunOptions& options, std::ostream& out) {
  const json& times = doc["frame_times"];
  std::string problem;
  if (doc.contains("frame_time")) problem = "give 'frame_time' or 'frame_times', not both";
  // Tested after the clash of the two keys, so a badly shaped "frame_times" is the problem
  // reported when both apply.
  if (!times.is_array() || times.empty()) problem = "'frame_times' must be a non-empty array of seconds per frame";
  for (const json& t : times) {
    if (problem.empty() && !t.is_number()) problem = "'frame_times' must be a non-empty array of seconds per frame";
  }
  if (!problem.empty()) {
    out << "FAIL " << name << ": " << problem << "\n";
    return Outcome{0, 1};
  }
  Outcome total;
  for (const json& t : times) {
    json one = doc;
    // Each copy becomes an ordinary single run, and Run itself checks the range of the time. With
    // [0.01, 0.02] the file plays twice, and the names end in "at frame_time 0.01" and "at
    // frame_time 0.02".
    one.erase("frame_times");
    one["frame_time"] = t;
    const Outcome o = RunOnce(one.dump(), name + " at frame_time " + t.dump(), options, out);
    total.passed += o.passed;
    total.failed += o.failed;
  }
  return total;
}

}  // namespace

Outcome RunText(const std::string& text, const std::string& name, const RunOptions& options, std::ostream& out) {
  // With exceptions off, broken text gives a value that is not an object. It then falls through to
  // RunOnce, whose own parse reports the error with its position.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_object() && doc.contains("frame_times")) return RunAtFrameTimes(doc, name, options, out);
  return RunOnce(text, name, options, out);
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
// Keeps the signal's number for RunFiles to raise again. This type is one that a signal handler
// may write to.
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
    // Without this the next file would start after an interruption. Files left out this way add
    // nothing to the totals.
    if (Session::stopRequested()) break;
    Outcome o = RunFile(f, options, out);
    total.passed += o.passed;
    total.failed += o.failed;
  }
  out << total.passed << " passed, " << total.failed << " failed\n";
  // Flushed here because the signal raised below may end the program without writing out buffered
  // text.
  out.flush();
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGTERM, &oldTerm, nullptr);
  if (gSignal != 0) {
    // The default action is set first, so the signal ends the process and the parent sees a death
    // by signal, not an ordinary exit code.
    std::signal(gSignal, SIG_DFL);
    std::raise(gSignal);
  }
  // The result serves as an exit code: 0 when nothing failed, which includes an empty list of
  // files.
  return total.failed == 0 ? 0 : 1;
}

}  // namespace runtime::scenario
