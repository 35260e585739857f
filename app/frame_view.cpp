#include "app/frame_view.h"

#include <cstdlib>

#include "engine/platform.h"

namespace app {

FrameView::FrameView(bool es) : renderer_(es), ui_(es) {
  renderer_.SetOverlayPass([this](runtime::World& w, int width, int height) { ui_.Draw(w, width, height); });
}

std::string Screenshots::Take(runtime::World& world, const std::filesystem::path& file) {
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
  const int width = window_->width(), height = window_->height();
  view_->Draw(world, width, height);
  if (!view_->renderer().SaveScreenshot(file, width, height)) return "the file could not be written (the log says why)";
  return {};
}

}  // namespace app
