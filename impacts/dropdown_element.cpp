/*
 * Builds a menu of options for one setting and applies the one pressed. Start shows the current
 * value and copies the template button once per name; each copy's listener calls OnButtonClick,
 * which changes the setting, stores it, updates the caption and toggles the panel. An option's
 * place in the name list is also its enum value, and its object name is what Choose searches for.
 */
#include "impacts/dropdown_element.h"

#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "weapons/game_settings.h"

namespace impacts {

namespace {

const std::vector<std::string>& Names(EEnumType type) {
  // The order must match the enum values, because the index is cast straight to the setting:
  // pressing "Delta" sets level 3.
  static const std::vector<std::string> difficulty = {"Easy", "Normal", "Hard", "Delta", "Extreme"};
  static const std::vector<std::string> indication = {"OnlyCharacters", "ForAll", "OFF"};
  return type == EEnumType::DifficultyLevel ? difficulty : indication;
}

int Current(EEnumType type) {
  return type == EEnumType::DifficultyLevel ? static_cast<int>(weapons::GameSettings::DifficultyLevel())
                                            : static_cast<int>(weapons::GameSettings::DamageIndication());
}

}  // namespace

void DropdownElement::Start() {
  const std::vector<std::string>& names = Names(enumType);
  // Looked up before the options are made, so the search cannot pick one of their labels.
  m_Text = gameObject().GetComponentInChildren<engine::Text>(true);
  const int current = Current(enumType);
  // A stored value outside the list is shown as its number, so 7 reads "7", instead of indexing
  // past the end.
  const std::string caption =
      current >= 0 && current < static_cast<int>(names.size()) ? names[static_cast<size_t>(current)]
                                                                : std::to_string(current);
  // Set before the check below, so a control without its button or panel still shows the current
  // choice.
  if (m_Text) m_Text->text = caption;
  if (!dropdownButton || !dropdownPanel) {
    engine::Log::Error(engine::Log::Str("DropdownElement '", gameObject().name(), "': ",
                                        !dropdownButton ? "dropdownButton" : "dropdownPanel", " is not set"));
    return;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    engine::GameObject* copy = engine::Instantiate(dropdownButton->gameObject(), &dropdownPanel->transform());
    if (!copy) continue;
    copy->SetName(names[i]);
    copy->SetActive(true);
    // The menus have no layout group: each option sits one button height below the one before.
    if (auto* rect = copy->GetComponent<engine::RectTransform>()) {
      // With a height of 30, option 2 sits 60 below the template's position, and option 0 exactly
      // on it.
      rect->anchoredPosition.y -= rect->height() * static_cast<float>(i);
    }
    if (auto* label = copy->GetComponentInChildren<engine::Text>(true)) label->text = names[i];
    if (auto* button = copy->GetComponent<engine::Button>()) {
      // The button may outlive this control, so the listener holds a Ref and does nothing once the
      // control is gone. Index and name are captured by value because the loop moves on.
      engine::Ref<DropdownElement> self(this);
      const int index = static_cast<int>(i);
      const std::string name = names[i];
      button->AddListener([self, index, name] {
        if (self) self->OnButtonClick(index, name);
      });
    }
  }
}

void DropdownElement::OnButtonClick(int eIndex, const std::string& eName) {
  // Stored as well, so that the player's choice is still there in the next session.
  if (enumType == EEnumType::DifficultyLevel) {
    // Takes effect at once for code that asks GameSettings; the line after it stores the choice.
    weapons::GameSettings::SetDifficultyLevel(static_cast<weapons::EDifficultyLevel>(eIndex));
    engine::Settings::SetInt(weapons::GameSettings::kDifficultyKey, eIndex);
  } else {
    weapons::GameSettings::SetDamageIndication(static_cast<weapons::EDamageIndication>(eIndex));
    engine::Settings::SetInt(weapons::GameSettings::kDamageIndicationKey, eIndex);
  }
  if (m_Text) m_Text->text = eName;
  // This toggles, and a press comes from an open panel, so here it closes it.
  SwitchActive();
}

void DropdownElement::SwitchActive() {
  if (!dropdownPanel) return;
  engine::GameObject& panel = dropdownPanel->gameObject();
  panel.SetActive(!panel.activeSelf());
}

void DropdownElement::Choose(const std::string& option) {
  engine::GameObject* found = nullptr;
  if (dropdownPanel) {
    engine::Transform& panel = dropdownPanel->transform();
    for (int i = 0; i < panel.childCount() && !found; ++i) {
      // Only direct children of the panel are searched and the first match wins. The names come
      // from Start, so the options cannot be found before it has run.
      if (panel.GetChild(i)->gameObject().name() == option) found = &panel.GetChild(i)->gameObject();
    }
  }
  auto* button = found ? found->GetComponent<engine::Button>() : nullptr;
  if (!button) {
    // A missing option and one without a Button end up here alike; a button that refuses the press
    // gets its own warning below. Neither changes the setting.
    engine::Log::Warning(engine::Log::Str("DropdownElement '", gameObject().name(), "': no option \"", option, "\""));
  } else if (!button->Press()) {
    engine::Log::Warning(engine::Log::Str("DropdownElement '", gameObject().name(), "': option \"", option,
                                          "\" is not showing"));
  }
}

void DropdownElement::Describe(engine::TypeBuilder<DropdownElement>& t) {
  OUTBREAK_FIELDS(t, enumType, dropdownButton, dropdownPanel);
  OUTBREAK_STATE(t, m_Text);
  t.Op("SwitchActive", &DropdownElement::SwitchActive).Op("Choose", &DropdownElement::Choose);
}

}  // namespace impacts
