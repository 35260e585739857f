/*
 * Drives the in-game menu's saving, loading and options on a level scene built from code, and
 * reads the results from the settings store and the scene. A save writes the player's position,
 * the time and the used-up triggers under the slot's keys. A load stores only which slot to use;
 * the level built next reads the slot, places the player at once and removes used-up triggers in
 * its first frame. The store lasts for a whole test, so a second Build acts like a later visit to
 * the level.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "menus/load_save.h"
#include "menus/load_scene.h"
#include "menus/local_clock.h"
#include "menus/menu.h"
#include "menus/on_menu.h"
#include "menus/options.h"
#include "menus/saved_triggers.h"
#include "menus/scene_loading.h"
#include "menus_fixture.h"

using namespace testing_menus;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::MatchesRegex;

namespace {

// A key is the word followed by the slot number, and for trigger flags also the trigger number,
// with no padding.
TEST(SlotKeys, JoinTheWordsAndNumbersWithoutSeparators) {
  EXPECT_EQ(menus::SlotKey("LoadX", 2), "LoadX2");
  EXPECT_EQ(menus::SlotKey("TimeSave", 10), "TimeSave10");
  EXPECT_EQ(menus::TriggerFlagKey(0, 0), "NmN00");
  // Slot 1 trigger 12 and slot 11 trigger 2 share a key; the stored layout has always been so.
  EXPECT_EQ(menus::TriggerFlagKey(1, 12), "NmN112");
  EXPECT_EQ(menus::TriggerFlagKey(11, 2), "NmN112");
}

TEST(LocalClock, TheSaveDateAndTheClockShareOneTimeOfDay) {
  // std::tm counts years from 1900 and months from 0, so month 11 is December, shown as 12.
  auto at = [](int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 23;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
  };
  EXPECT_EQ(menus::FormatGeneralDateTime(at(9, 5, 12)), "12/23/2026 9:05:12 AM");
  // Hours 0 and 12 both read as 12 and differ only in AM and PM. Hours have no leading zero, while
  // minutes and seconds have two digits.
  EXPECT_EQ(menus::FormatGeneralDateTime(at(0, 0, 0)), "12/23/2026 12:00:00 AM");
  EXPECT_EQ(menus::FormatGeneralDateTime(at(12, 30, 5)), "12/23/2026 12:30:05 PM");
  EXPECT_EQ(menus::FormatGeneralDateTime(at(23, 59, 59)), "12/23/2026 11:59:59 PM");
  EXPECT_EQ(menus::FormatTimeOfDay(at(9, 5, 12)), "9:05:12 AM");
  EXPECT_EQ(menus::FormatTimeOfDay(at(0, 0, 0)), "12:00:00 AM");
  EXPECT_EQ(menus::FormatTimeOfDay(at(23, 59, 59)), "11:59:59 PM");
}

TEST(Options, ResolutionSliderPicksBySizeTableOnlyOnExactValues) {
  using R = menus::Resolution;
  EXPECT_EQ(menus::ResolutionFor(0), (R{800, 600}));
  EXPECT_EQ(menus::ResolutionFor(1), (R{1280, 720}));
  EXPECT_EQ(menus::ResolutionFor(2), (R{1600, 1900}));
  EXPECT_EQ(menus::ResolutionFor(3), (R{1920, 1080}));
  // Values between or beyond the table give no size at all instead of the nearest one, so even
  // 2.0001 is not taken for 2.
  for (float other : {0.5f, 2.0001f, -1.f, 4.f}) EXPECT_EQ(menus::ResolutionFor(other), std::nullopt) << other;
}

TEST(Options, StoredQualityValuesOfAnySizeGiveALevelInRange) {
  // This test has no fixture, so it makes a world of its own current before it uses the quality
  // settings.
  runtime::World world;
  world.MakeCurrent();
  const int top = engine::QualitySettings::levelCount() - 1;
  struct Case {
    float stored;
    // The level is the stored value plus one, rounded with halves to even and held in range: 1.5
    // gives 2.5, then 2. The huge values do not fit an int, and converting such a float is
    // undefined in C++, so they have to be limited before the conversion.
    int level;
  } cases[] = {{1.5f, 2}, {3e38f, top}, {-3e38f, 0}, {2e9f, top}};
  for (const Case& c : cases) {
    // Only the quality is given; the empty arguments leave the other two options out.
    menus::ApplyOptions(std::nullopt, c.stored, std::nullopt);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.level) << c.stored;
  }
  // The last case left the top level in place, so top is what "unchanged" means here.
  menus::ApplyOptions(std::nullopt, std::nanf(""), std::nullopt);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), top) << "a value that is no number changes nothing";
}

// The scene's builder fills the pointers below each time it runs. After a Build or a load they
// point into the new scene, and a pointer copied earlier must not be used again.
class SaveSlots : public MenusTest {
 protected:
  // The level scene: the main camera with the in-game menu, the player with LoadSave, three
  // one-time triggers, three slots, the loader on the loading panel.
  void Build(bool useZeroPosition = true) {
    Scene("GP", [this, useZeroPosition](runtime::World& w) {
      auto* camera = w.CreateObject("MainCamera");
      camera->SetTag("MainCamera");
      Put<engine::Camera>(w, camera);
      menu = Put<menus::Menu>(w, camera);
      menu->ClickClip = "Click";
      menu->UnderLineClip = "Underline";

      // The canvas starts inactive, which is the menu closed, as during play.
      auto* canvas = Widget(w, "MenuCanvas", nullptr, {100, 100}, false);
      // Panels start hidden unless asked otherwise, so only Main shows when the canvas is opened.
      auto panel = [&](const char* name, bool active = false) { return Widget(w, name, &canvas->transform(), {100, 100}, active); };
      menu->MenuParentObject = panel("Main", true);
      menu->SaveLoadParentObject = panel("SaveLoad");
      menu->OptionsParentObject = panel("Options");
      menu->CreditsParentObject = panel("Credits");
      menu->FoneLoad = panel("FoneLoad");
      auto* loadPanel = panel("LoadPanel");
      menu->LoadParentObject = loadPanel;
      auto* obvod = Widget(w, "Obvod", &menu->MenuParentObject->transform());
      // The x of 15 differs from the item's 0, so a test can see that the highlight takes only the
      // height of the item it moves to.
      obvod->GetComponent<engine::RectTransform>()->anchoredPosition = {15, -80};
      menu->Obvod = Put<engine::Image>(w, obvod);
      item = Widget(w, "OptionsItem", &menu->MenuParentObject->transform());
      item->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -40};
      Put<engine::Text>(w, item);
      auto slider = [&](const char* name, float max, bool whole) {
        auto* s = Put<engine::Slider>(w, Widget(w, name, &menu->OptionsParentObject->transform()));
        s->maxValue = max;
        s->wholeNumbers = whole;
        return s;
      };
      menu->SliderSound = slider("Sound", 1, false);
      // 0.8 differs from the platform's volume of 1, so a test can tell if one was wrongly copied
      // to the other.
      menu->SliderSound->value = 0.8f;
      menu->SliderGraph = slider("Graphics", 4, false);
      menu->SliderResolut = slider("Resolution", 3, true);
      menu->TextTime = Put<engine::Text>(w, Widget(w, "Clock", &canvas->transform()));
      for (int i = 0; i < 3; ++i) {
        auto* label = Put<engine::Text>(w, Widget(w, "Slot" + std::to_string(i), &menu->SaveLoadParentObject->transform()));
        // This text must survive in slots that have never been saved.
        label->text = "Empty";
        menu->ButtonsSaved.emplace_back(label);
      }
      // Outside the canvas, so that closing the menu does not stop a load.
      auto* toggles = w.CreateObject("InGameMenu");
      loader = Put<menus::LoadScene>(w, toggles);
      loader->levelName = "GP";
      // The line starts with no width; loading is seen as its width growing.
      auto* line = Widget(w, "Line", &loadPanel->transform(), {0, 12});
      loader->lineBar = Put<engine::Image>(w, line);
      menu->_LoadScene = loader;
      cursors = Put<menus::Cursors>(w, toggles);  // before OnMenu: it sees the canvas before the press
      onMenu = Put<menus::OnMenu>(w, toggles);
      onMenu->MenuCanvas = canvas;
      onMenu->Menu_ = menu;
      cursors->OnMenu_ = onMenu;

      triggers = Put<menus::SavedTriggers>(w, w.CreateObject("Triggers"));
      for (int j = 0; j < 3; ++j) triggers->TriggerObjects.emplace_back(w.CreateObject("Trigger" + std::to_string(j)));
      // One row for each slot and one flag for each trigger, all 0 for "not used up".
      triggers->_NumsSaveds.resize(3);
      for (auto& slot : triggers->_NumsSaveds) slot.SaveTrig.assign(3, 0);

      auto* player = w.CreateObject("Player");
      // Differs from ZeroPosition, so a test can tell whether the player was moved at the start.
      player->transform().SetPosition({1, 1, 1});
      // No menu is assigned to it: LoadSave has to find the one on the main camera.
      save = Put<menus::LoadSave>(w, player);
      save->Player = &player->transform();
      save->ZeroPosition = {0, 2, -5};
      save->UseZeroPosition = useZeroPosition;
      save->SavedTriggers_ = triggers;
      // Both components hold the same labels, so a save made through LoadSave changes the text the
      // menu shows.
      save->ButtonsSaved = menu->ButtonsSaved;

      auto* loadButton = w.CreateObject("LoadButton");
      loadLabel = w.CreateObject("LoadLabel", &loadButton->transform());
      // Hidden by the scene, so it is visible only after a start from a stored slot.
      loadLabel->SetActive(false);
      Put<menus::LoadButt>(w, loadButton)->TextLoad = loadLabel;
    });
  }
  engine::Vec3 PlayerPosition() const { return save->transform().position(); }
  // Options never saved: the scene's sliders and the platform's own volume, quality and screen;
  // and where the missions place the player, a fresh start leaves it there.
  void ExpectUnsavedOptionsLeftAloneAndAFreshStartInPlace() {
    EXPECT_FLOAT_EQ(menu->SliderSound->value, 0.8f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.f);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_FALSE(engine::Screen::fullScreen());
    // This replaces the scene and the pointers into it, so tests call this helper as their last
    // step.
    Build(/*useZeroPosition=*/false);
    EXPECT_EQ(PlayerPosition(), (engine::Vec3{1, 1, 1}));
  }
  // A destroyed trigger can no longer be found by name. Removal at the start of a level needs one
  // frame, so run one before relying on this.
  bool TriggerAlive(int j) const {
    engine::GameObject* t = engine::GameObject::Find("Trigger" + std::to_string(j));
    return t != nullptr;
  }
  menus::Menu* menu = nullptr;
  menus::LoadScene* loader = nullptr;
  menus::OnMenu* onMenu = nullptr;
  menus::Cursors* cursors = nullptr;
  menus::SavedTriggers* triggers = nullptr;
  menus::LoadSave* save = nullptr;
  engine::GameObject* item = nullptr;
  engine::GameObject* loadLabel = nullptr;
};

