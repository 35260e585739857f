// The director: plays a cutscene asset's tracks on the bound scene objects.
#include <algorithm>

#include "engine/camera_rig.h"
#include "engine/cutscene.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "runtime/animation/clip_pose.h"
#include "runtime/core/value_codec.h"
#include "runtime/core/world.h"
#include "runtime/cutscene/cutscene_world.h"

namespace engine {

namespace {

// A track whose end is not after its start runs to the end of the cutscene: start 2 and end 0 with
// a duration of 10 give 10.
float TrackEnd(const CutsceneTrack& track, float duration) { return track.end > track.start ? track.end : duration; }

// Holds the first value before the keys and the last one after them, and blends linearly in
// between: keys 60 at 1 s and 40 at 3 s give 50 at 2 s. Keys must be in time order, and the caller
// makes sure there is at least one.
float SampleFloat(const std::vector<FloatKey>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t < keys[i].time) {
      const FloatKey& a = keys[i - 1];
      const FloatKey& b = keys[i];
      // Of two later keys with the same time the search passes both, so the value jumps to the
      // second one's there.
      return b.time > a.time ? math::Lerp(a.value, b.value, (t - a.time) / (b.time - a.time)) : b.value;
    }
  }
  return keys.back().value;
}

// Moves the object along the track's keys at time t.
void ApplyMotion(const CutsceneTrack& track, GameObject& object, float t) {
  Transform& tr = object.transform();
  if (!track.positionKeys.empty()) {
    Vec3 p = runtime::animation::SampleVector(track.positionKeys, t);
    track.local ? tr.SetLocalPosition(p) : tr.SetPosition(p);
  }
  if (!track.rotationKeys.empty()) {
    Quat q = runtime::animation::SampleRotation(track.rotationKeys, t);
    track.local ? tr.SetLocalRotation(q) : tr.SetRotation(q);
  }
  // Keys for the field of view count on camera tracks only. Returning on an empty list also keeps
  // SampleFloat's precondition.
  if (track.kind != CutsceneTrackKind::Camera || track.fieldOfViewKeys.empty()) return;
  const float fov = SampleFloat(track.fieldOfViewKeys, t);
  if (auto* camera = object.GetComponent<Camera>()) camera->fieldOfView = fov;
  if (auto* shot = object.GetComponent<VirtualCamera>()) shot->lens.fieldOfView = fov;
}

// Prefix for log messages; the scene part is left out when there is no current world or its scene
// has no name.
std::string Where(const Component& c) {
  std::string scene = runtime::World::Current() ? runtime::World::Current()->sceneName() : std::string();
  return "CutsceneDirector on '" + runtime::codec::PathOf(c.gameObject()) + "'" + (scene.empty() ? "" : " in scene '" + scene + "'");
}

}  // namespace

