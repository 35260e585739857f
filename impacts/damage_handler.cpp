/*
 * Works out what a hit costs and shows the damage indicator. The cost combines armour, raw damage
 * and a difficulty factor that subclasses supply by overriding damageModifierByDifficulty; taking
 * the health away is left to them.
 */
#include "impacts/damage_handler.h"

#include "engine/log.h"
#include "engine/math.h"
#include "weapons/hud_elements.h"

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
  // Reached only by a value outside the enum; the flag lets CalcDamage log it while the hit still
  // counts in full.
  known = false;
  return 1.f;
}

float DifficultyModifier(EDifficultyLevel level, bool player) {
  // Indexed by level: level 2 scales damage by 0.8 for other characters and by 1.2 for the player.
  static constexpr float kNpc[] = {1.3f, 1.f, 0.8f, 0.75f, 0.5f};
  static constexpr float kPlayer[] = {0.7f, 1.f, 1.2f, 1.35f, 1.5f};
  const int i = static_cast<int>(level);
  if (i < 0 || i > 4) return 1.f;
  return player ? kPlayer[i] : kNpc[i];
}

EDifficultyLevel CurrentDifficulty() { return weapons::GameSettings::DifficultyLevel(); }

void DamageHandler::TakeDamage(const weapons::DamageInfo&) {
  switch (weapons::GameSettings::DamageIndication()) {
    case weapons::EDamageIndication::OnlyCharacters:
      if (!isNPC()) return;
      break;
    case weapons::EDamageIndication::ForAll: break;
    case weapons::EDamageIndication::OFF: return;
  }
  // A scene without a shown display (a test range, the player dead) simply has no indicator.
  if (weapons::HudElements::isActive()) weapons::HudElements::Instance()->ShowDamegeIndicator();
}

int DamageHandler::CalcDamage(float damage) const {
  bool known = true;
  const float hardness = Hardness(armorType, known);
  if (!known) engine::Log::Error(engine::Log::Str("Invalid ArmorType in ", gameObject().name()));
  // Heavy armour at factor 1 turns 25 into 12.5, which rounds to 12, and 27 into 13.5, which
  // rounds to 14.
  return engine::math::RoundHalfEvenToInt(hardness * damage * damageModifierByDifficulty());
}

}  // namespace impacts