TEST_F(SaveSlots, WithNothingStoredTheLevelStartsFresh) {
  Build();
  EXPECT_EQ(PlayerPosition(), (engine::Vec3{0, 2, -5}));
  EXPECT_EQ(save->Menu_.get(), menu) << "found on the main camera";
  for (int j = 0; j < 3; ++j) EXPECT_TRUE(TriggerAlive(j));
  // Used-up triggers are removed in the first frame, so they are checked again after it.
  Frames(1);
  for (int j = 0; j < 3; ++j) EXPECT_TRUE(TriggerAlive(j));
  for (auto& label : menu->ButtonsSaved) EXPECT_EQ(label->text, "Empty");
  EXPECT_FALSE(loadLabel->activeSelf());
  EXPECT_FALSE(engine::Cursor::visible());
  ExpectUnsavedOptionsLeftAloneAndAFreshStartInPlace();
}

TEST_F(SaveSlots, SavingRecordsPositionTimeAndUsedUpTriggersAndLoadingRestoresThem) {
  Build();
  save->Player->SetPosition({3, 4, 5});
  // The first save, with all triggers present, writes a 0 for trigger 0. The second save into the
  // same slot must replace it with 1.
  save->PlayerSaved(2);
  EXPECT_EQ(engine::Settings::GetInt("NmN20"), 0);
  engine::Destroy(engine::GameObject::Find("Trigger0"));
  // Lets the destruction finish before the next save looks at the triggers.
  Frames(1);
  save->Player->SetPosition({7, 8, 9});
  save->PlayerSaved(2);
  EXPECT_EQ(engine::Settings::GetFloat("LoadX2"), 7.f);
  EXPECT_EQ(engine::Settings::GetFloat("LoadZ2"), 9.f);
  EXPECT_EQ(engine::Settings::GetInt("Saved2"), 1);
  EXPECT_EQ(engine::Settings::GetInt("Sav"), 1);
  EXPECT_EQ(engine::Settings::GetInt("NmN20"), 1);
  EXPECT_EQ(engine::Settings::GetInt("NmN21"), 0);
  EXPECT_FALSE(engine::Settings::HasKey("NmN00")) << "other slots are not written";
  const std::string saved = engine::Settings::GetString("TimeSave2");
  // The time comes from the real clock, so only its form can be checked. The label must then
  // repeat the stored text exactly.
  EXPECT_THAT(saved, MatchesRegex("[0-9]+/[0-9]+/[0-9]{4} [0-9]+:[0-9]{2}:[0-9]{2} (AM|PM)"));
  EXPECT_EQ(menu->ButtonsSaved[2]->text, "Saved: " + saved);
  EXPECT_EQ(menu->soundPlayer, "Click");

  // Loading the slot reloads the level through the progress line.
  onMenu->MenuCanvas->SetActive(true);
  menu->OnSaveLoad();
  // "Load" and "NmSav" are the whole request: they outlive the scene, and the next LoadSave and
  // SavedTriggers act on them.
  menu->OnLoadGame(2);
  EXPECT_EQ(engine::Settings::GetInt("Load"), 1);
  EXPECT_EQ(engine::Settings::GetInt("NmSav"), 2);
  EXPECT_FALSE(menu->MenuParentObject->activeSelf());
  EXPECT_FALSE(menu->SaveLoadParentObject->activeSelf());
  EXPECT_TRUE(menu->LoadParentObject->activeSelf());
  EXPECT_TRUE(menu->FoneLoad->activeSelf());
  EXPECT_TRUE(loader->isLoading);
  std::vector<float> widths;
  // The reference turns empty when the old menu is destroyed, which marks the moment the level has
  // been replaced. The plain pointer could not show that.
  engine::Ref<menus::Menu> before(menu);
  for (int i = 0; i < 10 && before; ++i) {
    Frames(1);
    // Asked again after the frame, because that frame may have replaced the level and the line
    // with it.
    if (before) widths.push_back(loader->lineBar->GetComponent<engine::RectTransform>()->sizeDelta.x);
  }
  // The width grows by 162.45 in each frame, a quarter of the full 649.8, and the last value is
  // seen before the level changes.
  EXPECT_THAT(widths, ElementsAre(FloatNear(162.45f, 0.01f), FloatNear(324.9f, 0.01f), FloatNear(487.35f, 0.01f),
                                  FloatNear(649.8f, 0.01f)));

  // The new level: the player at the slot, trigger 0 removed again, the label from the store.
  ASSERT_NE(menus::MenuOnMainCamera(), nullptr);
  // Looks the menu and LoadSave up in the new scene, since the old ones went with the old level.
  menu = menus::MenuOnMainCamera();
  save = engine::FindObjectOfType<menus::LoadSave>();
  // The position is already right before any frame has run, unlike the triggers, which need the
  // next one.
  EXPECT_EQ(PlayerPosition(), (engine::Vec3{7, 8, 9}));
  Frames(1);
  EXPECT_FALSE(TriggerAlive(0));
  EXPECT_TRUE(TriggerAlive(1));
  EXPECT_EQ(menu->ButtonsSaved[2]->text, "Saved: " + saved);
  EXPECT_EQ(menu->ButtonsSaved[0]->text, "Empty");
  EXPECT_TRUE(loadLabel->activeSelf());

  // A trigger removed by the restore counts as used up for any later save.
  save->PlayerSaved(0);
  EXPECT_EQ(engine::Settings::GetInt("NmN00"), 1);

  // "Load" stays: the level starts from slot 2 again until a new game.
  Build();
  EXPECT_EQ(PlayerPosition(), (engine::Vec3{7, 8, 9}));
  // A new game sets "Load" back to 0. Slot 2 keeps its data, but the next level ignores it: the
  // player starts at ZeroPosition and trigger 0 is back.
  menu->OnLoadLevel();
  EXPECT_EQ(engine::Settings::GetInt("Load"), 0);
  engine::Ref<menus::LoadSave> previous(save);
  for (int i = 0; i < 10 && previous; ++i) Frames(1);
  save = engine::FindObjectOfType<menus::LoadSave>();
  EXPECT_EQ(PlayerPosition(), (engine::Vec3{0, 2, -5}));
  Frames(1);
  EXPECT_TRUE(TriggerAlive(0));
}

