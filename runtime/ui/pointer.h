// The pointer on the widgets: the mouse and each finger, fed by the window in window pixels with
// the origin bottom left (as engine::Input::mousePosition). A press hits the topmost widget that
// takes touches and goes to the nearest button, slider or scroll view at or above it.
//
//   if (!runtime::ui::PointerDown(world, finger, {x, height - y}, viewport)) ... the game's own ...
//
// Each call says whether the UI has the pointer, so the game does not also fire or look with it.
// Widgets keep working without it: scenarios press buttons directly.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/math.h"
#include "engine/ui.h"
#include "runtime/core/world.h"
#include "runtime/ui/layout.h"

namespace runtime::ui {

using PointerId = std::int64_t;
// The mouse's id; fingers use their own ids.
inline constexpr PointerId kMousePointer = std::numeric_limits<PointerId>::min();
// A move this far (density-independent pixels) on a scroll view's content turns into a drag.
inline constexpr float kDragThresholdDp = 10.f;

// Down: true when the point is on a widget that takes touches (the UI now has this pointer).
bool PointerDown(World& world, PointerId id, engine::Vec2 position, const Viewport& viewport);
// Move and Up: true when this pointer's down went to the UI. Up over the pressed button presses it.
bool PointerMove(World& world, PointerId id, engine::Vec2 position, const Viewport& viewport);
bool PointerUp(World& world, PointerId id, engine::Vec2 position, const Viewport& viewport);
// The mouse over the widgets with no button held: highlights the pressable button under it.
// True when the cursor is over a widget that takes touches.
bool PointerHover(World& world, engine::Vec2 position, const Viewport& viewport);
// The pointer is gone (focus lost, touch cancelled): no press, an open drag ends.
void PointerCancel(World& world, PointerId id);
// Every pointer of the world cancelled, and the hover dropped.
void CancelAllPointers(World& world);

// What a button shows under the pointer.
enum class ButtonLook { Normal, Hover, Pressed };
ButtonLook LookOf(World& world, const engine::Button& button);

// What a press at `position` would reach, for tests and tools. Null members: nothing there.
struct Hit {
  engine::GameObject* target = nullptr;  // the topmost widget that takes touches
  engine::Button* button = nullptr;
  engine::Slider* slider = nullptr;
  engine::ScrollRect* scroll = nullptr;
};
Hit HitTest(const Layout& layout, engine::Vec2 position);

}  // namespace runtime::ui
