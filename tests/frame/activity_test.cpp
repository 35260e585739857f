/*
 * Runs a three-mission scene against a fresh in-memory settings store and checks which mission
 * starts, where the player is placed and what completing, failing or unlocking changes. A test
 * stores "Activity" and "pos" first and loads second, because the mission and its marker are
 * settled while the scene comes alive. Simulated frames at 60 a second then drive the delays, and
 * results are read from the player's position, the panels, the settings and one shared event
 * counter. A reload replaces the scene's objects, so pointers from an earlier load must not be
 * used after it.
 */
#include "frame/activity.h"

#include <gmock/gmock.h>

#include <climits>
#include <optional>

#include "engine/settings.h"
#include "engine/ui.h"
#include "frame/game_manager.h"
#include "frame/ui_manager.h"
#include "frame_fixture.h"

using frame::Activity;
using frame::ActivityManager;
using frame::UIManager;
using testing_frame::FrameTest;
using testing_frame::Obj;
using testing_frame::Put;
using testing_world::Probe;

namespace {

// A list with a single call and no arguments, so one firing of the list adds exactly 1 to the
// probe's counter.
engine::EventList Pokes(engine::GameObject* probe) { return {{{probe, "Probe", "Poke", {}}}}; }

// The dispatcher, the mission UI and three missions, each with a start and a retry marker.
void MissionScene(runtime::World& w) {
  auto* player = Obj(w, "Player");
  Put<frame::GameManager>(w, "GameManager")->Player = &player->transform();
  auto* ui = Put<UIManager>(w, "UI");
  // Both panels start hidden. Find passes over inactive objects, so finding one by name later
  // proves that it was switched on.
  ui->MissionCompletePanel = Obj(w, "CompletePanel", nullptr, false);
  ui->MissionFailedPanel = Obj(w, "FailedPanel", nullptr, false);
  ui->MissionRewardTxt = Put<engine::Text>(w, "Reward", &ui->MissionCompletePanel->transform());
  ui->LevelObjectiveText = Put<engine::Text>(w, "Objective");
  ui->ControlsGroup = Put<engine::CanvasGroup>(w, "Controls");
  auto* events = Put<Probe>(w, "Events");
  auto* manager = Put<ActivityManager>(w, "ActivityManager");
  // The manager is given just the parent object; the tests expect its Activity list to hold the
  // three children in the order they are created here.
  manager->Activities = Obj(w, "Missions");
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    ui->LevelObjectives.push_back("Objective " + n);
    auto* a = Put<Activity>(w, "Mission" + n, &manager->Activities->transform());
    auto* start = Obj(w, "Start" + n);
    // x carries the mission number and z the kind of marker, so a position names both: {1, 0, 50}
    // is the retry marker of mission 1 and {1, 0, 0} its start.
    start->transform().SetPosition({static_cast<float>(i), 0, 0});
    auto* retry = Obj(w, "Retry" + n);
    retry->transform().SetPosition({static_cast<float>(i), 0, 50});
    a->PlayerInitPosition = &start->transform();
    a->playerPosReward = &retry->transform();
    a->Cash = 100 * (i + 1);
    a->OnInitDelayTimer = 0.5f;
    // The three lists raise the same counter, so it tells how many lists have fired across the
    // missions, not which ones.
    a->OnInit = Pokes(&events->gameObject());
    a->OnComplete = Pokes(&events->gameObject());
    a->OnFailed = Pokes(&events->gameObject());
  }
}

class Missions : public FrameTest {
 protected:
  // Builds the scene anew and fetches both instances again, since those of an earlier load die
  // with their scene. A failed ASSERT leaves this function but not the test that called it.
  void Load() {
    Scene(MissionScene);
    manager = ActivityManager::Instance();
    ui = UIManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(ui, nullptr);
  }
  static engine::Vec3 PlayerAt() { return engine::GameObject::Find("Player")->transform().position(); }
  static bool Shown(const char* name) { return engine::GameObject::Find(name) != nullptr; }
  // Inside the fixture this name hides the free function Pokes above, which builds the event
  // lists.
  static int Pokes() { return engine::GameObject::Find("Events")->GetComponent<Probe>()->counter; }
  Activity* Mission(int i) const { return manager->Activity[static_cast<size_t>(i)]->GetComponent<Activity>(); }

