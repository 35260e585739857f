#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/scene.h"
#include "menus/level.h"
#include "menus/main_menu_manager.h"
#include "menus/scene_loading.h"
#include "menus_fixture.h"

using namespace testing_menus;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// A progress of 0.9 counts as fully loaded, so the fraction is the progress divided by 0.9 and
// held between 0 and 1. For example, 0.8 / 0.9 is 0.888, which is shown as 88%.
TEST(LoadingPercent, TruncatesTheFractionOfNinetyPercentAndNeverPassesAHundred) {
  struct Case {
    float progress;
    const char* text;
  };
  const Case cases[] = {
      {0.f, "0%"},     {0.225f, "25%"}, {0.45f, "50%"},  {0.5f, "55%"},   // 55.5: truncated, not rounded
      {0.8f, "88%"},   {0.899f, "99%"}, {0.9f, "100%"},  {1.f, "100%"},
      {0.675f, "75%"}, {0.225f * 3, "75%"},  // float noise does not cost a percent
      {-0.2f, "0%"},
  };
  for (const Case& c : cases) EXPECT_EQ(menus::LoadingPercentText(c.progress), c.text) << c.progress;
  EXPECT_FLOAT_EQ(menus::LoadingFraction(0.45f), 0.5f);
  EXPECT_FLOAT_EQ(menus::LoadingFraction(1.f), 1.f);
}

// The level selection with seven level buttons, all locked in the scene; level 6 may be given
// unlocked by the scene.
class LevelSelection : public MenusTest {
 protected:
  // The two destinations are the scenes these tests leave for. The lock states can be read
  // straight after Build, without running a frame.
  void Build(bool lastUnlockedInScene = false) {
    Destination("GP");
    Destination("MainMenu");
    Scene("LevelSelectionClassic", [this, lastUnlockedInScene](runtime::World& w) {
      auto* canvas = Widget(w, "Canvas");
      selection = Put<menus::level>(w, w.CreateObject("LevelSelection"));
      for (int i = 0; i < 7; ++i) {
        auto* button = Widget(w, "Level" + std::to_string(i + 1), &canvas->transform());
        // Index 6 is the seventh and last button; the others start locked whatever the argument.
        Put<engine::Button>(w, button)->interactable = lastUnlockedInScene && i == 6;
        auto* lock = Widget(w, "Lock", &button->transform());
        selection->Levels.emplace_back(button);
        selection->lockImage.emplace_back(Put<engine::Image>(w, lock));
        selection->completedMark.emplace_back(Widget(w, "Done", &button->transform(), {100, 100}, false));
      }
      // The panel starts hidden, so seeing it active later proves that a choice opened it.
      auto* loading = Widget(w, "Loading", &canvas->transform(), {100, 100}, false);
      selection->loading = loading;
      selection->sliderBar = Put<engine::Slider>(w, Widget(w, "Bar", &loading->transform()));
      selection->progress_Text = Put<engine::Text>(w, Widget(w, "Percent", &loading->transform()));
    });
  }
  std::vector<bool> Unlocked() const {
    std::vector<bool> out;
    for (auto& l : selection->Levels) out.push_back(l->GetComponent<engine::Button>()->interactable);
    return out;
  }
  // Asks whether the image is drawn at all, so a lock hidden through its component or through its
  // object both count as gone.
  std::vector<bool> LocksShown() const {
    std::vector<bool> out;
    for (auto& l : selection->lockImage) out.push_back(l->isActiveAndEnabled());
    return out;
  }
  menus::level* selection = nullptr;
};

TEST_F(LevelSelection, UnlocksLevelsUpToTheStoredMissionIndexClampedWithOneWarning) {
  struct Case {
    const char* comment;
    bool stored;
    int activity;
    int unlocked;  // levels 0..unlocked
    bool warns;
  };
  const Case cases[] = {
      {"nothing stored", false, 0, 0, false},
      {"index 3", true, 3, 3, false},
      {"last level", true, 6, 6, false},
      {"past the last level", true, 99, 6, true},
      {"negative", true, -2, 0, true},
  };
  // The store lives through the whole loop, so the case with nothing stored has to come first.
  // Later cases overwrite "Activity".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    if (c.stored) engine::Settings::SetInt("Activity", c.activity);
    runtime::log::Clear();
    Build();
    std::vector<bool> unlocked(7, false), locks(7, true);
    // The stored index is itself open: 3 opens the four buttons 0 to 3 and leaves 4 to 6 locked.
    for (int i = 0; i <= c.unlocked; ++i) {
      unlocked[i] = true;
      locks[i] = false;
    }
    EXPECT_THAT(Unlocked(), ElementsAreArray(unlocked));
    EXPECT_THAT(LocksShown(), ElementsAreArray(locks));
    const std::string warning = "stored \"Activity\" is " + std::to_string(c.activity);
    // The log was cleared before Build, so the count covers this case alone.
    EXPECT_EQ(CountLines(warning), c.warns ? 1 : 0);
    // Clamping applies to the value read, not to the store: 99 opens levels up to 6 and is still
    // 99 afterwards.
    EXPECT_EQ(engine::Settings::GetInt("Activity"), c.stored ? c.activity : 0) << "the stored value is kept";
  }
}

