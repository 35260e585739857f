// The window and the game's mouse and sound: off screen, on SDL's dummy sound driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/input.h"
#include "engine/time.h"
#include "runtime/audio/output.h"
#include "tests/runtime/gl_driver_support.h"
#include "tests/runtime/world_fixture.h"

namespace {

using runtime::window::MouseMode;
using runtime::window::MouseModeFor;

// The mode is computed from three plain values, so this table needs no window. Capture, {false,
// true}, takes a hidden cursor, a time scale above 0 and an active window together. The last three
// rows each break one of these conditions, and 0.3 shows that slow motion is not taken for a
// pause.
TEST(MouseModeFor, CapturedOnlyWhileTheGameHidesTheCursorAndRuns) {
  struct Case {
    const char* what;
    bool cursorVisible;
    float timeScale;
    bool active;
    MouseMode mode;
  };
  const Case cases[] = {
      {"a mission: look", false, 1.f, true, {false, true}},
      {"slow motion still looks", false, 0.3f, true, {false, true}},
      {"a menu shows the cursor", true, 1.f, true, {true, false}},
      {"a paused game is a panel to click", false, 0.f, true, {true, false}},
      {"a window in the background lets go", false, 1.f, false, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MouseModeFor(c.cursorVisible, c.timeScale, c.active), c.mode);
  }
}

class WindowTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // SDL picks its audio driver from the environment when audio starts, so this has to be set
    // before a test opens a window with sound.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Destination("Mission");
    Destination("Menu");
    ASSERT_TRUE(world.LoadSceneNow("Mission"));
  }
  // Cursor visibility is static state that outlives the fixture's world, so a test that hid the
  // cursor would pass that on to the next one.
  void TearDown() override { engine::Cursor::SetVisible(true); }
};

TEST_F(WindowTest, TheMouseFollowsTheCursorTheTimeAndTheScene) {
  std::unique_ptr<runtime::window::Window> window;
  std::unique_ptr<runtime::render::Renderer> renderer;
  testing_gl::OpenOffscreen(320, 240, window, renderer);
  // A failed ASSERT inside a helper returns from that helper only; without this check the test
  // would go on to use a null window.
  if (HasFatalFailure()) return;
  auto pump = [&] {
    window->PumpEvents();
    return window->mouseMode();
  };
  EXPECT_EQ(pump(), (MouseMode{true, false}));
  engine::Cursor::SetVisible(false);  // the mission hides it
  EXPECT_EQ(pump(), (MouseMode{false, true}));
  engine::Time::SetTimeScale(0.f);  // the pause panel
  EXPECT_EQ(pump(), (MouseMode{true, false}));
  // The cursor is still hidden from before the pause, so restoring the time scale is enough to
  // capture the mouse again.
  engine::Time::SetTimeScale(1.f);
  EXPECT_EQ(pump(), (MouseMode{false, true}));
  // Back to a menu: the new scene starts with the cursor shown and the mouse free.
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  EXPECT_TRUE(engine::Cursor::visible());
  EXPECT_EQ(pump(), (MouseMode{true, false}));
}

TEST_F(WindowTest, TheGamesWindowOpensTheSoundOutputForItsLifetime) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  {
    runtime::window::Window window({.width = 320, .height = 240, .hidden = true, .sound = true});
    ASSERT_TRUE(window.ok()) << window.error();
    testing_gl::KeepDriversLoaded();
#ifdef OUTBREAK_HAVE_SDL_MIXER
    ASSERT_NE(runtime::audio::CurrentOutput(), nullptr);
    EXPECT_EQ(CountLines("Sound: playing on "), 1);
#else
    EXPECT_EQ(CountLines("Sound: built without SDL_mixer"), 1);
#endif
  }
  // The window was destroyed at the closing brace, and the current output must be gone with it.
  EXPECT_EQ(runtime::audio::CurrentOutput(), nullptr);
  // Other windows (screenshots, tests) stay silent.
  runtime::window::Window quiet({.width = 320, .height = 240, .hidden = true});
  EXPECT_EQ(runtime::audio::CurrentOutput(), nullptr);
}

}  // namespace
