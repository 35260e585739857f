// The animator's states move the transforms below it along their clips' key frames: each layer
// mixes its current state with the one blending in, and layers above the first lay their pose
// over the ones below by their weight.
#include "engine/animation.h"
#include "runtime/animation/clip_pose.h"

namespace engine {

struct Animator::Posing {
  runtime::animation::PartTable parts;
  runtime::animation::PoseBlend pose{parts}, layer{parts};
};

void Animator::ApplyPose() {
  if (!initialised_) return;
  if (!posing_) posing_ = std::make_shared<Posing>();
  runtime::animation::PoseBlend& pose = posing_->pose;
  pose.Clear();
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    const LayerState& s = layers_[l];
    if (s.current < 0) continue;
    const auto& states = initialised_->layers[l].states;
    float blend = s.next >= 0 ? math::Clamp01(s.blendElapsed / std::max(s.blendDuration, 1e-6f)) : 0.f;
    // The first layer is mixed straight into the empty pose: laid over it at full weight it
    // would come out the same, through one more buffer a frame.
    runtime::animation::PoseBlend& layer = l == 0 ? pose : posing_->layer;
    if (l != 0) layer.Clear();
    auto add = [&](int state, float normalized, float weight) {
      const auto& clip = states[state].clip;
      if (clip) layer.Add(clip, normalized * clip->Length(), weight);
    };
    add(s.current, s.time, 1.f - blend);
    if (s.next >= 0) add(s.next, s.nextTime, blend);
    if (l == 0 || layer.empty()) continue;
    pose.Overlay(layer, s.weight);
  }
  pose.ApplyTo(transform(), [this](const std::string& path, const Transform& part) {
    for (const RestPose& r : restPoses_) {
      if (r.path == path) return runtime::animation::PoseBlend::Rest{r.position, r.rotation, r.scale};
    }
    restPoses_.push_back({path, part.localPosition(), part.localScale(), part.localRotation()});
    return runtime::animation::PoseBlend::Rest{part.localPosition(), part.localRotation(), part.localScale()};
  });
}

}  // namespace engine
