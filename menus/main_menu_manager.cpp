/*
 * Handles the main menu's buttons: play loads the level selection at normal time scale, and both
 * store buttons go through OpenStorePage, which looks up an address in the game's configuration by
 * key.
 */
#include "menus/main_menu_manager.h"
#include "engine/registry.h"

#include <string>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace menus {

// The time scale belongs to the engine, not to this object, so a value set by an earlier scene is
// replaced here.
void MainMenuManager::Start() { engine::Time::SetTimeScale(1.f); }

void MainMenuManager::PlayButton() {
  engine::Time::SetTimeScale(1.f);
  engine::SceneManager::LoadScene("LevelSelection");
}

void MainMenuManager::MoreApps() { OpenStorePage("store.developer_page"); }

void MainMenuManager::RateUS() { OpenStorePage("store.game_page"); }

// No privacy page is shown from the menu.
void MainMenuManager::PrivacyPolicy() {}

void MainMenuManager::OpenStorePage(const char* key) {
  const std::string url = engine::GameConfig::GetString(key);
  // A missing address makes the button do nothing but log the key that needs filling in.
  if (url.empty()) {
    engine::Log::Warning(engine::Log::Str("MainMenuManager '", name(), "': no store address under \"", key,
                                          "\" in the game's configuration"));
    return;
  }
  // OpenURL refuses anything but http and https itself, with its own warning.
  engine::Platform::OpenURL(url);
}

void MainMenuManager::Describe(engine::TypeBuilder<MainMenuManager>& t) {
  t.Op("PlayButton", &MainMenuManager::PlayButton)
      .Op("MoreApps", &MainMenuManager::MoreApps)
      .Op("RateUS", &MainMenuManager::RateUS)
      .Op("PrivacyPolicy", &MainMenuManager::PrivacyPolicy);
}

}  // namespace menus
