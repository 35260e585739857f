// Sampling clips' key frames and blending them into one pose per transform path, shared by the
// clip player and the animator's states.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/animation.h"

namespace runtime::animation {

// Linear between position and scale keys, spherical between rotation keys (Euler angles);
// before the first key the first value, after the last the last. `keys` must not be empty.
engine::Vec3 SampleVector(const std::vector<engine::AnimationKey>& keys, float time);
engine::Quat SampleRotation(const std::vector<engine::AnimationKey>& keys, float time);

// The clip's time in seconds for a playback position: wrapped when it loops, held at the ends
// otherwise.
float ClipTime(const engine::AnimationClip& clip, float seconds);

// Poses of several clips mixed by weight, then written onto the transforms below a root.
class PoseBlend {
 public:
  // Adds the clip sampled at `seconds` with `weight` (> 0).
  void Add(const engine::AnimationClip& clip, float seconds, float weight);
  // Lays `over` on top of this pose: each channel it keys moves toward it by `weight` (0..1).
  void Overlay(const PoseBlend& over, float weight);
  // The values a partly covered channel blends from: the part's rest pose.
  struct Rest {
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 scale;
  };
  using RestOf = std::function<Rest(const std::string& path, const engine::Transform& part)>;
  // Writes every keyed channel; a path the root lacks is skipped (content may key a part that
  // this copy does not have). Without `restOf` partly covered channels blend from the part's
  // current values.
  void ApplyTo(engine::Transform& root, const RestOf& restOf = {}) const;
  bool empty() const { return order_.empty(); }

 private:
  struct Channel {
    engine::Vec3 value;
    engine::Quat rotation;
    float weight = 0.f;  // of the clips mixed in so far
    float cover = 1.f;   // below 1: only an overlay keys it, mixed with the transform's own value
  };
  struct Entry {
    Channel position, rotation, scale;
  };
  Entry& At(const std::string& path);
  std::map<std::string, Entry> entries_;
  std::vector<std::string> order_;
};

}  // namespace runtime::animation
