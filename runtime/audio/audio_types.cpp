// Clips, mixer groups and sources described to the type registry.
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/registry.h"

namespace engine {

void AudioClip::Describe(TypeBuilder<AudioClip>& t) {
  // `length` is the stored field and may be 0; `Length` is worked out on each read and has no
  // setter. The two can differ: 0 against 0.4 for a "shot" clip.
  OUTBREAK_FIELDS(t, length, file, generator, variant)
      .Property("Length", &AudioClip::Length);
}

void AudioMixerGroup::Describe(TypeBuilder<AudioMixerGroup>& t) {
  OUTBREAK_FIELDS(t, kind, volume, mute);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  // Writing `time` goes through SetTime, so the value is clamped to the clip's length. The
  // `PlayOneShot` operation is bound to the variant that takes a clip name, which looks the asset
  // up and plays it at scale 1.
  OUTBREAK_FIELDS(t, clip, volume, pitch, loop, spatialBlend, playOnAwake, outputAudioMixerGroup, mute,
                  ignoreListenerPause)
      .Property("isPlaying", &AudioSource::isPlaying)
      .Property("isPaused", &AudioSource::isPaused)
      .Property("playCount", &AudioSource::playCount)
      .Property("time", &AudioSource::SetTime, &AudioSource::time)
      .Op("Play", &AudioSource::Play)
      .Op("PlayOneShot", &AudioSource::PlayOneShotNamed)
      .Op("Stop", &AudioSource::Stop)
      .Op("Pause", &AudioSource::Pause)
      .Op("UnPause", &AudioSource::UnPause);
}

// Registration happens when this is called, not through static objects here.
void RegisterAudioTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterEnum<AudioGroupKind>("AudioGroupKind", {{"Effects", AudioGroupKind::Effects},
                                                    {"Music", AudioGroupKind::Music},
                                                    {"Voice", AudioGroupKind::Voice}});
  r.RegisterAsset<AudioClip>("AudioClip");
  r.RegisterAsset<AudioMixerGroup>("AudioMixerGroup");
  r.RegisterComponent<AudioSource>("AudioSource");
}

}  // namespace engine
