/*
 * Checks that dropdowns fill themselves with the values of a settings enum, and that picking one
 * changes the settings, the caption, the stored value and the damage that characters take. Build
 * makes the settings and a scene with two menus, a player and a zombie; Press, Caption and Panel
 * work on a menu by name, and Costs measures the effect of the difficulty. Dropping the settings
 * and calling Build again plays the part of a new session, in which only the stored values carry
 * over.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/settings.h"
#include "engine/ui.h"
#include "impacts/dropdown_element.h"
#include "tests/impacts/impacts_fixture.h"

namespace {

using impacts::Character;
using impacts::DropdownElement;
using impacts::EEnumType;
using impacts::PlayerCharacter;
using weapons::GameSettings;

class DropdownTest : public testing_impacts::ImpactsTest {
 protected:
  // Two dropdowns ("Difficulty", "Indication") over one hidden button template, a player and a
  // zombie.
  void Build() {
    engine::RegisterUiTypes();
    UseSettings();
    Scene("Options", [&](runtime::World& w) {
      engine::GameObject* option = At(w, "Option", {});
      Put<engine::Button>(w, option);
      Put<engine::Text>(w, At(w, "Label", {}, &option->transform()));
      // The template is inactive, but the options made from it must come out active: Press looks
      // them up with Find, which passes over hidden objects.
      option->SetActive(false);
      for (auto [name, type] : {std::pair{"Difficulty", EEnumType::DifficultyLevel},
                                std::pair{"Indication", EEnumType::DamageIndication}}) {
        engine::GameObject* menu = At(w, name, {});
        Put<engine::Text>(w, At(w, "Caption", {}, &menu->transform()));
        auto* panel = Put<engine::RectTransform>(w, At(w, "Panel", {}, &menu->transform()));
        auto* dropdown = Put<DropdownElement>(w, menu);
        dropdown->enumType = type;
        dropdown->dropdownButton = option->GetComponent<engine::Button>();
        dropdown->dropdownPanel = panel;
      }
      Box<PlayerCharacter>(w, "Player", {0, 0, 0});
      Box<Character>(w, "Zombie", {5, 0, 0});
    });
  }
  // Found through its control: a hidden panel is not found by name.
  static engine::GameObject* Panel(const std::string& menu) {
    return &Find<DropdownElement>(menu)->dropdownPanel->gameObject();
  }
  static std::string Caption(const std::string& menu) {
    return engine::GameObject::Find(menu + "/Caption")->GetComponent<engine::Text>()->text;
  }
  // False when the option cannot be found, which includes an option in a folded panel, so a panel
  // has to be open before each press.
  static bool Press(const std::string& menu, const std::string& option) {
    engine::GameObject* o = engine::GameObject::Find(menu + "/Panel/" + option);
    return o && o->GetComponent<engine::Button>()->Press();
  }
  // What a hit of 20 costs each of them.
  static std::pair<int, int> Costs() {
    auto* player = Find<PlayerCharacter>("Player");
    auto* zombie = Find<Character>("Zombie");
    // Measured as differences, because the hits really take health and add up over calls. Both
    // must have more health left than the hit costs, or the loss would be cut short at zero.
    const int p = player->currentHealth, z = zombie->currentHealth;
    player->TakeDamage(Hit(20));
    zombie->TakeDamage(Hit(20));
    return {p - player->currentHealth, z - zombie->currentHealth};
  }
};

TEST_F(DropdownTest, OptionsAreBuiltNamedAfterTheirValuesAndShowTheCurrentOne) {
  // The settings are made ahead of Build so that OFF is in place before the dropdowns read it. The
  // second UseSettings inside Build keeps this object, as the OFF caption shows.
  UseSettings();
  settings->damageIndication = weapons::EDamageIndication::OFF;
  Build();
  EXPECT_EQ(Caption("Difficulty"), "Normal");
  EXPECT_EQ(Caption("Indication"), "OFF");
  for (const char* name : {"Easy", "Normal", "Hard", "Delta", "Extreme"}) {
    engine::GameObject* o = engine::GameObject::Find(std::string("Difficulty/Panel/") + name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_EQ(o->GetComponentInChildren<engine::Text>()->text, name);
  }
  EXPECT_EQ(Panel("Indication")->transform().childCount(), 3);
}

TEST_F(DropdownTest, ChoosingAnOptionChangesWhatAHitCostsAndFoldsThePanel) {
  Build();
  EXPECT_EQ(Costs(), std::make_pair(20, 20));  // Normal
  ASSERT_TRUE(Press("Difficulty", "Delta"));
  EXPECT_EQ(GameSettings::DifficultyLevel(), weapons::EDifficultyLevel::Delta);
  EXPECT_EQ(Caption("Difficulty"), "Delta");
  EXPECT_FALSE(Panel("Difficulty")->activeSelf());
  EXPECT_EQ(Costs(), std::make_pair(27, 15));  // 1.35 and 0.75 times

  // The option already chosen still writes, shows and folds.
  Find<DropdownElement>("Difficulty")->SwitchActive();
  // The first press folded the panel, so it had to be switched back on for this one to find its
  // button.
  ASSERT_TRUE(Press("Difficulty", "Delta"));
  EXPECT_EQ(Caption("Difficulty"), "Delta");
  EXPECT_FALSE(Panel("Difficulty")->activeSelf());

  // This menu has its own panel, still open: folding the other one did not touch it.
  ASSERT_TRUE(Press("Indication", "OFF"));
  EXPECT_EQ(GameSettings::DamageIndication(), weapons::EDamageIndication::OFF);
  EXPECT_EQ(Caption("Indication"), "OFF");
}

// The choice is stored, so a later load of the settings (the next session) starts with it; a
// stored value that names no option keeps the asset's own.
TEST_F(DropdownTest, TheChoiceIsStoredAndComesBackWhenTheSettingsLoadAgain) {
  Build();
  ASSERT_TRUE(Press("Difficulty", "Extreme"));
  ASSERT_TRUE(Press("Indication", "ForAll"));
  // Choices are stored as the number of the enum value, so Extreme is 4 and ForAll is 1.
  EXPECT_EQ(engine::Settings::GetInt(GameSettings::kDifficultyKey), 4);
  EXPECT_EQ(engine::Settings::GetInt(GameSettings::kDamageIndicationKey), 1);

  settings.reset();  // a fresh asset, as a new run loads it
  Build();
  EXPECT_EQ(GameSettings::DifficultyLevel(), weapons::EDifficultyLevel::Extreme);
  EXPECT_EQ(Caption("Difficulty"), "Extreme");
  EXPECT_EQ(Caption("Indication"), "ForAll");

  // Each entry overwrites the difficulty key with something that is no option: a number above the
  // last value, 4, one below the first, 0, and a string where a number is expected.
  struct Bad {
    const char* what;
    std::function<void()> store;
  } bad[] = {
      {"beyond the options", [] { engine::Settings::SetInt(GameSettings::kDifficultyKey, 9); }},
      {"negative", [] { engine::Settings::SetInt(GameSettings::kDifficultyKey, -1); }},
      {"a text", [] { engine::Settings::SetString(GameSettings::kDifficultyKey, "Hard"); }},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    b.store();
    // Without a fresh settings object the earlier choice would still be in memory, and the bad
    // stored value would not be read at all.
    settings.reset();
    Build();
    EXPECT_EQ(GameSettings::DifficultyLevel(), weapons::EDifficultyLevel::Normal);
    EXPECT_EQ(Caption("Difficulty"), "Normal");
  }
  // The 1 in the message is the number of Normal, the value the settings came with.
  EXPECT_EQ(CountLines("GameSettings: stored \"DifficultyLevel\" is 9; keeping 1"), 1);
}

}  // namespace
