#include "impacts/damage_handler.h"

#include "engine/log.h"
#include "engine/math.h"

namespace impacts {

float Hardness(weapons::EArmorType armor, bool& known) {
  known = true;
  switch (armor) {
    case weapons::EArmorType::None: return 1.f;
    case weapons::EArmorType::Lite: return 0.8f;
    case weapons::EArmorType::Medium: return 0.65f;
    case weapons::EArmorType::Heavy: return 0.5f;
    case weapons::EArmorType::Ultra: return 0.35f;
  }
  known = false;
  return 1.f;
}

float DifficultyModifier(EDifficultyLevel level, bool player) {
  static constexpr float kNpc[] = {1.3f, 1.f, 0.8f, 0.75f, 0.5f};
  static constexpr float kPlayer[] = {0.7f, 1.f, 1.2f, 1.35f, 1.5f};
  const int i = static_cast<int>(level);
  if (i < 0 || i > 4) return 1.f;
  return player ? kPlayer[i] : kNpc[i];
}

EDifficultyLevel CurrentDifficulty() {
  // Kit call site: GameSettings.DifficultyLevel, once the settings asset has landed. Until then
  // every game plays at Normal.
  return EDifficultyLevel::Normal;
}

void DamageHandler::TakeDamage(const weapons::DamageInfo&) {
  // Kit call site: HudElements.ShowDamegeIndicator as GameSettings.DamageIndication asks
  // (OnlyCharacters, ForAll or OFF), once the heads-up display has landed.
}

int DamageHandler::CalcDamage(float damage) const {
  bool known = true;
  const float hardness = Hardness(armorType, known);
  if (!known) engine::Log::Error(engine::Log::Str("Invalid ArmorType in ", gameObject().name()));
  return engine::math::RoundHalfEvenToInt(hardness * damage * damageModifierByDifficulty());
}

}  // namespace impacts
