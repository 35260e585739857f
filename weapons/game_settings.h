// The settings asset "GameSettings": loaded once per run by name and cached; its values change
// in memory only, except the difficulty and damage indication the player picks in the options,
// which are also stored so that the choice survives a restart.
#pragma once

#include <memory>

#include "engine/asset.h"
#include "engine/fwd.h"

namespace engine {
class AudioMixerGroup;
}

namespace weapons {

enum class EDamageIndication { OnlyCharacters = 0, ForAll = 1, OFF = 2 };
enum class EDifficultyLevel { Easy = 0, Normal = 1, Hard = 2, Delta = 3, Extreme = 4 };

class GameSettings : public engine::Asset {
 public:
  bool showHud = true;
  bool showCrosshair = true;
  EDamageIndication damageIndication = EDamageIndication::OnlyCharacters;
  EDifficultyLevel difficultyLevel = EDifficultyLevel::Normal;
  bool invertLookX = false;
  bool invertLookY = false;
  float lookSensitivity = 1.f;
  float masterVolume = 1.f;
  float musicVolume = 1.f;
  float sfxVolume = 1.f;
  float voiceVolume = 1.f;
  std::shared_ptr<engine::AudioMixerGroup> sfxOutput;
  std::shared_ptr<engine::AudioMixerGroup> musicOutput;
  std::shared_ptr<engine::AudioMixerGroup> voiceOutput;

  // Stored-settings keys of the player's two choices; applied over the asset when it loads.
  static constexpr const char* kDifficultyKey = "DifficultyLevel";
  static constexpr const char* kDamageIndicationKey = "DamageIndication";

  // The cached asset; loads it the first time. None (after one error line per call) when the
  // content has no "GameSettings".
  static GameSettings* Get();
  // Forgets the cached asset, so the next read loads it again (tests that swap content).
  static void ForgetCached();

  static EDifficultyLevel DifficultyLevel();
  static void SetDifficultyLevel(EDifficultyLevel value);
  static EDamageIndication DamageIndication();
  static void SetDamageIndication(EDamageIndication value);
  static bool ShowCrosshair();
  static bool ShowHud();
  static std::shared_ptr<engine::AudioMixerGroup> SFXOutput();

  static void Describe(engine::TypeBuilder<GameSettings>& t);
};

}  // namespace weapons
