#include "menus/load_save.h"
#include "engine/registry.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/log.h"
#include "engine/settings.h"
#include "frame/stored_index.h"
#include "menus/local_clock.h"
#include "menus/menu.h"
#include "menus/saved_triggers.h"
#include "menus/scene_loading.h"

namespace menus {

namespace {

// Farther than any level reaches; a stored coordinate beyond it is read as this.
constexpr float kFarthestCoordinate = 100000.f;

// The stored coordinate under `key`, clamped to the levels' reach; none when it is not a number
// (NaN or infinite), which must never reach the player. Either case is one warning.
std::optional<float> StoredCoordinate(const std::string& key, const std::string& owner) {
  const float v = engine::Settings::GetFloat(key);
  if (!std::isfinite(v)) {
    engine::Log::Warning(engine::Log::Str(owner, ": stored \"", key, "\" is ", v, "; the saved position is not used"));
    return std::nullopt;
  }
  if (std::fabs(v) > kFarthestCoordinate) {
    engine::Log::Warning(engine::Log::Str(owner, ": stored \"", key, "\" is ", v, "; read as ",
                                          std::copysign(kFarthestCoordinate, v)));
    return std::copysign(kFarthestCoordinate, v);
  }
  return v;
}

}  // namespace

void LoadSave::Start() {
  Menu_ = MenuOnMainCamera();
  if (engine::Settings::GetInt("Load") != 1) {
    if (UseZeroPosition) transform().SetPosition(ZeroPosition);
    return;
  }
  // A stored slot beyond the labels (or negative) is read clamped, with a warning.
  const std::string owner = "LoadSave '" + name() + "'";
  const int n = frame::ReadStoredIndex("NmSav", static_cast<int>(ButtonsSaved.size()), owner);
  const std::optional<float> x = StoredCoordinate(SlotKey("LoadX", n), owner);
  const std::optional<float> y = StoredCoordinate(SlotKey("LoadY", n), owner);
  const std::optional<float> z = StoredCoordinate(SlotKey("LoadZ", n), owner);
  if (!x || !y || !z) {
    // As a fresh start would place him.
    if (UseZeroPosition) transform().SetPosition(ZeroPosition);
    return;
  }
  // The rotation stays as the scene has it.
  transform().SetPosition({*x, *y, *z});
}

void LoadSave::PlayerSaved(int numSaved) {
  const int n = numSaved;
  const int slots = static_cast<int>(ButtonsSaved.size());
  SavedTriggers* triggers = SavedTriggers_.get();
  // A slot needs its label and its trigger record; a save into a slot the scene lacks would
  // leave a slot nothing can load, so it is refused.
  if (n < 0 || n >= slots || (triggers && n >= triggers->slotCount())) {
    engine::Log::Warning(engine::Log::Str("LoadSave '", name(), "': no save slot ", n, " (slots 0..",
                                          triggers ? std::min(slots, triggers->slotCount()) - 1 : slots - 1,
                                          "); nothing saved"));
    return;
  }
  engine::Transform* player = Player.get();
  if (!player) {
    engine::Log::Warning(engine::Log::Str("LoadSave '", name(), "': no Player to save; nothing saved"));
    return;
  }
  if (Menu* menu = Menu_.get()) menu->Click();
  const engine::Vec3 p = player->position();
  engine::Settings::SetFloat(SlotKey("LoadX", n), p.x);
  engine::Settings::SetFloat(SlotKey("LoadY", n), p.y);
  engine::Settings::SetFloat(SlotKey("LoadZ", n), p.z);
  engine::Settings::SetString(SlotKey("TimeSave", n), FormatGeneralDateTime(LocalNow()));
  engine::Settings::SetInt(SlotKey("Saved", n), 1);
  engine::Settings::SetInt("Sav", 1);
  if (triggers) {
    triggers->RecordUsedUp(n);
    triggers->SaveNums(n);
  } else {
    engine::Log::Warning(engine::Log::Str("LoadSave '", name(), "': no SavedTriggers_; slot ", n,
                                          " keeps no used-up triggers"));
  }
  if (engine::Text* label = ButtonsSaved[n].get()) {
    label->text = "Saved: " + engine::Settings::GetString(SlotKey("TimeSave", n));
  }
}

void LoadSave::Describe(engine::TypeBuilder<LoadSave>& t) {
  OUTBREAK_FIELDS(t, Player, ZeroPosition, UseZeroPosition, ButtonsSaved, SavedTriggers_, Menu_)
      .Op("PlayerSaved", &LoadSave::PlayerSaved);
}

void LoadButt::Start() {
  if (!engine::Settings::HasKey("Sav")) return;
  if (engine::GameObject* label = TextLoad.get()) label->SetActive(true);
}

void LoadButt::Describe(engine::TypeBuilder<LoadButt>& t) { OUTBREAK_FIELDS(t, TextLoad); }

}  // namespace menus
