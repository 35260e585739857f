// The forward renderer: draws the running world's objects from their colliders' shapes or our
// own named meshes, textured, lit by the first directional light, an ambient term and the point
// lights nearest each camera, with optional fog; seen by every enabled camera in order of depth, each drawing the layers of its
// culling mask; particles as billboards; then the overlay pass (the user interface) with the
// context still current. What it draws comes from the world's render scene (render_scene.h),
// each camera's pass from camera_pass.h, meshes and textures from their caches.
//
//   runtime::render::Renderer renderer(window.es());
//   renderer.SetContentFolder(session.content().dir());   // where texture files are found
//   world.Step(dt); renderer.Render(world, window.width(), window.height()); window.Swap();
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "runtime/core/world.h"

namespace runtime::render {

// Summed over the cameras of the frame.
struct FrameStats {
  int cameras = 0;
  int drawCalls = 0;
  long triangles = 0;
  int objects = 0;    // drawn
  int culled = 0;     // beyond their layer's cull distance
  int outsideView = 0;  // on a layer the camera draws, but outside its view
  int particles = 0;  // billboards
};

// The colour of the sky at the horizon: what is left where nothing is drawn. Well above the
// horizon it deepens towards the zenith's.
inline constexpr engine::Color kSkyColor{0.53f, 0.70f, 0.90f, 1.f};
inline constexpr engine::Color kZenithColor{0.27f, 0.45f, 0.78f, 1.f};
// Light when the scene has no directional light of its own.
inline constexpr engine::Vec3 kDefaultLightDirection{0.3f, -1.f, 0.4f};  // shining towards
inline constexpr float kAmbient = 0.35f;

class Renderer {
 public:
  // Needs the window's OpenGL context current. `es`: the context is OpenGL ES.
  explicit Renderer(bool es);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool ok() const { return ok_; }

  // Where texture files named by MeshRenderer.texture are looked for. Unset: the folder of the
  // content library the world's scenes come from, if any.
  void SetContentFolder(std::filesystem::path folder) { contentFolder_ = std::move(folder); }

  // Draws one frame of `world` into the current framebuffer of `width` x `height` pixels.
  void Render(World& world, int width, int height);
  const FrameStats& stats() const { return stats_; }

  // Called after the 3D pass of every frame with the context current and depth testing off:
  // the user interface draws itself here.
  using OverlayPass = std::function<void(World& world, int width, int height)>;
  void SetOverlayPass(OverlayPass pass) { overlay_ = std::move(pass); }

  // The frame just drawn, RGBA, top row first.
  std::vector<std::uint8_t> ReadPixels(int width, int height) const;
  // Writes the frame just drawn as a PNG; false (and a log line) when it cannot.
  bool SaveScreenshot(const std::filesystem::path& file, int width, int height) const;

 private:
  struct Gpu;
  std::unique_ptr<Gpu> gpu_;
  bool ok_ = false;
  FrameStats stats_;
  OverlayPass overlay_;
  std::filesystem::path contentFolder_;
};

// Writes RGBA pixels (top row first) as a PNG. False (and a log line) when it cannot.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace runtime::render
