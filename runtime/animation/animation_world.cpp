/*
 * Keeps one world's enabled animators and clip players and steps them in the animation phase of
 * its pipeline. Components find the list through Current() as they are enabled and disabled, and
 * the hook walks copies of it with the frame's delta time.
 */
#include "runtime/animation/animation_world.h"

#include <algorithm>

#include "engine/time.h"
#include "runtime/core/world.h"

namespace runtime::animation {

namespace {

// Also sweeps out references whose object is gone. Add calls it first, so adding twice leaves one
// entry, moved to the end.
template <class T>
void Drop(std::vector<engine::Ref<T>>& list, T* item) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const engine::Ref<T>& r) { return r.get() == nullptr || r.get() == item; }),
             list.end());
}

}  // namespace

// Known from the component's type when it was added (HooksOf).
bool OverridesOnAnimatorMove(const engine::Component& component) {
  return (component.hooks() & engine::kHookAnimatorMove) != 0;
}

AnimationWorld::AnimationWorld(World& world) {
  world.pipeline().Hook(Phase::Animation, "animation", [this] { Evaluate(engine::Time::deltaTime()); });
}

void AnimationWorld::Add(engine::Animator* animator) {
  Drop(animators_, animator);
  animators_.emplace_back(animator);
}
void AnimationWorld::Remove(engine::Animator* animator) { Drop(animators_, animator); }
void AnimationWorld::Add(engine::Animation* player) {
  Drop(players_, player);
  players_.emplace_back(player);
}
void AnimationWorld::Remove(engine::Animation* player) { Drop(players_, player); }

void AnimationWorld::Evaluate(float deltaTime) {
  // Hooks may enable or disable animators while we walk: walk a copy.
  auto animators = animators_;
  for (auto& a : animators) {
    // Checked again here, as an earlier hook may have disabled or destroyed this one.
    if (engine::Animator* animator = a.get(); animator && animator->isActiveAndEnabled()) animator->Evaluate(deltaTime);
  }
  // Copied only now, so players enabled by an animator's hook still run this frame.
  auto players = players_;
  for (auto& p : players) {
    if (engine::Animation* player = p.get(); player && player->isActiveAndEnabled()) player->Evaluate(deltaTime);
  }
}

AnimationWorld* AnimationWorld::Current() {
  World* w = World::Current();
  return w ? &w->Extension<AnimationWorld>() : nullptr;
}

}  // namespace runtime::animation
