// Sound: clips, mixer groups and the sources that play them. Without a sound device (headless,
// tests) sources keep their full playback state on a silent device, so clip lengths, looping
// and pausing behave the same either way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/asset.h"
#include "engine/object.h"

namespace engine {

template <class T>
class TypeBuilder;

// A sound. Content gives its length, or names a procedural generator; a generated sound with no
// length given lasts as long as its generator's sound. A file inside the content folder, when it
// can be read, replaces the generator on a real device; the length still times the game.
class AudioClip : public Asset {
 public:
  float length = 0.f;      // seconds; 0 with a generator: the generator's length
  std::string file;        // recorded sound, named inside the content folder
  std::string generator;   // procedural sound: "beep", "click", "noise", "shot", "silence", ...
  int variant = 0;         // another take of the generator's sound (steps, groans)
  // The clip's length in seconds, never negative.
  float Length() const;
  static void Describe(TypeBuilder<AudioClip>& t);
};

// The three outputs the settings control.
enum class AudioGroupKind { Effects, Music, Voice };

// A mixer output group: every source sending to it is scaled by its volume.
class AudioMixerGroup : public Asset {
 public:
  AudioGroupKind kind = AudioGroupKind::Effects;
  float volume = 1.f;  // 0..1
  bool mute = false;
  static void Describe(TypeBuilder<AudioMixerGroup>& t);
};

// Plays one clip (looping or not) plus any number of one-shots over it. Playback time advances
// by the frame's scaled time multiplied by pitch; it stands still while paused, or while the
// listener is paused (unless ignoreListenerPause). A clip that does not loop stops at its end.
class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.f;        // 0..1
  float pitch = 1.f;         // playback speed; 0 holds the sound where it is
  bool loop = false;
  float spatialBlend = 0.f;  // 0 flat, 1 fully positional
  bool playOnAwake = true;   // plays each time the source is enabled
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
  bool mute = false;
  bool ignoreListenerPause = false;

  // Starts `clip` from its beginning (again, when already playing). Without a clip: a warning.
  void Play();
  // Plays `oneShot` once over whatever plays, at volume × volumeScale; Stop ends it too.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.f);
  void PlayOneShotNamed(const std::string& clipName);  // content and scenarios: by asset name
  void Stop();
  void Pause();
  void UnPause();

  // True while the clip or a one-shot plays; a paused source is not playing.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Playback position of the clip in seconds; setting it seeks (clamped to the clip).
  float time() const { return time_; }
  void SetTime(float seconds);
  int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }
  // How many times Play and PlayOneShot started a sound on this source.
  int playCount() const { return playCount_; }
  // What a listener would hear: volume × group volume × master volume; 0 when muted.
  float effectiveVolume() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Describe(TypeBuilder<AudioSource>& t);

 private:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1.f;
    float time = 0.f;
  };
  bool playing_ = false;  // the main clip
  bool paused_ = false;
  float time_ = 0.f;
  int playCount_ = 0;
  std::vector<OneShot> oneShots_;
};

// How many sounds (clips and one-shots) the sources of this process have started so far.
long SoundsStarted();

// Registers AudioClip, AudioMixerGroup and AudioSource.
void RegisterAudioTypes();

}  // namespace engine
