// The health owner of crates, barrels and other breakable things, and the base of characters:
// health that hits take away and regeneration brings back, and what is left behind on death.
#pragma once

#include <vector>

#include "engine/scene.h"
#include "impacts/damage_handler.h"

namespace impacts {

class Health : public DamageHandler, public virtual weapons::IHealth {
 public:
  static constexpr const char* kRegenerationRoutine = "Regeneration";

  bool immortal = false;
  int maxHealth = 100;
  int currentHealth = 75;
  bool regeneration = false;
  int regAmount = 1;
  float regDelay = 2.f;
  float regInterval = 1.25f;
  engine::TemplateRef deathObject;
  bool onlyOneDrop = false;
  std::vector<engine::TemplateRef> deathDrops;
  int nativeHealth = 0;

  void Start() override;

  bool isAlive() const override { return currentHealth > 0; }
  bool Immortal() const override { return immortal; }
  void SetImmortal(bool value) override { immortal = value; }
  int MaxHealth() const override { return maxHealth; }
  void SetMaxHealth(int value) override { maxHealth = value; }
  int CurrentHealth() const override { return currentHealth; }
  bool Regeneration() const override { return regeneration; }
  void SetRegeneration(bool value) override { regeneration = value; }
  int RegAmount() const override { return regAmount; }
  void SetRegAmount(int value) override { regAmount = value; }
  float RegDelay() const override { return regDelay; }
  void SetRegDelay(float value) override { regDelay = value; }
  float RegInterval() const override { return regInterval; }
  void SetRegInterval(float value) override { regInterval = value; }
  int HealthInPercent() const override;
  bool isFull() const override { return currentHealth >= maxHealth; }
  bool IncrementHealth(int amount) override;
  bool DecrementHealth(int damage) override;
  void TakeDamage(const weapons::DamageInfo& damageInfo) override;
  // Run by the respawner when the object is back.
  void OnRespawn();

  static void Describe(engine::TypeBuilder<Health>& t) {
    DescribeHandler(t);
    t.Field("immortal", &Health::immortal)
        .Field("maxHealth", &Health::maxHealth)
        .Field("currentHealth", &Health::currentHealth)
        .Field("regeneration", &Health::regeneration)
        .Field("regAmount", &Health::regAmount)
        .Field("regDelay", &Health::regDelay)
        .Field("regInterval", &Health::regInterval)
        .Field("deathObject", &Health::deathObject)
        .Field("onlyOneDrop", &Health::onlyOneDrop)
        .Field("deathDrops", &Health::deathDrops)
        .Field("nativeHealth", &Health::nativeHealth, engine::FieldUse::Working)
        .Property("isFull", &Health::isFull)
        .Property("HealthInPercent", &Health::HealthInPercent)
        .Op("IncrementHealth", &Health::IncrementHealth)
        .Op("DecrementHealth", &Health::DecrementHealth)
        .Op("OnRespawn", &Health::OnRespawn);
  }

 protected:
  // Starts the regeneration afresh (the quiet time begins anew).
  void RestartRegeneration();
  // The death: leaves the death object and drops behind, then the death reaction.
  virtual void OnDie();
  virtual void DeathReaction();

 private:
  engine::Routine RegenerationRoutine();
  void LeaveDrops(engine::Vec3 p);
};

}  // namespace impacts
