// Key hints follow the device the player last used: shown for the keyboard and mouse, hidden
// after a touch (or a pad), and the F1 help put away by a tap.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "menus/controls_helper.h"
#include "menus/key_hint.h"
#include "runtime/core/input_state.h"
#include "tests/menus/menus_fixture.h"

namespace {

using engine::InputDevice;
using testing_menus::Put;
using testing_menus::Widget;

// Holds one key hint and one help text in a menu scene, and plays the part of the input devices
// that show or hide them.
class KeyHints : public testing_menus::MenusTest {
 protected:
  void Build() {
    Scene("MainMenu", [this](runtime::World& w) {
      hint = Put<engine::Text>(w, Widget(w, "HelpHint"));
      Put<menus::KeyHint>(w, &hint->gameObject());
      help = Put<engine::Text>(w, Widget(w, "Help"));
      Put<menus::ControlsHelper>(w, &help->gameObject());
    });
  }
  // The frame after the switch gives the widgets their chance to react, so callers can check at
  // once.
  void Use(InputDevice device) {
    runtime::input::UseDevice(device);
    Frames(1);
  }
  // The press and the release get a frame each, so that a later call counts as a new press.
  void PressF1() {
    runtime::input::UseDevice(InputDevice::KeyboardMouse);
    runtime::input::SetKey(engine::KeyCode::F1, true);
    Frames(1);
    runtime::input::SetKey(engine::KeyCode::F1, false);
    Frames(1);
  }

  engine::Text* hint = nullptr;
  engine::Text* help = nullptr;
};

TEST_F(KeyHints, ShowOnlyWhileTheKeyboardIsInUse) {
  Build();
  Frames(1);
  EXPECT_TRUE(hint->enabledSelf()) << "a desktop with no input yet shows them";
  struct Case {
    InputDevice device;
    bool shown;
  };
  // The keyboard returns after the touch and after the controller, so hiding and showing are each
  // checked twice.
  for (const Case c : {Case{InputDevice::Touch, false}, Case{InputDevice::KeyboardMouse, true},
                       Case{InputDevice::Controller, false}, Case{InputDevice::KeyboardMouse, true}}) {
    Use(c.device);
    EXPECT_EQ(hint->enabledSelf(), c.shown) << "after device " << static_cast<int>(c.device);
  }
}

TEST_F(KeyHints, StartHiddenOnATouchOnlyDeviceAndATapPutsTheHelpAway) {
  runtime::input::UseDevice(InputDevice::Touch);  // what a phone starts with
  Build();
  // No frame has run since Build, so the hint must be hidden by the building of the scene alone.
  EXPECT_FALSE(hint->enabledSelf()) << "hidden from the first frame drawn";
  PressF1();
  EXPECT_TRUE(hint->enabledSelf());
  EXPECT_TRUE(help->enabledSelf()) << "F1 opens the help";
  Use(InputDevice::Touch);
  EXPECT_FALSE(hint->enabledSelf());
  EXPECT_FALSE(help->enabledSelf()) << "a tap puts the key list away";
  // Going back to the keyboard brings back the hint but not the help, which stays closed until the
  // next F1.
  Use(InputDevice::KeyboardMouse);
  EXPECT_FALSE(help->enabledSelf()) << "the help waits for F1 again";
  PressF1();
  EXPECT_TRUE(help->enabledSelf());
}

}  // namespace
