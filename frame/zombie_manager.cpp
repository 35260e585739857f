/*
 * Sets up the stored level when the scene wakes, then answers the game's buttons and its win and
 * lose events. Awake fixes CurrentLevel, and that one index selects the level content, the spawn
 * marker and both objective texts. Winning, losing and loading are coroutines, because they wait
 * between their steps. Pausing and winning set the time scale to 0, and the handlers that resume
 * or leave set it back to 1 before anything else is shown or loaded. Panels are optional: the
 * helpers skip an empty reference, and PauseButton alone insists on its panel.
 */
#include "frame/zombie_manager.h"
#include "engine/registry.h"

#include <cmath>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "frame/stored_index.h"

namespace frame {

namespace {

// Overwritten by each Awake, so the newest manager wins; it is empty before the first one and
// after that object is destroyed.
engine::Ref<ZombieManager> gInstance;

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// Looks at the object's own active flag; an empty reference counts as hidden.
bool IsShown(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* o = object.get();
  return o && o->activeSelf();
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->text = text;
}

// Null stands for a missing parent as well as a missing child, so callers that warn test the
// parent separately.
engine::Transform* ChildOf(const engine::Ref<engine::GameObject>& parent, int index) {
  engine::GameObject* p = parent.get();
  return p ? p->transform().GetChild(index) : nullptr;
}

}  // namespace

std::string LoadingPercentText(float progress) {
  // Progress 0.45 becomes 0.5 and shows as "50 %"; the clamp holds anything above 0.9 at "100 %".
  const float p = engine::math::Clamp01(progress / 0.9f);
  return std::to_string(std::lround(p * 100.f)) + " %";
}

ZombieManager* ZombieManager::instance() { return gInstance.get(); }

void ZombieManager::Awake() {
  SetShown(Env, true);
  gInstance = this;

  // The levels' content decides how many levels there are; the other lists follow it.
  int count = 0;
  // An assigned Levels decides even when it has no children; the next source is used only if the
  // reference is empty.
  if (Levels) {
    count = Levels->transform().childCount();
  } else if (PlayerSpawnPositions) {
    count = PlayerSpawnPositions->transform().childCount();
  } else {
    count = static_cast<int>(LevelObjectives.size());
  }
  // With 10 levels, a stored 12 is read as 9, so the lookups below start from an index within the
  // counted list.
  CurrentLevel = ReadStoredIndex("CurrentLevel", count, engine::Log::Str("ZombieManager '", name(), "'"));

  // Only switches the chosen level on; its siblings stay as the scene left them.
  if (engine::Transform* level = ChildOf(Levels, CurrentLevel)) {
    level->gameObject().SetActive(true);
  } else if (Levels) {
    engine::Log::Warning(engine::Log::Str("ZombieManager '", name(), "': Levels has no child ", CurrentLevel));
  }
  if (engine::GameObject* player = Player.get()) {
    if (engine::Transform* spawn = ChildOf(PlayerSpawnPositions, CurrentLevel)) {
      // Placed before it is activated, so whatever runs on activation already finds it at the
      // marker. Without a marker it is still activated, where it stands.
      player->transform().SetPositionAndRotation(spawn->position(), spawn->rotation());
    } else {
      engine::Log::Warning(
          engine::Log::Str("ZombieManager '", name(), "': PlayerSpawnPositions has no child ", CurrentLevel));
    }
    player->SetActive(true);
  }
  // The text lists may be shorter than the level count, so each is checked by its own size and a
  // missing entry clears its label.
  const size_t at = static_cast<size_t>(CurrentLevel);
  SetText(LevelObjectiveText, at < LevelObjectives.size() ? LevelObjectives[at] : std::string());
  SetText(LongObjectiveText, at < LongObjectiveArray.size() ? LongObjectiveArray[at] : std::string());
}

void ZombieManager::levelcomplete() { StartCoroutine(WinSequence()); }

void ZombieManager::GameLose() { StartCoroutine(LoseSequence()); }

engine::Routine ZombieManager::WinSequence() {
  co_await engine::Seconds(0.2f);
  // The countdown flag and the level number come from the current manager, while the panels are
  // this object's own. If the current one is gone after the wait, this object stands in.
  ZombieManager* current = instance() ? instance() : this;
  current->TimeRunning = false;
  SetShown(Env, false);
  SetShown(Player, false);
  // Stays at 0 until one of the button handlers sets it back to 1.
  engine::Time::SetTimeScale(0.f);
  SetShown(YouWin, true);
  // The key counts from 1: CurrentLevel 2 stores 1 under "Level3".
  engine::Settings::SetInt("Level" + std::to_string(current->CurrentLevel + 1), 1);
}

engine::Routine ZombieManager::LoseSequence() {
  // A loss that has already played to its end is not played again.
  if (gameLose) co_return;
  SetShown(LoseCam, true);
  SetShown(LoseSound, true);
  if (ZombieManager* current = instance()) {
    current->TimeRunning = false;
  } else {
    TimeRunning = false;
  }
  SetShown(FPS_Controls, false);
  SetShown(Pausebtn, false);
  SetShown(TimeImage, false);
  SetShown(timemY, false);
  // The camera and sound of the loss run for this long before the environment and player vanish
  // and the panel appears. Unlike a win, a loss leaves the time scale alone.
  co_await engine::Seconds(1.5f);
  SetShown(Env, false);
  SetShown(Player, false);
  gameLose = true;
  SetShown(YouLose, true);
}

void ZombieManager::PauseButton() {
  // Without a pause panel there would be no way back to play: refuse to freeze the game.
  if (!PauseMenu) {
    engine::Log::Warning(engine::Log::Str("ZombieManager '", name(), "': PauseButton needs a PauseMenu"));
    return;
  }
  // A second press while the menu is open changes nothing.
  if (IsShown(PauseMenu)) return;
  engine::Time::SetTimeScale(0.f);
  SetShown(FPS_Controls, false);
  SetShown(PauseMenu, true);
  TimeRunning = false;
}

void ZombieManager::Resume() {
  // Works only from an open pause menu, so a stray call cannot restart time that the win sequence
  // has stopped.
  if (!IsShown(PauseMenu)) return;
  TimeRunning = true;
  engine::Time::SetTimeScale(1.f);
  SetShown(FPS_Controls, true);
  SetShown(PauseMenu, false);
}

void ZombieManager::Restart() {
  engine::Time::SetTimeScale(1.f);
  // The scene's name is taken now, before the loading routine's wait, and handed over by value.
  StartCoroutine(Loading(engine::SceneManager::ActiveSceneName()));
}

void ZombieManager::Next() {
  engine::Time::SetTimeScale(1.f);
  StartCoroutine(Loading("LevelSelection"));
}

void ZombieManager::Menu() {
  // Only opens the confirmation; YesExitToMenu leaves the scene and NoToMenu closes the dialog.
  if (!IsShown(ExitDialog)) SetShown(ExitDialog, true);
}

void ZombieManager::YesExitToMenu() {
  engine::Time::SetTimeScale(1.f);
  StartCoroutine(Loading("MainMenu"));
}

void ZombieManager::NoToMenu() {
  if (IsShown(ExitDialog)) SetShown(ExitDialog, false);
}

void ZombieManager::StartTime() {}

// Empty like StartTime, yet both stay registered in Describe, so they can still be called by name.
void ZombieManager::BtnSFX() {}

engine::Routine ZombieManager::Loading(std::string levelName) {
  SetShown(loading, true);
  co_await engine::Seconds(1.5f);
  // An unknown scene is reported by the engine; the loading panel then stays up.
  std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(levelName);
  if (!load) co_return;
  // Refreshes the percentage once per frame; the local pointer keeps the operation alive across
  // the waits.
  while (!load->isDone()) {
    SetText(LoadingText, LoadingPercentText(load->progress()));
    co_await engine::NextFrame();
  }
  co_await engine::Done(asynLoading);
}

void ZombieManager::Describe(engine::TypeBuilder<ZombieManager>& t) {
  OUTBREAK_FIELDS(t, Env, Player, PauseMenu, YouWin, YouLose, ExitDialog, FPS_Controls, Pausebtn, TimeImage, loading,
                  LoadingText, Levels, CurrentLevel, PlayerSpawnPositions, TotalTime, TimeRunning, TimeText,
                  LevelTimings, LevelObjectives, LevelObjectiveText, LongObjectiveArray, LongObjectiveText, LoseSound,
                  LoseCam, timemY, gameLose)
      // The waited-on operation: its progress, -1 while there is none (always, as nothing sets it).
      .Property<float>("asynLoading",
                       [](const ZombieManager& z) { return z.asynLoading ? z.asynLoading->progress() : -1.f; })
      .Property<engine::GameObject*>("instance", [](const ZombieManager&) -> engine::GameObject* {
        // Reports the cached manager only; unlike UIManager's property, it never searches the
        // scene.
        ZombieManager* i = ZombieManager::instance();
        return i ? &i->gameObject() : nullptr;
      })
      .Op("levelcomplete", &ZombieManager::levelcomplete)
      .Op("GameLose", &ZombieManager::GameLose)
      .Op("PauseButton", &ZombieManager::PauseButton)
      .Op("Resume", &ZombieManager::Resume)
      .Op("Restart", &ZombieManager::Restart)
      .Op("Next", &ZombieManager::Next)
      .Op("Menu", &ZombieManager::Menu)
      .Op("YesExitToMenu", &ZombieManager::YesExitToMenu)
      .Op("NoToMenu", &ZombieManager::NoToMenu)
      .Op("StartTime", &ZombieManager::StartTime)
      .Op("BtnSFX", &ZombieManager::BtnSFX);
}

}  // namespace frame
