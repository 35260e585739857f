/*
 * Plays the scene's cutscenes by slot on one director and lets a button skip them. The runner is
 * shared through gInstance, which is set by the first Awake or by the search in Instance.
 * PlayFromTimelines starts a slot and then points the skip button at SkipCutscene, which ends in
 * SkipToEnd. Init takes the player's handler from the game manager.
 */
#include "story/timeline_manager.h"
#include "engine/registry.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/scene.h"
#include "frame/game_manager.h"
#include "frame/managed_init.h"
#include "story/look_at_ik_handler.h"
#include "story/timeline_events.h"

namespace story {

namespace {
engine::Ref<TimelineManager> gInstance;
}

void SkipToEnd(engine::CutsceneDirector* director) {
  if (!director) return;
  if (!director->playableAsset && !director->isPlaying() && !director->isPaused()) return;
  // A 5 s cutscene lands at 4.9 s; one of 0.05 s would give a negative time, so it is held at 0.
  director->SetTime(std::max(director->duration() - TimelineManager::kSkipLead, 0.f));
}

void WireSkipButton(engine::Button& button, std::function<void()> skip) {
  // Clearing first keeps callbacks from piling up: after three cutscenes a press still runs one
  // skip.
  button.listeners.clear();
  button.AddListener(std::move(skip));
}

TimelineManager* TimelineManager::Instance() {
  if (TimelineManager* cached = gInstance.get()) return cached;
  gInstance = engine::FindObjectOfType<TimelineManager>();
  return gInstance.get();
}

TimelineManager* TimelineManager::Cached() { return gInstance.get(); }

void TimelineManager::Awake() {
  // A runner that is already cached stays, so a second one waking later does not take over.
  if (!gInstance) gInstance = this;
  frame::HandInitToGameManager(*this);
}

void TimelineManager::Start() { frame::InitIfSelfManaged(*this); }

void TimelineManager::Init() {
  frame::GameManager* gm = frame::GameManager::Instance();
  // Without a game manager or a player, Player below becomes null rather than keeping an older
  // handler.
  engine::Transform* player = gm ? gm->Player.get() : nullptr;
  Player = player ? player->GetComponent<TimelineHandler>() : nullptr;
}

void TimelineManager::PlayFromTimelines(int index) {
  if (index < 0 || Custscens.empty()) return;
  // With three slots, index 7 becomes 2. The empty list was ruled out above, so the result cannot
  // be -1.
  index = std::min(index, static_cast<int>(Custscens.size()) - 1);
  engine::CutsceneDirector* director = playableDirector.get();
  if (!director) {
    engine::Log::Error(engine::Log::Str("TimelineManager '", name(), "' has no playableDirector to play slot ", index, " on"));
    return;
  }
  if (!Custscens[index]) {
    engine::Log::Error(engine::Log::Str("TimelineManager '", name(), "': Custscens[", index, "] is empty"));
    return;
  }
  director->Play(Custscens[index]);
  if (engine::Button* button = SkipButton.get()) {
    WireSkipButton(*button, [self = engine::Ref<TimelineManager>(this)] {
      if (TimelineManager* m = self.get()) m->SkipCutscene();
    });
  }
}

void TimelineManager::SkipCutscene() { SkipToEnd(playableDirector.get()); }

void TimelineManager::Describe(engine::TypeBuilder<TimelineManager>& t) {
  OUTBREAK_FIELDS(t, InitFromGameManager, SkipButton, playableDirector, Custscens, CurrentCutscene, Player, LIK)
      .Op("PlayFromTimelines", static_cast<void (TimelineManager::*)(int)>(&TimelineManager::PlayFromTimelines))
      .Op("SkipCutscene", &TimelineManager::SkipCutscene)
      .Op("SkipButtonHandler", &TimelineManager::SkipButtonHandler);
}

}  // namespace story
