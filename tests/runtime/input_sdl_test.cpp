#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/ui.h"
#include "runtime/core/input_state.h"
#include "runtime/core/log_buffer.h"
#include "runtime/input_sdl/sdl_input.h"
#include "runtime/ui/pointer.h"
#include "tests/runtime/world_fixture.h"

namespace {

using engine::KeyCode;
namespace Input = engine::Input;
namespace sdl = runtime::sdl_input;

constexpr int kWidth = 1000, kHeight = 500;

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::log::SetEcho(false);
    runtime::log::Clear();
    sdl::Release();
    runtime::input::Reset();
    sdl::SetScreen(kWidth, kHeight, 1.f);
    NextFrame();
  }
  void TearDown() override {
    sdl::Release();
    runtime::input::Reset();
  }
  // The window's order: both inputs start the frame, then the pump feeds events.
  static void NextFrame() {
    sdl::BeginFrame();
    runtime::input::BeginFrame();
  }
  static void Send(const SDL_Event& e) { sdl::HandleEvent(e); }
  static void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    Send(e);
  }
  static void MouseButton(Uint8 button, bool down, Uint32 which = 0, int x = 10, int y = 20) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    Send(e);
  }
  static void MouseMove(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    Send(e);
  }
  // Fingers in window pixels.
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / kWidth;
    e.tfinger.y = y / kHeight;
    Send(e);
  }
  static sdl::TouchControl Control(const std::string& name) {
    for (const auto& c : sdl::TouchControls())
      if (c.name == name) return c;
    ADD_FAILURE() << "no touch control " << name;
    return {};
  }
  static void Tap(SDL_FingerID id, const std::string& control) {
    auto c = Control(control);
    Finger(SDL_FINGERDOWN, id, c.x + c.width / 2, c.y + c.height / 2);
  }
};

TEST_F(SdlInputTest, KeysReachKeyCodesAxesAndButtons) {
  struct Case {
    SDL_Scancode code;
    KeyCode key;
  };
  const Case cases[] = {
      {SDL_SCANCODE_W, KeyCode::W},         {SDL_SCANCODE_A, KeyCode::A},
      {SDL_SCANCODE_S, KeyCode::S},         {SDL_SCANCODE_D, KeyCode::D},
      {SDL_SCANCODE_Q, KeyCode::Q},         {SDL_SCANCODE_R, KeyCode::R},
      {SDL_SCANCODE_UP, KeyCode::UpArrow},  {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
      {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift}, {SDL_SCANCODE_SPACE, KeyCode::Space},
      {SDL_SCANCODE_ESCAPE, KeyCode::Escape}, {SDL_SCANCODE_F1, KeyCode::F1},
      {SDL_SCANCODE_0, KeyCode::Alpha0},    {SDL_SCANCODE_1, KeyCode::Alpha1},
      {SDL_SCANCODE_9, KeyCode::Alpha9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::KeyName(c.key));
    Key(c.code, true);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(c.key));
    Key(c.code, false);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyUp(c.key));
    EXPECT_FALSE(Input::GetKey(c.key));
  }

  Key(SDL_SCANCODE_W, true);
  Key(SDL_SCANCODE_LEFT, true);
  Key(SDL_SCANCODE_SPACE, true);
  Key(SDL_SCANCODE_LSHIFT, true);
  NextFrame();
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.f);
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButton("Run"));
}

TEST_F(SdlInputTest, MouseButtonsPositionAndLookDeltasPerFrame) {
  MouseButton(SDL_BUTTON_LEFT, true);
  MouseButton(SDL_BUTTON_RIGHT, true);
  NextFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_TRUE(Input::GetButton("Fire2"));
  EXPECT_FALSE(Input::GetMouseButton(2));
  MouseButton(SDL_BUTTON_LEFT, false);
  NextFrame();
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_TRUE(Input::GetButton("Fire2"));

  // Two moves in one frame add up; the game's y counts up from the bottom.
  MouseMove(100, 50, 10, -5);
  MouseMove(120, 40, 20, -10);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.5f);
  EXPECT_EQ(Input::mousePosition().x, 120.f);
  EXPECT_EQ(Input::mousePosition().y, kHeight - 40.f);
  NextFrame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
  EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.f);
  EXPECT_EQ(Input::mousePosition().x, 120.f);  // the pointer stays where it was

  // SDL's mouse copies of touches are not a second input.
  MouseMove(900, 400, 50, 50, SDL_TOUCH_MOUSEID);
  MouseButton(SDL_BUTTON_MIDDLE, true, SDL_TOUCH_MOUSEID);
  NextFrame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
  EXPECT_EQ(Input::mousePosition().x, 120.f);
  EXPECT_FALSE(Input::GetMouseButton(2));
}

