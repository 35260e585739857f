#include "runtime/input_sdl/sdl_input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "runtime/core/input_state.h"
#include "runtime/core/world.h"
#include "runtime/ui/layout.h"
#include "runtime/ui/pointer.h"

namespace runtime::sdl_input {
namespace {

using engine::KeyCode;

// Unity-like scales: a mouse pixel reads 0.1 on "Mouse X", a wheel notch 0.1 on the scroll axis.
constexpr float kMouseLook = 0.1f;
constexpr float kWheel = 0.1f;
// A touch drag of one density-independent pixel turns as far as a mouse pixel does.
constexpr float kTouchLook = 0.1f;
// A pad's right stick held fully over one frame turns like this many mouse pixels.
// The pad's right stick at full tilt turns as far as this many mouse pixels a second.
constexpr float kPadLookPixelsPerSecond = 720.f;
constexpr float kPadDeadZone = 0.2f;
constexpr float kTriggerPressed = 0.5f;
constexpr float kMinTargetDp = 48.f;

// What a finger landed on: the widgets (Ui), a touch control, or nothing it can work.
enum class Grab { None, Ui, Stick, Look, Button };

struct Finger {
  Grab grab = Grab::None;
  std::string button;
  engine::Vec2 last;  // pixels
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(engine::Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

struct ButtonPlace {
  const char* name;
  Rect rect;
};

struct State {
  int width = 1280, height = 720;
  float dpi = 1.f;
  float lookX = 0, lookY = 0, wheel = 0;
  std::map<SDL_FingerID, Finger> fingers;
  std::map<std::string, int> buttonHolds;  // fingers and pad buttons on each virtual button
  bool stickHeld = false;
  engine::Vec2 stickBase, stickKnob;
  engine::Vec2 padMove, padLook;
  bool padLeftTrigger = false, padRightTrigger = false;
  std::set<std::string> padButtons;
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  bool mouseOnUi = false;  // the left button went down on a widget
};

State& S() {
  static State s;
  return s;
}

// A touch button also holds the key the game reads for that action, so the pause menu's
// Escape check and the reload key answer to the screen too.
KeyCode KeyOfButton(const std::string& name) {
  if (name == "Pause") return KeyCode::Escape;
  if (name == "Reload") return KeyCode::R;
  return KeyCode::None;
}

void HoldButton(const std::string& name, bool held) {
  State& s = S();
  int& count = s.buttonHolds[name];
  const bool was = count > 0;
  count = std::max(0, count + (held ? 1 : -1));
  const bool now = count > 0;
  if (was == now) return;
  runtime::input::SetButton(name, now);
  if (KeyCode key = KeyOfButton(name); key != KeyCode::None) runtime::input::SetKey(key, now);
}

float MinTarget() { return kMinTargetDp * S().dpi; }

float ButtonSize() {
  const State& s = S();
  // Grows with the screen but the cluster (about 4.2 buttons wide) stays in the right half.
  return std::max(MinTarget(), std::min(std::min(s.width, s.height) * 0.13f, s.width / 8.5f));
}

float Radius() {
  const State& s = S();
  return std::max(MinTarget(), std::min(s.width, s.height) * 0.14f);
}

Rect StickZone() {
  const State& s = S();
  return {0, 0, s.width * 0.5f, static_cast<float>(s.height)};
}

Rect LookZone() {
  const State& s = S();
  return {s.width * 0.5f, 0, s.width * 0.5f, static_cast<float>(s.height)};
}

engine::Vec2 StickRest() {
  const State& s = S();
  const float margin = Radius() * 0.6f;
  return {margin + Radius(), s.height - margin - Radius()};
}

// The buttons sit in the right half around the thumb: fire largest in the corner.
std::vector<ButtonPlace> Buttons() {
  const State& s = S();
  const float b = ButtonSize();
  const float gap = b * 0.25f;
  const float right = static_cast<float>(s.width) - gap;
  const float bottom = static_cast<float>(s.height) - gap;
  const float fire = b * 1.4f;
  std::vector<ButtonPlace> out;
  out.push_back({"Fire1", {right - fire, bottom - fire, fire, fire}});
  out.push_back({"Fire2", {right - fire - gap - b, bottom - b, b, b}});
  out.push_back({"Jump", {right - b, bottom - fire - gap - b, b, b}});
  out.push_back({"Reload", {right - fire - gap - b, bottom - b - gap - b, b, b}});
  out.push_back({"Run", {right - fire - 2 * (gap + b), bottom - b, b, b}});
  out.push_back({"Crouch", {right - fire - 2 * (gap + b), bottom - b - gap - b, b, b}});
  out.push_back({"Grenade", {right - fire - 2 * (gap + b), bottom - 3 * b - 2 * gap, b, b}});
  // The less pressing actions two to a row along the top, left of the pause buttons (the
  // mission's HUD has its own, about a button wide): out of the way of the thumbs' cluster, a
  // little smaller but never below a fingertip.
  const float small = std::max(MinTarget(), b * 0.8f);
  const float edge = right - b - gap;
  const char* const extras[] = {"Use", "NextWeapon", "FiringMode", "ProjectileSlot"};
  for (int i = 0; i < 4; ++i) {
    const int column = i % 2, row = i / 2;
    out.push_back({extras[i], {edge - (column + 1) * small - column * gap, gap + row * (small + gap), small, small}});
  }
  // Pause away from the thumbs so it is not hit by accident; it may be smaller than the others.
  const float p = MinTarget();
  out.push_back({"Pause", {right - p, gap, p, p}});
  return out;
}

void UpdateMoveAxes() {
  State& s = S();
  engine::Vec2 move;
  if (s.stickHeld) {
    const float r = Radius();
    move = {(s.stickKnob.x - s.stickBase.x) / r, -(s.stickKnob.y - s.stickBase.y) / r};
  } else if (std::abs(s.padMove.x) > 0 || std::abs(s.padMove.y) > 0) {
    move = s.padMove;
  } else {
    // Nothing virtual holds them: the keys drive the axes again.
    runtime::input::ClearAxis("Horizontal");
    runtime::input::ClearAxis("Vertical");
    return;
  }
  runtime::input::SetAxis("Horizontal", std::clamp(move.x, -1.f, 1.f));
  runtime::input::SetAxis("Vertical", std::clamp(move.y, -1.f, 1.f));
}

void PublishLook() {
  const State& s = S();
  runtime::input::SetAxis("Mouse X", s.lookX);
  runtime::input::SetAxis("Mouse Y", s.lookY);
}

void MoveKnob(engine::Vec2 p) {
  State& s = S();
  engine::Vec2 d = p - s.stickBase;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  const float r = Radius();
  if (len > r) d = {d.x * r / len, d.y * r / len};
  s.stickKnob = s.stickBase + d;
  UpdateMoveAxes();
}

KeyCode KeyOfScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
  // SDL puts 0 after 9; ours starts at 0.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (code - SDL_SCANCODE_F1));
  switch (code) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

KeyCode KeyOfMouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return KeyCode::Mouse0;
    case SDL_BUTTON_RIGHT: return KeyCode::Mouse1;
    case SDL_BUTTON_MIDDLE: return KeyCode::Mouse2;
    default: return KeyCode::None;
  }
}

ui::Viewport Viewport() {
  const State& s = S();
  return {s.width, s.height, s.dpi};
}

// The widgets count from the bottom-left corner, as the game does.
engine::Vec2 ForUi(engine::Vec2 topLeft) { return {topLeft.x, static_cast<float>(S().height) - topLeft.y}; }

// SDL gives the mouse in window points; the drawable and the widgets are in pixels, more of them
// per point on a high-density screen.
engine::Vec2 MousePixels(int x, int y) { return {static_cast<float>(x) * S().dpi, static_cast<float>(y) * S().dpi}; }

void SetMouse(int x, int y) {
  // The game counts from the bottom-left corner, SDL from the top-left.
  runtime::input::SetMousePosition(ForUi(MousePixels(x, y)));
}

void FingerUp(const SDL_TouchFingerEvent& t);

// The left button on the widgets: true when the UI has it (then it is not Mouse0 too).
bool MouseOnUi(const SDL_Event& e) {
  State& s = S();
  World* world = World::Current();
  const engine::Vec2 at = ForUi(MousePixels(e.button.x, e.button.y));
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    // A down with the button already on the widgets (its up got lost) starts over.
    s.mouseOnUi = world && ui::PointerDown(*world, ui::kMousePointer, at, Viewport());
    return s.mouseOnUi;
  }
  if (!s.mouseOnUi) return false;
  s.mouseOnUi = false;
  if (world) ui::PointerUp(*world, ui::kMousePointer, at, Viewport());
  return true;
}

void FingerDown(const SDL_TouchFingerEvent& t) {
  State& s = S();
  const engine::Vec2 p{t.x * s.width, t.y * s.height};
  Finger f;
  f.last = p;
  // A second touch on a finger already down (a lost up event) starts over cleanly; on the
  // widgets that is no tap.
  if (auto it = s.fingers.find(t.fingerId); it != s.fingers.end()) {
    if (it->second.grab != Grab::Ui) {
      FingerUp(t);
    } else {
      if (World* world = World::Current()) ui::PointerCancel(*world, t.fingerId);
      s.fingers.erase(it);
    }
  }
  // The widgets come first; the touch controls get what they leave, when the scene has them
  // (without a world, as in a bare input test, they are always there).
  if (World* world = World::Current()) {
    if (ui::PointerDown(*world, t.fingerId, ForUi(p), Viewport())) f.grab = Grab::Ui;
    if (f.grab == Grab::Ui || !ui::FindTouchControls(*world).takesTouches) {
      s.fingers[t.fingerId] = f;
      return;
    }
  }
  for (const ButtonPlace& b : Buttons()) {
    if (b.rect.Contains(p)) {
      f.grab = Grab::Button;
      f.button = b.name;
      HoldButton(b.name, true);
      break;
    }
  }
  if (f.grab == Grab::None && StickZone().Contains(p)) {
    // Only the first finger in the zone moves; another one there does nothing until it lifts.
    if (!s.stickHeld) {
      f.grab = Grab::Stick;
      s.stickHeld = true;
      s.stickBase = p;
      s.stickKnob = p;
      UpdateMoveAxes();
    }
  } else if (f.grab == Grab::None && LookZone().Contains(p)) {
    f.grab = Grab::Look;
  }
  s.fingers[t.fingerId] = f;
}

void FingerMotion(const SDL_TouchFingerEvent& t) {
  State& s = S();
  auto it = s.fingers.find(t.fingerId);
  if (it == s.fingers.end()) return;  // began before we listened: ignored until it lifts
  Finger& f = it->second;
  const engine::Vec2 p{t.x * s.width, t.y * s.height};
  if (f.grab == Grab::Ui) {
    if (World* world = World::Current()) ui::PointerMove(*world, t.fingerId, ForUi(p), Viewport());
  } else if (f.grab == Grab::Stick) {
    MoveKnob(p);
  } else if (f.grab == Grab::Look) {
    const engine::Vec2 d = p - f.last;
    s.lookX += d.x / s.dpi * kTouchLook;
    s.lookY -= d.y / s.dpi * kTouchLook;
    PublishLook();
  }
  f.last = p;
}

void FingerUp(const SDL_TouchFingerEvent& t) {
  State& s = S();
  auto it = s.fingers.find(t.fingerId);
  if (it == s.fingers.end()) return;
  const Finger f = it->second;
  s.fingers.erase(it);
  if (f.grab == Grab::Ui) {
    if (World* world = World::Current()) ui::PointerUp(*world, t.fingerId, ForUi({t.x * s.width, t.y * s.height}), Viewport());
  } else if (f.grab == Grab::Stick) {
    s.stickHeld = false;
    s.stickKnob = s.stickBase;
    UpdateMoveAxes();
  } else if (f.grab == Grab::Button) {
    HoldButton(f.button, false);
  }
}

float PadAxis(Sint16 value) {
  float v = std::clamp(value / 32767.f, -1.f, 1.f);
  if (std::abs(v) < kPadDeadZone) return 0.f;
  // Rescale past the dead zone so the stick still reaches full speed smoothly.
  return (v - std::copysign(kPadDeadZone, v)) / (1.f - kPadDeadZone);
}

const char* ButtonOfPad(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "Jump";
    case SDL_CONTROLLER_BUTTON_B: return "Crouch";
    case SDL_CONTROLLER_BUTTON_X: return "Reload";
    case SDL_CONTROLLER_BUTTON_Y: return "Grenade";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "Run";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "Use";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "NextWeapon";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "PreviousWeapon";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "FiringMode";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "ProjectileSlot";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Fire2";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Fire1";
    case SDL_CONTROLLER_BUTTON_START: return "Pause";
    default: return nullptr;
  }
}

