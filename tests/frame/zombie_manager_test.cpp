/*
 * Drives a ZombieManager through level set-up, win, loss, pause and scene changes, and checks
 * which objects are shown, the time scale, the stored settings and the log. LevelScene wires a
 * manager to a small three-level scene, and Load optionally stores a level, builds that scene and
 * picks up the new manager instance. The tests then call the manager's methods as buttons and game
 * events would, and step the world with Frames, at 60 frames to the second, to land just before or
 * just after a delay. Settings outlive a scene, so a value stored before Load is what the manager
 * reads.
 */
#include "frame/zombie_manager.h"

#include <gmock/gmock.h>

#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "frame_fixture.h"

using frame::ZombieManager;
using testing_frame::FrameTest;
using testing_frame::Obj;
using testing_frame::Put;

namespace {

// Makes an object that starts inactive, so a later check that it is shown proves that the manager
// switched it on.
engine::GameObject* Hidden(runtime::World& w, const char* name, engine::Transform* parent = nullptr) {
  return Obj(w, name, parent, false);
}

// Three levels, each with its content, spawn marker and objectives.
void LevelScene(runtime::World& w) {
  auto* z = Put<ZombieManager>(w, "ZombieManager");
  z->Env = Hidden(w, "Env");
  z->Player = Hidden(w, "Player");
  z->PauseMenu = Hidden(w, "PauseMenu");
  z->YouWin = Hidden(w, "YouWin");
  z->YouLose = Hidden(w, "YouLose");
  z->ExitDialog = Hidden(w, "ExitDialog");
  // These four start shown, unlike the panels, because losing has to hide them.
  z->FPS_Controls = Obj(w, "FPS_Controls");
  z->Pausebtn = Obj(w, "Pausebtn");
  z->TimeImage = Obj(w, "TimeImage");
  z->timemY = Obj(w, "timemY");
  z->LoseSound = Hidden(w, "LoseSound");
  z->LoseCam = Hidden(w, "LoseCam");
  z->loading = Hidden(w, "loading");
  z->LoadingText = Put<engine::Text>(w, "LoadingText", &z->loading->transform());
  z->LevelObjectiveText = Put<engine::Text>(w, "Objective");
  z->LongObjectiveText = Put<engine::Text>(w, "LongObjective");
  z->Levels = Obj(w, "Levels");
  z->PlayerSpawnPositions = Obj(w, "Spawns");
  for (int i = 0; i < 3; ++i) {
    Hidden(w, ("Level" + std::to_string(i)).c_str(), &z->Levels->transform());
    auto* spawn = Obj(w, "Spawn" + std::to_string(i), &z->PlayerSpawnPositions->transform());
    // Each marker gets its own place and heading (x 0, 10, 20 and yaw 0, 30, 60), so a player put
    // at the wrong marker is noticed.
    spawn->transform().SetPosition({10.f * static_cast<float>(i), 0, 1});
    spawn->transform().SetEulerAngles({0, 30.f * static_cast<float>(i), 0});
    z->LevelObjectives.push_back("Reach point " + std::to_string(i));
    z->LongObjectiveArray.push_back("Long way to point " + std::to_string(i));
  }
  z->LongObjectiveArray[1].clear();  // a missing entry shows as empty text
}

class LevelManager : public FrameTest {
 protected:
  // The level has to be stored before the scene is built, because the manager reads it while
  // setting up. With nullopt the key is left as it is, not removed, which lets a test store its
  // own value first.
  void Load(std::optional<int> stored) {
    if (stored) engine::Settings::SetInt("CurrentLevel", *stored);
    Scene(LevelScene);
    z = ZombieManager::instance();
    ASSERT_NE(z, nullptr);
  }
  static bool Shown(const engine::Ref<engine::GameObject>& o) { return o->activeSelf(); }
  ZombieManager* z = nullptr;
};

TEST(LoadingPercentText, ReachesOneHundredAtNinetyPercentAndNeverPassesIt) {
  // Progress is divided by 0.9, rounded and held within 0 to 100: 0.225 gives 25, 0.3 gives 33.3
  // and so 33, and 0.8995 gives 99.94 and so 100. Values outside the range, 1 and -0.2, end at the
  // limits.
  struct Case {
    float progress;
    const char* text;
  } cases[] = {{0.f, "0 %"},    {0.225f, "25 %"}, {0.3f, "33 %"},  {0.45f, "50 %"}, {0.8995f, "100 %"},
               {0.9f, "100 %"}, {1.f, "100 %"},   {-0.2f, "0 %"}, {0.004f, "0 %"}};
  for (const Case& c : cases) EXPECT_EQ(frame::LoadingPercentText(c.progress), c.text) << c.progress;
}

TEST_F(LevelManager, SetUpShowsTheStoredLevelAndClampsAnOutOfRangeIndexWithOneWarning) {
  struct Case {
    std::optional<int> stored;
    int level;
    const char* warning;  // nullptr: none
  } cases[] = {{std::nullopt, 0, nullptr}, {1, 1, nullptr}, {2, 2, nullptr}, {9, 2, "\"CurrentLevel\" is 9"},
               {-4, 0, "\"CurrentLevel\" is -4"}};
  // The absent case has to run first, since each later round leaves a value under the key.
  // Clearing the log every round keeps the warning count to that round alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    runtime::log::Clear();
    Load(c.stored);
    EXPECT_EQ(z->CurrentLevel, c.level);
    EXPECT_TRUE(Shown(z->Env));
    EXPECT_TRUE(Shown(z->Player));
    // Exactly one level may be active: the one at the clamped index.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(z->Levels->transform().GetChild(i)->gameObject().activeSelf(), i == c.level);
    engine::Transform& spawn = *z->PlayerSpawnPositions->transform().GetChild(c.level);
    EXPECT_EQ(z->Player->transform().position(), spawn.position());
    EXPECT_NEAR(z->Player->transform().eulerAngles().y, 30.f * static_cast<float>(c.level), 1e-3);
    EXPECT_EQ(z->LevelObjectiveText->text, "Reach point " + std::to_string(c.level));
    EXPECT_EQ(z->LongObjectiveText->text, c.level == 1 ? "" : "Long way to point " + std::to_string(c.level));
    EXPECT_EQ(CountLines("WARNING"), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_EQ(CountLines(c.warning), 1);
    }
    // The stored value is kept as it was.
    if (c.stored) {
      // Clamping affects the running level but is not written back: a stored 9 plays level 2 and
      // stays 9.
      EXPECT_EQ(engine::Settings::GetInt("CurrentLevel"), *c.stored);
    }
  }
}

