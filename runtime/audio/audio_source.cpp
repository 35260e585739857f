// Playback state of sources on the silent device.
#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "runtime/audio/output.h"
#include "runtime/audio/procedural_clips.h"
#include "runtime/audio/silent_device.h"

namespace engine {

namespace {

long soundsStarted = 0;

// The count goes up even with no device or output open. The silent device's record carries no
// volume; the scale goes to the output only.
void Record(const AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool oneShot, float volumeScale = 1.f) {
  ++soundsStarted;
  if (auto* device = runtime::audio::CurrentDevice()) {
    device->Record({clip->assetName(), source.gameObject().name(), oneShot, Time::time()});
  }
  // The speakers, when the window opened some.
  if (auto* output = runtime::audio::CurrentOutput()) output->Started(source, clip, oneShot, volumeScale);
}

}  // namespace

long SoundsStarted() { return soundsStarted; }

float AudioClip::Length() const {
  // A set length wins over the generator's default: a "shot" clip with length 0 lasts 0.4 s. With
  // neither, the result is 0, which ends playback at the next Update that isn't paused.
  if (length > 0.f) return length;
  if (!generator.empty()) return runtime::audio::GeneratorLength(generator);
  return 0.f;
}

void AudioSource::Play() {
  if (!clip) {
    Log::Warning(Log::Str("AudioSource on '", gameObject().name(), "' has no clip to play"));
    return;
  }
  // Restarts from the beginning even when already playing, and lifts a pause, so held one-shots
  // run on too.
  playing_ = true;
  paused_ = false;
  time_ = 0.f;
  ++playCount_;
  Record(*this, clip, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning(Log::Str("AudioSource on '", gameObject().name(), "': PlayOneShot without a clip"));
    return;
  }
  // The pause flag is left alone, so a one-shot added while paused waits for UnPause or Play. A
  // negative scale counts as 0.
  oneShots_.push_back({oneShot, std::max(0.f, volumeScale), 0.f});
  ++playCount_;
  Record(*this, oneShot, true, std::max(0.f, volumeScale));
}

void AudioSource::PlayOneShotNamed(const std::string& clipName) {
  auto found = LoadAsset<AudioClip>(clipName);
  if (!found) {
    Log::Warning(Log::Str("AudioSource on '", gameObject().name(), "': no audio clip named '", clipName, "'"));
    return;
  }
  PlayOneShot(found, 1.f);
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.f;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // With nothing sounding the call has no effect, so a sound started later is not held by it.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::SetTime(float seconds) {
  float len = clip ? clip->Length() : 0.f;
  time_ = math::Clamp(seconds, 0.f, len);
}

float AudioSource::effectiveVolume() const {
  if (mute) return 0.f;
  float v = math::Clamp01(volume) * AudioListener::volume();
  // The group scales what source and listener leave: volume 0.5, listener 0.8 and group 0.5 give
  // 0.2.
  if (outputAudioMixerGroup) v = outputAudioMixerGroup->mute ? 0.f : v * math::Clamp01(outputAudioMixerGroup->volume);
  return v;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// A disabled source falls silent, as it would on a device.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
  if (paused_ || (AudioListener::pause() && !ignoreListenerPause)) return;
  float step = Time::deltaTime() * pitch;
  if (playing_) {
    float len = clip ? clip->Length() : 0.f;
    time_ += step;
    // Checked before `loop`, so a clip without length stops instead of being wrapped over a zero
    // range.
    if (len <= 0.f) {
      playing_ = false;
      time_ = 0.f;
    } else if (loop) {
      time_ = math::Repeat(time_, len);
    } else if (time_ >= len || time_ < 0.f) {
      playing_ = false;
      time_ = 0.f;
    }
  }
  // One-shots age by the size of the step, so they end under a negative pitch too: pitch -1 over
  // 0.02 s adds 0.02.
  for (auto& shot : oneShots_) shot.time += std::fabs(step);
  std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->Length(); });
}

}  // namespace engine
