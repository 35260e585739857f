/*
 * Samples clips, mixes them into a pose of local positions, rotations and scales, and writes that
 * pose to the transforms under a root. PartTable turns track paths into slot numbers, which index
 * the entries of a PoseBlend. A pose is cleared, filled by Add, optionally covered by Overlay, and
 * written by ApplyTo. Blends laid over each other must share one PartTable, as a slot means
 * nothing in another.
 */
#include "runtime/animation/clip_pose.h"

#include <type_traits>

#include "engine/math.h"
#include "runtime/core/world.h"

namespace runtime::animation {

using engine::AnimationKey;
using engine::Quat;
using engine::Vec3;

namespace {

// The pair of keys around `time` and the fraction between them; a = b at either end.
void Bracket(const std::vector<AnimationKey>& keys, float time, size_t& a, size_t& b, float& t) {
  // Needs at least one key, sorted by time. With keys at 0, 1 and 3, time 2 gives a = 1, b = 2 and
  // t = 0.5.
  a = b = 0;
  t = 0.f;
  if (time <= keys.front().time) return;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time < keys[i].time) {
      a = i - 1;
      b = i;
      float span = keys[b].time - keys[a].time;
      t = span > 0.f ? (time - keys[a].time) / span : 1.f;
      return;
    }
  }
  a = b = keys.size() - 1;
}

// Mixes `v` into a running weighted average.
void MixVector(Vec3& acc, float& accWeight, Vec3 v, float weight) {
  // The first value is taken as it is, since acc holds nothing yet. Then 10 at weight 1 and 20 at
  // weight 3 give Lerp(10, 20, 0.75) = 17.5, so weights need not add up to 1.
  accWeight += weight;
  acc = accWeight <= weight ? v : Lerp(acc, v, weight / accWeight);
}
void MixRotation(Quat& acc, float& accWeight, Quat q, float weight) {
  accWeight += weight;
  acc = accWeight <= weight ? q : Slerp(acc, q, weight / accWeight);
}

}  // namespace

Vec3 SampleVector(const std::vector<AnimationKey>& keys, float time) {
  size_t a, b;
  float t;
  Bracket(keys, time, a, b, t);
  return a == b ? keys[a].value : Lerp(keys[a].value, keys[b].value, t);
}

Quat SampleRotation(const std::vector<AnimationKey>& keys, float time) {
  size_t a, b;
  float t;
  Bracket(keys, time, a, b, t);
  // The angles become quaternions before mixing, so the turn takes the path of Slerp instead of
  // moving each angle separately.
  return a == b ? Quat::Euler(keys[a].value) : Slerp(Quat::Euler(keys[a].value), Quat::Euler(keys[b].value), t);
}

// With a length of 2, 2.5 seconds becomes 0.5 in a looping clip and 2 in any other.
float ClipTime(const engine::AnimationClip& clip, float seconds) {
  const float length = clip.Length();
  return clip.loop ? engine::math::Repeat(seconds, length) : engine::math::Clamp(seconds, 0.f, length);
}

// Gives one slot per track, or -1 for a track without keys. The reference holds only until the
// next call, which may move or clear the table.
const std::vector<int>& PartTable::SlotsOf(const std::shared_ptr<const engine::AnimationClip>& clip) {
  for (ClipSlots& c : clips_) {
    if (c.clip == clip && c.tracks == clip->tracks.size()) return c.slots;
  }
  std::erase_if(clips_, [&](const ClipSlots& c) { return c.clip == clip; });  // its tracks changed
  // Only the clip lists are dropped; paths keep their slot numbers, so poses already filled still
  // fit.
  if (clips_.size() >= 64) clips_.clear();  // clips made on the fly: keep the table small
  ClipSlots made{clip, clip->tracks.size(), {}};
  for (const auto& track : clip->tracks) {
    const bool keyed = !track.positionKeys.empty() || !track.rotationKeys.empty() || !track.scaleKeys.empty();
    made.slots.push_back(keyed ? Slot(track.path) : -1);
  }
  clips_.push_back(std::move(made));
  return clips_.back().slots;
}

int PartTable::Slot(const std::string& path) {
  auto [it, fresh] = slots_.try_emplace(path, static_cast<int>(parts_.size()));
  if (fresh) parts_.push_back({path, {}});
  return it->second;
}

namespace {
// Whether `t` is still what `root.Find(path)` names: alive, and the path's names up to the root.
bool StillAt(const engine::Transform& t, std::string_view path, const engine::Transform& root) {
  // Climbs from the last name to the first: for "Spine/Head" the transform must be Head, its
  // parent Spine, and the parent above that the root.
  const engine::Transform* at = &t;
  while (!path.empty()) {
    if (!at || at == &root || at->gameObject().destroyed()) return false;
    const size_t slash = path.rfind('/');
    const std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (at->gameObject().name() != part) return false;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    at = at->parent();
  }
  return at == &root;
}
}  // namespace