void PadAxisMotion(const SDL_ControllerAxisEvent& a) {
  State& s = S();
  switch (a.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: s.padMove.x = PadAxis(a.value); UpdateMoveAxes(); break;
    case SDL_CONTROLLER_AXIS_LEFTY: s.padMove.y = -PadAxis(a.value); UpdateMoveAxes(); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: s.padLook.x = PadAxis(a.value); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: s.padLook.y = -PadAxis(a.value); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      const bool left = a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
      bool& was = left ? s.padLeftTrigger : s.padRightTrigger;
      const bool now = a.value / 32767.f > kTriggerPressed;
      if (now != was) HoldButton(left ? "Fire2" : "Fire1", now);
      was = now;
      break;
    }
    default: break;
  }
}

void PadAdded(int deviceIndex) {
  // Opening needs the controller subsystem; events made by hand (tests) arrive without it.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    engine::Log::Warning(engine::Log::Str("Game controller ", deviceIndex, " could not be opened: ", SDL_GetError()));
    return;
  }
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  S().pads[id] = pad;
  engine::Log::Info(engine::Log::Str("Game controller connected: ", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
}

void PadRemoved(SDL_JoystickID id) {
  State& s = S();
  if (auto it = s.pads.find(id); it != s.pads.end()) {
    SDL_GameControllerClose(it->second);
    s.pads.erase(it);
  }
  // A pulled pad must not leave the player walking or firing.
  s.padMove = {};
  s.padLook = {};
  if (s.padLeftTrigger) HoldButton("Fire2", false);
  if (s.padRightTrigger) HoldButton("Fire1", false);
  s.padLeftTrigger = s.padRightTrigger = false;
  for (const std::string& name : s.padButtons) HoldButton(name, false);
  s.padButtons.clear();
  UpdateMoveAxes();
}

// Which device an event shows the player is using; None for events that say nothing of it
// (a key let go, SDL's mouse copies of touches, a pad's stick resting in its dead zone).
std::optional<engine::InputDevice> DeviceOf(const SDL_Event& e) {
  using engine::InputDevice;
  auto mouse = [](Uint32 which) { return which == SDL_TOUCH_MOUSEID ? std::nullopt : std::optional(InputDevice::KeyboardMouse); };
  switch (e.type) {
    case SDL_KEYDOWN: return InputDevice::KeyboardMouse;
    case SDL_MOUSEMOTION: return mouse(e.motion.which);
    case SDL_MOUSEBUTTONDOWN: return mouse(e.button.which);
    case SDL_MOUSEWHEEL: return mouse(e.wheel.which);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: return InputDevice::Touch;
    case SDL_CONTROLLERBUTTONDOWN: return InputDevice::Controller;
    case SDL_CONTROLLERAXISMOTION:
      if (PadAxis(e.caxis.value) == 0) return std::nullopt;
      return InputDevice::Controller;
    default: return std::nullopt;
  }
}

}  // namespace

