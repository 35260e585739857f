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
#include "enemies/ai_controller.h"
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

// The Arena without its own enemies, as the zombie arenas start from; empty when it cannot be read.
nlohmann::json ArenaWithoutEnemies() {
  std::ifstream in(std::string(OUTBREAK_CONTENT_DIR) + "/scenes/Arena.json");
  nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
  if (scene.is_discarded() || !scene.contains("objects")) return {};
  nlohmann::json objects = nlohmann::json::array();
  for (const auto& o : scene["objects"]) {
    if (o.value("tag", "") == "Enemy" || o.value("template", "") == "MaleZombie") continue;
    objects.push_back(o);
  }
  scene["objects"] = objects;
  return scene;
}

nlohmann::json Zombie(int index, float x, float z) {
  return {{"template", "MaleZombie"},
          {"name", "Zombie" + std::to_string(index)},
          {"position", {x, 0, z}},
          {"rotation", {0, 180, 0}}};
}

// The old placement: the copies on one grid north of the obstacle, 1.5 m apart, all chasing the
// player. More zombies fill more rows, so they start further away and bunch more densely.
std::string GridArena(int zombies) {
  nlohmann::json scene = ArenaWithoutEnemies();
  if (scene.is_null()) return {};
  int placed = 0;
  for (int cell = 0; placed < zombies; ++cell) {
    const float x = -26.25f + static_cast<float>(cell % 36) * 1.5f;
    const float z = 4.f + static_cast<float>(cell / 36) * 1.5f;
    if (std::abs(x + 15.f) < 1.5f && std::abs(z - 10.f) < 1.5f) continue;  // the crate
    scene["objects"].push_back(Zombie(placed++, x, z));
  }
  return scene.dump();
}

// The even placement: one pack of 50 per target, each pack a 10 x 5 block 1.5 m apart that
// starts 6 m north of its target, which walks a small circle. Every count has the same crowd per
// target and the same room per zombie, so the cost per zombie can be compared across counts.
// The packs sit in cells of 15 x 30 m (four across, two deep), far enough apart not to meet.
constexpr int kPack = 50;
constexpr int kMaxPacks = 8;
constexpr float kTargetCircle = 2.f;  // radius, m

struct Spot {
  float x, z;
};

Spot PackCentre(int pack) {
  return {-22.5f + static_cast<float>(pack % 4) * 15.f, -22.f + static_cast<float>(pack / 4) * 30.f};
}

std::string PackArena(int zombies) {
  nlohmann::json scene = ArenaWithoutEnemies();
  if (scene.is_null() || zombies > kPack * kMaxPacks) return {};
  for (auto& o : scene["objects"]) {
    if (o.value("name", "") == "Player") o["position"] = {0, 1, -28};  // out of the packs' way (standing: its origin is 1 up)
  }
  for (int pack = 0; pack * kPack < zombies; ++pack) {
    const Spot c = PackCentre(pack);
    scene["objects"].push_back({{"name", "Target" + std::to_string(pack)}, {"position", {c.x + kTargetCircle, 0, c.z}}});
    for (int i = 0; i < kPack && pack * kPack + i < zombies; ++i) {
      scene["objects"].push_back(Zombie(pack * kPack + i, c.x - 6.75f + static_cast<float>(i % 10) * 1.5f,
                                        c.z + 6.f + static_cast<float>(i / 10) * 1.5f));
    }
  }
  return scene.dump();
}

// Moves each pack's target round its circle at the player's pace, and during the warm-up sets
// each zombie on its pack's target (the zombies look for the player when they start).
class PackTargets {
 public:
  explicit PackTargets(int zombies) {
    for (int pack = 0; pack * kPack < zombies; ++pack) {
      targets_.push_back(engine::GameObject::Find("Target" + std::to_string(pack)));
    }
    for (int i = 0; i < zombies; ++i) {
      const engine::GameObject* z = engine::GameObject::Find("Zombie" + std::to_string(i));
      zombies_.push_back(z ? z->GetComponent<enemies::AIController>() : nullptr);
    }
  }
  void Move(long frame, double frameTime, bool warmup) {
    const double angle = frame * frameTime * 0.5;
    for (size_t pack = 0; pack < targets_.size(); ++pack) {
      if (targets_[pack] == nullptr) continue;
      const Spot c = PackCentre(static_cast<int>(pack));
      targets_[pack]->transform().SetPosition({c.x + kTargetCircle * static_cast<float>(std::cos(angle)), 0,
                                               c.z + kTargetCircle * static_cast<float>(std::sin(angle))});
    }
    if (!warmup) return;
    for (size_t i = 0; i < zombies_.size(); ++i) {
      if (zombies_[i] != nullptr) zombies_[i]->SetTarget(targets_[i / kPack]);
    }
  }

 private:
  std::vector<engine::GameObject*> targets_;
  std::vector<enemies::AIController*> zombies_;
};