TEST_F(SaveSlots, NeverSavedAndMissingSlotsChangeNothing) {
  Build();
  // Slot 1 exists but was never saved, so the request must leave no "Load" behind; otherwise the
  // next start would use an empty slot.
  menu->OnLoadGame(1);
  EXPECT_FALSE(engine::Settings::HasKey("Load"));
  EXPECT_FALSE(loader->isLoading);
  EXPECT_TRUE(menu->MenuParentObject->activeSelf());

  // With three labels the slots are 0 to 2, so 3 and -1 fall just outside on either side.
  save->PlayerSaved(3);
  save->PlayerSaved(-1);
  EXPECT_FALSE(engine::Settings::HasKey("Sav"));
  EXPECT_EQ(CountLines("no save slot 3"), 1);
  menu->OnLoadGame(7);
  EXPECT_EQ(CountLines("OnLoadGame(7)"), 1);
}

TEST_F(SaveSlots, AStoredSlotOutsideTheSlotsIsClampedWithOneWarning) {
  engine::Settings::SetInt("Load", 1);
  engine::Settings::SetInt("NmSav", 7);
  engine::Settings::SetFloat("LoadX2", 4.f);
  engine::Settings::SetInt("NmN21", 1);
  Build();
  // Slot 7 is read as 2, the last of three. Only its x was stored, so y and z read as 0 and the
  // player stands at (4, 0, 0), not at ZeroPosition.
  EXPECT_EQ(PlayerPosition(), (engine::Vec3{4, 0, 0}));
  Frames(1);
  // The triggers follow the same clamped slot: the flag for slot 2, trigger 1 takes effect.
  EXPECT_FALSE(TriggerAlive(1));
  EXPECT_EQ(CountLines("stored \"NmSav\" is 7"), 1) << "LoadSave and SavedTriggers share one warning";
  // Only the reading is corrected; the stored 7 stays as it was.
  EXPECT_EQ(engine::Settings::GetInt("NmSav"), 7);
}