TEST_F(SdlInputTest, WheelNotchesAreOneFrameAndFollowFlippedScrolling) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 2;
  Send(e);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  NextFrame();
  EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.f);
  e.wheel.y = 1;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Send(e);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -0.1f);
}

TEST_F(SdlInputTest, StickDrivesAxesAndGivesThemBackToTheKeysOnRelease) {
  const float r = sdl::StickRadius();
  Finger(SDL_FINGERDOWN, 1, 200, 300);
  EXPECT_TRUE(Control("Stick").held);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  // Half right and far up: up is clamped to the rim, so the knob stays within the radius.
  Finger(SDL_FINGERMOTION, 1, 200 + r / 2, 300);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
  Finger(SDL_FINGERMOTION, 1, 200, 300 - 3 * r);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1.f, 1e-5);
  EXPECT_NEAR(sdl::StickKnob().y, 300 - r, 1e-3);
  EXPECT_EQ(sdl::StickBase().x, 200.f);

  Key(SDL_SCANCODE_D, true);
  NextFrame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f) << "the held stick outranks the keys";
  Finger(SDL_FINGERUP, 1, 200, 300 - 3 * r);
  EXPECT_FALSE(Control("Stick").held);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
}

TEST_F(SdlInputTest, EachFingerKeepsWhatItGrabbed) {
  const float r = sdl::StickRadius();
  Finger(SDL_FINGERDOWN, 1, 100, 300);  // the stick
  Tap(2, "Fire1");
  Finger(SDL_FINGERDOWN, 3, 300, 250);  // also in the stick's zone: must not take it over
  Finger(SDL_FINGERDOWN, 4, 600, 100);  // the look zone
  Finger(SDL_FINGERMOTION, 1, 100 + r, 300);
  NextFrame();
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);

  // Other fingers moving across the stick or the buttons leave them alone.
  Finger(SDL_FINGERMOTION, 3, 100 - r, 300);
  Finger(SDL_FINGERMOTION, 2, 100, 300);
  Finger(SDL_FINGERMOTION, 4, 620, 90);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
  EXPECT_EQ(sdl::StickBase().x, 100.f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.f);

  // Lifting one finger lets go of its own control only.
  Finger(SDL_FINGERUP, 3, 0, 0);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
  Finger(SDL_FINGERUP, 2, 0, 0);
  NextFrame();
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
  EXPECT_TRUE(Control("Look").held);
  Finger(SDL_FINGERUP, 1, 0, 0);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  EXPECT_TRUE(Control("Look").held);

  // Now the stick is free, a new finger takes it; an unknown finger's motion does nothing.
  Finger(SDL_FINGERMOTION, 9, 50, 50);
  Finger(SDL_FINGERDOWN, 5, 300, 250);
  EXPECT_TRUE(Control("Stick").held);
}

