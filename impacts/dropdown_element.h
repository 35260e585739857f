// A menu control for one of the kit's settings (difficulty or damage indication): its caption
// shows the current choice, and an option panel of one button per value writes the choice.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace impacts {

enum class EEnumType { DamageIndication = 0, DifficultyLevel = 1 };

class DropdownElement : public engine::Component {
 public:
  EEnumType enumType = EEnumType::DamageIndication;
  engine::Ref<engine::Button> dropdownButton;  // copied once per option
  engine::Ref<engine::RectTransform> dropdownPanel;
  engine::Ref<engine::Text> m_Text;

  void Start() override;

  void OnButtonClick(int eIndex, const std::string& eName);
  // Shows the option panel when hidden, hides it when shown (the caption button's press).
  void SwitchActive();
  // Taps the option of that name, as a player would (it must be showing); for scripting and
  // scenarios, which cannot reach the buttons made at run time by their click lists.
  void Choose(const std::string& option);

  static void Describe(engine::TypeBuilder<DropdownElement>& t);
};

}  // namespace impacts
