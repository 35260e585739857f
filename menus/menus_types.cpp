/*
 * Makes the menu types known to the engine's type registry, in one function that holds no state of
 * its own. Each string repeats the C++ class name letter for letter, so level and cam stay lower
 * case.
 */
#include "menus/menus_types.h"

#include "engine/registry.h"
#include "menus/cam.h"
#include "menus/controls_helper.h"
#include "menus/key_hint.h"
#include "menus/level.h"
#include "menus/load_save.h"
#include "menus/load_scene.h"
#include "menus/main_menu_manager.h"
#include "menus/menu.h"
#include "menus/on_menu.h"
#include "menus/saved_triggers.h"
#include "menus/scroll_snap_rect.h"
#include "menus/splash_manager.h"

namespace menus {

void RegisterTypes() {
  auto& r = engine::TypeRegistry::Get();
  r.RegisterComponent<SplashManager>("SplashManager");
  r.RegisterComponent<MainMenuManager>("MainMenuManager");
  r.RegisterComponent<level>("level");
  r.RegisterComponent<ControlsHelper>("ControlsHelper");
  r.RegisterComponent<KeyHint>("KeyHint");
  r.RegisterComponent<cam>("cam");
  // The one plain struct here: SavedTriggers holds its NumsSaveds by value in a list, so it is
  // registered as data and not as a component.
  r.RegisterStruct<NumsSaveds>("NumsSaveds");
  r.RegisterComponent<SavedTriggers>("SavedTriggers");
  r.RegisterComponent<LoadSave>("LoadSave");
  r.RegisterComponent<LoadButt>("LoadButt");
  r.RegisterComponent<LoadScene>("LoadScene");
  r.RegisterComponent<Menu>("Menu");
  r.RegisterComponent<OnMenu>("OnMenu");
  r.RegisterComponent<Cursors>("Cursors");
  r.RegisterComponent<ScrollSnapRect>("ScrollSnapRect");
}

}  // namespace menus
