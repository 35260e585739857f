/*
 * Forwards questions and hits from one body part to the Health found among its parents. Every
 * access goes through Bind, so the order of Start calls does not matter.
 */
#include "impacts/damage_point.h"

#include "engine/log.h"
#include "impacts/health.h"

namespace impacts {

void DamagePoint::Start() { Bind(); }

Health* DamagePoint::Bind() const {
  if (!bound_) {
    // Set even when no owner is found, so the search runs once and a Health added later is not
    // noticed.
    bound_ = true;
    m_Health.Reset(gameObject().GetComponentInParent<Health>());
  }
  return m_Health.get();
}

Health* DamagePoint::owner() const { return Bind(); }

bool DamagePoint::checkHealth() const {
  // Without an owner, each question logs an error and gets false or an empty record.
  if (Bind()) return true;
  engine::Log::Error(engine::Log::Str("Health componenet is not setup. Error in: ", gameObject().name()));
  return false;
}

bool DamagePoint::isAlive() const { return checkHealth() && m_Health->isAlive(); }
bool DamagePoint::isPlayer() const { return checkHealth() && m_Health->isPlayer(); }
bool DamagePoint::isNPC() const { return checkHealth() && m_Health->isNPC(); }

weapons::DamageInfo DamagePoint::lastDamage() const {
  return checkHealth() ? m_Health->lastDamage() : weapons::DamageInfo{};
}

void DamagePoint::TakeDamage(const weapons::DamageInfo& damageInfo) {
  // Scaling happens on a copy, so a caller with a const record keeps its original damage.
  weapons::DamageInfo copy = damageInfo;
  TakeDamage(copy);
}

void DamagePoint::TakeDamage(weapons::DamageInfo& damageInfo) {
  if (!checkHealth()) return;
  damageInfo.damage *= damageModifier;
  m_Health->TakeDamage(damageInfo);
}

void DamagePoint::Describe(engine::TypeBuilder<DamagePoint>& t) {
  DescribeHandler(t);
  OUTBREAK_FIELDS(t, damageModifier);
}

}  // namespace impacts
