// Draws the widgets of the running world over the frame: rectangles of Images (tinted by the
// opacity of their CanvasGroups), buttons, sliders and text. Meant as the renderer's overlay pass:
//
//   runtime::ui_draw::UiDrawer ui(window.es());
//   renderer.SetOverlayPass([&ui](runtime::World& w, int x, int y) { ui.Draw(w, x, y); });
#pragma once

#include <memory>

#include "runtime/core/world.h"

namespace runtime::ui_draw {

// The window height the widgets' font sizes are written for.
inline constexpr float kReferenceHeight = 720.f;
// How much of its colour a button keeps when it cannot be pressed.
inline constexpr float kDisabledShade = 0.55f;

class UiDrawer {
 public:
  // Needs the window's OpenGL context current. `es`: the context is OpenGL ES.
  explicit UiDrawer(bool es);
  ~UiDrawer();
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;

  bool ok() const;
  // Draws every active widget of `world` into the current framebuffer, in scene order.
  void Draw(World& world, int width, int height);

 private:
  struct Gpu;
  std::unique_ptr<Gpu> gpu_;
};

}  // namespace runtime::ui_draw
