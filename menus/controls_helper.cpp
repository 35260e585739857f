#include "menus/controls_helper.h"
#include "engine/registry.h"

#include "engine/input.h"
#include "engine/log.h"
#include "menus/key_hint.h"

namespace menus {

void ControlsHelper::Awake() {
  helpText = GetComponent<engine::Text>();
  if (!helpText) {
    engine::Log::Warning(engine::Log::Str("ControlsHelper '", name(), "' has no Text on its object"));
    return;
  }
  // The text, not the object: this component lives on it and must keep hearing F1.
  helpText->SetEnabled(false);
}

void ControlsHelper::Update() {
  engine::Text* text = helpText.get();
  if (!text) return;
  // The key list means nothing to a finger: a tap puts it away.
  if (!KeyboardInUse()) {
    if (text->enabledSelf()) text->SetEnabled(false);
    return;
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::F1)) text->SetEnabled(!text->enabledSelf());
}

void ControlsHelper::Describe(engine::TypeBuilder<ControlsHelper>& t) { OUTBREAK_FIELDS(t, helpText); }

}  // namespace menus
