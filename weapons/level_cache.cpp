/*
 * Plays one-off sounds on short-lived objects gathered under a single parent. PlayClipAtPoint
 * creates the object, files it through MoveToCache, configures its source and schedules its
 * destruction, so callers should not hold on to the returned transform.
 */
#include "weapons/level_cache.h"

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "weapons/game_settings.h"

namespace weapons {

namespace {
engine::Ref<engine::Transform>& Parent() {
  static engine::Ref<engine::Transform> parent;
  return parent;
}
}  // namespace

engine::Transform* LevelCache::cache() { return Parent().get(); }

engine::Transform* LevelCache::MoveToCache(engine::Transform* transform) {
  auto& parent = Parent();
  // The parent is created on first use, and again whenever the reference is empty.
  if (!parent) parent.Reset(&engine::GameObject::Create("Brev_LevelCache")->transform());
  if (transform) transform->SetParent(parent.get(), true);
  return transform;
}

engine::Transform* Audio::PlayClipAtPoint(std::shared_ptr<engine::AudioClip> clip, engine::Vec3 position,
                                          float lifetime) {
  engine::GameObject* sound = engine::GameObject::Create("Brev_OneShotSound");
  LevelCache::MoveToCache(&sound->transform());
  if (clip) {
    sound->transform().SetPosition(position);
    auto* source = sound->AddComponent<engine::AudioSource>();
    SetupSFXAudioSource(source);
    source->clip = clip;
    source->Play();
    // Zero or a negative lifetime means the clip's own length.
    if (lifetime <= 0.f) lifetime = clip->Length();
  }
  // Without a clip a non-positive lifetime becomes a delay of 0.
  engine::Destroy(sound, lifetime > 0.f ? lifetime : 0.f);
  return &sound->transform();
}

void Audio::SetupSFXAudioSource(engine::AudioSource* m_Audio) {
  if (!m_Audio) return;
  m_Audio->outputAudioMixerGroup = GameSettings::SFXOutput();
  m_Audio->playOnAwake = false;
  m_Audio->loop = false;
  m_Audio->spatialBlend = 1.f;
  // Read once at setup: a time scale of 0.5 gives a pitch of 0.5.
  m_Audio->pitch = engine::Time::timeScale();
}

}  // namespace weapons
