#include "menus/load_scene.h"
#include "engine/registry.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace menus {

void LoadScene::Begin() { StartCoroutine("_Start", _Start()); }

engine::Routine LoadScene::_Start() {
  // The menu is opened over a paused game; the level it loads must not start frozen.
  engine::Time::SetTimeScale(1.f);
  async = engine::SceneManager::LoadSceneAsync(levelName);
  if (!async) {
    // The scene manager has said why; the line stays where it is.
    isLoading = false;
    co_return;
  }
  while (!async->isDone()) co_await engine::NextFrame();
  isLoading = false;
}

void LoadScene::Update() {
  if (!isLoading || !async) return;
  engine::Image* line = lineBar.get();
  auto* rect = line ? line->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  rect->sizeDelta = {async->progress() * kLineBarWidth, rect->sizeDelta.y};
}

void LoadScene::Describe(engine::TypeBuilder<LoadScene>& t) {
  OUTBREAK_FIELDS(t, isLoading, levelName, lineBar)
      .Property<float>("async", [](const LoadScene& l) { return l.async ? l.async->progress() : 0.f; })
      .Property<bool>("asyncDone", [](const LoadScene& l) { return l.async && l.async->isDone(); })
      .Op("_Start", &LoadScene::Begin);
}

}  // namespace menus
