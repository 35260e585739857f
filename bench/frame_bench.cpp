// Headless frames of the real scenes, loaded as the program loads them and stepped at the fixed
// frame time: GP, the Arena, and the Arena with 0 to 400 copies of the zombie template chasing a
// player who walks in a circle. Every benchmark measures the same frames (a fixed count after a
// warm-up), so two builds can be set side by side frame for frame.
//
// Goals: the cost per zombie flat from 50 to 400 (at most 1.1 times); GP's frame halved.
//   frame_bench [--frames=N] [benchmark flags]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "bench/game_session.h"
#include "engine/object.h"
#include "runtime/core/input_state.h"

namespace {

constexpr long kWarmupFrames = 120;  // starts, first paths, mission start-up
// Measured frames. The scenes alone cost tens of microseconds a frame, so they run longer;
// --frames=N sets both.
long gSceneFrames = 20000;
long gZombieFrames = 600;  // 10 s of game time: the zombies close in on the player
const std::vector<int> kZombieCounts = {0, 50, 100, 200, 400};

// The one call a frame costs; the profile script collects only inside it.
[[gnu::noinline]] void OneFrame(runtime::Session& session) { session.Frame(); }

// The player walks a circle of a few metres south of the Arena's obstacle, so the zombies keep
// chasing instead of settling around a still target.
void SteerPlayer(long frame, double frameTime) {
  const float angle = static_cast<float>(frame * frameTime * 0.5);
  runtime::input::SetAxis("Horizontal", std::sin(angle));
  runtime::input::SetAxis("Vertical", std::cos(angle));
}

// The Arena without its own enemies, plus `zombies` copies of MaleZombie on a grid north of
// the obstacle, 1.5 m apart, facing the player.
std::string ZombieArena(int zombies) {
  std::ifstream in(std::string(OUTBREAK_CONTENT_DIR) + "/scenes/Arena.json");
  nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
  if (scene.is_discarded() || !scene.contains("objects")) return {};
  nlohmann::json objects = nlohmann::json::array();
  for (const auto& o : scene["objects"]) {
    if (o.value("tag", "") == "Enemy" || o.value("template", "") == "MaleZombie") continue;
    objects.push_back(o);
  }
  int placed = 0;
  for (int cell = 0; placed < zombies; ++cell) {
    const float x = -26.25f + static_cast<float>(cell % 36) * 1.5f;
    const float z = 4.f + static_cast<float>(cell / 36) * 1.5f;
    if (std::abs(x + 15.f) < 1.5f && std::abs(z - 10.f) < 1.5f) continue;  // the crate
    objects.push_back({{"template", "MaleZombie"},
                       {"name", "Zombie" + std::to_string(placed++)},
                       {"position", {x, 0, z}},
                       {"rotation", {0, 180, 0}}});
  }
  scene["objects"] = objects;
  return scene.dump();
}

void RunFrames(benchmark::State& state, bench::GameSession& game, bool steer) {
  runtime::Session& s = *game;
  long frame = 0;
  for (; frame < kWarmupFrames; ++frame) {
    if (steer) SteerPlayer(frame, s.frameTime());
    OneFrame(s);
  }
  for (auto _ : state) {
    if (steer) SteerPlayer(frame, s.frameTime());
    OneFrame(s);
    ++frame;
  }
  state.counters["objects"] = static_cast<double>(s.world().objectCount());
}

void BM_FrameScene(benchmark::State& state, const char* scene) {
  bench::GameSession game;
  if (std::string why = game.Load(scene); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  RunFrames(state, game, false);
}

void BM_FrameZombies(benchmark::State& state) {
  const int zombies = static_cast<int>(state.range(0));
  bench::GameSession game;
  const std::string name = "BenchZombies" + std::to_string(zombies);
  const std::string text = ZombieArena(zombies);
  if (text.empty()) {
    state.SkipWithError("content/scenes/Arena.json could not be read");
    return;
  }
  if (game->ok()) game->content().AddSceneText(name, text, name + ".json");
  if (std::string why = game.Load(name); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  RunFrames(state, game, true);
  runtime::input::Reset();

  // How close the zombies got: shows they chased rather than stood.
  double distance = 0;
  const engine::GameObject* player = engine::GameObject::Find("Player");
  const auto enemies = engine::GameObject::FindGameObjectsWithTag("Enemy");
  if (player != nullptr) {
    for (const engine::GameObject* e : enemies) distance += (e->transform().position() - player->transform().position()).magnitude();
  }
  state.counters["zombies"] = static_cast<double>(enemies.size());
  state.counters["meanDistance"] = enemies.empty() ? 0 : distance / static_cast<double>(enemies.size());
  if (zombies > 0) {
    // CPU seconds per frame and zombie.
    state.counters["perZombie"] = benchmark::Counter(static_cast<double>(state.iterations()) * zombies,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
}

// After the table: the cost per zombie at each count, as the frame over the zombies and as
// what the zombies add to the empty arena, and the 400 / 50 ratio of each.
class ZombieReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: the output is also kept in files and set side by side.
  ZombieReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_name.function_name != "BM_FrameZombies") continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const int zombies = std::atoi(r.run_name.args.c_str());
      // One figure per count: the median when repeated, else the single run.
      if (r.run_type == Run::RT_Aggregate || !cpu_.count(zombies)) {
        cpu_[zombies] = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (cpu_.size() < 2) return;
    const auto empty = cpu_.find(0);
    std::printf("\n%8s %14s %16s %26s\n", "zombies", "frame (ms)", "per zombie (us)", "over the empty arena (us)");
    for (const auto& [n, ms] : cpu_) {
      if (n == 0) {
        std::printf("%8d %14.3f\n", n, ms);
        continue;
      }
      std::printf("%8d %14.3f %16.2f", n, ms, ms * 1000 / n);
      if (empty != cpu_.end()) std::printf(" %26.2f", (ms - empty->second) * 1000 / n);
      std::printf("\n");
    }
    const auto few = cpu_.find(50), many = cpu_.find(400);
    if (few != cpu_.end() && many != cpu_.end()) {
      std::printf("cost per zombie 400 / 50: %.2fx", (many->second / 400) / (few->second / 50));
      if (empty != cpu_.end()) {
        std::printf(", over the empty arena %.2fx",
                    ((many->second - empty->second) / 400) / ((few->second - empty->second) / 50));
      }
      std::printf(" (goal: at most 1.1x; CPU time)\n");
    }
  }

 private:
  std::map<int, double> cpu_;  // CPU time per frame, ms
};

// Takes --frames=N out of the arguments before the benchmark library sees them.
bool TakeFramesFlag(int& argc, char** argv) {
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0) {
      char* end = nullptr;
      gSceneFrames = gZombieFrames = std::strtol(argv[i] + 9, &end, 10);
      if (*end != '\0' || gZombieFrames < 1) {
        std::fprintf(stderr, "frame_bench: --frames takes a positive number, not '%s'\n", argv[i] + 9);
        return false;
      }
      continue;
    }
    argv[out++] = argv[i];
  }
  argc = out;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!TakeFramesFlag(argc, argv)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RegisterBenchmark("BM_FrameGp", BM_FrameScene, "GP")->Iterations(gSceneFrames)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_FrameArena", BM_FrameScene, "Arena")->Iterations(gSceneFrames)->Unit(benchmark::kMicrosecond);
  auto* zombies = benchmark::RegisterBenchmark("BM_FrameZombies", BM_FrameZombies);
  for (int n : kZombieCounts) zombies->Arg(n);
  zombies->Iterations(gZombieFrames)->Unit(benchmark::kMicrosecond);
  ZombieReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