void HandleEvent(const SDL_Event& e) {
  State& s = S();
  if (const auto device = DeviceOf(e)) runtime::input::UseDevice(*device);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (KeyCode key = KeyOfScancode(e.key.keysym.scancode); key != KeyCode::None)
        runtime::input::SetKey(key, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      // Touches arrive as their own events; SDL's mouse copies of them would count twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      SetMouse(e.motion.x, e.motion.y);
      if (World* world = World::Current()) {
        const engine::Vec2 at = ForUi(MousePixels(e.motion.x, e.motion.y));
        if (s.mouseOnUi) {
          // Dragging a slider or a list does not turn the player.
          ui::PointerMove(*world, ui::kMousePointer, at, Viewport());
          break;
        }
        ui::PointerHover(*world, at, Viewport());
      }
      s.lookX += e.motion.xrel * kMouseLook;
      s.lookY -= e.motion.yrel * kMouseLook;
      PublishLook();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      SetMouse(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT && MouseOnUi(e)) break;  // a click on a widget is not a shot
      if (KeyCode key = KeyOfMouseButton(e.button.button); key != KeyCode::None)
        runtime::input::SetKey(key, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      const float notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      s.wheel += notches * kWheel;
      runtime::input::SetAxis("Mouse ScrollWheel", s.wheel);
      break;
    }
    case SDL_FINGERDOWN: FingerDown(e.tfinger); break;
    case SDL_FINGERMOTION: FingerMotion(e.tfinger); break;
    case SDL_FINGERUP: FingerUp(e.tfinger); break;
    case SDL_CONTROLLERAXISMOTION: PadAxisMotion(e.caxis); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* name = ButtonOfPad(e.cbutton.button)) {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // Counted once per button, whatever the pad repeats.
        if (down ? s.padButtons.insert(name).second : s.padButtons.erase(name) > 0) HoldButton(name, down);
      }
      break;
    case SDL_CONTROLLERDEVICEADDED: PadAdded(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: PadRemoved(e.cdevice.which); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Release();
      // The mouse left the window: nothing is under it any more.
      if (e.window.event == SDL_WINDOWEVENT_LEAVE && World::Current())
        ui::PointerHover(*World::Current(), {-1.f, -1.f}, Viewport());
      break;
    default: break;
  }
}

