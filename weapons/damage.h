// The damage record and the interfaces of things that can be hurt. Damage receivers, health
// owners, characters and explosions are components; callers find them on an object with
// GetComponent<IDamageHandler>() and friends (a dynamic_cast, so any component may implement
// them).
#pragma once

#include <cstddef>

#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class AudioSource;
}

namespace weapons {

enum class EDamageType { Unknown = 0, Impact = 1, Melee = 2, Explosion = 3 };

enum class EArmorType { None = 0, Lite = 1, Medium = 2, Heavy = 3, Ultra = 4 };

class ICharacter;

// A weak reference to a character: the interface is not an engine object, so it holds a
// reference to the component that implements it. A destroyed character reads as none.
class CharacterRef {
 public:
  CharacterRef() = default;
  CharacterRef(std::nullptr_t) {}
  CharacterRef(ICharacter* character) { Reset(character); }

  ICharacter* get() const { return component_ ? character_ : nullptr; }
  ICharacter* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const CharacterRef& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const ICharacter* other) const { return get() == other; }
  // The component behind the character (its object, transform, name), or none.
  engine::Component* component() const { return component_.get(); }

  inline void Reset(ICharacter* character = nullptr);

 private:
  ICharacter* character_ = nullptr;
  engine::Ref<engine::Component> component_;
};

struct DamageInfo {
  float damage = 0.f;
  engine::Ref<engine::Transform> source;  // what delivered it: a projectile, an explosion
  CharacterRef owner;                     // who is credited with it, or none
  EDamageType type = EDamageType::Unknown;

  DamageInfo() = default;
  DamageInfo(float damage, engine::Transform* source, CharacterRef owner, EDamageType type)
      : damage(damage), source(source), owner(owner), type(type) {}
};

class IDamageHandler {
 public:
  virtual ~IDamageHandler() = default;
  virtual EArmorType ArmorType() const = 0;
  virtual void SetArmorType(EArmorType value) = 0;
  virtual bool isAlive() const = 0;
  virtual bool isPlayer() const = 0;
  virtual bool isNPC() const = 0;
  // Surface index reported for hits on this object (an index into the surface detector's table).
  virtual int SurfaceIndex() const = 0;
  virtual DamageInfo lastDamage() const = 0;
  virtual void TakeDamage(const DamageInfo& damageInfo) = 0;
};

class IHealth {
 public:
  virtual ~IHealth() = default;
  virtual bool Immortal() const = 0;
  virtual void SetImmortal(bool value) = 0;
  virtual int MaxHealth() const = 0;
  virtual void SetMaxHealth(int value) = 0;
  virtual int CurrentHealth() const = 0;
  virtual bool Regeneration() const = 0;
  virtual void SetRegeneration(bool value) = 0;
  virtual int RegAmount() const = 0;
  virtual void SetRegAmount(int value) = 0;
  virtual float RegDelay() const = 0;
  virtual void SetRegDelay(float value) = 0;
  virtual float RegInterval() const = 0;
  virtual void SetRegInterval(float value) = 0;
  virtual int HealthInPercent() const = 0;
  virtual bool isFull() const = 0;
  // True when something was added / when the hit counted.
  virtual bool IncrementHealth(int amount) = 0;
  virtual bool DecrementHealth(int damage) = 0;
};

// Virtual bases: a character component reaches IDamageHandler both through its damage-receiver
// base and through this interface, and must hold one copy of it for the lookups to find it.
class ICharacter : public virtual IHealth, public virtual IDamageHandler {
 public:
  virtual engine::Transform* m_Transform() const = 0;
  virtual engine::AudioSource* m_Audio() const = 0;
  virtual bool isActive() const = 0;
  virtual void SetActive(bool value) = 0;
  virtual void Kill() = 0;
  virtual void PlayPainEffect() = 0;
};

class IExplosion {
 public:
  virtual ~IExplosion() = default;
  virtual void SetHitMask(int mask) = 0;
  virtual void StartExplode() = 0;
  virtual void StartExplode(CharacterRef owner) = 0;
  virtual void StartExplode(CharacterRef owner, float delay) = 0;
  virtual void StartExplode(float delay) = 0;
};

void CharacterRef::Reset(ICharacter* character) {
  // Characters are components; anything else cannot be followed weakly and reads as none.
  auto* component = dynamic_cast<engine::Component*>(character);
  character_ = component ? character : nullptr;
  component_.Reset(component);
}

}  // namespace weapons