// Reuses the last result while neither the hierarchy counter nor the root has changed. After a
// change the old target is checked by name first, and a search runs only if that fails.
engine::Transform* PartTable::Target(int slot, engine::Transform& root) {
  Part& part = parts_[static_cast<size_t>(slot)];
  if (part.path.empty()) return &root;
  const long changes = runtime::World::HierarchyChanges();
  if (part.checkedAt == changes && part.checkedRoot == &root) return part.found;
  engine::Transform* t = part.target.get();
  if (!t || !StillAt(*t, part.path, root)) {
    t = root.Find(part.path);
    part.target.Reset(t);
  }
  // A miss is not remembered, so the next call searches again.
  part.checkedAt = t ? changes : -1;
  part.checkedRoot = &root;
  part.found = t;
  return t;
}

void PoseBlend::Clear() {
  // Resets just the slots in use and keeps the array's size.
  for (int slot : order_) entries_[static_cast<size_t>(slot)] = Entry{};
  order_.clear();
}

PoseBlend::Entry& PoseBlend::At(int slot) {
  // The shared table may have gained parts since the last call. Growing moves the entries, so a
  // reference from an earlier call must not be kept.
  if (entries_.size() < parts_->size()) entries_.resize(parts_->size());
  Entry& e = entries_[static_cast<size_t>(slot)];
  if (!e.keyed) {
    e.keyed = true;
    order_.push_back(slot);
  }
  return e;
}

void PoseBlend::Add(const std::shared_ptr<const engine::AnimationClip>& clip, float seconds, float weight) {
  if (weight <= 0.f) return;
  const float t = ClipTime(*clip, seconds);
  const std::vector<int>& slots = parts_->SlotsOf(clip);
  for (size_t i = 0; i < clip->tracks.size(); ++i) {
    if (slots[i] < 0) continue;
    const auto& track = clip->tracks[i];
    Entry& e = At(slots[i]);
    if (!track.positionKeys.empty()) MixVector(e.position.value, e.position.weight, SampleVector(track.positionKeys, t), weight);
    if (!track.rotationKeys.empty()) {
      MixRotation(e.rotation.value, e.rotation.weight, SampleRotation(track.rotationKeys, t), weight);
    }
    if (!track.scaleKeys.empty()) MixVector(e.scale.value, e.scale.weight, SampleVector(track.scaleKeys, t), weight);
  }
}

void PoseBlend::Overlay(const PoseBlend& over, float weight) {
  weight = engine::math::Clamp01(weight);
  if (weight <= 0.f) return;
  for (int slot : over.order_) {
    const Entry& o = over.entries_[static_cast<size_t>(slot)];
    Entry& e = At(slot);
    // A channel this pose lacks blends from the transform's own value when it is written.
    auto mix = [&](auto& c, const auto& oc) {
      if (oc.weight <= 0.f) return;
      if (c.weight <= 0.f) {
        c = oc;
        // Remembers how far the overlay covers this channel, for ApplyTo to finish against the
        // rest value.
        c.cover = weight;
        return;
      }
      if constexpr (std::is_same_v<decltype(c.value), Quat>) c.value = Slerp(c.value, oc.value, weight);
      else c.value = Lerp(c.value, oc.value, weight);
    };
    mix(e.position, o.position);
    mix(e.rotation, o.rotation);
    mix(e.scale, o.scale);
  }
}

void PoseBlend::ApplyTo(engine::Transform& root, const RestOf& restOf) const {
  for (int slot : order_) {
    engine::Transform* target = parts_->Target(slot, root);
    // A clip may key parts that this model does not have.
    if (!target) continue;
    const Entry& e = entries_[static_cast<size_t>(slot)];
    Rest rest{target->localPosition(), target->localRotation(), target->localScale()};
    const bool partly = (e.position.weight > 0.f && e.position.cover < 1.f) || (e.rotation.weight > 0.f && e.rotation.cover < 1.f) ||
                        (e.scale.weight > 0.f && e.scale.cover < 1.f);
    // A partly covered channel must start from a fixed rest value. With rest 0, value 10 and cover
    // 0.5 the result stays 5; starting from the transform's current value it would creep to 5,
    // 7.5, 8.75 and on.
    if (partly && restOf) rest = restOf(parts_->Path(slot), *target);
    if (e.position.weight > 0.f) target->SetLocalPosition(Lerp(rest.position, e.position.value, e.position.cover));
    if (e.rotation.weight > 0.f) target->SetLocalRotation(Slerp(rest.rotation, e.rotation.value, e.rotation.cover));
    if (e.scale.weight > 0.f) target->SetLocalScale(Lerp(rest.scale, e.scale.value, e.scale.cover));
  }
}

}  // namespace runtime::animation