TEST_F(SaveSlots, StoredCoordinatesThatAreNoNumberOrOutOfReachNeverReachThePlayer) {
  struct Case {
    const char* comment;
    float x;
    engine::Vec3 expected;  // where the player stands
    const char* warning;
  };
  // The NaN case comes first, while "LoadX1" has never been written, and its expected x of 0 rests
  // on that. The others show the limit of 100000 in both directions and a normal value passing
  // unchanged.
  const Case cases[] = {
      // The store refuses to keep a NaN: the slot reads as never written there.
      {"NaN", std::numeric_limits<float>::quiet_NaN(), {0, 2, 3}, nullptr},
      {"huge: clamped", 3e38f, {100000, 2, 3}, "stored \"LoadX1\" is 3e+38; read as 100000"},
      {"the float minimum: clamped", -std::numeric_limits<float>::max(), {-100000, 2, 3}, "read as -100000"},
      {"within reach", -512.5f, {-512.5f, 2, 3}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    engine::Settings::SetInt("Load", 1);
    engine::Settings::SetInt("NmSav", 1);
    engine::Settings::SetFloat("LoadX1", c.x);
    engine::Settings::SetFloat("LoadY1", 2.f);
    engine::Settings::SetFloat("LoadZ1", 3.f);
    Build();
    const engine::Vec3 p = PlayerPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_EQ(p, c.expected);
    // The log is not cleared between cases, so each warning text has to match the line of its own
    // case only.
    if (c.warning) EXPECT_EQ(CountLines(c.warning), 1);
  }
}

TEST_F(SaveSlots, MenuStartAndSaveOptionsApplyTheStoredOptions) {
  engine::Settings::SetFloat("SliderSound", 0.25f);
  engine::Settings::SetFloat("SliderGraph", 1.5f);  // 2.5 rounds to the even 2
  engine::Settings::SetFloat("SliderResolut", 2.f);
  Build();
  EXPECT_FLOAT_EQ(menu->SliderSound->value, 0.25f);
  EXPECT_FLOAT_EQ(menu->SliderResolut->value, 2.f);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(engine::Screen::width(), 1600);
  EXPECT_EQ(engine::Screen::height(), 1900);
  // Applying a stored resolution also turns full screen on; with none stored it stays off.
  EXPECT_TRUE(engine::Screen::fullScreen());

  menu->OnOptions();
  EXPECT_TRUE(menu->OptionsParentObject->activeSelf());
  menu->SliderSound->SetValue(1.f);
  menu->SliderGraph->SetValue(2.5f);  // 3.5 rounds to the even 4
  // Written straight to the field because this slider is set to whole numbers and the test needs
  // the fraction to reach the store.
  menu->SliderResolut->value = 2.5f;  // no size of its own: the screen stays
  menu->SaveOptions();
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("SliderGraph"), 2.5f);
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("SliderResolut"), 2.5f);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.f);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 4);
  // 2.5 is stored like any other value but matches no size, so the earlier 1600 by 1900 remains.
  EXPECT_EQ(engine::Screen::width(), 1600);
  EXPECT_EQ(engine::Screen::height(), 1900);
  EXPECT_FALSE(menu->OptionsParentObject->activeSelf());
  EXPECT_TRUE(menu->MenuParentObject->activeSelf());

  // An exact 0 is in the table, so this time saving does change the screen.
  menu->SliderResolut->SetValue(0.f);
  menu->SaveOptions();
  EXPECT_EQ(engine::Screen::width(), 800);
  EXPECT_EQ(engine::Screen::height(), 600);
}

