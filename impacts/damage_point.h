// A damage receiver on one collider of a body (a head, a limb, a weak spot). It has no health of
// its own: it answers with its health owner's answers and passes hits on, scaled.
#pragma once

#include "engine/ref.h"
#include "impacts/damage_handler.h"

namespace impacts {

class Health;

class DamagePoint : public DamageHandler {
 public:
  float damageModifier = 1.f;

  void Start() override;

  bool isAlive() const override;
  bool isPlayer() const override;
  bool isNPC() const override;
  weapons::DamageInfo lastDamage() const override;
  // Scales the record in place (the caller sees the scaled damage) and hands it to the owner.
  void TakeDamage(const weapons::DamageInfo& damageInfo) override;
  void TakeDamage(weapons::DamageInfo& damageInfo);

  Health* owner() const;

  static void Describe(engine::TypeBuilder<DamagePoint>& t);

 private:
  // Binds the owner the first time it is needed, so that a point used before its first frame
  // (a hit in the frame it was made) still reaches it.
  Health* Bind() const;
  bool checkHealth() const;
  mutable engine::Ref<Health> m_Health;
  mutable bool bound_ = false;
};

}  // namespace impacts
