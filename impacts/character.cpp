/*
 * Runs what happens to characters when they are hit, feel pain and die, and keeps the player's
 * health bar and display in step with it. Each stage fires an event list around the call to the
 * Health base. Both DecrementHealth overrides act only when the base reports a change, the
 * player's going through Character's for the pain effect before it redraws the bar. Awake must
 * come first, because the voice and the damage point layer use what it stores. Death runs through
 * the virtual OnDie, which for the player ends by disabling the component and telling the camera
 * and the controller.
 */
#include "impacts/character.h"

#include "engine/physics.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "impacts/damage_point.h"
#include "weapons/first_person_controller.h"
#include "weapons/game_settings.h"
#include "weapons/hud_elements.h"
#include "weapons/level_cache.h"
#include "weapons/player_camera.h"

namespace impacts {

void Character::Awake() {
  transform_.Reset(&transform());
  // Taken before anything here changes a layer. OnEnable puts the damage points back on it, which
  // undoes the deathLayer that OnDie gave them.
  nativeLayer = gameObject().layer();
  audio_.Reset(GetComponent<engine::AudioSource>());
  Awaked.Invoke();
}

void Character::Start() {
  Health::Start();
  weapons::Audio::SetupSFXAudioSource(audio_.get());
}

void Character::OnEnable() {
  Enabled.Invoke();
  SetDamagePointsLayer(nativeLayer);
}

void Character::OnDisable() { Disabled.Invoke(); }

// False picks the table for non-player characters, where higher levels reduce the damage taken;
// the player's override passes true.
float Character::damageModifierByDifficulty() const { return DifficultyModifier(CurrentDifficulty(), false); }

void Character::TakeDamage(const weapons::DamageInfo& damageInfo) {
  // Fired before the base handles the hit, so listeners run ahead of its effects.
  Damaged.Invoke();
  Health::TakeDamage(damageInfo);
}

bool Character::DecrementHealth(int damage) {
  if (!Health::DecrementHealth(damage)) return false;
  // Either a heavy hit or low health is enough. With the defaults a hit of 15 hurts at any health,
  // while a hit of 3 does so only at 10 percent or less.
  if (damage >= damageToPain || HealthInPercent() <= percentToPain) PlayPainEffect();
  return true;
}

void Character::Kill() {
  if (!isAlive()) return;
  currentHealth = 0;
  // Kill skips TakeDamage and DecrementHealth, so neither Damaged nor Pain fires. The call is
  // virtual: a player gets the player's death.
  OnDie();
}

void Character::PlayPainEffect() {
  // Comes before the check for clips, so listeners hear of the pain even when there is no sound to
  // play.
  Pain.Invoke();
  if (painSounds.empty()) return;
  PlayVoice(painSounds[engine::Random::Range(0, static_cast<int>(painSounds.size()))], false);
}

void Character::PlayVoice(const std::shared_ptr<engine::AudioClip>& clip, bool stopFirst) {
  engine::AudioSource* audio = audio_.get();
  if (!audio) return;
  // Death passes true to cut off a cry still playing; pain passes false. The stop happens even
  // when the clip is null, so a character without a death sound still falls silent.
  if (stopFirst) audio->Stop();
  if (auto* settings = weapons::GameSettings::Get()) audio->outputAudioMixerGroup = settings->voiceOutput;
  // The voice slows with the game: at a time scale of 0.5 it plays at half pitch.
  audio->pitch = engine::Time::timeScale();
  if (clip) audio->PlayOneShot(clip);
}

void Character::SetDamagePointsLayer(int layer) {
  for (DamagePoint* point : gameObject().GetComponentsInChildren<DamagePoint>(true)) {
    point->gameObject().SetLayer(layer);
  }
}

void Character::OnDie() {
  // Listeners run while the damage points are still on their living layer and the body still has
  // its collider.
  Dead.Invoke();
  SetDamagePointsLayer(deathLayer);
  LayBodyDown();
  Health::OnDie();
}

void Character::LayBodyDown() {
  // The player's own controller is his footing, not a body's standing capsule.
  if (GetComponent<engine::CharacterController>()) return;
  // A body on the ground is no standing wall: its upright capsule goes, and its rigidbody holds
  // still without it instead of falling through the floor.
  if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic = true;
  if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(false);
}

void Character::DeathReaction() { PlayVoice(deathSound, true); }

Character* Character::Spawn(const engine::TemplateRef& original, engine::Vec3 position, engine::Quat rotation) {
  engine::GameObject* copy = engine::Instantiate(original, position, rotation);
  // The Character must be on the copy's root. Without one the copy still stays in the scene, but
  // the caller gets null and no Spawned fires.
  Character* character = copy ? copy->GetComponent<Character>() : nullptr;
  if (character) character->Spawned.Invoke();
  return character;
}

void HealthBar::Awake() {
  // Keeps the panel's own height, since UpdateBar changes only x and then writes the whole size
  // back.
  if (healthPanel) sizeDelta = healthPanel->sizeDelta;
}

void HealthBar::UpdateBar(int currentHealth, int maxHealth) {
  // starterX is the width at full health: with 200, a health of 45 out of 60 gives 150. A maximum
  // of zero gives an empty bar instead of a division by zero.
  sizeDelta.x = maxHealth > 0 ? starterX * static_cast<float>(currentHealth) / static_cast<float>(maxHealth) : 0.f;
  if (healthText) healthText->text = std::to_string(currentHealth);
  if (healthPanel) healthPanel->sizeDelta = sizeDelta;
}

HealthBar* HealthBar::Instance() { return engine::FindObjectOfType<HealthBar>(); }

void HealthBar::Describe(engine::TypeBuilder<HealthBar>& t) {
  OUTBREAK_FIELDS(t, healthPanel, healthText, sizeDelta, starterX);
}

void PlayerCharacter::Awake() {
  Character::Awake();
  // Called only to fill the cache early; the result is not needed.
  Instance();
}

void PlayerCharacter::Start() {
  UpdateBar();
  Character::Start();
}

void PlayerCharacter::OnEnable() {
  Character::OnEnable();
  ShowHud(weapons::GameSettings::ShowHud());
}

void PlayerCharacter::OnDisable() {
  Character::OnDisable();
  ShowHud(false);
}

float PlayerCharacter::damageModifierByDifficulty() const { return DifficultyModifier(CurrentDifficulty(), true); }

void PlayerCharacter::TakeDamage(const weapons::DamageInfo& damageInfo) {
  // This replaces Character's handling instead of extending it, so the record is stored here and
  // Damaged does not fire.
  SetLastDamage(damageInfo);
  const int final = CalcDamage(damageInfo.damage);
  const float f = static_cast<float>(final) / 10.f;
  // A final damage of 20 gives f = 2 and a shake between 2 and 3.3.
  const float strength = engine::Random::Range(f, 1.65f * f);
  weapons::PlayerCamera::ShakeOneShot(strength);
  if (weapons::HudElements::isActive()) weapons::HudElements::Instance()->ShowPainScreen();
  DecrementHealth(final);
}

bool PlayerCharacter::IncrementHealth(int amount) {
  if (!Character::IncrementHealth(amount)) return false;
  UpdateBar();
  return true;
}

bool PlayerCharacter::DecrementHealth(int damage) {
  if (!Character::DecrementHealth(damage)) return false;
  UpdateBar();
  return true;
}

void PlayerCharacter::UpdateBar() const {
  if (HealthBar* bar = HealthBar::Instance()) bar->UpdateBar(currentHealth, maxHealth);
}

void PlayerCharacter::OnDie() {
  // Must run before the component is disabled, so that Dead fires ahead of Disabled.
  Character::OnDie();
  // Disabling hides the display, which is all of its death state.
  SetEnabled(false);
  weapons::PlayerCamera::PlayerDie();
  weapons::FirstPersonController::PlayerDie();
  // Not here yet: the weapon sway, the body animation and the kit's menu.
}

void PlayerCharacter::ShowHud(bool show) {
  if (weapons::HudElements* hud = weapons::HudElements::Instance()) hud->gameObject().SetActive(show);
}

PlayerCharacter* PlayerCharacter::Instance() {
  // A Ref, not a raw pointer: it tests false once the player is gone, so a new scene's player can
  // be found.
  static engine::Ref<PlayerCharacter> cached;
  if (!cached) cached.Reset(engine::FindObjectOfType<PlayerCharacter>());
  return cached.get();
}

}  // namespace impacts
