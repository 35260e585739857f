// The level manager of the gameplay scene: shows the stored level's content, puts the player on
// its spawn marker, fills the objective texts, answers the in-game buttons (pause, resume,
// restart, next, exit with confirmation) and runs the win and lose sequences and the loading
// screen with its percentage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace frame {

class ZombieManager : public engine::Component {
 public:
  // The level manager of the current scene: the last one created.
  static ZombieManager* instance();

  engine::Ref<engine::GameObject> Env;
  engine::Ref<engine::GameObject> Player;
  engine::Ref<engine::GameObject> PauseMenu;
  engine::Ref<engine::GameObject> YouWin;
  engine::Ref<engine::GameObject> YouLose;
  engine::Ref<engine::GameObject> ExitDialog;
  engine::Ref<engine::GameObject> FPS_Controls;
  engine::Ref<engine::GameObject> Pausebtn;
  engine::Ref<engine::GameObject> TimeImage;
  engine::Ref<engine::GameObject> loading;
  engine::Ref<engine::Text> LoadingText;
  // Waited on once at the end of loading; nothing assigns it, so that wait lasts one frame.
  std::shared_ptr<engine::AsyncOperation> asynLoading;
  engine::Ref<engine::GameObject> Levels;
  int CurrentLevel = 0;
  engine::Ref<engine::GameObject> PlayerSpawnPositions;
  // The countdown is carried for the scenes but no level runs it (StartTime does nothing).
  int TotalTime = 0;
  bool TimeRunning = false;
  engine::Ref<engine::Text> TimeText;
  std::vector<int> LevelTimings;
  std::vector<std::string> LevelObjectives;
  engine::Ref<engine::Text> LevelObjectiveText;
  std::vector<std::string> LongObjectiveArray;
  engine::Ref<engine::Text> LongObjectiveText;
  engine::Ref<engine::GameObject> LoseSound;
  engine::Ref<engine::GameObject> LoseCam;
  engine::Ref<engine::GameObject> timemY;
  bool gameLose = false;

  void Awake() override;

  void levelcomplete();
  void GameLose();
  void PauseButton();
  void Resume();
  void Restart();
  void Next();
  void Menu();
  void YesExitToMenu();
  void NoToMenu();
  void StartTime();
  void BtnSFX();

  // The loading screen: shows `loading`, waits 1.5 s, then loads `levelName` with the
  // percentage in LoadingText.
  engine::Routine Loading(std::string levelName);

  static void Describe(engine::TypeBuilder<ZombieManager>& t);

 private:
  engine::Routine WinSequence();
  engine::Routine LoseSequence();
};

// The loading screen's text for a load progress: reaches "100 %" at 0.9, where the engine's
// progress stops until the scene switches.
std::string LoadingPercentText(float progress);

}  // namespace frame
