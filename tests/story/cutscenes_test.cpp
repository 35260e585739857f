/*
 * Checks screen fades, cutscene playback, the skip button and the marker's show and hide events,
 * mostly by advancing frames of 1/60 s and reading the resulting alpha or director time. FadeScene
 * sets up a fader, a hidden overlay and a probe on the end event; RunnerScene sets up a runner
 * with its slots, a director and a button. The static accessors fetch their object on each call,
 * so they keep working when a test loads one scene after another.
 */
#include "story/timeline_manager.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "engine/cutscene.h"
#include "engine/ui.h"
#include "frame/game_manager.h"
#include "runtime/session/subsystems.h"
#include "story/fading.h"
#include "story/timeline_events.h"
#include "story_fixture.h"

using story::Fading;
using story::FadingMode;
using story::TimelineController;
using story::TimelineManager;
using testing_story::Obj;
using testing_story::Pokes;
using testing_story::Put;
using testing_story::StoryTest;
using testing_world::Probe;

namespace {

std::shared_ptr<engine::CutsceneAsset> Cut(const char* name, float duration) {
  auto asset = std::make_shared<engine::CutsceneAsset>();
  asset->SetAssetName(name);
  asset->duration = duration;
  return asset;
}

class Cutscenes : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    engine::RegisterCutsceneTypes();
    engine::RegisterUiTypes();
    runtime::session::InstallSubsystems(world);
  }
  static engine::CanvasGroup& Overlay() { return *engine::GameObject::Find("Overlay")->GetComponent<engine::CanvasGroup>(); }
  static Fading& Fader() { return *Fading::Instance(); }

  // A self-managed fader whose end list pokes "Ended"; its overlay starts hidden and clear.
  void FadeScene() {
    Scene([](runtime::World& w) {
      Probe* ended = Put<Probe>(w, "Ended");
      engine::GameObject* overlay = Obj(w, "Overlay");
      auto* group = Put<engine::CanvasGroup>(w, overlay);
      group->alpha = 0.f;
      group->blocksRaycasts = false;
      overlay->SetActive(false);
      auto* fading = Put<Fading>(w, "Fading");
      fading->InitFromGameManager = false;
      fading->Fader = group;
      fading->OnFadeEnd = Pokes(ended);
    });
  }

  // The runner with `slots`, a director and a skip button that already has a listener of its own.
  TimelineManager* RunnerScene(std::vector<std::shared_ptr<engine::CutsceneAsset>> slots) {
    Scene([slots](runtime::World& w) {
      auto* director = Put<engine::CutsceneDirector>(w, "Director");
      auto* button = Put<engine::Button>(w, "Skip");
      // This listener exposes a takeover. The count is 1 whether it was kept or replaced, so the
      // tests also press the button to find out which one is there.
      button->AddListener([] {});
      auto* runner = Put<TimelineManager>(w, "Timelines");
      runner->InitFromGameManager = false;
      runner->playableDirector = director;
      runner->SkipButton = button;
      runner->Custscens = slots;
    });
    return TimelineManager::Instance();
  }
  static engine::CutsceneDirector& Director() {
    return *engine::GameObject::Find("Director")->GetComponent<engine::CutsceneDirector>();
  }
  static engine::Button& SkipButton() { return *engine::GameObject::Find("Skip")->GetComponent<engine::Button>(); }
};

TEST_F(Cutscenes, AFadeOutHoldsOpaqueForItsWaitThenClearsAtItsSpeedAndFiresItsEndOnce) {
  FadeScene();
  Fader().DoFading(FadingMode::FadeOut, 1.f, 1.f);
  EXPECT_TRUE(engine::GameObject::Find("Overlay")->activeSelf());
  EXPECT_EQ(Overlay().alpha, 1.f);
  EXPECT_TRUE(Overlay().blocksRaycasts);
  // The 1 s hold ends on the 60th frame, which also makes the first step of 1/60. After 89 frames
  // 30 steps are done and alpha is 0.5; after 119 it is 0, and the 120th frame closes the fade.
  Frames(59);
  EXPECT_EQ(Overlay().alpha, 1.f);  // still holding
  Frames(30);
  EXPECT_NEAR(Overlay().alpha, 0.5f, 1e-4f);  // half way through the fade
  Frames(30);
  EXPECT_NEAR(Overlay().alpha, 0.f, 1e-4f);
  EXPECT_EQ(Count("Ended"), 0);  // the end is noticed on the frame after
  Frames(1);
  EXPECT_EQ(Overlay().alpha, 0.f);
  EXPECT_FALSE(Overlay().blocksRaycasts);
  EXPECT_EQ(Count("Ended"), 1);
  EXPECT_TRUE(engine::GameObject::Find("Overlay")->activeSelf());
  Frames(60);
  EXPECT_EQ(Count("Ended"), 1);
}

