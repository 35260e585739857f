// A blast: falloff damage to every receiver in reach that it can see, pushes on loose bodies,
// fragments, sound and effect left behind, then the object goes to the respawner.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "weapons/damage.h"

namespace impacts {

class Explosion : public engine::Component, public weapons::IExplosion {
 public:
  int hitMask = 1 << 0;  // layer 0
  float damage = 50.f;
  float radius = 7.f;
  float force = 100.f;
  float upwardsModifier = 0.28f;
  engine::TemplateRef explosionFX;
  engine::TemplateRef fragments;
  std::vector<std::shared_ptr<engine::AudioClip>> explosionSounds;
  bool exploded = false;

  void SetHitMask(int mask) override { hitMask = mask; }
  void StartExplode() override { Explode(nullptr); }
  void StartExplode(weapons::CharacterRef owner) override { Explode(owner); }
  void StartExplode(weapons::CharacterRef owner, float delay) override;
  void StartExplode(float delay) override { StartExplode(nullptr, delay); }
  void OnRespawn() { exploded = false; }

  // The share of the blast that reaches a point `distance` away: 1 at the centre, 0 at the edge.
  static float Falloff(float distance, float radius);

  static void Describe(engine::TypeBuilder<Explosion>& t);

 private:
  void Explode(weapons::CharacterRef owner);
  // Whether the blast sees `target` (the first thing on the line to it), and how far it is.
  bool Reaches(engine::Collider& target, float& distance) const;
  engine::Routine Delayed(float delay, weapons::CharacterRef owner);
  void LeaveEffect(engine::Vec3 position);
};

}  // namespace impacts
