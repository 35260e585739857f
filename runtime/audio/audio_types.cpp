// Clips, mixer groups and sources described to the type registry.
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/registry.h"

namespace engine {

void AudioClip::Describe(TypeBuilder<AudioClip>& t) {
  t.Field("length", &AudioClip::length)
      .Field("file", &AudioClip::file)
      .Field("generator", &AudioClip::generator)
      .Property<float>("Length", [](const AudioClip& c) { return c.Length(); });
}

void AudioMixerGroup::Describe(TypeBuilder<AudioMixerGroup>& t) {
  t.Field("kind", &AudioMixerGroup::kind).Field("volume", &AudioMixerGroup::volume).Field("mute", &AudioMixerGroup::mute);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
      .Field("mute", &AudioSource::mute)
      .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .Property<bool>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); })
      .Property<bool>("isPaused", [](const AudioSource& s) { return s.isPaused(); })
      .Property<int>("playCount", [](const AudioSource& s) { return s.playCount(); })
      .Property<float>("time", [](const AudioSource& s) { return s.time(); },
                       [](AudioSource& s, float v) { s.SetTime(v); })
      .Op("Play", &AudioSource::Play)
      .Op("PlayOneShot", &AudioSource::PlayOneShotNamed)
      .Op("Stop", &AudioSource::Stop)
      .Op("Pause", &AudioSource::Pause)
      .Op("UnPause", &AudioSource::UnPause);
}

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
