/*
 * Picks the objective text for the stored mission, opens the result, pause and help panels, and
 * starts the scene loads. Set-up reaches Init either through GameManager's initialisation list or
 * from Start, depending on InitFromGameManager. While the component is enabled, its registered
 * tick moves the controls' alpha toward the value isFocus asks for, so the mission results only
 * flip that flag through Focus and leave the fading to later ticks. The buttons that leave the
 * scene end in the LoadingScene coroutine, which also lifts the zero time scale set by a pause.
 */
#include "frame/ui_manager.h"

#include "engine/input.h"
#include "engine/registry.h"

#include <algorithm>

#include "ads/ad_network_script.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "frame/game_manager.h"
#include "frame/activity.h"
#include "frame/managed_init.h"
#include "frame/mission_progress.h"

namespace frame {

namespace {

engine::Ref<UIManager> gInstance;

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// Length of the UTF-8 sequence that starts with `lead`, so typing never shows half a character.
size_t SequenceLength(unsigned char lead) {
  // Tested from the highest lead byte down: 0xC3, which starts "é", fails the first two tests and
  // gives 2. ASCII and stray continuation bytes (0x80 to 0xBF) give 1, so the typing loop moves on
  // even over malformed text.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void Strings::Describe(engine::TypeBuilder<Strings>& t) { OUTBREAK_FIELDS(t, helpSentence); }

UIManager* UIManager::Instance() {
  if (UIManager* cached = gInstance.get()) return cached;
  gInstance = engine::FindObjectOfType<UIManager>();
  return gInstance.get();
}

void UIManager::Awake() {
  // The first one awake keeps the slot; a later duplicate leaves it alone but still hands over its
  // own Init.
  if (!gInstance) gInstance = this;
  HandInitToGameManager(*this);
}

void UIManager::OnEnable() { AddUpdate(); }

void UIManager::Start() { InitIfSelfManaged(*this); }

// RemoveUpdate builds the same callback that OnEnable registered, so the two must stay paired for
// ticks to stop while disabled.
void UIManager::OnDisable() { RemoveUpdate(); }

void UIManager::Init() {
  gameManager = GameManager::Instance();
  // With 5 objectives, a stored 5 (all done) gives 4. With no objectives the index has no upper
  // bound, which is why the lookup below checks the size again and falls back to an empty text.
  CurrentLevel = ReadMission(static_cast<int>(LevelObjectives.size()), engine::Log::Str("UIManager '", name(), "'"));
  if (engine::Text* label = LevelObjectiveText.get()) {
    const size_t at = static_cast<size_t>(CurrentLevel);
    label->text = at < LevelObjectives.size() ? LevelObjectives[at] : std::string();
  }
  // Starts the controls invisible; HudFader then raises them unless something has the focus.
  if (engine::CanvasGroup* controls = ControlsGroup.get()) controls->alpha = 0.f;
}

void UIManager::TickUpdate() { HudFader(); }

void UIManager::HudFader() {
  engine::CanvasGroup* controls = ControlsGroup.get();
  if (!controls) return;
  const float target = isFocus ? 0.f : 1.f;
  const float step = engine::Time::deltaTime();
  const float a = controls->alpha;
  // Alpha moves by 1 per second of deltaTime, and the clamp stops it on the target: 0.95 plus a
  // step of 0.1 ends at 1, not 1.05. Once there, the second branch has equal bounds and leaves the
  // value as it is.
  controls->alpha = a < target ? engine::math::Clamp(a + step, a, target) : engine::math::Clamp(a - step, target, a);
}

void UIManager::RequestInterstitial() {
  if (ads::AdNetworkScript* front = ads::AdNetworkScript::instance()) {
    front->ShowInterstitialAdmob();
    return;
  }
  if (!warnedNoFront_) {
    warnedNoFront_ = true;
    engine::Log::Warning(engine::Log::Str("UIManager '", name(), "': no advert front in the scene; no interstitial"));
  }
}

void UIManager::MissionComplete(int Coins) {
  RequestInterstitial();
  SetShown(MissionCompletePanel, true);
  if (engine::Text* reward = MissionRewardTxt.get()) reward->text = "X" + std::to_string(Coins);
  // Hides the controls and frees the pointer for the panel's buttons; the time scale is not
  // touched here.
  Focus(true);
}

void UIManager::MissionFailed() {
  SetShown(MissionFailedPanel, true);
  Focus(true);
}

void UIManager::Focus(bool focus) {
  isFocus = focus;
  // A panel that takes the player's attention takes the pointer too: the mouse is let go so its
  // buttons can be clicked, and caught again for the view when play goes on.
  engine::Cursor::SetVisible(focus);
  // The reference is empty until Init has run, so an earlier call falls back to looking the
  // manager up.
  if (GameManager* gm = gameManager ? gameManager.get() : GameManager::Instance()) gm->SetControlls(!focus);
}

void UIManager::PausePanel() {
  RequestInterstitial();
  SetShown(pausePan, true);
  engine::Time::SetTimeScale(0.f);
}

void UIManager::resume() {
  SetShown(pausePan, false);
  // Sets plain speed, not the scale that was in force before the pause.
  engine::Time::SetTimeScale(1.f);
}

void UIManager::Restart() { StartCoroutine(LoadingScene("GP")); }

void UIManager::Next() {
  // After the last mission there is none to play next: the level selection, every level open.
  const ActivityManager* missions = ActivityManager::Instance();
  // The mission list decides the count when there is one, the objective texts otherwise. With 5
  // missions, a stored "Activity" of 5 leads to the level selection and 4 to "GP"; a count of 0
  // also leads to "GP".
  const int count = missions ? static_cast<int>(missions->Activity.size()) : static_cast<int>(LevelObjectives.size());
  StartCoroutine(LoadingScene(AllMissionsDone(count) ? "LevelSelection" : "GP"));
}

void UIManager::Home() { StartCoroutine(LoadingScene("MainMenu")); }

void UIManager::HomeForfailed() {
  RequestInterstitial();
  StartCoroutine(LoadingScene("MainMenu"));
}

void UIManager::LoadScene(std::string str) { StartCoroutine(LoadingScene(std::move(str))); }

engine::Routine UIManager::LoadingScene(std::string scene) {
  engine::Time::SetTimeScale(1.f);
  // Kept in a member rather than a local so that the "operation" property can report its progress.
  operation = engine::SceneManager::LoadSceneAsync(scene);
  // An unknown scene is reported by the engine and leaves nothing to wait for.
  while (operation && !operation->isDone()) co_await engine::NextFrame();
}

void UIManager::HelpSentence(Strings* str) {
  if (!str) {
    engine::Log::Warning(engine::Log::Str("UIManager '", name(), "': HelpSentence needs a Strings component"));
    return;
  }
  SetShown(infoPanel, true);
  // The routine takes the sentence by value, so typing goes on even if the Strings component is
  // destroyed meanwhile.
  StartCoroutine(TypeSentence(str->helpSentence));
}

void UIManager::okTextRemove() {
  if (engine::Text* t = infoText.get()) t->text.clear();
}

// Adds one character per frame to whatever the label already holds; okTextRemove is what empties
// it. An empty sentence ends at once.
engine::Routine UIManager::TypeSentence(std::string sentence) {
  for (size_t i = 0; i < sentence.size();) {
    // The minimum keeps a sequence cut off at the end of the text within bounds: a lone 0xE2 as
    // last byte asks for 3 but takes 1.
    const size_t n = std::min(SequenceLength(static_cast<unsigned char>(sentence[i])), sentence.size() - i);
    // Looked up each time: the label may go away while the sentence is being typed.
    if (engine::Text* t = infoText.get()) t->text.append(sentence, i, n);
    i += n;
    co_await engine::NextFrame();
  }
}

void UIManager::Describe(engine::TypeBuilder<UIManager>& t) {
  OUTBREAK_FIELDS(t, InitFromGameManager, ControlsGroup, MissionRewardTxt, MissionCompletePanel, MissionFailedPanel,
                  infoPanel, infoText, gameManager, isFocus, pausePan, CurrentLevel, LevelObjectives,
                  LevelObjectiveText, HUDIndicatorGroup, RewardCoinsTxt, Loading, LoadingSlider, LoadingText,
                  DoubleCoins)
      // The scene load in progress: its progress, -1 while there is none.
      .Property<float>("operation", [](const UIManager& u) { return u.operation ? u.operation->progress() : -1.f; })
      .Property<engine::GameObject*>("Instance", [](const UIManager&) -> engine::GameObject* {
        // Goes through the lookup, so merely reading this property can search the scene and cache
        // the result.
        UIManager* i = UIManager::Instance();
        return i ? &i->gameObject() : nullptr;
      })
      .Op("MissionComplete", &UIManager::MissionComplete)
      .Op("MissionFailed", &UIManager::MissionFailed)
      .Op("Focus", &UIManager::Focus)
      .Op("PausePanel", &UIManager::PausePanel)
      .Op("resume", &UIManager::resume)
      .Op("Restart", &UIManager::Restart)
      .Op("Next", &UIManager::Next)
      .Op("Home", &UIManager::Home)
      .Op("HomeForfailed", &UIManager::HomeForfailed)
      .Op("LoadScene", &UIManager::LoadScene)
      .Op("HelpSentence", &UIManager::HelpSentence)
      .Op("okTextRemove", &UIManager::okTextRemove);
}

}  // namespace frame
