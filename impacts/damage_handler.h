// The base of every damage receiver (damage points and health owners): armour, the surface a hit
// on it shows, the last record received, and the damage arithmetic.
#pragma once

#include "engine/fwd.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "weapons/damage.h"
#include "weapons/game_settings.h"

namespace impacts {

// The game's difficulty levels, as the settings asset stores them.
using weapons::EDifficultyLevel;

// Armour hardness: the share of a hit that gets through. An unknown value counts as none.
float Hardness(weapons::EArmorType armor, bool& known);
// The difficulty factor on damage taken, for non-player characters or for the player; a level
// outside the table gives 1.
float DifficultyModifier(EDifficultyLevel level, bool player);
// The difficulty in effect now: the settings asset's.
EDifficultyLevel CurrentDifficulty();

class DamageHandler : public engine::Component, public virtual weapons::IDamageHandler {
 public:
  weapons::EArmorType armorType = weapons::EArmorType::None;
  int surfaceIndex = 0;
  weapons::DamageInfo m_lastDamage;

  weapons::EArmorType ArmorType() const override { return armorType; }
  void SetArmorType(weapons::EArmorType value) override { armorType = value; }
  int SurfaceIndex() const override { return surfaceIndex; }
  weapons::DamageInfo lastDamage() const override { return m_lastDamage; }
  virtual void SetLastDamage(const weapons::DamageInfo& info) { m_lastDamage = info; }
  bool isPlayer() const override { return false; }
  bool isNPC() const override { return false; }
  // The base reaction to a hit: the damage indicator, as the settings ask.
  void TakeDamage(const weapons::DamageInfo& damageInfo) override;
  virtual float damageModifierByDifficulty() const { return 1.f; }

  // The health a hit of `damage` costs: hardness x damage x difficulty, halves to even.
  int CalcDamage(float damage) const;

  // The receiver's fields and answers, registered on each concrete type (this one is abstract).
  template <class T>
  static void DescribeHandler(engine::TypeBuilder<T>& t) {
    t.Field("armorType", &DamageHandler::armorType)
        .Field("surfaceIndex", &DamageHandler::surfaceIndex)
        .Field("lastDamage", &DamageHandler::m_lastDamage, engine::FieldUse::Working)
        .Property("isAlive", &DamageHandler::isAlive)
        .Property("isPlayer", &DamageHandler::isPlayer)
        .Property("isNPC", &DamageHandler::isNPC);
  }
};

}  // namespace impacts
