/*
 * Drives the in-game menu: it switches between panels, restores and stores the options, and starts
 * a level load. Start fills the slot labels and applies stored options; after that the button
 * handlers do the work. The choice between a saved slot and a fresh start travels through the
 * settings "Load" and "NmSav", which LoadSave reads when the level starts. Both load paths store
 * their choice before StartLoader hands over to the LoadScene component.
 */
#include "menus/menu.h"
#include "engine/registry.h"

#include <optional>

#include "engine/log.h"
#include "engine/settings.h"
#include "menus/load_scene.h"
#include "menus/local_clock.h"
#include "menus/options.h"
#include "menus/scene_loading.h"

namespace menus {

// Tries the engine's main camera, then the object tagged MainCamera, then any Menu in the scene.
// The result is null when all three fail, so callers must check it.
Menu* MenuOnMainCamera() {
  if (engine::Camera* camera = engine::Camera::main()) {
    if (auto* menu = camera->GetComponent<Menu>()) return menu;
  }
  engine::GameObject* tagged = engine::GameObject::FindWithTag("MainCamera");
  if (Menu* menu = tagged ? tagged->GetComponent<Menu>() : nullptr) return menu;
  // A first-person scene's camera belongs to the player; its menu sits on an object of its own.
  return engine::FindObjectOfType<Menu>();
}

// An unassigned reference is skipped, so a scene may leave out panels.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

namespace {

// The stored value of an option; none when it was never stored.
std::optional<float> StoredOption(const char* key) {
  // The key is checked first because a stored 0 is a real choice and must stay distinct from an
  // option never saved.
  if (!engine::Settings::HasKey(key)) return std::nullopt;
  return engine::Settings::GetFloat(key);
}

// Returns the stored value even when the scene lacks the slider, so the option is still applied.
std::optional<float> ShowStoredOption(const char* key, const engine::Ref<engine::Slider>& slider) {
  std::optional<float> value = StoredOption(key);
  if (engine::Slider* s = slider.get(); s && value) s->SetValue(*value);
  return value;
}

}  // namespace

void Menu::Start() {
  for (size_t i = 0; i < ButtonsSaved.size(); ++i) {
    const int slot = static_cast<int>(i);
    if (engine::Settings::GetInt(SlotKey("Saved", slot)) == 0) continue;
    if (engine::Text* label = ButtonsSaved[i].get()) {
      // The text has the same form as the label LoadSave::PlayerSaved writes, so a slot reads
      // alike after a save and after a reload.
      label->text = "Saved: " + engine::Settings::GetString(SlotKey("TimeSave", slot));
    }
  }
  // Options the player never saved keep their scene slider and the platform's setting: a first
  // start is not muted or switched to the smallest screen.
  ApplyOptions(ShowStoredOption("SliderSound", SliderSound), ShowStoredOption("SliderGraph", SliderGraph),
               ShowStoredOption("SliderResolut", SliderResolut));
}

void Menu::Update() {
  if (engine::Text* clock = TextTime.get()) clock->text = FormatTimeOfDay(LocalNow());
}

void Menu::Click() { PlayMenuSound(*this, soundPlayer, ClickClip); }

void Menu::ResetObvod() {
  engine::Image* bar = Obvod.get();
  if (auto* rect = bar ? bar->GetComponent<engine::RectTransform>() : nullptr) rect->anchoredPosition = {0, 0};
}

// The loading panel and its background are left alone; ShowLoading turns those on.
void Menu::HidePanels() {
  Show(MenuParentObject, false);
  Show(SaveLoadParentObject, false);
  Show(CreditsParentObject, false);
  Show(OptionsParentObject, false);
}

void Menu::ShowLoading() {
  Show(MenuParentObject, false);
  Show(LoadParentObject, true);
  Show(FoneLoad, true);
}

void Menu::StartLoader() {
  if (LoadScene* loader = _LoadScene.get()) {
    // The flag goes on before Begin because the loader's routine clears it when the load ends or
    // cannot start; set afterwards, it could overwrite that result and stay on.
    loader->isLoading = true;
    loader->Begin();
  }
}

// A slot is valid only if it has a label: with three labels, 0 to 2 pass and 3 is refused with a
// warning.
void Menu::OnLoadGame(int num) {
  if (num < 0 || num >= static_cast<int>(ButtonsSaved.size())) {
    engine::Log::Warning(engine::Log::Str("Menu '", name(), "': OnLoadGame(", num, "), but the slots are 0..",
                                          static_cast<int>(ButtonsSaved.size()) - 1));
    return;
  }
  if (engine::Settings::GetInt(SlotKey("Saved", num)) == 0) return;  // never saved
  // Checked before any panel is hidden; otherwise the player would be left at a loading screen
  // with no load running.
  if (!_LoadScene) {
    engine::Log::Warning(engine::Log::Str("Menu '", name(), "': OnLoadGame needs a _LoadScene; nothing loaded"));
    return;
  }
  HidePanels();
  // LoadSave::Start restores a position only when "Load" is 1, and takes the slot from "NmSav".
  // Both must be stored before the loader starts.
  engine::Settings::SetInt("Load", 1);
  engine::Settings::SetInt("NmSav", num);
  Click();
  ShowLoading();
  StartLoader();
}

void Menu::OnLoadLevel() {
  if (!_LoadScene) {
    engine::Log::Warning(engine::Log::Str("Menu '", name(), "': OnLoadLevel needs a _LoadScene; nothing loaded"));
    return;
  }
  Click();
  HidePanels();
  Click();
  ShowLoading();
  // With 0 here LoadSave ignores the saved slots and uses its start position, if it is set to.
  // Leaving an earlier 1 in place would put a new game at the last restored position.
  engine::Settings::SetInt("Load", 0);
  StartLoader();
}

void Menu::OnSaveLoad() {
  Click();
  Show(MenuParentObject, false);
  Show(SaveLoadParentObject, true);
}

void Menu::ExitSaveLoad() {
  Click();
  Show(SaveLoadParentObject, false);
  Show(MenuParentObject, true);
}

void Menu::OnOptions() {
  Click();
  Show(MenuParentObject, false);
  Show(OptionsParentObject, true);
}

void Menu::OnCredits() {
  Click();
  Show(MenuParentObject, false);
  Show(CreditsParentObject, true);
}

void Menu::OnExitCredits() {
  ResetObvod();
  Click();
  Show(CreditsParentObject, false);
  Show(MenuParentObject, true);
}

void Menu::OnExit() { Click(); }

// Stores the sliders first and then applies what is stored, not the slider values themselves, so
// an option without a slider keeps its earlier value and one never stored stays unset.
void Menu::SaveOptions() {
  ResetObvod();
  // A slider the scene lacks leaves its stored value as it was.
  if (auto* s = SliderSound.get()) engine::Settings::SetFloat("SliderSound", s->value);
  if (auto* s = SliderGraph.get()) engine::Settings::SetFloat("SliderGraph", s->value);
  if (auto* s = SliderResolut.get()) engine::Settings::SetFloat("SliderResolut", s->value);
  ApplyOptions(StoredOption("SliderSound"), StoredOption("SliderGraph"), StoredOption("SliderResolut"));
  Click();
  Show(OptionsParentObject, false);
  Show(MenuParentObject, true);
}

// Shared by both highlight bars; the operation name only serves the warning. When both the bar and
// the text are unusable, the warning names the bar.
void Menu::MoveBar(const engine::Ref<engine::Image>& bar, engine::GameObject* text, const char* operation) {
  engine::Image* image = bar.get();
  auto* barRect = image ? image->GetComponent<engine::RectTransform>() : nullptr;
  auto* textRect = text ? text->GetComponent<engine::RectTransform>() : nullptr;
  if (!barRect || !textRect) {
    engine::Log::Warning(engine::Log::Str("Menu '", name(), "': ", operation, " needs ",
                                          barRect ? "a text with a RectTransform" : "a highlight bar with a RectTransform"));
    return;
  }
  // Only the height follows the text; the bar keeps its own horizontal position. The values line
  // up only if both rectangles measure from matching anchors.
  barRect->anchoredPosition = {barRect->anchoredPosition.x, textRect->anchoredPosition.y};
  PlayMenuSound(*this, soundPlayer, UnderLineClip);
}

void Menu::OnObvodka(engine::GameObject* text) { MoveBar(Obvod, text, "OnObvodka"); }
void Menu::OnObvodka2(engine::GameObject* text) { MoveBar(Obvod2, text, "OnObvodka2"); }

void Menu::Describe(engine::TypeBuilder<Menu>& t) {
  OUTBREAK_AUTHORED(t, _LoadScene);  // content names the scene's loader
  OUTBREAK_FIELDS(t, Obvod, Obvod2, MenuParentObject, FoneLoad, LoadParentObject, OptionsParentObject,
                  CreditsParentObject, SaveLoadParentObject, SliderSound, SliderGraph, SliderResolut, TextTime,
                  soundPlayer, UnderLineClip, ClickClip, ButtonsSaved)
      .Op("OnLoadGame", &Menu::OnLoadGame)
      .Op("OnLoadLevel", &Menu::OnLoadLevel)
      .Op("OnSaveLoad", &Menu::OnSaveLoad)
      .Op("ExitSaveLoad", &Menu::ExitSaveLoad)
      .Op("OnOptions", &Menu::OnOptions)
      .Op("OnCredits", &Menu::OnCredits)
      .Op("OnExitCredits", &Menu::OnExitCredits)
      .Op("OnExit", &Menu::OnExit)
      .Op("SaveOptions", &Menu::SaveOptions)
      .Op("OnObvodka", &Menu::OnObvodka)
      .Op("OnObvodka2", &Menu::OnObvodka2);
}

}  // namespace menus
