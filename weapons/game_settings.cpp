/*
 * Loads the settings asset once, lays the player's two stored choices over it and serves all
 * static accessors from that one copy. Each accessor goes through Get, so the first one called
 * triggers the load. When the asset is missing, the getters return fixed fallbacks and the setters
 * do nothing.
 */
#include "weapons/game_settings.h"

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/settings.h"
#include "weapons/hud_elements.h"

namespace weapons {

namespace {
// Holds the owning pointer between calls; a raw pointer taken from Get should not be kept across
// ForgetCached.
std::shared_ptr<GameSettings>& Cached() {
  static std::shared_ptr<GameSettings> cached;
  return cached;
}

// A stored value that names none of the `count` values (a damaged or foreign store) keeps the
// asset's own, with a warning; a value of the wrong type is reported by the store.
template <class E>
void ApplyStored(const char* key, E& value, int count) {
  // Without this key the asset's own value stands.
  if (!engine::Settings::HasKey(key)) return;
  const int stored = engine::Settings::GetInt(key, static_cast<int>(value));
  // The enumerators run from 0 without gaps, so count is the first invalid number: for difficulty,
  // 4 is Extreme and 5 is refused.
  if (stored < 0 || stored >= count) {
    engine::Log::Warning(engine::Log::Str("GameSettings: stored \"", key, "\" is ", stored, "; keeping ",
                                          static_cast<int>(value)));
    return;
  }
  value = static_cast<E>(stored);
}
}  // namespace

GameSettings* GameSettings::Get() {
  auto& cached = Cached();
  if (!cached) {
    // A failed load leaves the cache empty, so the next call tries again.
    cached = engine::LoadAsset<GameSettings>("GameSettings");
    if (!cached) {
      engine::Log::Error("GameSettings: the settings asset \"GameSettings\" is missing.");
    } else {
      // The counts 5 and 3 must grow with their enums, or a newly added last value would be
      // refused when read back.
      ApplyStored(kDifficultyKey, cached->difficultyLevel, 5);
      ApplyStored(kDamageIndicationKey, cached->damageIndication, 3);
    }
  }
  return cached.get();
}

void GameSettings::ForgetCached() { Cached().reset(); }

EDifficultyLevel GameSettings::DifficultyLevel() {
  auto* s = Get();
  return s ? s->difficultyLevel : EDifficultyLevel::Normal;
}

// Changes the cached asset without writing the stored key.
void GameSettings::SetDifficultyLevel(EDifficultyLevel value) {
  if (auto* s = Get()) s->difficultyLevel = value;
}

EDamageIndication GameSettings::DamageIndication() {
  auto* s = Get();
  return s ? s->damageIndication : EDamageIndication::OFF;
}

void GameSettings::SetDamageIndication(EDamageIndication value) {
  auto* s = Get();
  if (!s) return;
  s->damageIndication = value;
  if (value == EDamageIndication::OFF) {
    // Restores the normal tint, so a damage colour already on the crosshair does not outlast the
    // option.
    if (auto* crosshair = Crosshair::Instance()) crosshair->SetColor(crosshair->normalColor);
  }
}

bool GameSettings::ShowCrosshair() {
  auto* s = Get();
  return s && s->showCrosshair;
}

bool GameSettings::ShowHud() {
  auto* s = Get();
  return s && s->showHud;
}

std::shared_ptr<engine::AudioMixerGroup> GameSettings::SFXOutput() {
  auto* s = Get();
  return s ? s->sfxOutput : nullptr;
}

void GameSettings::Describe(engine::TypeBuilder<GameSettings>& t) {
  OUTBREAK_FIELDS(t, showHud, showCrosshair, damageIndication, difficultyLevel, invertLookX, invertLookY,
                  lookSensitivity, masterVolume, musicVolume, sfxVolume, voiceVolume, sfxOutput, musicOutput,
                  voiceOutput);
}

}  // namespace weapons
