/*
 * Turns held keys, named buttons and axis values into input that game code can poll. Setters write
 * the held state whenever input arrives; BeginFrame shifts this frame's copy into the previous one
 * and takes a new copy, and the Down and Up queries compare the two, so their answers hold for the
 * whole frame. Axis overrides, the mouse position and the device skip that copy and show at once.
 * Look movement adds up at each BeginFrame until ConsumeLook takes it.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input.h"
#include "runtime/core/context.h"
#include "runtime/core/input_state.h"

namespace engine {

namespace {
// Indexed by KeyCode value, so the order must follow the enumeration. The size comes from
// KeyCode::Count: a name left out still compiles, but shifts the names after it and leaves a null
// pointer at the end, which KeyFromName would compare against.
constexpr std::array<const char*, static_cast<size_t>(KeyCode::Count)> kKeyNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7",
    "Alpha8", "Alpha9", "Space", "Return", "Escape", "Tab", "Backspace", "LeftShift", "RightShift",
    "LeftControl", "RightControl", "LeftAlt", "RightAlt", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Mouse0", "Mouse1", "Mouse2"};
}  // namespace

const char* KeyName(KeyCode key) {
  auto i = static_cast<size_t>(key);
  return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

KeyCode KeyFromName(const std::string& name) {
  // Starts at 1 because "None" is also the answer for an unknown name.
  for (size_t i = 1; i < kKeyNames.size(); ++i) {
    if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
  }
  return KeyCode::None;
}

}  // namespace engine

namespace runtime::input {
namespace {

using engine::KeyCode;
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
constexpr double kMostAxisDelta = 1000;  // a 10,000-pixel mouse move in one frame

struct AxisKeys {
  std::vector<KeyCode> negative, positive;
};

// A phone has no keyboard until the player plugs one in; a desktop has one from the start.
constexpr engine::InputDevice kStartDevice =
#if defined(__ANDROID__)
    engine::InputDevice::Touch;
#else
    engine::InputDevice::KeyboardMouse;
#endif

// Made by Context::Get on first use, so it must stay default-constructible; the bindings below are
// therefore in place before any setter runs.
struct State {
  std::array<bool, kKeys> held{}, prev{}, now{};
  engine::InputDevice device = kStartDevice;
  std::map<std::string, bool> buttonsHeld, buttonsPrev, buttonsNow;
  std::map<std::string, float> axisOverride;
  engine::Vec2 mouse;
  engine::Vec2 lookPending;  // look movement not yet taken by ConsumeLook
  bool cursorVisible = true;
  // Default bindings of the desktop build.
  std::map<std::string, AxisKeys> axes = {
      {"Horizontal", {{KeyCode::A, KeyCode::LeftArrow}, {KeyCode::D, KeyCode::RightArrow}}},
      {"Vertical", {{KeyCode::S, KeyCode::DownArrow}, {KeyCode::W, KeyCode::UpArrow}}},
  };
  // One key may serve several buttons: Escape presses both Cancel and Pause. NextWeapon and
  // PreviousWeapon have no key, so only SetButton can press them; their empty entries still make
  // IsKnownButton answer true.
  std::map<std::string, std::vector<KeyCode>> buttons = {
      {"Jump", {KeyCode::Space}},
      {"Run", {KeyCode::LeftShift, KeyCode::RightShift}},
      {"Fire1", {KeyCode::Mouse0, KeyCode::LeftControl}},
      {"Fire2", {KeyCode::Mouse1}},
      {"Submit", {KeyCode::Return}},
      {"Cancel", {KeyCode::Escape}},
      // The first-person actions; the wheel turns the weapons too (the scroll axis).
      {"Reload", {KeyCode::R}},
      {"Crouch", {KeyCode::C}},
      {"Use", {KeyCode::E, KeyCode::Q}},
      {"NextWeapon", {}},
      {"PreviousWeapon", {}},
      {"Weapon1", {KeyCode::Alpha1}},
      {"Weapon2", {KeyCode::Alpha2}},
      {"Weapon3", {KeyCode::Alpha3}},
      {"Weapon4", {KeyCode::Alpha4}},
      {"FiringMode", {KeyCode::B}},
      {"ProjectileSlot", {KeyCode::N}},
      {"Grenade", {KeyCode::G}},
      {"Pause", {KeyCode::Escape}},
  };
};

// Looked up afresh on each call because the current context can change; a reference kept across
// such a change would belong to another run.
State& S() { return runtime::Context::Current().Get<State>(); }

bool ButtonFromKeys(const State& s, const std::string& name, const std::array<bool, kKeys>& keys) {
  auto it = s.buttons.find(name);
  if (it == s.buttons.end()) return false;
  for (KeyCode k : it->second) {
    if (keys[static_cast<size_t>(k)]) return true;
  }
  return false;
}

// A button counts as down when it is held by name or through a bound key, with both taken from the
// same frame. Down and Up thus follow the combined state: if Space is already held, a later
// SetButton("Jump", true) gives no second GetButtonDown.
bool ButtonState(const std::string& name, bool previous) {
  State& s = S();
  const auto& keys = previous ? s.prev : s.now;
  const auto& named = previous ? s.buttonsPrev : s.buttonsNow;
  // A false entry, as SetButton(name, false) leaves behind, falls through to the keys, so a
  // release by name does not hide a key still held.
  if (auto it = named.find(name); it != named.end() && it->second) return true;
  return ButtonFromKeys(s, name, keys);
}

}  // namespace

void SetKey(KeyCode key, bool held) {
  auto i = static_cast<size_t>(key);
  if (i < kKeys) S().held[i] = held;
}
void SetButton(const std::string& name, bool held) { S().buttonsHeld[name] = held; }
void SetAxis(const std::string& name, double value) {
  State& s = S();
  // Key axes (the keys, the stick) lie in [-1, 1]; the others (mouse, wheel) are deltas, bounded
  // so that no input carries a view or a position to infinity. Not a number reads as rest.
  const double bound = s.axes.count(name) ? 1.0 : kMostAxisDelta;
  // SetAxis("Horizontal", 3) stores 1, while 1e300 for "Mouse X" stores 1000. The clamp comes
  // before the narrowing because 1e300 does not fit in a float, and the NaN test is separate
  // because a clamp would let NaN through.
  s.axisOverride[name] = std::isnan(value) ? 0.f : static_cast<float>(std::clamp(value, -bound, bound));
}
void ClearAxis(const std::string& name) { S().axisOverride.erase(name); }
void SetMousePosition(engine::Vec2 position) { S().mouse = position; }
void UseDevice(engine::InputDevice device) { S().device = device; }

void Reset() {
  State& s = S();
  // Clearing the two frame copies along with the held state means that keys and buttons that were
  // down give no Up on the next frame. The mouse position, the cursor's visibility and the
  // bindings stay as they are.
  s.held.fill(false);
  s.prev.fill(false);
  s.now.fill(false);
  s.buttonsHeld.clear();
  s.buttonsPrev.clear();
  s.buttonsNow.clear();
  s.axisOverride.clear();
  s.lookPending = {};
  s.device = kStartDevice;
}

void BeginFrame() {
  State& s = S();
  // The previous copy must be taken first; the other way round both copies would be equal and no
  // Down or Up would ever show.
  s.prev = s.now;
  s.now = s.held;
  s.buttonsPrev = s.buttonsNow;
  s.buttonsNow = s.buttonsHeld;
  // This frame's look joins what no fixed step has taken yet. Bounded, so that a long stretch
  // without steps (a held clock) cannot carry the view to infinity.
  const double most = kMostAxisDelta * 60;
  // The bound is 1000 * 60 = 60,000 each way: 59,500 waiting plus a move of 1,000 stops at 60,000.
  // "Mouse X" and "Mouse Y" have no keys bound, so they read 0 unless SetAxis has given them a
  // value, and that value is added again at every BeginFrame until it is changed or cleared.
  s.lookPending.x = static_cast<float>(std::clamp<double>(s.lookPending.x + engine::Input::GetAxisRaw("Mouse X"), -most, most));
  s.lookPending.y = static_cast<float>(std::clamp<double>(s.lookPending.y + engine::Input::GetAxisRaw("Mouse Y"), -most, most));
}

bool IsKnownButton(const std::string& name) {
  State& s = S();
  return s.buttons.count(name) || s.axes.count(name);
}

}  // namespace runtime::input

namespace engine::Input {

using runtime::input::S;

bool GetKey(KeyCode key) { return S().now[static_cast<size_t>(key)]; }
bool GetKeyDown(KeyCode key) { return S().now[static_cast<size_t>(key)] && !S().prev[static_cast<size_t>(key)]; }
bool GetKeyUp(KeyCode key) { return !S().now[static_cast<size_t>(key)] && S().prev[static_cast<size_t>(key)]; }

float GetAxisRaw(const std::string& axis) {
  auto& s = S();
  // An override wins even when it is 0, so an axis set to rest hides its keys until ClearAxis.
  if (auto it = s.axisOverride.find(axis); it != s.axisOverride.end()) return it->second;
  auto it = s.axes.find(axis);
  if (it == s.axes.end()) return 0.f;
  float v = 0;
  // Each side counts once however many of its keys are down: A with LeftArrow gives -1, and D on
  // top of them brings the axis to 0.
  for (KeyCode k : it->second.negative) {
    if (s.now[static_cast<size_t>(k)]) {
      v -= 1;
      break;
    }
  }
  for (KeyCode k : it->second.positive) {
    if (s.now[static_cast<size_t>(k)]) {
      v += 1;
      break;
    }
  }
  return v;
}
float GetAxis(const std::string& axis) { return GetAxisRaw(axis); }

bool GetButton(const std::string& button) { return runtime::input::ButtonState(button, false); }
bool GetButtonDown(const std::string& button) {
  return runtime::input::ButtonState(button, false) && !runtime::input::ButtonState(button, true);
}
bool GetButtonUp(const std::string& button) {
  return !runtime::input::ButtonState(button, false) && runtime::input::ButtonState(button, true);
}
bool GetMouseButton(int button) {
  // Relies on Mouse0, Mouse1 and Mouse2 being consecutive in KeyCode: button 2 becomes Mouse0 + 2.
  // Other numbers read as not held.
  return button >= 0 && button <= 2 && GetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool GetMouseButtonDown(int button) {
  return button >= 0 && button <= 2 && GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
// Hands over the sum and zeroes it, so that movement is applied once. Three frames of 10 without a
// reader give 30 to the first caller and 0 to a second one before the next BeginFrame.
Vec2 ConsumeLook() {
  const Vec2 look = S().lookPending;
  S().lookPending = {};
  return look;
}
Vec2 mousePosition() { return S().mouse; }
InputDevice lastDevice() { return S().device; }

}  // namespace engine::Input

namespace engine::Cursor {
bool visible() { return runtime::input::S().cursorVisible; }
void SetVisible(bool visible) { runtime::input::S().cursorVisible = visible; }
}  // namespace engine::Cursor
