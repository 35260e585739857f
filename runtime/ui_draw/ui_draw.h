// Draws the widgets of the running world over the frame: Images (plain, procedural sprites
// "circle", "ring", "rounded", "gradient", "vignette", or PNG files, filled from the left, tinted by the opacity of their CanvasGroups and by the pointer),
// buttons, sliders, wrapped rich text, scroll views clipped to their rectangles, and the on-screen
// touch controls. Meant as the renderer's overlay pass:
//
//   runtime::ui_draw::UiDrawer ui(window.es());
//   renderer.SetOverlayPass([&ui](runtime::World& w, int x, int y) { ui.Draw(w, x, y); });
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/core/world.h"
#include "runtime/ui/layout.h"

namespace runtime::ui_draw {

// The window height the widgets' font sizes are written for.
inline constexpr float kReferenceHeight = ui::kReferenceHeight;
// How much of its colour a button's image keeps: when it cannot be pressed, under the mouse,
// and held down.
inline constexpr float kDisabledShade = 0.55f;
inline constexpr float kHoverShade = 0.9f;
inline constexpr float kPressedShade = 0.7f;

// True when `name` is one of the procedural sprites above (not an image file).
bool IsProceduralSprite(const std::string& name);

// What the last Draw took.
struct UiDrawStats {
  int drawCalls = 0;  // one per batch of quads sharing a texture and a clip rectangle
  int quads = 0;      // rectangles, sprite pieces, words: one draw call each if nothing were batched
};

class UiDrawer {
 public:
  // Needs the window's OpenGL context current. `es`: the context is OpenGL ES.
  explicit UiDrawer(bool es);
  ~UiDrawer();
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;

  bool ok() const;
  // Where sprite image files are looked up (relative paths only). Unset: the folder of the
  // content library the world's scenes come from.
  void SetContentDir(std::filesystem::path dir);
  // Draws every active widget of `world` into the current framebuffer, in scene order, and the
  // touch controls over the widgets under the scene's TouchControls. Quads that share a texture
  // and a clip are drawn together where the order between them and what lies between does not show.
  void Draw(World& world, int width, int height);
  const UiDrawStats& stats() const;

 private:
  struct Gpu;
  std::unique_ptr<Gpu> gpu_;
};

}  // namespace runtime::ui_draw