  ActivityManager* manager = nullptr;
  UIManager* ui = nullptr;
};

TEST_F(Missions, TheStoredMissionRunsAloneAndAnOutOfRangeIndexIsClampedWithOneWarning) {
  // The absent case has to come first: the settings outlive a reload, so once a case has stored a
  // value, no later one would find the key missing.
  struct Case {
    std::optional<int> stored;
    int mission;
    const char* warning;
  } cases[] = {{std::nullopt, 0, nullptr}, {2, 2, nullptr}, {7, 2, "\"Activity\" is 7"}, {-1, 0, "\"Activity\" is -1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    // Emptied before the load, so the counts below cover the warnings of this case alone.
    runtime::log::Clear();
    if (c.stored) engine::Settings::SetInt("Activity", *c.stored);
    Load();
    Frames(1);  // a fresh frame for each load
    ASSERT_EQ(manager->Activity.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(manager->Activity[static_cast<size_t>(i)]->activeSelf(), i == c.mission);
    EXPECT_EQ(manager->currentActivity.get(), Mission(c.mission));
    EXPECT_EQ(PlayerAt(), (engine::Vec3{static_cast<float>(c.mission), 0, 0}));
    EXPECT_EQ(ui->CurrentLevel, c.mission);
    EXPECT_EQ(ui->LevelObjectiveText->text, "Objective " + std::to_string(c.mission));
    EXPECT_EQ(ui->ControlsGroup->alpha, 1.f / 60.f);  // from 0 at Init, one frame of fading in
    // The manager and the mission UI read the same value; it is reported once.
    EXPECT_EQ(CountLines("WARNING"), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_EQ(CountLines(c.warning), 1);
    }
  }
}

TEST_F(Missions, ARewardedRetryStartsAtTheRetryMarkerUntilAMissionCompletes) {
  engine::Settings::SetInt("Activity", 1);
  engine::Settings::SetInt("pos", 1);
  Load();
  EXPECT_EQ(PlayerAt(), (engine::Vec3{1, 0, 50}));
  // Completion clears "pos" but leaves "Activity" at 1, so the next load runs the same mission,
  // now from its start marker. Its Cash is 100 * (1 + 1), hence "X200".
  Mission(1)->ActivityComplete();
  EXPECT_EQ(engine::Settings::GetInt("pos"), 0);
  EXPECT_TRUE(Shown("CompletePanel"));
  EXPECT_EQ(ui->MissionRewardTxt->text, "X200");
  EXPECT_TRUE(ui->isFocus);
  Load();
  EXPECT_EQ(PlayerAt(), (engine::Vec3{1, 0, 0}));

  // A mission without a start marker always uses its retry marker.
  engine::Settings::SetInt("pos", 0);
  // Loaded directly, because Load would put the plain MissionScene back. The marker is cleared
  // after everything is built and before the components wake, so the mission has no start marker
  // from the outset.
  source.scenes["GP"] = [](runtime::World& w) {
    MissionScene(w);
    w.VisitObjects(true, [](engine::GameObject& o) {
      if (o.name() == "Mission1") o.GetComponent<Activity>()->PlayerInitPosition = nullptr;
      return true;
    });
  };
  ASSERT_TRUE(world.LoadSceneNow("GP"));
  EXPECT_EQ(PlayerAt(), (engine::Vec3{1, 0, 50}));
}

TEST_F(Missions, AMissionHiddenInTheSceneNeverRunsAndIsReported) {
  engine::Settings::SetInt("Activity", 1);
  source.scenes["GP"] = [](runtime::World& w) {
    MissionScene(w);
    w.VisitObjects(true, [](engine::GameObject& o) {
      if (o.name() == "Mission1") o.SetActive(false);
      return true;
    });
  };
  ASSERT_TRUE(world.LoadSceneNow("GP"));
  manager = ActivityManager::Instance();
  EXPECT_FALSE(manager->Activity[1]->activeSelf());
  EXPECT_EQ(PlayerAt(), (engine::Vec3{}));
  EXPECT_EQ(CountLines("'Mission1' was switched off in the scene"), 1);
  // 60 frames are one second, twice the start delay, so a mission that had begun would have poked
  // by now.
  Frames(60);
  EXPECT_EQ(Pokes(), 0);
}

TEST_F(Missions, StartEventsWaitForTheDelayAndEndsRepeatWhenCalledAgain) {
  Load();
  // 29 frames are 0.483 s, short of the 0.5 s delay; two more make 0.517 s. Frame 30 itself is
  // stepped over, as rounding in the summed frame times could decide it either way.
  Frames(29);
  EXPECT_EQ(Pokes(), 0);
  Frames(2);
  EXPECT_EQ(Pokes(), 1);
  Mission(0)->OnActivityInit();
  Frames(31);
  EXPECT_EQ(Pokes(), 2);
  // Nothing stops a second completion or a failure after it; each repeats its steps.
  Mission(0)->ActivityComplete();
  Mission(0)->ActivityComplete();
  Mission(0)->ActivityFailed();
  // Two start events, two completions and one failure. The ends fire within the call, so no frame
  // is needed before counting.
  EXPECT_EQ(Pokes(), 5);
  EXPECT_TRUE(Shown("CompletePanel"));
  EXPECT_TRUE(Shown("FailedPanel"));
}

TEST_F(Missions, ADelayedCompletionFollowsAFailureThatCameFirst) {
  Load();
  Activity* m = Mission(0);
  // 2 s are 120 frames: the failure comes after 30, the panel is still hidden after 90 and shown
  // after 121. The failure neither cancels the wait nor shortens it.
  m->ActivityComplete(2.f);
  Frames(30);
  m->ActivityFailed();
  EXPECT_TRUE(Shown("FailedPanel"));
  EXPECT_FALSE(Shown("CompletePanel"));
  Frames(60);
  EXPECT_FALSE(Shown("CompletePanel"));
  Frames(31);
  EXPECT_TRUE(Shown("CompletePanel"));
  EXPECT_EQ(ui->MissionRewardTxt->text, "X100");
}

TEST_F(Missions, ScriptedCallsWithAndWithoutTheirArgument) {
  Load();
  Activity* m = Mission(0);
  // Without an argument the completion is immediate; with 0 it waits for the next frame.
  ASSERT_TRUE(engine::CallOperation(*m, "ActivityComplete"));
  EXPECT_TRUE(Shown("CompletePanel"));
  // Hidden again by hand, so that the panel's return can be credited to the second call.
  engine::GameObject::Find("CompletePanel")->SetActive(false);
  ASSERT_TRUE(engine::CallOperation(*m, "ActivityComplete", 0));
  EXPECT_FALSE(Shown("CompletePanel"));
  Frames(1);
  EXPECT_TRUE(Shown("CompletePanel"));

  // Nothing stored yet: the first unlock stores 1.
  ASSERT_FALSE(engine::Settings::HasKey("Activity"));
  ASSERT_TRUE(engine::CallOperation(*manager, "NexActivityUnlock"));
  EXPECT_EQ(engine::Settings::GetInt("Activity"), 1);
  // An argument replaces the stored value even when it is lower (5 with 0 gives 0), and a float is
  // taken as a whole number. An empty argument adds one, to negative values too (-2 gives -1),
  // while INT_MAX stays put instead of overflowing.
  struct Unlock {
    int stored;
    engine::Value arg;
    int result;
  } unlocks[] = {{3, {}, 4}, {3, 6, 6}, {5, 0, 0}, {2, 1.f, 1}, {-2, {}, -1}, {INT_MAX, {}, INT_MAX}};
  for (const Unlock& u : unlocks) {
    engine::Settings::SetInt("Activity", u.stored);
    ASSERT_TRUE(engine::CallOperation(*manager, "NexActivityUnlock", u.arg));
    EXPECT_EQ(engine::Settings::GetInt("Activity"), u.result) << u.stored;
  }

  ASSERT_TRUE(engine::CallOperation(*manager, "CurrentActivityComplete"));
  // The two completions at the top and this one. Just one frame has passed since the load, so the
  // delayed start event is not among them.
  EXPECT_EQ(Pokes(), 3);
}

}  // namespace
