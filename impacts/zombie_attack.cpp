/*
 * Runs a zombie's melee attack on two countdowns that Update lowers each frame: one to the next
 * permitted attack, one to the blow already under way. When no blow is pending and the first has
 * run out, CanHit decides whether StartAttack may begin. StartAttack sets both countdowns, and
 * Blow later asks CanHit again before it deals damage. The animation and sound run beside this and
 * do not time the blow.
 */
#include "impacts/zombie_attack.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "impacts/character.h"
#include "weapons/damage.h"

namespace impacts {

namespace {

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0.f, v.z}; }

}  // namespace

bool ZombieAttack::Alive() const {
  auto* self = GetComponent<weapons::ICharacter>();
  // Without a character component the zombie counts as alive, so it can still attack.
  return !self || self->isAlive();
}

bool ZombieAttack::CanHit() const {
  PlayerCharacter* player = PlayerCharacter::Instance();
  if (!player || !player->isAlive() || !Alive()) return false;
  const engine::Vec3 from = transform().position();
  const engine::Vec3 to = player->transform().position();
  // Height is left out of the reach test: a player 1 m away and 3 m higher is still within a reach
  // of 1.6, and only the line of sight can then rule him out.
  const engine::Vec3 flat = Flat(to - from);
  const float distance = flat.magnitude();
  if (distance > reach) return false;
  // A wall between them hides the player; the player's own colliders do not.
  const engine::Vec3 eye = Flat(from) + engine::Vec3{0.f, from.y + sightHeight, 0.f};
  const engine::Vec3 target = Flat(to) + engine::Vec3{0.f, to.y + sightHeight, 0.f};
  engine::RaycastHit hit;
  if (!engine::Physics::Linecast(eye, target, hit, sightMask, engine::QueryTriggerInteraction::Ignore)) return true;
  // A hit on a child collider of the player still counts as a clear line, because the search goes
  // up through the parents.
  return hit.collider && hit.collider->gameObject().GetComponentInParent<PlayerCharacter>() == player;
}

void ZombieAttack::Update() {
  if (!Alive()) {
    blowIn_ = -1.f;  // a dead zombie's raised arm lands nothing
    return;
  }
  const float dt = engine::Time::deltaTime();
  // This also runs during a blow and while the player is out of reach, so a zombie that has waited
  // long enough strikes in the first frame CanHit allows.
  cooldown_ -= dt;
  if (PlayerCharacter* player = PlayerCharacter::Instance(); player && player->isAlive()) {
    const engine::Vec3 look = Flat(player->transform().position() - transform().position());
    // A player directly above or below leaves a direction of almost zero length, which gives no
    // heading to turn to. Turning needs only reach, not a clear line, and goes on during the
    // swing.
    if (look.magnitude() > 1e-4f && look.magnitude() <= reach) {
      transform().SetRotation(engine::RotateTowards(transform().rotation(), engine::Quat::LookRotation(look),
                                                    turnSpeed * dt));
    }
  }
  if (blowIn_ >= 0.f) {
    blowIn_ -= dt;
    if (blowIn_ < 0.f) Blow();
    // No new attack starts while a blow is pending or in the frame it falls, even when interval is
    // shorter than hitDelay.
    return;
  }
  if (cooldown_ <= 0.f && CanHit()) StartAttack();
}

void ZombieAttack::StartAttack() {
  // The interval counts from the start of the attack: with 1.3 and a hitDelay of 0.45, about 0.85
  // seconds remain after the blow.
  cooldown_ = interval;
  // A negative delay would read as no pending blow and the attack would never land; zero lands it
  // on the next Update in which time advances.
  blowIn_ = std::max(0.f, hitDelay);
  if (auto* animator = GetComponent<engine::Animator>(); animator && animator->HasState(0, attackState)) {
    animator->CrossFadeInFixedTime(attackState, 0.1f, 0);
  }
  if (attackSound) {
    if (auto* voice = GetComponent<engine::AudioSource>()) voice->PlayOneShot(attackSound);
  }
}

void ZombieAttack::Blow() {
  blowIn_ = -1.f;
  // The player may have stepped back or behind a wall while the arm came down.
  if (!CanHit()) return;
  auto* self = GetComponent<weapons::ICharacter>();
  // CanHit has just confirmed that the player exists and is alive, so the instance needs no second
  // check.
  PlayerCharacter::Instance()->TakeDamage(
      weapons::DamageInfo(static_cast<float>(damage), &transform(), self, weapons::EDamageType::Melee));
  ++blowsLanded_;
}

void ZombieAttack::Describe(engine::TypeBuilder<ZombieAttack>& t) {
  OUTBREAK_FIELDS(t, reach, damage, interval, hitDelay, turnSpeed, sightHeight, sightMask, attackState, attackSound);
  t.Field("cooldown", &ZombieAttack::cooldown_, engine::FieldUse::Working)
      .Field("blowIn", &ZombieAttack::blowIn_, engine::FieldUse::Working)
      .Field("blowsLanded", &ZombieAttack::blowsLanded_, engine::FieldUse::Working)
      .Property("isAttacking", &ZombieAttack::isAttacking).Property("CanHit", &ZombieAttack::CanHit);
}

}  // namespace impacts