void BeginFrame() {
  State& s = S();
  // The pad's right stick turns at a steady rate per second of the last frame (so its speed does
  // not depend on the frame rate; a long hitch turns no more than a tenth of a second's worth);
  // everything else adds up during the frame.
  float frame = engine::Time::unscaledDeltaTime();
  frame = frame > 0.f ? std::min(frame, 0.1f) : 1.f / 60.f;
  s.lookX = s.padLook.x * kPadLookPixelsPerSecond * frame * kMouseLook;
  s.lookY = s.padLook.y * kPadLookPixelsPerSecond * frame * kMouseLook;
  s.wheel = 0;
  PublishLook();
  runtime::input::SetAxis("Mouse ScrollWheel", 0.f);
}

void SetScreen(int width, int height, float dpiScale) {
  State& s = S();
  if (width <= 0 || height <= 0 || !(dpiScale > 0) || !std::isfinite(dpiScale)) {
    engine::Log::Warning(engine::Log::Str("Touch layout: screen ", width, "x", height, " at scale ", dpiScale,
                                          " is not usable; keeping ", s.width, "x", s.height));
    return;
  }
  s.width = width;
  s.height = height;
  s.dpi = dpiScale;
}

std::vector<TouchControl> TouchControls() {
  const State& s = S();
  std::vector<TouchControl> out;
  const Rect stick = StickZone();
  out.push_back({"Stick", stick.x, stick.y, stick.w, stick.h, s.stickHeld});
  bool looking = false;
  for (const auto& [id, f] : s.fingers) looking = looking || f.grab == Grab::Look;
  const Rect look = LookZone();
  out.push_back({"Look", look.x, look.y, look.w, look.h, looking});
  for (const ButtonPlace& b : Buttons()) {
    auto it = s.buttonHolds.find(b.name);
    out.push_back({b.name, b.rect.x, b.rect.y, b.rect.w, b.rect.h, it != s.buttonHolds.end() && it->second > 0});
  }
  return out;
}

