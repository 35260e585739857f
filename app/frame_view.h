// The picture the player sees: the 3D pass with the user interface drawn over it, and a hidden
// window for drawing the running world on request (the scenario's screenshot step).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/core/world.h"
#include "runtime/render/render_target.h"
#include "runtime/render/renderer.h"
#include "runtime/ui_draw/ui_draw.h"
#include "runtime/window/window.h"

namespace app {

// Needs the window's OpenGL context current.
class FrameView {
 public:
  explicit FrameView(bool es);
  bool ok() const { return renderer_.ok(); }
  void Draw(runtime::World& world, int width, int height) { renderer_.Render(world, width, height); }
  runtime::render::Renderer& renderer() { return renderer_; }

 private:
  runtime::render::Renderer renderer_;
  runtime::ui_draw::UiDrawer ui_;
};

// Opens a hidden window (off screen when there is no display) on the first request and keeps it.
class Screenshots {
 public:
  // Draws `world` at the screen's size and writes it as a PNG; returns why it could not, or empty.
  std::string Take(runtime::World& world, const std::filesystem::path& file);

 private:
  std::unique_ptr<runtime::window::Window> window_;
  std::unique_ptr<FrameView> view_;
  // The picture is drawn here at the screen's size: an off-screen surface keeps the size it
  // was made with, and a display may hold a window smaller than asked.
  std::unique_ptr<runtime::render::RenderTarget> target_;
  std::string error_;
};

}  // namespace app
