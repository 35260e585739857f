// A world with the engine's and the kit's types registered, and small stand-ins for what other
// folders build on the kit: a character and a gun.
#pragma once

#include <string>

#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "tests/runtime/world_fixture.h"
#include "weapons/damage.h"
#include "weapons/firearm_view.h"
#include "weapons/weapons_types.h"

namespace testing_weapons {

// A character whose answers come from three public fields or are constant. Damage and most setters
// are ignored, so health changes only when a test writes it or calls Kill.
class StandInCharacter : public engine::Component, public weapons::ICharacter {
 public:
  bool player = false;
  int health = 100;
  // Handed to the surface lookup as it is; tests use -1 for an index out of range.
  int surface = 0;
  engine::Transform* m_Transform() const override { return &transform(); }
  engine::AudioSource* m_Audio() const override { return nullptr; }
  // Asks about the whole hierarchy, while SetActive sets the object's own flag: under an inactive
  // parent this stays false even after SetActive(true).
  bool isActive() const override { return gameObject().activeInHierarchy(); }
  void SetActive(bool value) override { gameObject().SetActive(value); }
  // Only empties the health; the object stays active.
  void Kill() override { health = 0; }
  void PlayPainEffect() override {}
  bool Immortal() const override { return false; }
  void SetImmortal(bool) override {}
  int MaxHealth() const override { return 100; }
  void SetMaxHealth(int) override {}
  int CurrentHealth() const override { return health; }
  bool Regeneration() const override { return false; }
  void SetRegeneration(bool) override {}
  int RegAmount() const override { return 0; }
  void SetRegAmount(int) override {}
  float RegDelay() const override { return 0; }
  void SetRegDelay(float) override {}
  float RegInterval() const override { return 0; }
  void SetRegInterval(float) override {}
  // Health doubles as the percentage because the maximum is fixed at 100; another maximum would
  // need a real division here.
  int HealthInPercent() const override { return health; }
  bool isFull() const override { return health >= 100; }
  bool IncrementHealth(int) override { return false; }
  bool DecrementHealth(int) override { return false; }
  weapons::EArmorType ArmorType() const override { return weapons::EArmorType::None; }
  void SetArmorType(weapons::EArmorType) override {}
  bool isAlive() const override { return health > 0; }
  bool isPlayer() const override { return player; }
  bool isNPC() const override { return !player; }
  int SurfaceIndex() const override { return surface; }
  weapons::DamageInfo lastDamage() const override { return {}; }
  void TakeDamage(const weapons::DamageInfo&) override {}
};

// A gun view that reports whatever the test puts in its fields. Nothing here fires, so `loaded`
// drops only if the test lowers it.
class StandInGun : public engine::Component, public weapons::FirearmView {
 public:
  float dispersion = 40.f;
  weapons::EFiringMode mode = weapons::EFiringMode::Single;
  int ammoIndex = 0;
  int loaded = 12;
  engine::TemplateRef shell;
  engine::Ref<engine::Transform> outer;
  float Dispersion() const override { return dispersion; }
  weapons::EFiringMode FiringMode() const override { return mode; }
  int CurrentAmmoIndex() const override { return ammoIndex; }
  int CurrentSlotAmmo() const override { return loaded; }
  engine::TemplateRef ShellTemplate() const override { return shell; }
  // Null until a test sets `outer`.
  engine::Transform* ShellOuter() const override { return outer.get(); }
  float ShelloutForce() const override { return 25.f; }
};

class WeaponsTest : public testing_world::WorldTest {
 protected:
  // The base sets up first, then the types are registered, before a test builds its scene. A
  // derived fixture that overrides this must call it before creating components.
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    weapons::RegisterTypes();
  }
  template <class T>
  T* Put(engine::GameObject* o) {
    // The component is created as exactly T, which makes the downcast valid and matches the hooks
    // passed with it. The caller gets a non-owning pointer and can fill in fields before the next
    // frame; `o` must not be null.
    return static_cast<T*>(world.AddComponent(*o, std::make_shared<T>(), engine::HooksOf<T>()));
  }
};

}  // namespace testing_weapons
