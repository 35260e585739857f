// Frame time of "GP" (and the Arena) off screen at 1280x720 as the window draws it, the scene and
// its interface over it, with the frame's draw calls (the scene's, and the interface's batches
// beside the quads it draws), objects drawn and triangles; and of a yard
// of 400 textured props seen by a main camera and a weapon camera.
// Wall time: the GPU (llvmpipe here) works on other threads.
// Goal: draw calls at most the visible mesh and material pairs plus the interface's batches.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/game_session.h"
#include "bench/offscreen_render.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "runtime/session/session.h"
#include "runtime/ui_draw/ui_draw.h"

namespace {

// 400 props in a 40 m square: crates, barrels, walls, figures; a held gun drawn by a second camera.
void BuildPropYard(runtime::World& world) {
  const char* meshes[] = {"Crate", "Cylinder", "Cube", "Character"};
  const char* textures[] = {"crate", "metal", "bricks", "concrete"};
  for (int i = 0; i < 400; ++i) {
    engine::GameObject* o = world.CreateObject("Prop" + std::to_string(i));
    o->transform().SetPosition({static_cast<float>(i % 20) * 2 - 19, 0.5f, static_cast<float>(i / 20) * 2 + 3});
    auto* look = o->AddComponent<engine::MeshRenderer>();
    look->mesh = meshes[i % 4];
    look->texture = textures[i % 4];
  }
  engine::GameObject* ground = world.CreateObject("Ground");
  ground->transform().SetPosition({0, 0, 20});
  ground->transform().SetLocalScale({5, 1, 5});
  auto* look = ground->AddComponent<engine::MeshRenderer>();
  look->mesh = "Plane";
  look->texture = "asphalt";
  engine::GameObject* eye = world.CreateObject("MainCamera");
  eye->SetTag("MainCamera");
  eye->transform().SetPosition({0, 1.7f, -2});
  eye->AddComponent<engine::Camera>()->cullingMask = ~(1 << 8);
  engine::GameObject* gunEye = world.CreateObject("WeaponCamera");
  gunEye->transform().SetPosition({0, 1.7f, -2});
  auto* gunCamera = gunEye->AddComponent<engine::Camera>();
  gunCamera->depth = 1;
  gunCamera->cullingMask = 1 << 8;
  gunCamera->clearFlags = engine::CameraClearFlags::Depth;
  engine::GameObject* gun = world.CreateObject("Gun");
  gun->SetLayer(8);
  gun->transform().SetPosition({0.25f, 1.45f, -1.6f});
  auto* gunLook = gun->AddComponent<engine::MeshRenderer>();
  gunLook->mesh = "Weapon";
  gunLook->texture = "metal";
}

void RenderScene(benchmark::State& state, const char* scene) {
  bench::OffscreenRender out;
  if (!out.Open(state)) return;
  runtime::ui_draw::UiDrawer ui(out.window->es());
  out.renderer->SetOverlayPass([&ui](runtime::World& world, int width, int height) { ui.Draw(world, width, height); });
  bench::GameSession game;
  runtime::Session& session = *game;
  const bool yard = std::string(scene) == "PropYard";
  if (yard && session.ok()) session.content().AddSceneText(scene, R"({"objects": []})");
  if (std::string why = game.Load(scene); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  if (yard) BuildPropYard(session.world());
  session.RunFrames(2);
  out.TimeFrames(state, session);
  state.counters["uiDrawCalls"] = ui.stats().drawCalls;
  state.counters["uiQuads"] = ui.stats().quads;  // the interface's draw calls if nothing were batched
  state.counters["cameras"] = out.renderer->stats().cameras;
}
void BM_RenderGp(benchmark::State& state) { RenderScene(state, "GP"); }
void BM_RenderArena(benchmark::State& state) { RenderScene(state, "Arena"); }
void BM_RenderPropYard(benchmark::State& state) { RenderScene(state, "PropYard"); }
BENCHMARK(BM_RenderGp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderArena)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderPropYard)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
