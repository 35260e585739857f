#include "menus/scene_loading.h"

#include "frame/mission_progress.h"

#include <cmath>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace menus {

float LoadingFraction(float progress) { return engine::math::Clamp01(progress / 0.9f); }

std::string LoadingPercentText(float progress) {
  // Truncated, not rounded: the bar never claims a percent it has not reached. The small margin
  // keeps float noise (0.675 / 0.9 computes as 74.99999) from costing a whole percent.
  return std::to_string(static_cast<int>(std::floor(LoadingFraction(progress) * 100.f + 1e-3f))) + "%";
}

engine::Routine LoadBehindProgressBar(std::string sceneName, float delaySeconds, engine::Ref<engine::GameObject> loading,
                                      engine::Ref<engine::Slider> bar, engine::Ref<engine::Text> percent) {
  if (auto* panel = loading.get()) panel->SetActive(true);
  // Every load starts the next scene running, and the wait before it must not stand still.
  engine::Time::SetTimeScale(1.f);
  co_await engine::Seconds(delaySeconds);
  std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(sceneName);
  if (!op) co_return;
  while (!op->isDone()) {
    const float p = LoadingFraction(op->progress());
    if (auto* b = bar.get()) b->SetValue(p);
    if (auto* t = percent.get()) t->text = LoadingPercentText(op->progress());
    co_await engine::NextFrame();
  }
}

std::string SlotKey(std::string_view word, int slot) { return std::string(word) + std::to_string(slot); }

std::string TriggerFlagKey(int slot, int trigger) {
  return "NmN" + std::to_string(slot) + std::to_string(trigger);
}

void ShowCompletedMarks(const std::vector<engine::Ref<engine::GameObject>>& marks) {
  for (size_t i = 0; i < marks.size(); ++i) {
    if (engine::GameObject* mark = marks[i].get()) mark->SetActive(frame::LevelCompleted(static_cast<int>(i)));
  }
}

void PlayMenuSound(engine::Component& owner, const std::string& clip) {
  if (clip.empty()) return;
  std::shared_ptr<engine::Asset> asset = engine::LoadAsset(clip);  // says so when there is none
  auto sound = std::dynamic_pointer_cast<engine::AudioClip>(asset);
  if (!sound) {
    if (asset) engine::Log::Warning(engine::Log::Str("'", owner.name(), "': menu sound '", clip, "' is not an audio clip"));
    return;
  }
  auto* source = owner.gameObject().GetComponent<engine::AudioSource>();
  if (!source) {
    source = owner.gameObject().AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
  }
  source->PlayOneShot(sound);
}

void PlayMenuSound(engine::Component& owner, std::string& player, const std::string& clip) {
  player = clip;
  PlayMenuSound(owner, clip);
}

}  // namespace menus
