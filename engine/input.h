// Keyboard, mouse and the virtual axes and buttons that the game reads.
#pragma once

#include <string>

#include "engine/math.h"

namespace engine {

enum class KeyCode {
  None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl,
  LeftAlt, RightAlt, UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Mouse0, Mouse1, Mouse2,
  Count
};

const char* KeyName(KeyCode key);
KeyCode KeyFromName(const std::string& name);  // KeyCode::None when unknown

// What the player last worked the game with. Key hints ("F1: controls") show only while it is
// the keyboard and mouse; before any input it is the platform's usual device.
enum class InputDevice { KeyboardMouse, Touch, Controller };

namespace Input {

bool GetKey(KeyCode key);      // held
bool GetKeyDown(KeyCode key);  // went down this frame
bool GetKeyUp(KeyCode key);    // went up this frame
// Virtual axes ("Horizontal", "Vertical", ...) in [-1, 1]; unknown names read 0.
float GetAxis(const std::string& axis);
float GetAxisRaw(const std::string& axis);
// Virtual buttons ("Jump", "Run", ...); unknown names read false.
bool GetButton(const std::string& button);
bool GetButtonDown(const std::string& button);
bool GetButtonUp(const std::string& button);
// The look movement (the "Mouse X" and "Mouse Y" axes) added up over every frame since the last
// call, which takes it. A fixed step reads it: frames without a step lose nothing, and several
// steps in one frame do not count the same movement again.
Vec2 ConsumeLook();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
Vec2 mousePosition();
InputDevice lastDevice();

}  // namespace Input

namespace Cursor {
bool visible();
void SetVisible(bool visible);
}  // namespace Cursor

}  // namespace engine
