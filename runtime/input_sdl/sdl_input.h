// SDL events onto the game's input: keyboard, mouse, touch (an on-screen stick, look by dragging,
// on-screen buttons) and a game controller, all fed to runtime/core/input_state.h. The mouse and
// fingers reach the widgets of runtime::World::Current() first (runtime/ui/pointer.h): a left click
// or a finger the widgets take is not also a shot, a look or a touch control. Fingers that miss
// the widgets work the touch controls only while the scene shows them (an active TouchControls).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/math.h"

namespace runtime::sdl_input {

// Feeds one event to the input. Call from the window's event pump.
void HandleEvent(const SDL_Event& e);
// Call once per frame before the pump: clears the per-frame look and wheel deltas.
void BeginFrame();

// The window's size in pixels and its density scale (pixels per density-independent pixel);
// the touch layout follows it. Until set: 1280x720 at scale 1.
void SetScreen(int width, int height, float dpiScale);

// One on-screen touch control, in window pixels with the origin top-left (SDL's), for the UI to
// draw. engine::Input::mousePosition() is bottom-left based instead, as the game expects.
struct TouchControl {
  std::string name;   // "Stick", "Look" or the virtual button it holds ("Fire1", "Jump", ...)
  float x = 0, y = 0, width = 0, height = 0;
  bool held = false;  // a finger is on it
};
// The stick's zone, the look zone and the buttons for the current screen.
std::vector<TouchControl> TouchControls();
// The stick floats: its base is where the finger landed. Both in window pixels (top-left origin);
// with no finger on it they sit at the rest place in the stick's zone.
engine::Vec2 StickBase();
engine::Vec2 StickKnob();
float StickRadius();

// Lets go of every finger, button and axis this module set (focus lost, scene change).
void Release();

}  // namespace runtime::sdl_input