engine::Vec2 StickBase() { return S().stickHeld ? S().stickBase : StickRest(); }
engine::Vec2 StickKnob() { return S().stickHeld ? S().stickKnob : StickRest(); }
float StickRadius() { return Radius(); }

void Release() {
  State& s = S();
  for (const auto& [name, count] : s.buttonHolds) {
    if (count <= 0) continue;
    runtime::input::SetButton(name, false);
    if (KeyCode key = KeyOfButton(name); key != KeyCode::None) runtime::input::SetKey(key, false);
  }
  s.buttonHolds.clear();
  s.fingers.clear();
  s.mouseOnUi = false;
  if (World* world = World::Current()) ui::CancelAllPointers(*world);
  s.stickHeld = false;
  s.padMove = {};
  s.padLook = {};
  s.padLeftTrigger = s.padRightTrigger = false;
  s.padButtons.clear();
  s.lookX = s.lookY = s.wheel = 0;
  runtime::input::ClearAxis("Horizontal");
  runtime::input::ClearAxis("Vertical");
  PublishLook();
  runtime::input::SetAxis("Mouse ScrollWheel", 0.f);
  // Keys held when the window lost focus never see their key-up.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) runtime::input::SetKey(static_cast<KeyCode>(k), false);
}

}  // namespace runtime::sdl_input
