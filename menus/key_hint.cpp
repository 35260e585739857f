/*
 * Matches the enabled state of the object's Text and Image to the last input device, once in Awake
 * and again on each Update.
 */
#include "menus/key_hint.h"

#include "engine/input.h"
#include "engine/log.h"

namespace menus {

bool KeyboardInUse() { return engine::Input::lastDevice() == engine::InputDevice::KeyboardMouse; }

void KeyHint::Awake() {
  if (!GetComponent<engine::Text>() && !GetComponent<engine::Image>())
    engine::Log::Warning(engine::Log::Str("KeyHint '", name(), "' has no Text or Image on its object"));
  Follow();
}

void KeyHint::Update() { Follow(); }

// The widgets, not the object: this component lives on it and must keep watching the input.
void KeyHint::Follow() {
  const bool show = KeyboardInUse();
  // The state is written only when it differs, so an unchanged device costs no widget update.
  if (auto* text = GetComponent<engine::Text>(); text && text->enabledSelf() != show) text->SetEnabled(show);
  if (auto* image = GetComponent<engine::Image>(); image && image->enabledSelf() != show) image->SetEnabled(show);
}

// Reports the device, not the widgets, so it can be true on an object that has neither.
bool KeyHint::shown() const { return KeyboardInUse(); }

void KeyHint::Describe(engine::TypeBuilder<KeyHint>& t) {
  t.Property<bool>("shown", [](const KeyHint& h) { return h.shown(); });
}

}  // namespace menus
