// Per-world list of the animators and clip players to evaluate, and the frame hook that does it.
#pragma once

#include <vector>

#include "engine/animation.h"
#include "engine/ref.h"

namespace runtime {
class World;
}

namespace runtime::animation {

class AnimationWorld {
 public:
  explicit AnimationWorld(World& world);

  // Enabled components join at the end (evaluation follows enabling order) and leave when
  // disabled.
  void Add(engine::Animator* animator);
  void Remove(engine::Animator* animator);
  void Add(engine::Animation* player);
  void Remove(engine::Animation* player);

  // Evaluates every enabled animator, then every enabled clip player.
  void Evaluate(float deltaTime);

  // The current world's list, none without a world.
  static AnimationWorld* Current();

 private:
  std::vector<engine::Ref<engine::Animator>> animators_;
  std::vector<engine::Ref<engine::Animation>> players_;
};

// True when some class between the component's own type and Component overrides
// OnAnimatorMove: the animator then hands root motion to it instead of moving the transform.
bool OverridesOnAnimatorMove(const engine::Component& component);

}  // namespace runtime::animation