TEST_F(SaveSlots, EscapeOpensTheMenuOnItsMainPanelAndShowsTheCursorWhileOpen) {
  Build();
  menu->OnObvodka(item);
  // The y of -40 comes from the item, while the x of 15 is the highlight's own.
  EXPECT_EQ(menu->Obvod->GetComponent<engine::RectTransform>()->anchoredPosition, (engine::Vec2{15, -40}));
  EXPECT_EQ(menu->soundPlayer, "Underline");
  // Leaves Options as the open panel, so that opening with Escape has something to undo.
  menu->OnOptions();

  // The release needs its own frame so that the next call counts as a new press. That frame also
  // matters for the cursor: Cursors runs before OnMenu and sees the changed canvas only one frame
  // after the press.
  auto escape = [&] {
    runtime::input::SetKey(engine::KeyCode::Escape, true);
    Frames(1);
    runtime::input::SetKey(engine::KeyCode::Escape, false);
    Frames(1);
  };
  escape();
  EXPECT_TRUE(onMenu->MenuCanvas->activeSelf());
  EXPECT_TRUE(menu->MenuParentObject->activeSelf());
  EXPECT_FALSE(menu->OptionsParentObject->activeSelf());
  // Opening the menu also puts the highlight back to the origin, away from the item chosen before.
  EXPECT_EQ(menu->Obvod->GetComponent<engine::RectTransform>()->anchoredPosition, (engine::Vec2{0, 0}));
  EXPECT_TRUE(engine::Cursor::visible());
  escape();
  EXPECT_FALSE(onMenu->MenuCanvas->activeSelf());
  EXPECT_FALSE(engine::Cursor::visible());
  ExpectUnsavedOptionsLeftAloneAndAFreshStartInPlace();
}

TEST_F(SaveSlots, TheClockReadsLikeTheTimeOfASave) {
  Build();
  Frames(1);
  // Accepts hours 1 to 12 without a leading zero, the same form as the time in a save.
  EXPECT_THAT(menu->TextTime->text, MatchesRegex("(1[0-2]|[1-9]):[0-5][0-9]:[0-5][0-9] (AM|PM)"));
}

}  // namespace
