// Input as the runtime feeds it: the window (or a scenario) sets what is held; the game reads
// it through engine/input.h. Keys map onto the virtual axes and buttons.
#pragma once

#include <string>

#include "engine/input.h"

namespace runtime::input {

void SetKey(engine::KeyCode key, bool held);
// A virtual button or input action held by name ("Jump", "Fire").
void SetButton(const std::string& name, bool held);
// Overrides a virtual axis until ClearAxis (the touch stick, a scenario). The value is clamped
// to the axis's range; a double, so that a scenario's 1e300 arrives intact to be clamped.
void SetAxis(const std::string& name, double value);
void ClearAxis(const std::string& name);
void SetMousePosition(engine::Vec2 position);
// The device an input came from (a key, a finger, a pad), for engine::Input::lastDevice.
void UseDevice(engine::InputDevice device);
// Releases everything and forgets the device last used.
void Reset();
// Called once at the start of every frame: works out what went down and up since the last one.
void BeginFrame();
// True when `name` is a key name, a virtual button or an axis this input knows.
bool IsKnownButton(const std::string& name);

}  // namespace runtime::input
