// Broken pieces (a shattered crate): once made they leave the object they came from, fly apart,
// rest for their lifetime and then drop through the ground and go.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/registry.h"

namespace impacts {

class Debris : public engine::Component {
 public:
  static constexpr float kFallTime = 0.75f;

  float lifetime = 7.f;
  float radius = 4.f;
  float force = 2.f;
  float upwards = 5.f;
  std::shared_ptr<engine::AudioClip> crashSound;

  void Awake() override;

  static void Describe(engine::TypeBuilder<Debris>& t);

 private:
  engine::Routine RemoveDebris(std::vector<engine::Ref<engine::Collider>> tmpColliders);
};

}  // namespace impacts
