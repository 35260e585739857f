// Where the widgets are on the window: one pass over the scene that drawing and the pointer both
// use, so that what the player sees is what a touch hits.
//
//   runtime::ui::Layout layout = runtime::ui::LayOut(world, {width, height});
//   for (const runtime::ui::Widget& w : layout.widgets) ... w.rect ...
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/ui.h"
#include "runtime/core/world.h"

namespace runtime::ui {

// The screen the widgets' sizes and font sizes are written for, in layout units.
inline constexpr float kReferenceWidth = 1280.f;
inline constexpr float kReferenceHeight = 720.f;

// Pixels per layout unit on a window of that size, as a phone's canvas scaler does it: matched
// to the height on screens wider than 16:9 and to the width on narrower ones, so the canvas is
// never smaller than the reference in either direction and a layout that fits 1280x720 fits any
// shape (4:3 gets more room at the top and bottom, 21:9 at the sides).
float CanvasScale(int width, int height);
// The whole screen in layout units.
engine::Vec2 CanvasSize(int width, int height);

// The window the widgets are laid out on: pixels, and pixels per density-independent pixel.
struct Viewport {
  int width = 1280;
  int height = 720;
  float dpiScale = 1.f;
  // Pixels per layout unit.
  float scale() const { return CanvasScale(width, height); }
};

// A rectangle in window pixels, origin bottom left (as GL and engine::Input::mousePosition).
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(engine::Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Box Intersect(const Box& o) const;
};

// One active object with a RectTransform.
struct Widget {
  engine::GameObject* object = nullptr;
  Box rect;
  float alpha = 1.f;           // product of the enabled CanvasGroup alphas on it and above
  bool blocksRaycasts = true;  // no enabled CanvasGroup on it or above lets touches through
  bool clipped = false;        // under a ScrollRect: only `clip` of it shows and takes touches
  Box clip;
};

struct Layout {
  Viewport viewport;
  std::vector<Widget> widgets;  // scene order: parents first, later ones drawn over earlier ones
  // The touch controls go over the widgets under their object: after this many widgets (-1:
  // the scene has none showing), at this opacity.
  int touchControlsAt = -1;
  float touchControlsOpacity = 0.f;
  // The object of the scene's touch controls, if any: plain pictures below it are the controls'
  // artwork, which fingers go through to the controls.
  const engine::GameObject* touchControls = nullptr;
};

Layout LayOut(const World& world, const Viewport& viewport);

// The on-screen touch controls of the scene: the first active, enabled TouchControls.
struct TouchControlsState {
  const engine::TouchControls* controls = nullptr;
  float opacity = 0.f;        // product of the enabled CanvasGroup alphas on its object and above
  bool takesTouches = false;  // shown, visible and under no group that lets touches through
};
TouchControlsState FindTouchControls(const World& world);

}  // namespace runtime::ui
