// A key hint ("F1: controls") that shows only while the player uses a keyboard and mouse: a
// phone player has no F1 to press.
#pragma once

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace menus {

// True while the keyboard and mouse are what the player last used.
bool KeyboardInUse();

class KeyHint : public engine::Component {
 public:
  void Awake() override;
  void Update() override;
  bool shown() const;
  static void Describe(engine::TypeBuilder<KeyHint>& t);

 private:
  void Follow();
};

}  // namespace menus