TEST_F(Cutscenes, AFadeInWithoutAHoldDarkensFromTheNextFrameAtItsSpeed) {
  FadeScene();
  // Speed 2 moves alpha by 2/60 = 1/30 a frame: 15 frames reach 0.5, 30 reach 1, and the 31st
  // fires the end.
  Fader().DoFading(FadingMode::FadeIn, 2.f, 0.f);
  EXPECT_EQ(Overlay().alpha, 0.f);
  Frames(1);
  EXPECT_NEAR(Overlay().alpha, 1.f / 30, 1e-4f);  // the hold of 0 s lasts until this frame
  Frames(14);
  EXPECT_NEAR(Overlay().alpha, 0.5f, 1e-4f);
  Frames(15);
  EXPECT_NEAR(Overlay().alpha, 1.f, 1e-4f);
  Frames(1);
  EXPECT_EQ(Count("Ended"), 1);
  EXPECT_EQ(Overlay().alpha, 1.f);  // stays dark, but no longer takes touches
  EXPECT_FALSE(Overlay().blocksRaycasts);
}

TEST_F(Cutscenes, ANewFadeReplacesTheRunningOneFromItsOwnStart) {
  FadeScene();
  Fader().DoFading(FadingMode::FadeIn, 1.f, 0.f);
  // Twenty frames bring the first fade to about 0.33, a value the second fade must not start from.
  Frames(20);
  Fader().DoFadingDo();
  EXPECT_EQ(Overlay().alpha, 1.f);
  Frames(59);
  EXPECT_EQ(Overlay().alpha, 1.f);
  // 59 + 61 = 120 frames, the length of a fade-out with a 1 s hold and speed 1, counted from the
  // second call and not from the first.
  Frames(61);
  EXPECT_EQ(Overlay().alpha, 0.f);
  EXPECT_EQ(Count("Ended"), 1);  // the replaced fade never ended
}

TEST_F(Cutscenes, AFadeThatCannotMoveEndsAsSoonAsItsHoldEnds) {
  // Zero would not get anywhere, a negative speed would move away from the target, and NaN fails
  // every ordered comparison, so a plain speed <= 0 test would let it through.
  for (float speed : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
    FadeScene();
    Fader().DoFading(FadingMode::FadeIn, speed, 0.5f);
    Frames(29);
    EXPECT_EQ(Count("Ended"), 0) << speed;
    // The half-second hold is still kept: on the 30th frame alpha jumps straight to its end value
    // and the end event fires on that same frame.
    Frames(1);
    EXPECT_EQ(Count("Ended"), 1) << speed;
    EXPECT_EQ(Overlay().alpha, 1.f) << speed;
    EXPECT_FALSE(Fader().fading()) << speed;
  }
}

TEST_F(Cutscenes, AFaderWithoutAnOverlayLogsAndDoesNothing) {
  Scene([](runtime::World& w) { Put<Fading>(w, "Fading")->InitFromGameManager = false; });
  Fader().DoFadingDo();
  Frames(1);
  EXPECT_FALSE(Fader().fading());
  EXPECT_EQ(CountLines("Fading 'Fading' has no Fader"), 1);
}

TEST_F(Cutscenes, ASceneThatFadesInOnLoadStartsBlackThroughTheDispatcher) {
  Scene([](runtime::World& w) {
    Put<frame::GameManager>(w, "GameManager");
    engine::GameObject* overlay = Obj(w, "Overlay");
    auto* group = Put<engine::CanvasGroup>(w, overlay);
    group->alpha = 0.f;
    auto* fading = Put<Fading>(w, "Fading");
    fading->Fader = group;
    fading->FadeOutOnLoad = true;
  });
  // One frame is enough to show that the GameManager ran the init and the init began a fade; alpha
  // is exactly 1 because a fade-out holds opaque first.
  Frames(1);
  EXPECT_EQ(Overlay().alpha, 1.f);
  EXPECT_TRUE(Fader().fading());
}