// `drive(frame, warmup)` runs before each frame: the player's steering, the packs' targets.
template <class Drive>
void RunFrames(benchmark::State& state, bench::GameSession& game, Drive&& drive) {
  runtime::Session& s = *game;
  long frame = 0;
  for (; frame < kWarmupFrames; ++frame) {
    drive(frame, true);
    OneFrame(s);
  }
  for (auto _ : state) {
    drive(frame, false);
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
  RunFrames(state, game, [](long, bool) {});
}

// Zombies chasing in the arena that `placement` makes; `packs` when each pack has its target.
void BM_FrameZombies(benchmark::State& state, std::string (*placement)(int), bool packs) {
  const int zombies = static_cast<int>(state.range(0));
  bench::GameSession game;
  const std::string name = "BenchZombies" + std::to_string(zombies);
  const std::string text = placement(zombies);
  if (text.empty()) {
    state.SkipWithError("content/scenes/Arena.json could not be read");
    return;
  }
  if (game->ok()) game->content().AddSceneText(name, text, name + ".json");
  if (std::string why = game.Load(name); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const double frameTime = game->frameTime();
  if (packs) {
    PackTargets targets(zombies);
    RunFrames(state, game, [&](long frame, bool warmup) { targets.Move(frame, frameTime, warmup); });
  } else {
    RunFrames(state, game, [&](long frame, bool) { SteerPlayer(frame, frameTime); });
  }
  runtime::input::Reset();

  // How close the zombies got to what they chase: shows they chased rather than stood.
  double distance = 0;
  const auto enemies = engine::GameObject::FindGameObjectsWithTag("Enemy");
  const engine::GameObject* player = engine::GameObject::Find("Player");
  for (const engine::GameObject* e : enemies) {
    const std::string pack = "Target" + std::to_string(std::atoi(e->name().c_str() + 6) / kPack);
    const engine::GameObject* target = packs ? engine::GameObject::Find(pack) : player;
    if (target != nullptr) distance += (e->transform().position() - target->transform().position()).magnitude();
  }
  state.counters["zombies"] = static_cast<double>(enemies.size());
  state.counters["meanDistance"] = enemies.empty() ? 0 : distance / static_cast<double>(enemies.size());
  if (zombies > 0) {
    // CPU seconds per frame and zombie.
    state.counters["perZombie"] = benchmark::Counter(static_cast<double>(state.iterations()) * zombies,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
}

// After the table, for each zombie benchmark: the cost per zombie at each count, as the frame
// over the zombies and as what the zombies add to the empty arena, and the 400 / 50 ratio of each.
class ZombieReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: the output is also kept in files and set side by side.
  ZombieReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || !r.run_name.function_name.starts_with("BM_FrameZombies")) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const int zombies = std::atoi(r.run_name.args.c_str());
      auto& cpu = cpu_[r.run_name.function_name];
      // One figure per count: the median when repeated, else the single run.
      if (r.run_type == Run::RT_Aggregate || !cpu.count(zombies)) {
        cpu[zombies] = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, cpu] : cpu_) PrintTable(name, cpu);
  }

 private:
  static void PrintTable(const std::string& name, const std::map<int, double>& cpu) {
    if (cpu.size() < 2) return;
    const auto empty = cpu.find(0);
    std::printf("\n%s\n%8s %14s %16s %26s\n", name.c_str(), "zombies", "frame (ms)", "per zombie (us)",
                "over the empty arena (us)");
    for (const auto& [n, ms] : cpu) {
      if (n == 0) {
        std::printf("%8d %14.3f\n", n, ms);
        continue;
      }
      std::printf("%8d %14.3f %16.2f", n, ms, ms * 1000 / n);
      if (empty != cpu.end()) std::printf(" %26.2f", (ms - empty->second) * 1000 / n);
      std::printf("\n");
    }
    const auto few = cpu.find(50), many = cpu.find(400);
    if (few != cpu.end() && many != cpu.end()) {
      std::printf("cost per zombie 400 / 50: %.2fx", (many->second / 400) / (few->second / 50));
      if (empty != cpu.end()) {
        std::printf(", over the empty arena %.2fx",
                    ((many->second - empty->second) / 400) / ((few->second - empty->second) / 50));
      }
      std::printf(" (goal: at most 1.1x; CPU time)\n");
    }
  }

  std::map<std::string, std::map<int, double>> cpu_;  // per benchmark, CPU time per frame, ms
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
  // The packs are the fair comparison across counts; the grid is the placement of the first figures.
  struct Placement {
    const char* name;
    std::string (*make)(int);
    bool packs;
  };
  for (const Placement& p : {Placement{"BM_FrameZombies", PackArena, true}, Placement{"BM_FrameZombiesGrid", GridArena, false}}) {
    auto* zombies = benchmark::RegisterBenchmark(p.name, BM_FrameZombies, p.make, p.packs);
    for (int n : kZombieCounts) zombies->Arg(n);
    zombies->Iterations(gZombieFrames)->Unit(benchmark::kMicrosecond);
  }
  ZombieReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
