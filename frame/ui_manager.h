// The gameplay scene's mission UI: the objective, the complete and failed panels with the
// reward, the controls' fade while something else has the player's attention, the pause panel,
// the buttons that leave the mission and the information panel's typed help sentences.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "frame/update_optimizer.h"

namespace frame {

class GameManager;

// Carries one help sentence for UIManager::HelpSentence.
class Strings : public engine::Component {
 public:
  std::string helpSentence;
  static void Describe(engine::TypeBuilder<Strings>& t);
};

class UIManager : public engine::Component, public UpdateOptimized<UIManager> {
 public:
  // The cached mission UI; when none is cached (or it was destroyed), the first active one in
  // the scene, which is then cached. None when the scene has none.
  static UIManager* Instance();

  bool InitFromGameManager = true;
  engine::Ref<engine::CanvasGroup> ControlsGroup;
  engine::Ref<engine::Text> MissionRewardTxt;
  engine::Ref<engine::GameObject> MissionCompletePanel;
  engine::Ref<engine::GameObject> MissionFailedPanel;
  engine::Ref<engine::GameObject> infoPanel;
  engine::Ref<engine::Text> infoText;
  std::shared_ptr<engine::AsyncOperation> operation;
  engine::Ref<GameManager> gameManager;
  bool isFocus = false;
  engine::Ref<engine::GameObject> pausePan;
  int CurrentLevel = 0;
  std::vector<std::string> LevelObjectives;
  engine::Ref<engine::Text> LevelObjectiveText;
  // Carried by the scene; nothing reads them.
  engine::Ref<engine::CanvasGroup> HUDIndicatorGroup;
  engine::Ref<engine::Text> RewardCoinsTxt;
  engine::Ref<engine::GameObject> Loading;
  engine::Ref<engine::Slider> LoadingSlider;
  engine::Ref<engine::Text> LoadingText;
  int DoubleCoins = 0;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void Init();
  void TickUpdate() override;
  void HudFader();

  void MissionComplete(int Coins);
  void MissionFailed();
  void Focus(bool focus);
  void PausePanel();
  void resume();
  void Restart();
  void Next();
  void Home();
  void HomeForfailed();
  void LoadScene(std::string str);
  // The loading routine: time scale 1, then the asynchronous load of `scene`, waited on frame by
  // frame. Started as `ui->StartCoroutine(ui->LoadingScene("GP"))`.
  engine::Routine LoadingScene(std::string scene);
  void HelpSentence(Strings* str);
  void okTextRemove();
  engine::Routine TypeSentence(std::string sentence);

  static void Describe(engine::TypeBuilder<UIManager>& t);

 private:
  // Asks the advert front for an interstitial; without one, warns once and goes on.
  void RequestInterstitial();
  bool warnedNoFront_ = false;
};

}  // namespace frame
