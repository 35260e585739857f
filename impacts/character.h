// Health owners that are characters: the non-player character (pain, death sound, event lists,
// hit zones that go through on death) and the player with its health bar.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/event_list.h"
#include "engine/ui.h"
#include "impacts/health.h"

namespace impacts {

class Character : public Health, public weapons::ICharacter {
 public:
  int damageToPain = 15;
  int percentToPain = 10;
  std::shared_ptr<engine::AudioClip> deathSound;
  std::vector<std::shared_ptr<engine::AudioClip>> painSounds;
  int deathLayer = 2;
  engine::EventList Awaked, Spawned, Enabled, Disabled, Damaged, Pain, Dead;
  int nativeLayer = 11;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  bool isNPC() const override { return true; }
  float damageModifierByDifficulty() const override;
  void TakeDamage(const weapons::DamageInfo& damageInfo) override;
  bool DecrementHealth(int damage) override;

  engine::Transform* m_Transform() const override { return transform_.get(); }
  engine::AudioSource* m_Audio() const override { return audio_.get(); }
  bool isActive() const override { return gameObject().activeSelf(); }
  void SetActive(bool value) override { gameObject().SetActive(value); }
  void Kill() override;
  void PlayPainEffect() override;

  // Makes a copy of `original` at that place and fires the copy's Spawned.
  static Character* Spawn(const engine::TemplateRef& original, engine::Vec3 position, engine::Quat rotation);

  // Health's fields come through the registered base.
  static void Describe(engine::TypeBuilder<Character>& t) {
    t.Field("damageToPain", &Character::damageToPain)
        .Field("percentToPain", &Character::percentToPain)
        .Field("deathSound", &Character::deathSound)
        .Field("painSounds", &Character::painSounds)
        .Field("deathLayer", &Character::deathLayer)
        .Field("Awaked", &Character::Awaked)
        .Field("Spawned", &Character::Spawned)
        .Field("Enabled", &Character::Enabled)
        .FiredOn(engine::Fired::OnEnable)
        .Field("Disabled", &Character::Disabled)
        .FiredOn(engine::Fired::OnDisable)
        .Field("Damaged", &Character::Damaged)
        .Field("Pain", &Character::Pain)
        .Field("Dead", &Character::Dead)
        .Field("nativeLayer", &Character::nativeLayer, engine::FieldUse::Working)
        .Property("isActive", &Character::isActive)
        .Op("Kill", &Character::Kill)
        .Op("SetActive", &Character::SetActive);
  }

 protected:
  void OnDie() override;
  void DeathReaction() override;
  // Plays a clip once on the character's voice; nothing without an audio source.
  void PlayVoice(const std::shared_ptr<engine::AudioClip>& clip, bool stopFirst);
  // A dead character (not the player) stops standing in the way: capsule off, rigidbody still.
  void LayBodyDown();
  void SetDamagePointsLayer(int layer);

 private:
  engine::Ref<engine::Transform> transform_;
  engine::Ref<engine::AudioSource> audio_;
};

// The heads-up display's health bar: a panel whose width follows the health, and its number.
class HealthBar : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> healthPanel;
  engine::Ref<engine::Text> healthText;
  engine::Vec2 sizeDelta;
  float starterX = 0.f;

  void Awake() override;
  void UpdateBar(int currentHealth, int maxHealth);
  // The scene's bar, or none.
  static HealthBar* Instance();

  static void Describe(engine::TypeBuilder<HealthBar>& t);
};

class PlayerCharacter : public Character {
 public:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  bool isPlayer() const override { return true; }
  bool isNPC() const override { return false; }
  float damageModifierByDifficulty() const override;
  void TakeDamage(const weapons::DamageInfo& damageInfo) override;
  bool IncrementHealth(int amount) override;
  bool DecrementHealth(int damage) override;

  // The scene's player: cached, looked up again while the cache is none.
  static PlayerCharacter* Instance();

  static void Describe(engine::TypeBuilder<PlayerCharacter>& t) {}

 protected:
  void OnDie() override;

 private:
  void UpdateBar() const;
  static void ShowHud(bool show);
};

}  // namespace impacts
