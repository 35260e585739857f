// Frame time of "GP" (and the Arena, which has more to draw) off screen at 1280x720, with the
// frame's draw calls and triangles.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/game_types.h"
#include "runtime/render/renderer.h"
#include "runtime/scenario/session.h"
#include "runtime/window/window.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

namespace {

void RenderScene(benchmark::State& state, const char* scene) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const int w = 1280, h = 720;
  runtime::window::Window window({.width = w, .height = h, .hidden = true});
  if (!window.ok()) {
    state.SkipWithError(window.error().c_str());
    return;
  }
  runtime::render::Renderer renderer(window.es());
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("outbreak_render_bench_" + std::to_string(getpid()));
  runtime::SessionOptions o;
  o.contentDir = OUTBREAK_CONTENT_DIR;
  o.dataDir = data;
  o.echoLog = false;
  runtime::Session session(o, app::RegisterGameTypes);
  if (!session.ok() || !session.LoadScene(scene)) {
    state.SkipWithError("the scene did not load");
    return;
  }
  session.RunFrames(2);
  for (auto _ : state) {
    session.Frame();
    renderer.Render(session.world(), w, h);
    glFinish();  // the frame's cost, not just its submission
  }
  state.counters["drawCalls"] = renderer.stats().drawCalls;
  state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
  state.counters["particles"] = renderer.stats().particles;
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}
void BM_RenderGp(benchmark::State& state) { RenderScene(state, "GP"); }
void BM_RenderArena(benchmark::State& state) { RenderScene(state, "Arena"); }
BENCHMARK(BM_RenderGp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderArena)->Unit(benchmark::kMillisecond);

}  // namespace
