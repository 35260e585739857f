/*
 * Routes mouse and finger events to buttons, sliders and scroll views, with one record per pointer
 * kept in a world extension. PointerDown hit-tests a fresh layout and creates the record only if a
 * widget was hit; PointerMove and PointerUp look it up and report false without one, which leaves
 * the pointer to the game. PointerUp and the cancel calls drop the record and end an open drag.
 * LookOf reads the same records, plus the hover set by PointerHover, to choose how a button is
 * drawn.
 */
#include "runtime/ui/pointer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/object.h"

namespace runtime::ui {

namespace {

using engine::Vec2;

// What one pointer is doing between its down and its up. A slider and a scroll view are not held
// together, but a press and a scroll view can be, until movement decides between tap and drag.
struct PointerRec {
  bool taken = false;
  engine::Ref<engine::Button> press;  // cleared when the pointer leaves it or starts a drag
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::ScrollRect> scroll;
  bool dragging = false;
  Vec2 downAt, last;  // pixels
};

// Kept per world, so a world's pointers go with it.
struct PointerState {
  explicit PointerState(World&) {}
  std::map<PointerId, PointerRec> pointers;
  engine::Ref<engine::Button> hover;
};

// Starts at the object itself and climbs, passing over disabled components. Each type is searched
// separately, so a picture on a button in a list finds both the Button and the ScrollRect.
template <class T>
T* Nearest(engine::GameObject& from) {
  for (engine::Transform* t = &from.transform(); t; t = t->parent()) {
    for (T* c : t->gameObject().GetComponents<T>())
      if (c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

bool TakesTouches(const engine::GameObject& o) {
  for (const engine::Image* image : o.GetComponents<engine::Image>())
    if (image->enabledSelf() && image->raycastTarget) return true;
  return false;
}

bool Below(const engine::GameObject& o, const engine::GameObject* ancestor) {
  return ancestor && o.transform().IsChildOf(ancestor->transform());
}

// A slider moves like a button presses: enabled, and no group above says otherwise.
bool Movable(const engine::Slider& s) {
  if (!s.isActiveAndEnabled()) return false;
  for (engine::Transform* t = &s.transform(); t; t = t->parent()) {
    for (engine::CanvasGroup* g : t->gameObject().GetComponents<engine::CanvasGroup>())
      if (g->enabledSelf() && (!g->interactable || !g->blocksRaycasts)) return false;
  }
  return true;
}

// Only the horizontal position counts, and the clamp pins the value to an end when the finger runs
// past it. With x = 100, w = 200 and a range of 0 to 10, a touch at 150 gives t = 0.25 and the
// value 2.5. A slider without a widget in the layout stays as it is.
void Follow(engine::Slider& slider, const Layout& layout, Vec2 position) {
  if (!Movable(slider)) return;
  for (const Widget& w : layout.widgets) {
    if (w.object != &slider.gameObject()) continue;
    if (!(w.rect.w > 0)) return;
    float t = std::clamp((position.x - w.rect.x) / w.rect.w, 0.f, 1.f);
    slider.SetValue(slider.minValue + t * (slider.maxValue - slider.minValue));
    return;
  }
}

void EndDrag(PointerRec& rec) {
  if (rec.dragging && rec.scroll) rec.scroll->EndDrag();
  rec.dragging = false;
}

}  // namespace

Hit HitTest(const Layout& layout, Vec2 position) {
  // Backwards, because later widgets are drawn over earlier ones.
  for (auto it = layout.widgets.rbegin(); it != layout.widgets.rend(); ++it) {
    const Widget& w = *it;
    if (!w.blocksRaycasts || !w.rect.Contains(position)) continue;
    if (w.clipped && !w.clip.Contains(position)) continue;
    if (!TakesTouches(*w.object)) continue;
    Hit hit{w.object, Nearest<engine::Button>(*w.object), Nearest<engine::Slider>(*w.object),
            Nearest<engine::ScrollRect>(*w.object)};
    // The touch controls' own pictures are theirs: a finger there works the controls.
    if (!hit.button && !hit.slider && !hit.scroll && Below(*w.object, layout.touchControls)) continue;
    return hit;
  }
  return {};
}

bool PointerDown(World& world, PointerId id, Vec2 position, const Viewport& viewport) {
  auto& state = world.Extension<PointerState>();
  // A down on a pointer already down (its up got lost) starts over.
  if (state.pointers.count(id)) PointerCancel(world, id);
  const Layout layout = LayOut(world, viewport);
  const Hit hit = HitTest(layout, position);
  if (!hit.target) return false;
  PointerRec& rec = state.pointers[id];
  rec.taken = true;
  rec.downAt = rec.last = position;
  // A button that can't be pressed still takes the touch; it just isn't remembered for the up.
  if (hit.button && hit.button->IsPressable()) rec.press = hit.button;
  // The slider wins over the scroll view, so dragging a slider inside a list doesn't scroll the
  // list.
  if (hit.slider) {
    rec.slider = hit.slider;
    Follow(*hit.slider, layout, position);
  } else if (hit.scroll) {
    rec.scroll = hit.scroll;
  }
  return true;
}

bool PointerMove(World& world, PointerId id, Vec2 position, const Viewport& viewport) {
  auto& state = world.Extension<PointerState>();
  auto found = state.pointers.find(id);
  if (found == state.pointers.end()) return false;
  PointerRec& rec = found->second;
  const Vec2 step = position - rec.last;
  rec.last = position;
  if (rec.slider) {
    Follow(*rec.slider, LayOut(world, viewport), position);
    return rec.taken;
  }
  const float scale = viewport.scale();
  if (rec.scroll && !rec.dragging) {
    const Vec2 moved = position - rec.downAt;
    // The threshold is in pixels after scaling: at dpiScale 2 the finger has to travel more than
    // 20 pixels.
    if (std::hypot(moved.x, moved.y) > kDragThresholdDp * viewport.dpiScale) {
      // A list item touched to scroll the list is not pressed.
      rec.press.Reset();
      rec.scroll->BeginDrag();
      // BeginDrag does nothing on a disabled scroll view, so its own state is read back instead of
      // assuming that the drag began.
      rec.dragging = rec.scroll->dragging();
      // From where the finger landed, so the content stays under it.
      if (rec.dragging) rec.scroll->Drag(moved / scale);
    }
  } else if (rec.dragging && rec.scroll) {
    // Pixels to layout units, the unit of the content's position: at scale 1.5, 30 pixels move it
    // by 20.
    if (rec.scroll->dragging()) rec.scroll->Drag(step / scale);
    else rec.dragging = false;  // hidden mid-drag
  }
  // Leaving the button drops the press for good; sliding back onto it doesn't bring it back.
  if (rec.press && HitTest(LayOut(world, viewport), position).button != rec.press.get()) rec.press.Reset();
  return rec.taken;
}

bool PointerUp(World& world, PointerId id, Vec2 position, const Viewport& viewport) {
  auto* state = world.FindExtension<PointerState>();
  if (!state) return false;
  auto found = state->pointers.find(id);
  if (found == state->pointers.end()) return false;
  // Copied because the erase below destroys the original, and the handlers called afterwards must
  // not find this pointer still down.
  PointerRec rec = found->second;
  state->pointers.erase(found);
  EndDrag(rec);
  if (engine::Button* button = rec.press.get()) {
    // The button the pointer went down on, still under it: the tap lands. Pressing may load a
    // scene or destroy things; the pointer is already forgotten.
    if (HitTest(LayOut(world, viewport), position).button == button) button->Press();
  }
  return rec.taken;
}

bool PointerHover(World& world, Vec2 position, const Viewport& viewport) {
  auto& state = world.Extension<PointerState>();
  const Hit hit = HitTest(LayOut(world, viewport), position);
  state.hover = hit.button && hit.button->IsPressable() ? hit.button : nullptr;
  return hit.target != nullptr;
}

void PointerCancel(World& world, PointerId id) {
  auto* state = world.FindExtension<PointerState>();
  if (!state) return;
  auto found = state->pointers.find(id);
  if (found == state->pointers.end()) return;
  EndDrag(found->second);
  state->pointers.erase(found);
}

void CancelAllPointers(World& world) {
  auto* state = world.FindExtension<PointerState>();
  if (!state) return;
  for (auto& [id, rec] : state->pointers) EndDrag(rec);
  state->pointers.clear();
  state->hover.Reset();
}

ButtonLook LookOf(World& world, const engine::Button& button) {
  auto* state = world.FindExtension<PointerState>();
  // A button disabled while held goes back to Normal at once, even though the press is still on
  // record.
  if (!state || !button.IsPressable()) return ButtonLook::Normal;
  for (const auto& [id, rec] : state->pointers)
    if (rec.press.get() == &button) return ButtonLook::Pressed;
  return state->hover.get() == &button ? ButtonLook::Hover : ButtonLook::Normal;
}

}  // namespace runtime::ui
