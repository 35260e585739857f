#include "menus/level.h"
#include "engine/registry.h"

#include "ads/ad_network_script.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "frame/mission_progress.h"
#include "menus/scene_loading.h"

namespace menus {

void level::Start() {
  engine::Time::SetTimeScale(1.f);
  Unlocker();
}

void level::Unlocker() {
  if (Levels.empty()) {
    engine::Log::Warning(engine::Log::Str("level '", name(), "': no Levels to unlock"));
    return;
  }
  // Up to the furthest mission reached (and the video unlocks), not the one chosen last: a
  // level replayed never locks what lies beyond it. Nothing here is ever locked again.
  const int last = frame::LastOpenLevel(static_cast<int>(Levels.size()), "level '" + name() + "'");
  for (int i = 0; i <= last; ++i) {
    engine::GameObject* button = Levels[i].get();
    if (auto* b = button ? button->GetComponent<engine::Button>() : nullptr) {
      b->interactable = true;
    } else {
      engine::Log::Warning(engine::Log::Str("level '", name(), "': Levels[", i, "] has no Button"));
    }
    if (i < static_cast<int>(lockImage.size()) && lockImage[i]) {
      // The picture only when the lock sits on the button's own object; a lock of its own goes
      // with what it holds (its label).
      if (&lockImage[i]->gameObject() == button) {
        lockImage[i]->SetEnabled(false);
      } else {
        lockImage[i]->gameObject().SetActive(false);
      }
    } else {
      engine::Log::Warning(engine::Log::Str("level '", name(), "': lockImage[", i, "] is missing"));
    }
  }
  ShowCompletedMarks(completedMark);
}

void level::Back() {
  engine::Time::SetTimeScale(1.f);
  engine::SceneManager::LoadScene("MainMenu");
}

void level::Select_Level() { Choose(0); }
void level::Select_Level1() { Choose(1); }
void level::Select_Level2() { Choose(2); }
void level::Select_Level3() { Choose(3); }
void level::Select_Level4() { Choose(4); }
void level::Select_Level5() { Choose(5); }
void level::Select_Level6() { Choose(6); }

void level::Choose(int index) {
  // A second tap while the first choice loads would ask for a second advert and a second load.
  if (IsRunning(loadingRoutine_)) return;
  if (auto* front = ads::AdNetworkScript::instance()) front->ShowInterstitialAdmob();
  frame::StoreMission(index);
  if (auto* panel = loading.get()) panel->SetActive(true);
  loadingRoutine_ = StartCoroutine("LoadNewScene", LoadBehindProgressBar("GP", 1.f, loading, sliderBar, progress_Text));
}

void level::Describe(engine::TypeBuilder<level>& t) {
  OUTBREAK_FIELDS(t, Levels, lockImage, completedMark, loading, progress_Text, sliderBar)
      .Property<bool>("isLoading", [](const level& l) { return l.IsRunning(l.loadingRoutine_); })
      .Op("Unlocker", &level::Unlocker)
      .Op("Back", &level::Back)
      .Op("Select_Level", &level::Select_Level)
      .Op("Select_Level1", &level::Select_Level1)
      .Op("Select_Level2", &level::Select_Level2)
      .Op("Select_Level3", &level::Select_Level3)
      .Op("Select_Level4", &level::Select_Level4)
      .Op("Select_Level5", &level::Select_Level5)
      .Op("Select_Level6", &level::Select_Level6);
}

}  // namespace menus