TEST_F(LevelManager, WinWaitsAFifthOfASecondThenFreezesTheWorldAndRecordsTheLevel) {
  engine::Settings::SetInt("CurrentLevel", 2);
  Load(std::nullopt);
  // Set by hand, so that finding it false later shows that the win stopped it.
  z->TimeRunning = true;
  z->levelcomplete();
  Frames(11);  // 0.183 s
  EXPECT_TRUE(Shown(z->Env));
  EXPECT_FALSE(Shown(z->YouWin));
  // 13 frames in all, 0.217 s, which is past the 0.2 s wait.
  Frames(2);
  EXPECT_FALSE(Shown(z->Env));
  EXPECT_FALSE(Shown(z->Player));
  EXPECT_TRUE(Shown(z->YouWin));
  EXPECT_FALSE(z->TimeRunning);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // The key carries the index plus one: winning at index 2 writes "Level3" and must leave "Level2"
  // alone.
  EXPECT_EQ(engine::Settings::GetInt("Level3"), 1);
  EXPECT_FALSE(engine::Settings::HasKey("Level2"));
}

TEST_F(LevelManager, LoseHidesTheControlsAtOnceShowsThePanelAfterOneAndAHalfSecondsAndRunsOnce) {
  Load(std::nullopt);
  z->GameLose();
  EXPECT_TRUE(Shown(z->LoseCam));
  EXPECT_TRUE(Shown(z->LoseSound));
  for (auto* o : {&z->FPS_Controls, &z->Pausebtn, &z->TimeImage, &z->timemY}) EXPECT_FALSE(Shown(*o));
  Frames(60);  // 1 s
  // A second call inside the wait runs the whole sequence again.
  z->LoseCam->SetActive(false);
  z->GameLose();
  EXPECT_TRUE(Shown(z->LoseCam));
  // 91 frames after the first call its 1.5 s are over, while the second call, made at frame 60,
  // still has about a second to go.
  Frames(31);
  EXPECT_TRUE(z->gameLose);
  EXPECT_TRUE(Shown(z->YouLose));
  EXPECT_FALSE(Shown(z->Env));
  EXPECT_FALSE(Shown(z->Player));
  EXPECT_EQ(engine::Time::timeScale(), 1.f);  // losing leaves the time scale alone
  Frames(60);  // the second sequence ends too
  // Once the panel is up, further calls end at once.
  z->LoseCam->SetActive(false);
  z->YouLose->SetActive(false);
  z->GameLose();
  // Two seconds, longer than the 1.5 s wait, so a sequence started by mistake would have shown the
  // panel by now.
  Frames(120);
  EXPECT_FALSE(Shown(z->LoseCam));
  EXPECT_FALSE(Shown(z->YouLose));
}

