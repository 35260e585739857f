// An ejected shell case: thrown out of the gun, clinks on what it hits, goes after its lifetime.
#pragma once

#include <memory>

#include "engine/fwd.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class AudioClip;
}

namespace weapons {

class FirearmView;

class Shell : public engine::Component {
 public:
  float lifetime = 5.f;
  std::shared_ptr<engine::AudioClip> hitSFX;

  // Ejects one shell of the weapon's current projectile; none when it has no shell template.
  static Shell* SpawnFromWeapon(FirearmView& weapon);
  // Under the level cache, its sound set up, pushed by `force` with a random spin.
  void Configure(engine::Vec3 force);
  void OnCollisionEnter(const engine::Collision& collision) override;

  static void Describe(engine::TypeBuilder<Shell>& t);

 private:
  bool clinked_ = false;
};

}  // namespace weapons
