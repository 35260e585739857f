/*
 * Turns a weapon's shell template into a moving scene object that removes itself. SpawnFromWeapon
 * copies the template at the weapon's outlet and hands the copy to Configure, which parks it in
 * the level cache, pushes and spins it and books its destruction. The collision callback then
 * plays the hit sound once at most.
 */
#include "weapons/shell.h"

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "weapons/firearm_view.h"
#include "weapons/level_cache.h"

namespace weapons {

namespace {
// Radians per second of the random spin.
constexpr float kMaxSpin = 20.f;
}  // namespace

Shell* Shell::SpawnFromWeapon(FirearmView& weapon) {
  const engine::TemplateRef shell = weapon.ShellTemplate();
  if (shell.empty()) return nullptr;
  engine::Transform* outer = weapon.ShellOuter();
  if (!outer) {
    auto* component = dynamic_cast<engine::Component*>(&weapon);
    engine::Log::Error(engine::Log::Str("ERROR: Shell Outer is not setup! Error in: ",
                                        component ? component->gameObject().name() : std::string()));
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(shell, outer->position(), engine::Random::rotation());
  if (!copy) return nullptr;
  auto* component = copy->GetComponent<Shell>();
  if (!component) {
    engine::Log::Error(engine::Log::Str("Shell template ", shell.name, " has no Shell component."));
    // The copy is already in the scene but has no Shell to time its removal, so it has to be
    // destroyed here.
    engine::Destroy(copy);
    return nullptr;
  }
  const float force = weapon.ShelloutForce();
  const float r = engine::Random::Range(force * 0.75f, force * 1.25f);
  // The push varies by a quarter either way: a force of 90 gives r from 67.5 to 112.5, so an
  // impulse of 1.5 to 2.5 along the outlet's forward.
  component->Configure(outer->forward() * (r / 45.f));
  return component;
}

void Shell::Configure(engine::Vec3 force) {
  LevelCache::MoveToCache(&transform());
  Audio::SetupSFXAudioSource(GetComponent<engine::AudioSource>());
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->AddForce(force, engine::ForceMode::Impulse);
    body->SetAngularVelocity(engine::Random::insideUnitSphere() * kMaxSpin);
  }
  engine::Destroy(&gameObject(), lifetime);
}

void Shell::OnCollisionEnter(const engine::Collision&) {
  // One clink per shell: a case bouncing on the floor is heard once.
  if (clinked_ || !hitSFX) return;
  clinked_ = true;
  if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(hitSFX);
}

void Shell::Describe(engine::TypeBuilder<Shell>& t) { OUTBREAK_FIELDS(t, lifetime, hitSFX); }

}  // namespace weapons