TEST_F(SdlInputTest, TouchButtonsHoldTheActionsTheGameReads) {
  struct Case {
    const char* control;
    KeyCode key;  // the key the action also answers to, or None
  };
  const Case cases[] = {{"Fire1", KeyCode::None}, {"Fire2", KeyCode::None},   {"Jump", KeyCode::None},
                        {"Run", KeyCode::None},   {"Reload", KeyCode::R}, {"Pause", KeyCode::Escape}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    Tap(7, c.control);
    NextFrame();
    EXPECT_TRUE(Input::GetButtonDown(c.control));
    EXPECT_TRUE(Control(c.control).held);
    if (c.key != KeyCode::None) {
      EXPECT_TRUE(Input::GetKeyDown(c.key));
    }
    Finger(SDL_FINGERUP, 7, 0, 0);
    NextFrame();
    EXPECT_FALSE(Input::GetButton(c.control));
    if (c.key != KeyCode::None) {
      EXPECT_FALSE(Input::GetKey(c.key));
    }
  }
  // Two fingers on one button: it stays held until both lift.
  Tap(1, "Jump");
  Tap(2, "Jump");
  Finger(SDL_FINGERUP, 1, 0, 0);
  NextFrame();
  EXPECT_TRUE(Input::GetButton("Jump"));
  Finger(SDL_FINGERUP, 2, 0, 0);
  NextFrame();
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(SdlInputTest, LayoutKeepsTargetsLargeInsideAndApartAtAnySize) {
  struct Case {
    int w, h;
    float dpi;
  };
  const Case cases[] = {{1280, 720, 1.f}, {640, 360, 1.f}, {2400, 1080, 3.f}, {800, 1280, 2.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "@" << c.dpi);
    sdl::SetScreen(c.w, c.h, c.dpi);
    const auto controls = sdl::TouchControls();
    ASSERT_EQ(controls.size(), 14u);
    EXPECT_GE(sdl::StickRadius() * 2, 48 * c.dpi);
    for (size_t i = 2; i < controls.size(); ++i) {
      const auto& a = controls[i];
      SCOPED_TRACE(a.name);
      EXPECT_GE(a.width, 48 * c.dpi - 1e-3);
      EXPECT_GE(a.height, 48 * c.dpi - 1e-3);
      EXPECT_GE(a.x, c.w / 2.f) << "buttons sit in the right half";
      EXPECT_GE(a.y, 0.f);
      EXPECT_LE(a.x + a.width, c.w);
      EXPECT_LE(a.y + a.height, c.h);
      for (size_t j = i + 1; j < controls.size(); ++j) {
        const auto& b = controls[j];
        const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                           b.y + b.height <= a.y;
        EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
      }
    }
  }
  // The layout grows with the window.
  sdl::SetScreen(640, 360, 1.f);
  const float small = Control("Fire1").width;
  sdl::SetScreen(1280, 720, 1.f);
  EXPECT_GT(Control("Fire1").width, small * 1.5f);
  sdl::SetScreen(800, 1280, 2.f);
  // A broken size is refused and the layout kept.
  sdl::SetScreen(0, -5, 1.f);
  EXPECT_EQ(sdl::TouchControls()[0].width, 400.f);
  EXPECT_TRUE(runtime::log::Contains("0x-5"));
}

TEST_F(SdlInputTest, ControllerSticksTriggersAndButtons) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = 32767;
  Send(e);
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  e.caxis.value = 2000;  // inside the dead zone
  Send(e);
  e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  e.caxis.value = 30000;
  Send(e);
  e.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTX;
  e.caxis.value = -32767;
  Send(e);
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Send(b);
  NextFrame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_LT(Input::GetAxis("Mouse X"), 0.f) << "the right stick keeps turning every frame";
  NextFrame();
  EXPECT_LT(Input::GetAxis("Mouse X"), 0.f);

  // A pulled controller lets go of everything it held.
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  gone.cdevice.which = 0;
  Send(gone);
  NextFrame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
}

