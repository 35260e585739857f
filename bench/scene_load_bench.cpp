// Loading a scene of 10,000 objects through the content library (parse with line numbers, checks,
// objects, components, fields, references) against a bare JSON parse of the same text.
// Goal: the load within 2 times the bare parse.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/event_list.h"
#include "engine/registry.h"
#include "runtime/content/content_library.h"
#include "runtime/core/builtin_types.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/world.h"

namespace {

using engine::GameObject;

// The keys given in Describe must match the field names MakeScene writes. The benchmark never
// steps the world, so Update is not part of the measured time.
class Spinner : public engine::Component {
 public:
  float speed = 1;
  engine::Vec3 axis{0, 1, 0};
  std::string label;
  void Update() override { transform().Rotate(axis * speed); }
  static void Describe(engine::TypeBuilder<Spinner>& t) {
    t.Field("speed", &Spinner::speed).Field("axis", &Spinner::axis).Field("label", &Spinner::label);
  }
};

// Adds the fields that need more than a plain number or string: a colour written as hex text, a
// reference written as an object path, and an event list naming a target and an operation.
class Beacon : public engine::Component {
 public:
  int range = 0;
  engine::Color color;
  engine::Ref<GameObject> partner;
  engine::EventList onHit;
  void Flash() {}
  static void Describe(engine::TypeBuilder<Beacon>& t) {
    t.Field("range", &Beacon::range)
        .Field("color", &Beacon::color)
        .Field("partner", &Beacon::partner)
        .Field("onHit", &Beacon::onHit)
        .Op("Flash", &Beacon::Flash);
  }
};

constexpr int kBlocks = 100;
constexpr int kPerBlock = 99;  // 100 blocks + 9,900 children = 10,000 objects

// 100 root blocks of 99 objects; every object has a transform and a Spinner, every other one a
// Beacon that refers to its next sibling (a forward reference) and calls the Beacon after it.
std::string MakeScene() {
  std::string s = "{\n  \"objects\": [\n";
  for (int b = 0; b < kBlocks; ++b) {
    std::string block = "Block" + std::to_string(b);
    // Item names repeat from block to block, so references below carry the block's name, as in
    // Block3/Item7.
    s += "    {\"name\": \"" + block + "\", \"position\": [" + std::to_string(b * 10) + ", 0, 0], \"children\": [\n";
    for (int i = 0; i < kPerBlock; ++i) {
      std::string name = "Item" + std::to_string(i);
      s += "      {\"name\": \"" + name + "\", \"position\": [" + std::to_string(i) + ", 1.5, -2.25], \"rotation\": [0, " +
           std::to_string(i % 360) + ", 0], \"scale\": [1, 1, 1],\n       \"components\": [\n";
      // The text .5 is appended to the digit, so the speeds run from 0.5 to 6.5: i = 9 gives 2.5.
      s += "        {\"type\": \"Spinner\", \"fields\": {\"speed\": " + std::to_string(i % 7) +
           ".5, \"axis\": [0, 1, 0], \"label\": \"" + name + "\"}}";
      // Even items only, 0 to 98: 50 Beacons a block, 5,000 in the scene.
      if (i % 2 == 0) {
        // The last item wraps round: i = 98 gives 99 % 99 = 0, so its partner is Item0, behind it.
        std::string next = block + "/Item" + std::to_string((i + 1) % kPerBlock);
        // The modulus is 98, not 99, to keep the result even: i = 98 gives 100 % 98 = 2, where 99
        // would give Item1, which has no Beacon to call. i = 96 wraps to Item0.
        std::string nextBeacon = block + "/Item" + std::to_string((i + 2) % (kPerBlock - 1));  // even: has one
        s += ",\n        {\"type\": \"Beacon\", \"fields\": {\"range\": " + std::to_string(i) +
             ", \"color\": \"#ff8800\", \"partner\": \"" + next + "\", \"onHit\": [{\"target\": \"" + nextBeacon +
             ":Beacon\", \"op\": \"Flash\"}]}}";
      }
      s += "\n      ]}";
      // JSON allows no comma after the last element.
      s += i + 1 < kPerBlock ? ",\n" : "\n";
    }
    s += "    ]}";
    s += b + 1 < kBlocks ? ",\n" : "\n";
  }
  s += "  ]\n}\n";
  return s;
}

// The first call also registers the component types, once, so a benchmark must call this before it
// loads the scene. Both call it themselves, so either can run alone under a filter.
const std::string& SceneText() {
  static const std::string text = [] {
    runtime::RegisterBuiltinTypes();
    auto& r = engine::TypeRegistry::Get();
    r.RegisterComponent<Spinner>("Spinner");
    r.RegisterComponent<Beacon>("Beacon");
    runtime::log::SetEcho(false);
    return MakeScene();
  }();
  return text;
}

void BM_BareJsonParse(benchmark::State& state) {
  const std::string& text = SceneText();
  for (auto _ : state) {
    // The document is destroyed at the end of each iteration, inside the timed part.
    nlohmann::json doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& state) {
  const std::string& text = SceneText();
  runtime::content::ContentLibrary lib;
  lib.AddSceneText("Bench", text);
  for (auto _ : state) {
    // Each iteration loads into a new world, built with the clock stopped, so objects do not pile
    // up and only LoadSceneNow is timed.
    state.PauseTiming();
    auto world = std::make_unique<runtime::World>();
    world->MakeCurrent();
    world->SetSceneSource(&lib);
    state.ResumeTiming();
    bool ok = world->LoadSceneNow("Bench");
    state.PauseTiming();
    // The count must be exactly 100 * (99 + 1) = 10,000, so a partial load is reported as an error
    // and not as a fast time.
    if (!ok || world->objectCount() != kBlocks * (kPerBlock + 1)) {
      static std::string why;
      why = "the scene did not load: " + (lib.lastProblems().empty() ? std::string("?") : lib.lastProblems()[0].ToString());
      state.SkipWithError(why.c_str());
      break;
    }
    // Destroyed while the clock is still stopped, so tearing down 10,000 objects stays out of the
    // load time.
    world.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["objects"] = kBlocks * (kPerBlock + 1);
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// Prints the ratio of the two after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: scripts/bench keeps the output in files.
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // A failed run stores no time, so Finalize finds no entry for it and prints no ratio.
      if (r.error_occurred) continue;
      // One figure per benchmark: the median when repeated, else the single run.
      if (r.run_type == Run::RT_Iteration && !times_.count(r.run_name.function_name)) {
        // Keyed by the bare function name, without suffixes such as the repetition count, so that
        // Finalize can look it up.
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
      } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        // Overwrites the single run stored earlier, so the median wins when there are repetitions.
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto parse = times_.find("BM_BareJsonParse");
    auto load = times_.find("BM_LoadScene");
    // A filter may leave out either benchmark, and the ratio needs both. Their times share a unit,
    // milliseconds, so it cancels in the division.
    if (parse != times_.end() && load != times_.end() && parse->second > 0) {
      std::printf("scene load / bare parse: %.2fx (goal: within 2x), %zu bytes of JSON\n", load->second / parse->second,
                  SceneText().size());
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the custom reporter can be passed in. Initialize
// removes the flags it knows, and whatever is left counts as unrecognized and ends the program
// with 1.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