// With nothing stored only index 0 would open. Index 6 must stay open because the scene made it
// so.
TEST_F(LevelSelection, NeverLocksALevelTheSceneGivesUnlocked) {
  Build(/*lastUnlockedInScene=*/true);
  EXPECT_THAT(Unlocked(), ElementsAre(true, false, false, false, false, false, true));
}

TEST_F(LevelSelection, ChoosingALevelStoresItAndLoadsTheGameplaySceneBehindTheBar) {
  engine::Settings::SetInt("Activity", 4);
  Build();
  selection->Select_Level1();
  EXPECT_EQ(engine::Settings::GetInt("Activity"), 1);
  EXPECT_TRUE(selection->loading->activeSelf());
  selection->Select_Level3();  // a second tap while loading changes nothing
  EXPECT_EQ(engine::Settings::GetInt("Activity"), 1);

  // A second of scaled time first; then one percentage per frame until the load is done.
  Frames(59);
  // The text is still empty on the 59th frame, so the wait before loading is not cut short.
  EXPECT_EQ(selection->progress_Text->text, "");
  std::vector<std::string> texts;
  std::vector<float> bar;
  // The limit of 10 frames ends the loop if the load never finishes; the scene check at the end
  // then fails.
  for (int i = 0; i < 10 && engine::SceneManager::ActiveSceneName() != "GP"; ++i) {
    Frames(1);
    // The selection belongs to the scene being left, so it must not be read once the new scene is
    // active.
    if (engine::SceneManager::ActiveSceneName() == "GP") break;
    // Keeps a text only when it changes, together with the bar's value at that moment. A
    // percentage shown for several frames is listed once, and both lists stay in step.
    if (texts.empty() || texts.back() != selection->progress_Text->text) {
      texts.push_back(selection->progress_Text->text);
      bar.push_back(selection->sliderBar->value);
    }
  }
  EXPECT_THAT(texts, ElementsAre("0%", "25%", "50%", "75%", "100%"));
  using ::testing::FloatNear;
  EXPECT_THAT(bar, ElementsAre(0.f, FloatNear(0.25f, 1e-5), FloatNear(0.5f, 1e-5), FloatNear(0.75f, 1e-5), 1.f));
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GP");
}

TEST_F(LevelSelection, ReplayingALowerLevelLocksNothingAgain) {
  // A store from before the furthest mark was kept: the mark starts from "Activity".
  engine::Settings::SetInt("Activity", 4);
  Build();
  // Playing level 1 lowers "Activity" from 4 to 1, while "ActivityReached" keeps 4. The second
  // Build must open levels by the higher mark.
  selection->Select_Level1();
  EXPECT_EQ(engine::Settings::GetInt("Activity"), 1);
  EXPECT_EQ(engine::Settings::GetInt("ActivityReached"), 4);
  Build();
  EXPECT_THAT(Unlocked(), ElementsAre(true, true, true, true, true, false, false));
  EXPECT_THAT(LocksShown(), ElementsAre(false, false, false, false, false, true, true));
  std::vector<bool> completed;
  for (auto& mark : selection->completedMark) completed.push_back(mark->activeSelf());
  // The furthest level, index 4, is open but not completed, so only 0 to 3 carry the mark.
  EXPECT_THAT(completed, ElementsAre(true, true, true, true, false, false, false)) << "below the furthest reached";
}

TEST_F(LevelSelection, BackLoadsTheMainMenu) {
  Build();
  selection->Back();
  Frames(1);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
}

class MainMenu : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    // Returning true reports the address as opened. The base TearDown removes this opener, so it
    // does not outlive the list it writes to.
    runtime::platform::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    Scene("MainMenu", [this](runtime::World& w) { manager = Put<menus::MainMenuManager>(w, w.CreateObject("Menu")); });
  }
  std::vector<std::string> opened;
  menus::MainMenuManager* manager = nullptr;
};

TEST_F(MainMenu, StorePagesComeFromTheConfigurationAndOnlyWebAddressesOpen) {
  runtime::platform::SetGameConfigValue("store.developer_page", "https://example.com/dev");
  runtime::platform::SetGameConfigValue("store.game_page", "https://example.com/game");
  manager->MoreApps();
  manager->RateUS();
  manager->PrivacyPolicy();
  // Two addresses for three calls: the privacy page has nothing configured and opens nothing.
  EXPECT_THAT(opened, ElementsAre("https://example.com/dev", "https://example.com/game"));

  opened.clear();
  runtime::platform::ResetState();  // nothing configured at all
  manager->MoreApps();
  EXPECT_EQ(CountLines("no store address under \"store.developer_page\""), 1);
  // An address that is configured but is not a web address must be stopped before the opener sees
  // it, with one line in the log.
  runtime::platform::SetGameConfigValue("store.game_page", "javascript:alert(1)");
  manager->RateUS();
  EXPECT_THAT(opened, IsEmpty());
  EXPECT_EQ(CountLines("Refusing to open URL"), 1);
}

}  // namespace
