// Sampling clips' key frames and blending them into one pose per transform path, shared by the
// clip player and the animator's states.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/ref.h"

namespace runtime::animation {

// Linear between position and scale keys, spherical between rotation keys (Euler angles);
// before the first key the first value, after the last the last. `keys` must not be empty.
engine::Vec3 SampleVector(const std::vector<engine::AnimationKey>& keys, float time);
engine::Quat SampleRotation(const std::vector<engine::AnimationKey>& keys, float time);

// The clip's time in seconds for a playback position: wrapped when it loops, held at the ends
// otherwise.
float ClipTime(const engine::AnimationClip& clip, float seconds);

// The parts below one root that clips key, numbered once: each clip's tracks are mapped to the
// numbers once, and each part's transform is found once and then only checked (alive, the same
// names up to the root), so a pose written every frame neither searches nor allocates.
class PartTable {
 public:
  // The part number of each of the clip's tracks (-1: a track with no keys).
  const std::vector<int>& SlotsOf(const std::shared_ptr<const engine::AnimationClip>& clip);
  int Slot(const std::string& path);
  const std::string& Path(int slot) const { return parts_[static_cast<size_t>(slot)].path; }
  size_t size() const { return parts_.size(); }
  // The transform at the part's path below `root`, none if the root lacks it.
  engine::Transform* Target(int slot, engine::Transform& root);

 private:
  struct Part {
    std::string path;
    engine::Ref<engine::Transform> target;
    // Found or checked below `checkedRoot` when the world's hierarchy changes stood at
    // `checkedAt`: until the next change (a rename, a reparent, a destroy) it is still there,
    // so `found` (the target then) is taken without reading the reference's weak count and the
    // object's header, two cache lines a part and frame.
    long checkedAt = -1;
    const engine::Transform* checkedRoot = nullptr;
    engine::Transform* found = nullptr;
  };
  struct ClipSlots {
    std::shared_ptr<const engine::AnimationClip> clip;  // held, so its address is never another's
    size_t tracks = 0;
    std::vector<int> slots;
  };
  std::map<std::string, int, std::less<>> slots_;
  std::vector<Part> parts_;
  std::vector<ClipSlots> clips_;
};

// Poses of several clips mixed by weight, then written onto the transforms below a root.
class PoseBlend {
 public:
  explicit PoseBlend(PartTable& parts) : parts_(&parts) {}
  // Empties the pose, keeping its storage.
  void Clear();
  // Adds the clip sampled at `seconds` with `weight` (> 0).
  void Add(const std::shared_ptr<const engine::AnimationClip>& clip, float seconds, float weight);
  // Lays `over` (of the same part table) on top of this pose: each channel it keys moves toward it
  // by `weight` (0..1).
  void Overlay(const PoseBlend& over, float weight);
  // The values a partly covered channel blends from: the part's rest pose.
  struct Rest {
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 scale;
  };
  using RestOf = std::function<Rest(const std::string& path, const engine::Transform& part)>;
  // Writes every keyed channel, parts in the order first keyed; a path the root lacks is skipped
  // (content may key a part that this copy does not have). Without `restOf` partly covered
  // channels blend from the part's current values.
  void ApplyTo(engine::Transform& root, const RestOf& restOf = {}) const;
  bool empty() const { return order_.empty(); }

 private:
  // One value per channel, so that a crowd's poses, written every frame, take fewer cache lines.
  template <class T>
  struct Channel {
    T value;
    float weight = 0.f;  // of the clips mixed in so far
    float cover = 1.f;   // below 1: only an overlay keys it, mixed with the transform's own value
  };
  struct Entry {
    Channel<engine::Vec3> position;
    Channel<engine::Quat> rotation;
    Channel<engine::Vec3> scale;
    bool keyed = false;
  };
  Entry& At(int slot);
  PartTable* parts_;
  std::vector<Entry> entries_;  // by part number
  std::vector<int> order_;      // the parts keyed, in the order first keyed
};

}  // namespace runtime::animation
