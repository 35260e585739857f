/*
 * Joins the 3D pass and the interface into one picture, and saves such pictures to files through a
 * hidden window that is set up on first use.
 */
#include "app/frame_view.h"

#include <cstdlib>

#include "engine/platform.h"

namespace app {

// The overlay pass captures this, so a FrameView must stay at one address while its renderer
// lives.
FrameView::FrameView(bool es) : renderer_(es), ui_(es) {
  renderer_.SetOverlayPass([this](runtime::World& w, int width, int height) { ui_.Draw(w, width, height); });
}

std::string Screenshots::Take(runtime::World& world, const std::filesystem::path& file) {
  // A failed set-up leaves its reason in error_, and later requests return it without trying
  // again. Failures of a single picture further down are returned but not kept.
  if (!window_ && error_.empty()) {
    // A run on a machine without a display still draws, off screen.
    if (!runtime::window::Window::DisplayAvailable() && !std::getenv("SDL_VIDEODRIVER"))
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window_ = std::make_unique<runtime::window::Window>(runtime::window::WindowOptions{
        .title = "Outbreak", .width = engine::Screen::width(), .height = engine::Screen::height(), .hidden = true});
    if (!window_->ok()) {
      error_ = "no window to draw in: " + window_->error();
    } else {
      view_ = std::make_unique<FrameView>(window_->es());
      if (!view_->ok()) error_ = "the renderer did not start (the log says why)";
    }
  }
  if (!error_.empty()) return error_;
  // The window follows the screen so that the touch controls are laid out for it too.
  const int width = engine::Screen::width(), height = engine::Screen::height();
  if (window_->width() != width || window_->height() != height) window_->SetResolution(width, height, false);
  if (!target_) target_ = std::make_unique<runtime::render::RenderTarget>();
  if (!target_->Bind(width, height)) return "no picture of " + std::to_string(width) + "x" + std::to_string(height) + " to draw in";
  view_->Draw(world, width, height);
  const bool saved = view_->renderer().SaveScreenshot(file, width, height);
  // Unbound before the result is tested, so that a failed save does not leave the target bound.
  target_->Unbind();
  if (!saved) return "the file could not be written (the log says why)";
  return {};
}

}  // namespace app
