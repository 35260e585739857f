/*
 * Drives the mission UI in a scene without missions, calling it directly and reading back its
 * texts, panels, fade and scene changes. Loading initialises the UI from the stored "Activity";
 * after that its state moves with simulated frames at 60 a second, which advance both the fade of
 * the controls and the typing of sentences. Pausing sets the global time scale to 0, so resuming
 * or leaving has to restore it.
 */
#include "frame/ui_manager.h"

#include <gmock/gmock.h>

#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "frame/game_manager.h"
#include "frame_fixture.h"

using frame::Strings;
using frame::UIManager;
using testing_frame::FrameTest;
using testing_frame::Obj;
using testing_frame::Put;

namespace {

void UiScene(runtime::World& w) {
  Put<frame::GameManager>(w, "GameManager");
  auto* ui = Put<UIManager>(w, "UI");
  ui->ControlsGroup = Put<engine::CanvasGroup>(w, "Controls");
  ui->MissionCompletePanel = Obj(w, "CompletePanel", nullptr, false);
  ui->MissionFailedPanel = Obj(w, "FailedPanel", nullptr, false);
  ui->MissionRewardTxt = Put<engine::Text>(w, "Reward");
  ui->pausePan = Obj(w, "PausePanel", nullptr, false);
  ui->infoPanel = Obj(w, "InfoPanel", nullptr, false);
  ui->infoText = Put<engine::Text>(w, "InfoText");
  ui->LevelObjectiveText = Put<engine::Text>(w, "Objective");
  // The empty middle entry shows that an objective without text is displayed as it is and not
  // replaced by a neighbour.
  ui->LevelObjectives = {"Find the radio", "", "Hold the bridge"};
  Put<Strings>(w, "Hello")->helpSentence = "abc";
  Put<Strings>(w, "Numbers")->helpSentence = "123";
  // In UTF-8 these characters take two, three and one bytes, so typing byte by byte would show
  // broken text in between.
  Put<Strings>(w, "Accents")->helpSentence = "é€!";
  Put<Strings>(w, "Empty");
}

class MissionUi : public FrameTest {
 protected:
  void Load() {
    Scene(UiScene);
    ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
  }
  static bool Shown(const char* name) { return engine::GameObject::Find(name) != nullptr; }
  static Strings* Sentence(const char* name) { return engine::GameObject::Find(name)->GetComponent<Strings>(); }
  float Alpha() const { return ui->ControlsGroup->alpha; }
  UIManager* ui = nullptr;
};

TEST_F(MissionUi, InitShowsTheObjectiveOfTheStoredMissionAndHidesTheControls) {
  // Three objectives make 0 to 2 the valid range; 3 and 4 both fall back to the last one, and the
  // difference between them lies in the warning checked after the loop.
  struct Case {
    int stored;
    const char* objective;
  } cases[] = {{0, "Find the radio"}, {1, ""}, {2, "Hold the bridge"}, {3, "Hold the bridge"}, {4, "Hold the bridge"}};
  for (const Case& c : cases) {
    engine::Settings::SetInt("Activity", c.stored);
    Load();
    EXPECT_EQ(ui->LevelObjectiveText->text, c.objective) << c.stored;
    EXPECT_EQ(Alpha(), 0.f);
    EXPECT_EQ(ui->gameManager.get(), frame::GameManager::Instance());
    Frames(1);
  }
  // One past the last mission is every mission done, not a fault; further out is.
  EXPECT_EQ(CountLines("\"Activity\" is 3"), 0);
  // The log is not cleared between the cases, so these counts span all five loads.
  EXPECT_EQ(CountLines("\"Activity\" is 4"), 1);
}

TEST_F(MissionUi, ControlsFadeAtOneUnitPerSecondOfGameTimeAndHoldWhileTimeStands) {
  Load();
  Frames(30);
  EXPECT_NEAR(Alpha(), 0.5f, 1e-4);
  // 70 frames would give 1.17, so this also checks that the fade stops at exactly 1.
  Frames(40);
  EXPECT_EQ(Alpha(), 1.f);
  ui->Focus(true);
  Frames(15);
  EXPECT_NEAR(Alpha(), 0.75f, 1e-4);
  // Focus has turned the fade round, from 1 down to 0.75 in 15 frames. With the time scale at 0
  // the next 30 frames add no game time and the alpha holds.
  ui->PausePanel();
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  Frames(30);
  EXPECT_NEAR(Alpha(), 0.75f, 1e-4);
  ui->resume();
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  // Resuming does not undo the earlier Focus(true): the fade goes on downwards, needs 45 frames
  // for the remaining 0.75 and stops at 0.
  Frames(60);
  EXPECT_EQ(Alpha(), 0.f);
}

TEST_F(MissionUi, MissionEndsShowTheirPanelsAndWithoutAnAdvertFrontWarnOnce) {
  Load();
  ui->MissionComplete(250);
  EXPECT_TRUE(Shown("CompletePanel"));
  EXPECT_EQ(ui->MissionRewardTxt->text, "X250");
  EXPECT_TRUE(ui->isFocus);
  ui->MissionFailed();
  EXPECT_TRUE(Shown("FailedPanel"));
  ui->PausePanel();
  ui->resume();
  // Four calls have been made by now, yet the missing advert front is reported once, and it is the
  // only warning since the test began.
  EXPECT_EQ(CountLines("no advert front"), 1);
  EXPECT_EQ(CountLines("WARNING"), 1);
}

TEST_F(MissionUi, TypedSentencesAppendOneCharacterPerFrameAndInterleaveWhenOverlapping) {
  Load();
  engine::Text& text = *ui->infoText;
  ui->HelpSentence(Sentence("Hello"));
  EXPECT_TRUE(Shown("InfoPanel"));
  EXPECT_EQ(text.text, "a");  // the first step runs at once
  Frames(1);
  // The first sentence has typed "ab" and the second adds its "1" at once. From then on both add a
  // character per frame, the older one first: "c" and "2", then "3" alone.
  ui->HelpSentence(Sentence("Numbers"));
  Frames(3);
  EXPECT_EQ(text.text, "ab1c23");
  ui->HelpSentence(Sentence("Hello"));  // after the first is done: appended
  Frames(3);
  EXPECT_EQ(text.text, "ab1c23abc");
  // Clears the text after the typing has ended; without it the next sentence would be appended to
  // the old ones.
  ui->okTextRemove();
  EXPECT_EQ(text.text, "");
  ui->HelpSentence(Sentence("Accents"));  // whole characters, never half of one
  EXPECT_EQ(text.text, "é");
  Frames(1);
  EXPECT_EQ(text.text, "é€");
  Frames(2);
  EXPECT_EQ(text.text, "é€!");
  ui->okTextRemove();
  ui->HelpSentence(Sentence("Empty"));
  Frames(2);
  EXPECT_EQ(text.text, "");
  // Event lists name the object that carries the sentence.
  ASSERT_TRUE(engine::CallOperation(*ui, "HelpSentence", engine::Ref<engine::GameObject>(engine::GameObject::Find("Numbers"))));
  EXPECT_EQ(text.text, "1");
  ui->HelpSentence(nullptr);
  // The null call accounts for the single report, so the call by object above did find its
  // component.
  EXPECT_EQ(CountLines("HelpSentence needs a Strings component"), 1);
}

TEST_F(MissionUi, LeavingFromThePausePanelUnfreezesTimeAndSwitchesToTheTarget) {
  // Restart and Next both lead back to "GP", the two home calls to "MainMenu".
  struct Case {
    void (*leave)(UIManager&);
    const char* scene;
  } cases[] = {{[](UIManager& u) { u.Restart(); }, "GP"},
               {[](UIManager& u) { u.Next(); }, "GP"},
               {[](UIManager& u) { u.Home(); }, "MainMenu"},
               {[](UIManager& u) { u.HomeForfailed(); }, "MainMenu"}};
  Destination("MainMenu");
  for (const Case& c : cases) {
    Load();
    // A Ref turns false once its object is destroyed. For the "GP" cases this is the proof that a
    // switch took place, since the scene name is the same before and after.
    engine::Ref<UIManager> old = ui;
    ui->PausePanel();
    c.leave(*ui);
    // Checked before any frame runs: time is released by the call itself, while the scene switch
    // is still pending in operation.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_NE(ui->operation, nullptr);
    Frames(10);
    EXPECT_FALSE(old);
    EXPECT_EQ(world.sceneName(), c.scene);
  }
  // The last case ended in "MainMenu", so "GP" is loaded again to show that a failed switch leaves
  // the current scene in place.
  Load();
  ui->LoadScene("Nowhere");  // reported by the engine; nothing to wait for
  Frames(10);
  EXPECT_EQ(world.sceneName(), "GP");
  EXPECT_TRUE(runtime::log::Contains("'Nowhere'"));
}

}  // namespace
