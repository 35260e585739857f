// Loading, freeing and checking a flat scene (every object a root) at growing sizes. Removing
// roots one at a time made these quadratic (200,000 objects took 13 s to check); the figures
// should now grow in step with the object count: the fitted complexity printed last is N or N lg N, not N^2.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/registry.h"
#include "runtime/content/content_library.h"
#include "runtime/core/builtin_types.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/world.h"

namespace {

class Marker : public engine::Component {
 public:
  int id = 0;
  static void Describe(engine::TypeBuilder<Marker>& t) { t.Field("id", &Marker::id); }
};

std::string FlatScene(int objects) {
  std::string s = "{\"objects\": [\n";
  for (int i = 0; i < objects; ++i) {
    s += "{\"name\": \"R" + std::to_string(i) + "\", \"position\": [" + std::to_string(i % 100) +
         ", 0, 0], \"components\": [{\"type\": \"Marker\", \"fields\": {\"id\": " + std::to_string(i) + "}}]}";
    s += i + 1 < objects ? ",\n" : "\n";
  }
  return s + "]}\n";
}

runtime::content::ContentLibrary& Library(int objects) {
  static std::unique_ptr<runtime::content::ContentLibrary> lib;
  static int made = -1;
  if (made != objects) {
    runtime::RegisterBuiltinTypes();
    engine::TypeRegistry::Get().RegisterComponent<Marker>("Marker");
    runtime::log::SetEcho(false);
    lib = std::make_unique<runtime::content::ContentLibrary>();
    lib->AddSceneText("Flat", FlatScene(objects));
    made = objects;
  }
  return *lib;
}

void BM_LoadAndFreeFlatScene(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto& lib = Library(n);
  for (auto _ : state) {
    auto world = std::make_unique<runtime::World>();
    world->MakeCurrent();
    world->SetSceneSource(&lib);
    if (!world->LoadSceneNow("Flat") || world->objectCount() != static_cast<size_t>(n)) {
      state.SkipWithError("the scene did not load");
      break;
    }
    world.reset();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_LoadAndFreeFlatScene)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_CheckFlatScene(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto& lib = Library(n);
  for (auto _ : state) {
    auto problems = lib.CheckAll();
    benchmark::DoNotOptimize(problems);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_CheckFlatScene)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
