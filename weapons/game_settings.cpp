#include "weapons/game_settings.h"

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "weapons/hud_elements.h"

namespace weapons {

namespace {
std::shared_ptr<GameSettings>& Cached() {
  static std::shared_ptr<GameSettings> cached;
  return cached;
}
}  // namespace

GameSettings* GameSettings::Get() {
  auto& cached = Cached();
  if (!cached) {
    cached = engine::LoadAsset<GameSettings>("GameSettings");
    if (!cached) engine::Log::Error("GameSettings: the settings asset \"GameSettings\" is missing.");
  }
  return cached.get();
}

void GameSettings::ForgetCached() { Cached().reset(); }

EDifficultyLevel GameSettings::DifficultyLevel() {
  auto* s = Get();
  return s ? s->difficultyLevel : EDifficultyLevel::Normal;
}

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