TEST_F(LevelManager, PauseAndResumeOnlyActFromTheOtherState) {
  Load(std::nullopt);
  z->Resume();  // not paused: nothing
  // A real resume sets this to true, as checked further down, so false means that the call did
  // nothing.
  EXPECT_FALSE(z->TimeRunning);
  EXPECT_TRUE(Shown(z->FPS_Controls));
  z->PauseButton();
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_TRUE(Shown(z->PauseMenu));
  EXPECT_FALSE(Shown(z->FPS_Controls));
  // Shown again by hand: a second pause that took effect would hide the controls once more.
  z->FPS_Controls->SetActive(true);
  z->PauseButton();  // already paused: nothing
  EXPECT_TRUE(Shown(z->FPS_Controls));
  z->Resume();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(z->TimeRunning);
  EXPECT_FALSE(Shown(z->PauseMenu));

  z->Menu();
  EXPECT_TRUE(Shown(z->ExitDialog));
  z->NoToMenu();
  EXPECT_FALSE(Shown(z->ExitDialog));

  // Without a pause panel nothing could resume the game, so it is not paused.
  z->PauseMenu = nullptr;
  z->PauseButton();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(CountLines("PauseButton needs a PauseMenu"), 1);
}

TEST_F(LevelManager, LeavingAfterAWinRestoresTimeAndShowsTheLoadingPercentageUntilTheSwitch) {
  Destination("LevelSelection");
  Load(std::nullopt);
  z->levelcomplete();
  Frames(13);
  // The win must really have frozen time, or the scale of 1 after Next would prove nothing.
  ASSERT_EQ(engine::Time::timeScale(), 0.f);
  z->Next();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(Shown(z->loading));
  // Held through a Ref because the scene change destroys the label; the Ref then tests false and
  // the loop below stops reading it.
  engine::Ref<engine::Text> label = z->LoadingText.get();
  label->text = "before";
  // 89 frames are 1.483 s. The marker text survives, so no percentage is written during the wait.
  Frames(89);  // the 1.5 s wait is not over
  EXPECT_EQ(label->text, "before");
  std::vector<std::string> shown = {label->text};
  // Steps one frame at a time and notes each change of text, so no percentage is missed. The limit
  // of 20 frames ends the loop even if the switch never comes.
  for (int i = 0; i < 20 && world.sceneName() == "GP"; ++i) {
    Frames(1);
    if (label && (shown.empty() || shown.back() != label->text)) shown.push_back(label->text);
  }
  EXPECT_EQ(world.sceneName(), "LevelSelection");
  EXPECT_THAT(shown, ::testing::ElementsAre("before", "0 %", "25 %", "50 %", "75 %", "100 %"));
}

TEST_F(LevelManager, RestartReloadsTheActiveSceneAndAnUnknownSceneLeavesTheLoadingPanelUp) {
  Load(std::nullopt);
  // Pausing first gives Restart a stopped clock to set going again.
  z->PauseButton();
  z->Restart();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  engine::Ref<ZombieManager> old = z;
  // 90 frames cover the 1.5 s wait, and the other ten leave room for the load itself.
  Frames(100);
  EXPECT_FALSE(old);  // the scene was rebuilt
  ASSERT_NE(ZombieManager::instance(), nullptr);
  EXPECT_EQ(world.sceneName(), "GP");

  // The earlier pointer belonged to the destroyed scene, so the manager has to be fetched again.
  z = ZombieManager::instance();
  z->YesExitToMenu();  // there is no MainMenu scene here
  Frames(100);
  EXPECT_EQ(world.sceneName(), "GP");
  EXPECT_TRUE(Shown(z->loading));
  EXPECT_TRUE(runtime::log::Contains("'MainMenu'"));
}

}  // namespace
