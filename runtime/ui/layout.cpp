/*
 * Turns the scene's RectTransform tree into a flat list of pixel rectangles for one window size.
 * LayOut visits parents before children and hands a Frame down the tree with the rectangle,
 * opacity, touch blocking and clip. Rectangles are passed on in layout units and scaled to pixels
 * only for output and clipping. FindTouchControls runs before the walk, which has to recognise the
 * controls' object to note their place in the drawing order. Nothing is cached between calls, so a
 * Layout holds only for the scene as it was when built.
 */
#include "runtime/ui/layout.h"

#include <algorithm>
#include <unordered_map>

#include "engine/object.h"

namespace runtime::ui {

namespace {

// What a child inherits from the objects above it.
struct Frame {
  Box rect;  // layout units
  float alpha = 1.f;
  bool blocksRaycasts = true;
  bool clipped = false;
  Box clip;  // pixels
  bool inTouchControls = false;
};

// The size is sizeDelta plus the span between the anchors, and the pivot says which point of the
// box lands on the anchored position. In a 1280-wide parent, anchors 0 and 1 with sizeDelta.x -40
// and pivot 0.5 give w = 1240, px = 640 and x = 20.
Box Place(const engine::RectTransform& r, const Box& parent) {
  float ax0 = parent.x + r.anchorMin.x * parent.w, ax1 = parent.x + r.anchorMax.x * parent.w;
  float ay0 = parent.y + r.anchorMin.y * parent.h, ay1 = parent.y + r.anchorMax.y * parent.h;
  Box b;
  b.w = r.sizeDelta.x + (ax1 - ax0);
  b.h = r.sizeDelta.y + (ay1 - ay0);
  float px = ax0 + (ax1 - ax0) * r.pivot.x + r.anchoredPosition.x;
  float py = ay0 + (ay1 - ay0) * r.pivot.y + r.anchoredPosition.y;
  b.x = px - r.pivot.x * b.w;
  b.y = py - r.pivot.y * b.h;
  return b;
}

// Enabled groups on one object: their opacity and whether all of them block touches.
void ApplyGroups(const engine::GameObject& o, float& alpha, bool& blocks) {
  for (const engine::CanvasGroup* g : o.GetComponents<engine::CanvasGroup>()) {
    if (!g->enabledSelf()) continue;
    alpha *= std::clamp(g->alpha, 0.f, 1.f);  // NaN falls out as 0 below
    if (!g->blocksRaycasts) blocks = false;
  }
  if (!(alpha > 0)) alpha = 0;
}

}  // namespace

float CanvasScale(int width, int height) {
  if (width <= 0 || height <= 0) return 1.f;
  // The smaller ratio wins: 1024x768 gives min(0.8, 1.07) = 0.8, hence a canvas of 1280x960.
  return std::min(static_cast<float>(width) / kReferenceWidth, static_cast<float>(height) / kReferenceHeight);
}

engine::Vec2 CanvasSize(int width, int height) {
  const float scale = CanvasScale(width, height);
  return {static_cast<float>(width) / scale, static_cast<float>(height) / scale};
}

Box Box::Intersect(const Box& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Boxes that don't overlap get a zero size instead of a negative one, and Contains is then false
  // for every point.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Layout LayOut(const World& world, const Viewport& viewport) {
  Layout out;
  out.viewport = viewport;
  if (viewport.width <= 0 || viewport.height <= 0) return out;
  const float scale = viewport.scale();
  const engine::Vec2 canvas = CanvasSize(viewport.width, viewport.height);
  const Box screen{0, 0, canvas.x, canvas.y};
  const TouchControlsState touch = FindTouchControls(world);
  // Controls faded to nothing leave this null, so touchControlsAt stays -1, while
  // out.touchControls is still set.
  const engine::GameObject* touchObject =
      touch.controls && touch.opacity > 0 ? &touch.controls->gameObject() : nullptr;
  if (touch.controls) out.touchControls = &touch.controls->gameObject();
  out.touchControlsOpacity = touch.opacity;

  // Parents come before their children: each object starts from what its parent passed on.
  std::unordered_map<const engine::Transform*, Frame> frames;
  world.VisitObjects(false, [&](engine::GameObject& o) {
    Frame f;
    f.rect = screen;
    if (const engine::Transform* parent = o.transform().parent()) {
      if (auto it = frames.find(parent); it != frames.end()) f = it->second;
    }
    ApplyGroups(o, f.alpha, f.blocksRaycasts);
    auto* rect = o.GetComponent<engine::RectTransform>();
    if (rect) f.rect = Place(*rect, f.rect);
    const Box pixels{f.rect.x * scale, f.rect.y * scale, f.rect.w * scale, f.rect.h * scale};
    // Built before the scroll view narrows the clip: its own rectangle clips its children, not
    // itself.
    Widget w{&o, pixels, f.alpha, f.blocksRaycasts, f.clipped, f.clip};
    // A scroll view shows its content only inside its own rectangle.
    if (auto* scroll = o.GetComponent<engine::ScrollRect>(); rect && scroll && scroll->enabledSelf()) {
      f.clip = f.clipped ? f.clip.Intersect(pixels) : pixels;
      f.clipped = true;
    }
    if (&o == touchObject) f.inTouchControls = true;
    frames[&o.transform()] = f;
    if (rect && o.activeInHierarchy()) out.widgets.push_back(w);
    // Overwritten for each object in the controls' subtree, so the last one visited decides: 3
    // widgets before and 2 inside give 5.
    if (f.inTouchControls) out.touchControlsAt = static_cast<int>(out.widgets.size());
    return true;
  });
  return out;
}

TouchControlsState FindTouchControls(const World& world) {
  TouchControlsState state;
  world.VisitObjects(false, [&](engine::GameObject& o) {
    auto* controls = o.GetComponent<engine::TouchControls>();
    if (!controls || !controls->isActiveAndEnabled()) return true;
    float alpha = 1.f;
    bool blocks = true;
    for (const engine::Transform* t = &o.transform(); t; t = t->parent()) ApplyGroups(t->gameObject(), alpha, blocks);
    state.controls = controls;
    state.opacity = alpha;
    state.takesTouches = alpha > 0 && blocks;
    return false;
  });
  return state;
}

}  // namespace runtime::ui
