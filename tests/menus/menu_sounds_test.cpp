// Menu sounds reach the speakers: a click plays its clip on the menu's sound player, and the
// sound output (SDL's dummy driver here) starts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/audio.h"
#include "menus/menu.h"
#include "menus/scene_loading.h"
#include "menus_fixture.h"
#include "runtime/audio/output.h"

using namespace testing_menus;

namespace {

// Puts a menu on the camera of a small scene, with one real clip and one asset of another type
// among the assets it can ask for.
class MenuSounds : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    engine::RegisterAudioTypes();
    auto click = std::make_shared<engine::AudioClip>();
    click->SetAssetName("MenuClick");
    click->generator = "click";
    source.assets["MenuClick"] = click;
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->SetAssetName("Round");
    // A sprite is a known asset but no sound, which lets a test tell a wrong type from a missing
    // name.
    source.assets["Round"] = sprite;
    Scene("GP", [this](runtime::World& w) {
      auto* camera = w.CreateObject("MainCamera");
      menu = Put<menus::Menu>(w, camera);
      menu->ClickClip = "MenuClick";
    });
  }
  void TearDown() override {
    // The output is closed before the base fixture takes its state down.
    runtime::audio::CloseOutput();
    MenusTest::TearDown();
  }
  menus::Menu* menu = nullptr;
};

TEST_F(MenuSounds, AClickReachesTheSoundOutput) {
  // SDL reads the driver's name when audio is opened, so this has to come before OpenOutput.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!runtime::audio::OpenOutput(true)) GTEST_SKIP() << "built without SDL_mixer";
  // A count of zero first makes the later 1 belong to this click alone.
  ASSERT_EQ(runtime::audio::CurrentOutput()->played(), 0);
  menu->OnExit();  // a click only
  EXPECT_EQ(runtime::audio::CurrentOutput()->played(), 1);
  EXPECT_EQ(menu->soundPlayer, "MenuClick");
  auto* player = menu->gameObject().GetComponent<engine::AudioSource>();
  ASSERT_NE(player, nullptr) << "a sound player is made where the scene gave none";
  EXPECT_EQ(player->playCount(), 1);
  // The player made on demand must not start by itself, or a sound could play without a click.
  EXPECT_FALSE(player->playOnAwake);
}

// The three failures differ in the log: an empty name writes nothing, an unknown name and a wrong
// type write one line each.
TEST_F(MenuSounds, UnsetMissingAndWrongClipsPlayNothing) {
  runtime::log::Clear();
  menus::PlayMenuSound(*menu, "");
  EXPECT_TRUE(runtime::log::Lines().empty()) << "an unset sound is silence, not a fault";
  menus::PlayMenuSound(*menu, "NoSuchClip");
  EXPECT_EQ(CountLines("NoSuchClip"), 1);
  menus::PlayMenuSound(*menu, "Round");
  EXPECT_EQ(CountLines("'MainCamera': menu sound 'Round' is not an audio clip"), 1);
  auto* player = menu->gameObject().GetComponent<engine::AudioSource>();
  // Either outcome is allowed: no player was made, or one was made and never played.
  EXPECT_TRUE(player == nullptr || player->playCount() == 0);
  // The scene's own sound player is the one used.
  auto* own = menu->gameObject().AddComponent<engine::AudioSource>();
  menu->OnExit();
  EXPECT_EQ(own->playCount(), 1);
  // Still one source, so the click used the existing player and did not add a second.
  EXPECT_EQ(menu->gameObject().GetComponents<engine::AudioSource>().size(), 1u);
}

}  // namespace
