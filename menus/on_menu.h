// Escape opens and closes the in-game menu's canvas; the mouse cursor is shown while it is open.
#pragma once

#include "engine/object.h"
#include "engine/fwd.h"

namespace menus {

class Menu;

class OnMenu : public engine::Component {
 public:
  engine::Ref<engine::GameObject> MenuCanvas;
  engine::Ref<Menu> Menu_;

  void Update() override;
  static void Describe(engine::TypeBuilder<OnMenu>& t);
};

// Hides the cursor when the level starts and flips it with each Escape press: shown when the
// press finds the menu canvas hidden, hidden when it finds it shown. Placed before OnMenu in the
// scene, it sees the canvas as it was before the press toggled it, so the cursor is shown exactly
// while the menu is open.
class Cursors : public engine::Component {
 public:
  engine::Ref<OnMenu> OnMenu_;

  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder<Cursors>& t);
};

}  // namespace menus
