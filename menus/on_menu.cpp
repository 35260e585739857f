/*
 * Two components poll the same Escape press separately and meet only in the active flag of the
 * menu canvas: OnMenu flips it, Cursors reads it to decide whether the mouse shows.
 */
#include "menus/on_menu.h"
#include "engine/registry.h"

#include "engine/input.h"
#include "engine/log.h"
#include "menus/menu.h"

namespace menus {

void OnMenu::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  engine::GameObject* canvas = MenuCanvas.get();
  if (!canvas) {
    engine::Log::Warning(engine::Log::Str("OnMenu '", name(), "' has no MenuCanvas to open"));
    return;
  }
  if (canvas->activeSelf()) {
    canvas->SetActive(false);
    return;
  }
  // The Menu is optional: without it the canvas still opens, with its panels as they were.
  Menu* menu = Menu_.get();
  if (menu) menu->ResetObvod();
  canvas->SetActive(true);
  // Panels are put back on opening, so the menu starts at its main list whichever panel was
  // showing when it was closed.
  if (menu) {
    Show(menu->OptionsParentObject, false);
    Show(menu->CreditsParentObject, false);
    Show(menu->SaveLoadParentObject, false);
    Show(menu->MenuParentObject, true);
  }
}

void OnMenu::Describe(engine::TypeBuilder<OnMenu>& t) {
  OUTBREAK_FIELDS(t, MenuCanvas, Menu_);
}

void Cursors::Start() { engine::Cursor::SetVisible(false); }

void Cursors::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  OnMenu* menu = OnMenu_.get();
  engine::GameObject* canvas = menu ? menu->MenuCanvas.get() : nullptr;
  // With no menu (test scenes), Escape gives the mouse back to the desktop and takes it again.
  if (!canvas) return engine::Cursor::SetVisible(!engine::Cursor::visible());
  engine::Cursor::SetVisible(!canvas->activeSelf());
}

void Cursors::Describe(engine::TypeBuilder<Cursors>& t) {
  OUTBREAK_FIELDS(t, OnMenu_)
      .Property<bool>("cursorVisible", [](const Cursors&) { return engine::Cursor::visible(); });
}

}  // namespace menus
