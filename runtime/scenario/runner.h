// The scenario runner's parts, shared by its files. Private to runtime/scenario.
//
//   scenario.cpp      the runner: the file, its settings and scene, each step in turn
//   expectations.cpp  what "expect" and "until" check: the table of expectation kinds
//   verbs.cpp         what each step does: the table of verbs
#pragma once

#include <iosfwd>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/value_codec.h"
#include "runtime/scenario/scenario.h"
#include "runtime/session/session.h"

namespace runtime::scenario {

using json = nlohmann::ordered_json;
using codec::Show;
using codec::ShowNumber;

constexpr double kFloatTolerance = 1e-4;
constexpr double kVectorTolerance = 1e-3;
constexpr double kDefaultTimeout = 10;

// "a bool", "an integer", "an array"...: how a JSON value is named in messages.
std::string TypeWord(const json& v);

// Stored settings as a scenario gives them: false (with the message) when the value does not fit.
bool WriteSetting(settings::SettingsStore& store, const std::string& key, const json& v, std::string* error);
// "3 (int)", "\"x\" (string)" or "no stored value".
std::string ShowStored(const settings::SettingsStore& store, const std::string& key);

struct Check {
  std::string label;  // "field GameManager.gameLose"
  bool ok = false;
  bool broken = false;  // a mistake in the file: waiting will not make it pass
  std::string expected, found;

  // A mistake in the file itself.
  static Check Broken(const std::string& label, const std::string& expected, const std::string& why) {
    Check c;
    c.label = label;
    c.broken = true;
    c.expected = expected;
    c.found = why;
    return c;
  }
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

  // Expectations (expectations.cpp). Parses the tolerances of a step; false (reported) when
  // they are unreadable.
  bool Tolerances(const json& step, CheckContext& ctx);
  // Validates the keys of an expectation object; false (reported) when one is unknown.
  bool KnownKinds(const char* verb, const json& value);
  std::vector<Check> Evaluate(CheckContext& ctx, const json& value);

 private:
  bool RunStep(const json& step);

  std::string name_;
  const RunOptions& options_;
  std::ostream& out_;
  std::unique_ptr<Session> session_;
  Outcome outcome_;
  int step_ = 0;
};

}  // namespace runtime::scenario