const CutsceneTrack* CutsceneAsset::FindTrack(const std::string& name) const {
  for (const auto& t : tracks) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

// The first binding with this name decides. If its target is empty the answer is null, even when a
// later binding names the same track.
GameObject* CutsceneDirector::BoundObject(const std::string& track) const {
  for (const auto& b : bindings) {
    if (b.track == track) return b.target.get();
  }
  return nullptr;
}

// Content cannot see the asset's track names when it checks a scene, so the director says what
// does not fit, once per asset, naming the field.
void CutsceneDirector::CheckBindings() {
  if (!playableAsset || checked_ == playableAsset) return;
  checked_ = playableAsset;
  const std::string asset = playableAsset->assetName();
  for (size_t i = 0; i < bindings.size(); ++i) {
    const std::string field = "bindings[" + std::to_string(i) + "]";
    if (!playableAsset->FindTrack(bindings[i].track)) {
      Log::Error(Log::Str(Where(*this), ": ", field, ".track: cutscene '", asset, "' has no track '", bindings[i].track, "'"));
    } else if (!bindings[i].target) {
      Log::Error(Log::Str(Where(*this), ": ", field, ".target: no object for track '", bindings[i].track, "'"));
    }
  }
  for (size_t i = 0; i < signals.size(); ++i) {
    const CutsceneTrack* t = playableAsset->FindTrack(signals[i].track);
    if (!t || t->kind != CutsceneTrackKind::Signal) {
      Log::Error(Log::Str(Where(*this), ": signals[", i, "].track: cutscene '", asset, "' has no signal track '",
                          signals[i].track, "'"));
    }
  }
  for (const auto& t : playableAsset->tracks) {
    // Signal tracks need no object. For the others this is only a warning, because Apply skips a
    // track without one.
    if (t.kind != CutsceneTrackKind::Signal && !BoundObject(t.name)) {
      Log::Warning(Log::Str(Where(*this), ": track '", t.name, "' of cutscene '", asset, "' is bound to nothing"));
    }
  }
}

void CutsceneDirector::Play(std::shared_ptr<CutsceneAsset> asset) {
  playableAsset = std::move(asset);
  Play();
}

// Starts from zero even when a cutscene is already playing or paused, without telling the stopped
// listeners. The opening poses and any signals at time 0 take effect inside this call.
void CutsceneDirector::Play() {
  if (!playableAsset) {
    Log::Warning(Log::Str(Where(*this), ": Play without a cutscene"));
    return;
  }
  CheckBindings();
  // Playback follows playing_, so assigning another playableAsset does not swap the tracks of a
  // running cutscene.
  playing_ = playableAsset;
  state_ = State::Playing;
  time_ = 0.f;
  // One flag per track, by index. It has to match the new asset before Apply reads it.
  fired_.assign(playableAsset->tracks.size(), false);
  Apply(0.f);
}

void CutsceneDirector::Stop() {
  if (state_ == State::Stopped) return;
  End();
}

void CutsceneDirector::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void CutsceneDirector::Resume() {
  if (state_ == State::Paused) state_ = State::Playing;
}

// Also works while paused, posing the objects at the new time. When stopped only time_ changes,
// and the next Play resets it.
void CutsceneDirector::SetTime(float seconds) {
  time_ = math::Clamp(seconds, 0.f, duration());
  if (state_ == State::Stopped) return;
  // Signals before the new time are passed over, whichever way the time moved.
  for (size_t i = 0; i < playing_->tracks.size(); ++i) {
    const CutsceneTrack& t = playing_->tracks[i];
    // Jumping to 5 marks a signal at 3 as fired without invoking it, while one at exactly 5 is
    // left for Apply to fire. Jumping back to 2 arms both again.
    if (t.kind == CutsceneTrackKind::Signal) fired_[i] = t.start < time_;
  }
  Apply(time_);
}

void CutsceneDirector::AddStoppedListener(std::function<void()> listener) {
  stoppedListeners_.push_back(std::move(listener));
}

// Needs playing_ to be set. Objects are posed before signals fire, so what a signal invokes finds
// them as they are at time t.
void CutsceneDirector::Apply(float t) {
  const auto keep = playing_;  // a signal may start another cutscene
  const CutsceneAsset& asset = *keep;
  const float length = duration();
  for (const auto& track : asset.tracks) {
    if (track.kind == CutsceneTrackKind::Signal) continue;
    GameObject* object = BoundObject(track.name);
    if (!object) continue;
    // The start belongs to the span and the end does not: a track from 2 to 5 is within at 2 but
    // no longer at 5.
    const bool within = t >= track.start && t < TrackEnd(track, length);
    if (track.kind == CutsceneTrackKind::Activation) {
      if (object->activeSelf() != within) object->SetActive(within);
    } else if (within || t >= TrackEnd(track, length)) {
      // Past its span a moving track holds its last pose, so a skip lands where it would have.
      ApplyMotion(track, *object, std::min(t, TrackEnd(track, length)));
    }
  }
  FireSignalsUpTo(t);
}

// Collects the due signals first, then fires them by start time, with ties in track order. A step
// from 1 to 4 over signals at 3 and 2 fires the one at 2 first.
void CutsceneDirector::FireSignalsUpTo(float t) {
  const auto asset = playing_;
  std::vector<size_t> due;
  for (size_t i = 0; i < asset->tracks.size(); ++i) {
    if (asset->tracks[i].kind == CutsceneTrackKind::Signal && !fired_[i] && asset->tracks[i].start <= t) due.push_back(i);
  }
  std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) { return asset->tracks[a].start < asset->tracks[b].start; });
  for (size_t i : due) {
    // A list fired earlier may have stopped or restarted this cutscene.
    if (playing_ != asset || state_ == State::Stopped || fired_[i]) return;
    // Marked before the events run, so a nested pass does not fire it again unless SetTime has
    // armed it anew.
    fired_[i] = true;
    for (const auto& s : signals) {
      if (s.track == asset->tracks[i].name) s.events.Invoke();
    }
  }
}

void CutsceneDirector::Evaluate(float deltaTime) {
  if (state_ != State::Playing) return;
  // A negative step counts as zero, and the last step is cut to the duration: 9.9 plus 0.5 in a 10
  // second cutscene applies exactly 10 before ending.
  time_ = std::min(time_ + std::max(deltaTime, 0.f), duration());
  Apply(time_);
  // A signal may have paused or stopped the director during Apply. Paused at the very end, it
  // finishes on the first evaluation after Resume.
  if (state_ == State::Playing && time_ >= duration()) End();
}

// The state is reset before anyone is told, so a listener can call Play without its new run being
// wiped here.
void CutsceneDirector::End() {
  state_ = State::Stopped;
  playing_.reset();
  time_ = 0.f;
  onStopped.Invoke();
  auto listeners = stoppedListeners_;  // a listener may add another
  for (auto& l : listeners) l();
}

void CutsceneDirector::Awake() {
  if (playOnAwake && playableAsset) Play();
}

void CutsceneDirector::OnEnable() {
  if (auto* w = runtime::cutscene::CutsceneWorld::Current()) w->Add(this);
}

// State and time are kept, so a director disabled while playing carries on from the same time once
// enabled again.
void CutsceneDirector::OnDisable() {
  if (auto* w = runtime::cutscene::CutsceneWorld::Current()) w->Remove(this);
}

}  // namespace engine
