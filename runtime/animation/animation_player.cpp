// The older clip player: named clips, play, cross-fade, stop, rewind, and key frames applied to
// the transforms below it.
#include <algorithm>

#include "engine/animation.h"
#include "engine/log.h"
#include "runtime/animation/animation_world.h"
#include "runtime/animation/clip_pose.h"

namespace engine {

// Runs once, on first need; clips added to the lists afterwards get no state. The first clip with
// a name wins, and the default clip goes in first. fades_ is matched to states_ by index and
// GetState hands out pointers into states_, so the list must keep its size and order once built.
void Animation::BuildStates() {
  if (built_) return;
  built_ = true;
  auto add = [&](const std::shared_ptr<AnimationClip>& c) {
    if (!c) return;
    for (const auto& s : states_) {
      if (s.name == c->assetName()) return;
    }
    AnimationState s;
    s.name = c->assetName();
    s.clip = c;
    s.speed = c->speed;
    states_.push_back(s);
  };
  add(clip);
  for (const auto& c : clips) add(c);
  fades_.assign(states_.size(), Fade{});
}

AnimationState* Animation::GetState(const std::string& name) {
  BuildStates();
  for (auto& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool Animation::Play() {
  if (!clip) {
    Log::Warning(Log::Str("Animation on '", this->name(), "': Play without a default clip"));
    return false;
  }
  return Play(clip->assetName());
}

bool Animation::Play(const std::string& name) {
  AnimationState* target = GetState(name);
  if (!target) {
    Log::Warning(Log::Str("Animation on '", this->name(), "': no clip named '", name, "'"));
    return false;
  }
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    fades_[i] = Fade{};
    // The target's time is left alone: a clip already playing carries on from where it is, while a
    // stopped one starts at 0 because stopping rewound it.
    if (&s == target) continue;
    s.enabled = false;
    s.weight = 0.f;
    s.time = 0.f;
  }
  target->enabled = true;
  target->weight = 1.f;
  // Poses the transforms now instead of waiting for the next Evaluate.
  Apply();
  return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
  AnimationState* target = GetState(name);
  if (!target) {
    Log::Warning(Log::Str("Animation on '", this->name(), "': no clip named '", name, "' to cross-fade to"));
    return;
  }
  // A length of 0 would divide by zero in the rates below, so the switch is made at once.
  if (fadeLength <= 0.f) {
    Play(name);
    return;
  }
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    if (&s == target) {
      // A target that is already playing rises from its present weight. With a fadeLength of 0.5
      // the rate is 2 per second, so going from 0.4 to 1 takes 0.3 seconds.
      if (!s.enabled) s.weight = 0.f;
      s.enabled = true;
      fades_[i] = Fade{1.f, 1.f / fadeLength};
    } else if (s.enabled) {
      fades_[i] = Fade{0.f, 1.f / fadeLength};
    }
  }
}

void Animation::Stop() {
  BuildStates();
  for (size_t i = 0; i < states_.size(); ++i) {
    states_[i].enabled = false;
    states_[i].weight = 0.f;
    states_[i].time = 0.f;
    fades_[i] = Fade{};
  }
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = GetState(name)) {
    s->enabled = false;
    s->weight = 0.f;
    s->time = 0.f;
    // The distance from the start of states_ is the index of the matching fade.
    fades_[s - states_.data()] = Fade{};
  }
}

void Animation::Rewind() {
  BuildStates();
  for (auto& s : states_) s.time = 0.f;
}

void Animation::Rewind(const std::string& name) {
  if (AnimationState* s = GetState(name)) s->time = 0.f;
}

// Being const, this cannot build the states; before they are built it returns false.
bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
  return std::any_of(states_.begin(), states_.end(),
                     [&](const AnimationState& s) { return s.enabled && s.name == name; });
}

void Animation::SetSpeed(const std::string& name, float speed) {
  if (AnimationState* s = GetState(name)) {
    s->speed = speed;
  } else {
    Log::Warning(Log::Str("Animation on '", this->name(), "': no clip named '", name, "' to set the speed of"));
  }
}

void Animation::Evaluate(float deltaTime) {
  BuildStates();
  std::vector<size_t> ended;
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    if (!s.enabled) continue;
    Fade& f = fades_[i];
    if (f.rate > 0.f) {
      s.weight = math::MoveTowards(s.weight, f.target, f.rate * deltaTime);
      if (s.weight == f.target) {
        f = Fade{};
        // A state that has faded out is switched off and rewound, and adds nothing to this step's
        // pose.
        if (s.weight <= 0.f) {
          s.enabled = false;
          s.time = 0.f;
          continue;
        }
      }
    }
    s.time += deltaTime * s.speed;
    const float length = s.length();
    // The time of a looping clip is neither clamped nor ended here and runs on past its length.
    if (s.clip && s.clip->loop) continue;
    // The test below 0 ends clips that run backwards. With length 2, time 1.9 and a step of 0.2,
    // the time becomes 2.1, is clamped to 2 and posed there, and the state is then stopped and
    // rewound.
    if (s.time >= length || s.time < 0.f) {
      s.time = math::Clamp(s.time, 0.f, length);
      // Only noted for now: Apply skips disabled states, so stopping here would lose the final
      // pose.
      ended.push_back(i);
    }
  }
  Apply();  // the last pose of a clip that ended this step is shown before it stops
  for (size_t i : ended) {
    states_[i].enabled = false;
    states_[i].weight = 0.f;
    states_[i].time = 0.f;
    fades_[i] = Fade{};
  }
}

void Animation::Apply() {
  runtime::animation::PartTable parts;
  runtime::animation::PoseBlend pose(parts);
  for (const auto& s : states_) {
    if (s.enabled && s.clip) pose.Add(s.clip, s.time, s.weight);
  }
  pose.ApplyTo(transform());
}

void Animation::OnEnable() {
  BuildStates();
  if (auto* w = runtime::animation::AnimationWorld::Current()) w->Add(this);
  // Automatic play happens once per component; enabling it again does not restart the clip.
  // Without a default clip the flag stays unset, so a later enable can still start one.
  if (playAutomatically && !autoPlayed_ && clip) {
    autoPlayed_ = true;
    Play();
  }
}

// The states keep their times and weights, so clips that were playing continue from there when the
// component is enabled again.
void Animation::OnDisable() {
  if (auto* w = runtime::animation::AnimationWorld::Current()) w->Remove(this);
}

}  // namespace engine