// Which slot plays for each index, and whether the skip button is taken over.
TEST_F(Cutscenes, SlotsPlayByIndexAndOnlyAPlayTakesTheSkipButton) {
  // An index past the end plays the last slot: 5 with two slots gives Door, and Door's own index
  // with a single slot gives CamShow. A negative index or an empty list plays nothing.
  struct Case {
    int slots;
    int index;
    const char* plays;  // none: nothing plays
  } cases[] = {
      {2, 0, "CamShow"}, {2, 1, "Door"}, {2, 5, "Door"}, {1, static_cast<int>(story::Cutscene::Door), "CamShow"},
      {2, -1, nullptr},  {0, 0, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<std::shared_ptr<engine::CutsceneAsset>> slots = {Cut("CamShow", 4.f), Cut("Door", 10.f)};
    slots.resize(c.slots);
    TimelineManager* runner = RunnerScene(slots);
    runner->PlayFromTimelines(c.index);
    const bool plays = c.plays != nullptr;
    EXPECT_EQ(Director().isPlaying(), plays) << c.slots << " " << c.index;
    if (plays) EXPECT_EQ(Director().playableAsset->assetName(), c.plays) << c.slots << " " << c.index;
    // Left alone, the button keeps its own listener and a press skips nothing.
    ASSERT_EQ(SkipButton().listeners.size(), 1u);
    // Six frames are 0.1 s of play, so a skip is plain to see: CamShow jumps from about 0.1 to
    // 3.9, while a director that was not started stays at 0.
    Frames(6);
    SkipButton().Press();
    EXPECT_NEAR(Director().time(), plays ? Director().duration() - 0.1f : 0.f, 1e-4f) << c.slots << " " << c.index;
  }
}

TEST_F(Cutscenes, ASkipLandsATenthOfASecondBeforeTheEndAndNeverBeforeTheStart) {
  struct Case {
    float duration, lands;
  } cases[] = {{10.f, 9.9f}, {0.05f, 0.f}, {0.f, 0.f}};
  // 10 - 0.1 lands at 9.9, while 0.05 - 0.1 would be -0.05 and is held at 0. No frame runs between
  // play and skip, so the time read is exactly where the skip put it.
  for (const Case& c : cases) {
    TimelineManager* runner = RunnerScene({Cut("Door", c.duration)});
    runner->PlayFromTimelines(0);
    runner->SkipCutscene();
    EXPECT_NEAR(Director().time(), c.lands, 1e-4f) << c.duration;
    EXPECT_GE(Director().time(), 0.f);
  }
  // Without a director, or with one that has no cutscene, a skip does nothing.
  TimelineManager* runner = RunnerScene({Cut("Door", 10.f)});
  runner->SkipCutscene();
  EXPECT_EQ(Director().time(), 0.f);
  runner->playableDirector = nullptr;
  runner->SkipCutscene();
  runner->PlayFromTimelines(0);
  EXPECT_EQ(CountLines("has no playableDirector"), 1);
}

TEST_F(Cutscenes, AControllerPlaysItsOwnCutsceneOnTheDirectorItIsHandedOrTheRunnersSlot) {
  RunnerScene({Cut("CamShow", 4.f), Cut("Door", 10.f)});
  engine::GameObject* o = engine::GameObject::Create("Starter");
  auto* starter = o->AddComponent<TimelineController>();
  // Door selects the runner's second slot when Play() goes through the runner; the starter's own
  // asset comes into use with PlayThisTimeline.
  starter->Cutscene = story::Cutscene::Door;
  starter->OverideThisTimeline = Cut("Own", 6.f);

  starter->Play();
  EXPECT_EQ(Director().playableAsset->assetName(), "Door");

  starter->PlayThisTimeline(&Director());  // no skip button of its own: logged, plays anyway
  EXPECT_EQ(CountLines("NoSkipButtton"), 1);
  EXPECT_EQ(Director().playableAsset->assetName(), "Own");
  starter->SkipButton = &SkipButton();
  starter->PlayThisTimeline(&Director());
  // Still 1 after several plays: taking the button over replaces its listeners rather than adding
  // to them. The press then lands at 6 - 0.1 = 5.9, measured on the starter's own cutscene.
  EXPECT_EQ(SkipButton().listeners.size(), 1u);
  SkipButton().Press();
  EXPECT_NEAR(Director().time(), 5.9f, 1e-4f);
}

TEST_F(Cutscenes, AMarkerFiresItsStartWhenShownAndItsEndWhenHidden) {
  engine::GameObject* marker = nullptr;
  Scene([&marker](runtime::World& w) {
    Put<TimelineManager>(w, "Timelines")->InitFromGameManager = false;
    Probe* started = Put<Probe>(w, "Started");
    Probe* ended = Put<Probe>(w, "Ended");
    marker = Obj(w, "Marker");
    auto* events = Put<story::TimelineEvents>(w, marker);
    events->OnTimelineStart = Pokes(started);
    events->OnTimelineEnd = Pokes(ended);
    // Hidden while the scene is still being built, so neither event has fired when the counting
    // starts.
    marker->SetActive(false);
  });
  EXPECT_EQ(Count("Started"), 0);
  for (int i = 1; i <= 2; ++i) {
    marker->SetActive(true);
    EXPECT_EQ(Count("Started"), i);
    EXPECT_EQ(Count("Ended"), i - 1);
    marker->SetActive(false);
    EXPECT_EQ(Count("Ended"), i);
  }
}

}  // namespace
