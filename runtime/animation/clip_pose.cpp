#include "runtime/animation/clip_pose.h"

#include "engine/math.h"

namespace runtime::animation {

using engine::AnimationKey;
using engine::Quat;
using engine::Vec3;

namespace {

// The pair of keys around `time` and the fraction between them; a = b at either end.
void Bracket(const std::vector<AnimationKey>& keys, float time, size_t& a, size_t& b, float& t) {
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
  return a == b ? Quat::Euler(keys[a].value) : Slerp(Quat::Euler(keys[a].value), Quat::Euler(keys[b].value), t);
}

float ClipTime(const engine::AnimationClip& clip, float seconds) {
  const float length = clip.Length();
  return clip.loop ? engine::math::Repeat(seconds, length) : engine::math::Clamp(seconds, 0.f, length);
}

PoseBlend::Entry& PoseBlend::At(const std::string& path) {
  auto [it, fresh] = entries_.try_emplace(path);
  if (fresh) order_.push_back(path);
  return it->second;
}

void PoseBlend::Add(const engine::AnimationClip& clip, float seconds, float weight) {
  if (weight <= 0.f) return;
  const float t = ClipTime(clip, seconds);
  for (const auto& track : clip.tracks) {
    if (track.positionKeys.empty() && track.rotationKeys.empty() && track.scaleKeys.empty()) continue;
    Entry& e = At(track.path);
    if (!track.positionKeys.empty()) MixVector(e.position.value, e.position.weight, SampleVector(track.positionKeys, t), weight);
    if (!track.rotationKeys.empty()) {
      MixRotation(e.rotation.rotation, e.rotation.weight, SampleRotation(track.rotationKeys, t), weight);
    }
    if (!track.scaleKeys.empty()) MixVector(e.scale.value, e.scale.weight, SampleVector(track.scaleKeys, t), weight);
  }
}

void PoseBlend::Overlay(const PoseBlend& over, float weight) {
  weight = engine::math::Clamp01(weight);
  if (weight <= 0.f) return;
  for (const std::string& path : over.order_) {
    const Entry& o = over.entries_.at(path);
    Entry& e = At(path);
    // A channel this pose lacks blends from the transform's own value when it is written.
    auto mix = [&](Channel& c, const Channel& oc, bool rotation) {
      if (oc.weight <= 0.f) return;
      if (c.weight <= 0.f) {
        c = oc;
        c.cover = weight;
        return;
      }
      if (rotation) c.rotation = Slerp(c.rotation, oc.rotation, weight);
      else c.value = Lerp(c.value, oc.value, weight);
    };
    mix(e.position, o.position, false);
    mix(e.rotation, o.rotation, true);
    mix(e.scale, o.scale, false);
  }
}

void PoseBlend::ApplyTo(engine::Transform& root, const RestOf& restOf) const {
  for (const std::string& path : order_) {
    engine::Transform* target = path.empty() ? &root : root.Find(path);
    if (!target) continue;
    const Entry& e = entries_.at(path);
    Rest rest{target->localPosition(), target->localRotation(), target->localScale()};
    const bool partly = (e.position.weight > 0.f && e.position.cover < 1.f) || (e.rotation.weight > 0.f && e.rotation.cover < 1.f) ||
                        (e.scale.weight > 0.f && e.scale.cover < 1.f);
    if (partly && restOf) rest = restOf(path, *target);
    if (e.position.weight > 0.f) target->SetLocalPosition(Lerp(rest.position, e.position.value, e.position.cover));
    if (e.rotation.weight > 0.f) target->SetLocalRotation(Slerp(rest.rotation, e.rotation.rotation, e.rotation.cover));
    if (e.scale.weight > 0.f) target->SetLocalScale(Lerp(rest.scale, e.scale.value, e.scale.cover));
  }
}

}  // namespace runtime::animation
