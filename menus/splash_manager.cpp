/*
 * Start launches a coroutine that waits four seconds, sets the time scale to 1 and then loads the
 * scene named MainMenu.
 */
#include "menus/splash_manager.h"
#include "engine/registry.h"

#include "engine/scene.h"
#include "engine/time.h"

namespace menus {

void SplashManager::Start() { StartCoroutine(OpenMainMenuLater()); }

engine::Routine SplashManager::OpenMainMenuLater() {
  co_await engine::Seconds(4.f);
  engine::Time::SetTimeScale(1.f);
  engine::SceneManager::LoadScene("MainMenu");
}

void SplashManager::Describe(engine::TypeBuilder<SplashManager>&) {}

}  // namespace menus