// Each action the first-person player reads answers to a key or the mouse, a touch button and a
// controller button (the weapon slots: keys only; on a screen or a pad the weapon button and the
// pad's cross go through the weapons in turn).
TEST_F(SdlInputTest, EveryFirstPersonActionHasAKeyATouchButtonAndAPadButton) {
  struct Case {
    const char* action;
    SDL_Scancode key;  // SDL_SCANCODE_UNKNOWN: a mouse button or the wheel instead
    Uint8 mouse;       // 0: none
    bool touch;
    int pad;           // SDL_CONTROLLER_BUTTON_INVALID: through the triggers or the cross
  };
  const Case cases[] = {
      {"Fire1", SDL_SCANCODE_UNKNOWN, SDL_BUTTON_LEFT, true, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
      {"Fire2", SDL_SCANCODE_UNKNOWN, SDL_BUTTON_RIGHT, true, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
      {"Reload", SDL_SCANCODE_R, 0, true, SDL_CONTROLLER_BUTTON_X},
      {"Jump", SDL_SCANCODE_SPACE, 0, true, SDL_CONTROLLER_BUTTON_A},
      {"Run", SDL_SCANCODE_LSHIFT, 0, true, SDL_CONTROLLER_BUTTON_LEFTSTICK},
      {"Crouch", SDL_SCANCODE_C, 0, true, SDL_CONTROLLER_BUTTON_B},
      {"Use", SDL_SCANCODE_E, 0, true, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
      {"Use", SDL_SCANCODE_Q, 0, false, SDL_CONTROLLER_BUTTON_INVALID},
      {"NextWeapon", SDL_SCANCODE_UNKNOWN, 0, true, SDL_CONTROLLER_BUTTON_DPAD_UP},
      {"PreviousWeapon", SDL_SCANCODE_UNKNOWN, 0, false, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
      {"Weapon1", SDL_SCANCODE_1, 0, false, SDL_CONTROLLER_BUTTON_INVALID},
      {"Weapon2", SDL_SCANCODE_2, 0, false, SDL_CONTROLLER_BUTTON_INVALID},
      {"Weapon3", SDL_SCANCODE_3, 0, false, SDL_CONTROLLER_BUTTON_INVALID},
      {"Weapon4", SDL_SCANCODE_4, 0, false, SDL_CONTROLLER_BUTTON_INVALID},
      {"FiringMode", SDL_SCANCODE_B, 0, true, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
      {"ProjectileSlot", SDL_SCANCODE_N, 0, true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
      {"Grenade", SDL_SCANCODE_G, 0, true, SDL_CONTROLLER_BUTTON_Y},
      {"Pause", SDL_SCANCODE_ESCAPE, 0, true, SDL_CONTROLLER_BUTTON_START},
  };
  auto pressed = [](const char* action, const std::function<void(bool)>& press) {
    press(true);
    NextFrame();
    EXPECT_TRUE(Input::GetButtonDown(action));
    press(false);
    NextFrame();
    EXPECT_FALSE(Input::GetButton(action));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    if (c.key != SDL_SCANCODE_UNKNOWN) pressed(c.action, [&](bool down) { Key(c.key, down); });
    if (c.mouse != 0) pressed(c.action, [&](bool down) { MouseButton(c.mouse, down, 0, 900, 100); });
    if (c.touch) {
      pressed(c.action, [&](bool down) {
        if (down) Tap(3, c.action);
        else Finger(SDL_FINGERUP, 3, 0, 0);
      });
    }
    if (c.pad != SDL_CONTROLLER_BUTTON_INVALID) {
      pressed(c.action, [&](bool down) {
        SDL_Event b{};
        b.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        b.cbutton.button = static_cast<Uint8>(c.pad);
        Send(b);
      });
    }
  }
  // The wheel turns the weapons on the scroll axis, one frame a notch.
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  Send(wheel);
  EXPECT_GT(Input::GetAxis("Mouse ScrollWheel"), 0.f);
}

// The look adds up over frames until a fixed step takes it: none lost when a frame has no step,
// none counted twice when a frame has several. The window's order: the pump (after the SDL
// input's frame start), then the input's frame.
TEST_F(SdlInputTest, LookMovementAddsUpUntilAStepTakesIt) {
  auto frame = [](int dx, int dy) {
    sdl::BeginFrame();
    MouseMove(500, 250, dx, dy);
    runtime::input::BeginFrame();
  };
  frame(10, 0);
  frame(20, -10);
  const engine::Vec2 both = Input::ConsumeLook();
  EXPECT_FLOAT_EQ(both.x, 3.f) << "two frames without a step, both taken by the next";
  EXPECT_FLOAT_EQ(both.y, 1.f);
  EXPECT_EQ(Input::ConsumeLook().x, 0.f) << "a second step in the same frame gets nothing";
  frame(5, 0);
  EXPECT_FLOAT_EQ(Input::ConsumeLook().x, 0.5f);
  // A move too large for one frame is bounded there, and what waits is bounded too.
  for (int i = 0; i < 200; ++i) frame(1 << 20, 0);
  EXPECT_LE(Input::ConsumeLook().x, 1000.f * 60);
  frame(40, 0);
  runtime::input::Reset();
  EXPECT_EQ(Input::ConsumeLook().x, 0.f) << "a reset forgets the look not yet taken";
}

TEST_F(SdlInputTest, TheLastDeviceUsedFollowsWhatThePlayerTouchesLast) {
  using engine::InputDevice;
  EXPECT_EQ(Input::lastDevice(), InputDevice::KeyboardMouse) << "a desktop with no input yet has its keyboard";
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERAXISMOTION;
  pad.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  struct Step {
    const char* what;
    std::function<void()> send;
    InputDevice after;
  };
  const std::vector<Step> steps = {
      {"a finger", [] { Finger(SDL_FINGERDOWN, 1, 800, 100); }, InputDevice::Touch},
      {"SDL's mouse copy of the finger", [] { MouseMove(800, 100, 5, 0, SDL_TOUCH_MOUSEID); }, InputDevice::Touch},
      {"the finger's copied click", [] { MouseButton(SDL_BUTTON_LEFT, true, SDL_TOUCH_MOUSEID); }, InputDevice::Touch},
      {"the finger lifted", [] { Finger(SDL_FINGERUP, 1, 800, 100); }, InputDevice::Touch},
      {"a key let go", [] { Key(SDL_SCANCODE_W, false); }, InputDevice::Touch},
      {"a key pressed", [] { Key(SDL_SCANCODE_F1, true); }, InputDevice::KeyboardMouse},
      {"a finger dragging", [] { Finger(SDL_FINGERMOTION, 1, 810, 100); }, InputDevice::Touch},
      {"the mouse moved", [] { MouseMove(10, 10, 3, 0); }, InputDevice::KeyboardMouse},
      {"a pad's stick resting", [&] { pad.caxis.value = 2000; Send(pad); }, InputDevice::KeyboardMouse},
      {"a pad's stick pushed", [&] { pad.caxis.value = 32767; Send(pad); }, InputDevice::Controller},
      {"a mouse click", [] { MouseButton(SDL_BUTTON_RIGHT, true); }, InputDevice::KeyboardMouse},
  };
  for (const Step& step : steps) {
    step.send();
    EXPECT_EQ(Input::lastDevice(), step.after) << "after " << step.what;
  }
  runtime::input::Reset();
  EXPECT_EQ(Input::lastDevice(), InputDevice::KeyboardMouse) << "a new run starts from the platform's device";
}

TEST_F(SdlInputTest, FocusLossReleasesHeldKeysAndFingers) {
  Key(SDL_SCANCODE_W, true);
  Finger(SDL_FINGERDOWN, 1, 100, 300);
  Tap(2, "Fire1");
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(e);
  NextFrame();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_FALSE(Control("Stick").held);
  // A lift arriving after the release is harmless.
  Finger(SDL_FINGERUP, 2, 0, 0);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
}

// With a scene: the mouse and the fingers reach its widgets before the game's own input.
class SdlPointerTest : public SdlInputTest {
 public:
  void SetUp() override {
    SdlInputTest::SetUp();
    runtime::RegisterBuiltinTypes();
    engine::RegisterUiTypes();
    world.MakeCurrent();
    Build(true);
  }
  void TearDown() override {
    SdlInputTest::TearDown();
    world.StartEmptyScene("Empty");
  }
  // A button at the top of the right half (window pixels 650..850 x 50..150, top-left origin);
  // with `controls`, the touch controls' object too.
  void Build(bool controls) {
    world.StartEmptyScene("GP");
    presses = 0;
    engine::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    hud = world.CreateObject("Controls", &canvas->transform());
    group = hud->AddComponent<engine::CanvasGroup>();
    if (controls) hud->AddComponent<engine::TouchControls>();
    engine::GameObject* o = world.CreateObject("Door", &canvas->transform());
    auto* rect = o->AddComponent<engine::RectTransform>();
    const float unit = 720.f / kHeight;  // layout units per pixel
    rect->anchoredPosition = {250 * unit, 150 * unit};
    rect->sizeDelta = {200 * unit, 100 * unit};
    o->AddComponent<engine::Image>();
    door = o->AddComponent<engine::Button>();
    door->AddListener([this] { ++presses; });
  }
  runtime::World world;
  engine::GameObject* hud = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::Button* door = nullptr;
  int presses = 0;
};

TEST_F(SdlPointerTest, AMouseClickOnAWidgetPressesItAndIsNotAShot) {
  MouseMove(750, 100, 0, 0);
  EXPECT_EQ(runtime::ui::LookOf(world, *door), runtime::ui::ButtonLook::Hover);
  MouseButton(SDL_BUTTON_LEFT, true, 0, 750, 100);
  EXPECT_EQ(runtime::ui::LookOf(world, *door), runtime::ui::ButtonLook::Pressed);
  MouseMove(760, 110, 10, 10);  // held on the widget: no look either
  NextFrame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
  MouseButton(SDL_BUTTON_LEFT, false, 0, 760, 110);
  NextFrame();
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Mouse0));

  // Off the widgets the left button shoots as before.
  MouseButton(SDL_BUTTON_LEFT, true, 0, 300, 400);
  NextFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  MouseButton(SDL_BUTTON_LEFT, false, 0, 750, 100);  // up over the button: not a tap on it
  NextFrame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Mouse0));
  EXPECT_EQ(presses, 1);

  // On a screen of two pixels per point SDL reports the mouse in points while the drawable,
  // and the widgets laid out on it, are twice as large in pixels: the button stays under the
  // same point.
  sdl::SetScreen(2 * kWidth, 2 * kHeight, 2.f);
  MouseMove(750, 100, 0, 0);
  EXPECT_EQ(Input::mousePosition().x, 1500.f);
  EXPECT_EQ(Input::mousePosition().y, 2 * kHeight - 200.f);
  MouseButton(SDL_BUTTON_LEFT, true, 0, 750, 100);
  MouseButton(SDL_BUTTON_LEFT, false, 0, 750, 100);
  NextFrame();
  EXPECT_EQ(presses, 2);
}

TEST_F(SdlPointerTest, AFingerOnAWidgetWorksItWhileAnotherHoldsTheStick) {
  const float r = sdl::StickRadius();
  Finger(SDL_FINGERDOWN, 1, 100, 300);
  Finger(SDL_FINGERMOTION, 1, 100 + r, 300);
  Finger(SDL_FINGERDOWN, 2, 750, 100);
  EXPECT_EQ(runtime::ui::LookOf(world, *door), runtime::ui::ButtonLook::Pressed);
  // The widget's finger wandering over the stick's zone moves neither the stick nor the view.
  Finger(SDL_FINGERMOTION, 2, 100, 300);
  Finger(SDL_FINGERMOTION, 2, 760, 110);
  Finger(SDL_FINGERUP, 2, 760, 110);
  NextFrame();
  EXPECT_EQ(presses, 0) << "it left the button on the way";
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
  EXPECT_EQ(sdl::StickBase().x, 100.f);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
  Finger(SDL_FINGERDOWN, 3, 750, 100);
  Finger(SDL_FINGERUP, 3, 750, 100);
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(Control("Stick").held);
  EXPECT_FALSE(Control("Look").held);
  // A finger coming down again without its lift (a lost event) is one tap, not two.
  Finger(SDL_FINGERDOWN, 4, 750, 100);
  Finger(SDL_FINGERDOWN, 4, 750, 100);
  Finger(SDL_FINGERUP, 4, 750, 100);
  EXPECT_EQ(presses, 2);
}

TEST_F(SdlPointerTest, WithoutShowingControlsATouchOnlyWorksTheWidgets) {
  struct Case {
    const char* name;
    std::function<void(SdlPointerTest&)> change;
    bool controls;
  };
  const Case cases[] = {
      {"controls shown", [](SdlPointerTest&) {}, true},
      {"a menu: no controls", [](SdlPointerTest& t) { t.Build(false); }, false},
      {"controls faded out", [](SdlPointerTest& t) { t.group->alpha = 0; }, false},
      {"controls in a group letting touches through", [](SdlPointerTest& t) { t.group->blocksRaycasts = false; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(true);
    c.change(*this);
    Finger(SDL_FINGERDOWN, 1, 100, 300);  // the stick's zone
    Finger(SDL_FINGERDOWN, 2, 950, 450);  // on the fire button
    Finger(SDL_FINGERDOWN, 3, 750, 100);  // the widget
    NextFrame();
    EXPECT_EQ(Control("Stick").held, c.controls);
    EXPECT_EQ(Input::GetButton("Fire1"), c.controls);
    Finger(SDL_FINGERUP, 3, 750, 100);
    EXPECT_EQ(presses, 1);
    sdl::Release();
  }
}

}  // namespace
