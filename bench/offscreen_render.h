// An off-screen window and renderer for the render benchmarks, and their timed loop: each
// iteration steps the session one frame and draws it, waiting for the GPU to finish.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

#include "runtime/render/renderer.h"
#include "runtime/session/session.h"
#include "runtime/window/window.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

namespace bench {

struct OffscreenRender {
  static constexpr int kWidth = 1280, kHeight = 720;
  std::optional<runtime::window::Window> window;
  std::optional<runtime::render::Renderer> renderer;

  // False (the benchmark skipped with the window's error) when there is no off-screen window.
  bool Open(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window.emplace(runtime::window::WindowOptions{.width = kWidth, .height = kHeight, .hidden = true});
    if (!window->ok()) {
      state.SkipWithError(window->error().c_str());
      return false;
    }
    renderer.emplace(window->es());
    return true;
  }

  void Draw(runtime::Session& session) {
    renderer->Render(session.world(), kWidth, kHeight);
    glFinish();  // the frame's cost, not just its submission
  }

  void TimeFrames(benchmark::State& state, runtime::Session& session) {
    Draw(session);  // textures and meshes are made on first use
    for (auto _ : state) {
      session.Frame();
      Draw(session);
    }
    const auto& stats = renderer->stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["pairs"] = stats.pairs;  // distinct mesh and texture pairs drawn
    state.counters["objects"] = stats.objects;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["particles"] = stats.particles;
  }
};

}  // namespace bench
