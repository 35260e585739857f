// A player stand-in holding one firearm: a character that reports itself as the player, its
// audio source, and the weapon below it with its muzzle. Tests hold the fire action by calling
// StartShooting every frame, as the weapons manager does.
#pragma once

#include <memory>
#include <string>

#include "engine/audio.h"
#include "runtime/core/log_buffer.h"
#include "tests/runtime/world_fixture.h"
#include "tests/weapons/weapons_fixture.h"
#include "weapons/ammo_backpack.h"
#include "weapons/firearms.h"
#include "weapons/player_camera.h"
#include "weapons/weapons_types.h"

namespace testing_weapons {

// The player holding the gun: the kit's stand-in character, with its own audio source.
class StandIn : public StandInCharacter {
 public:
  StandIn() { player = true; }
  engine::AudioSource* m_Audio() const override { return GetComponent<engine::AudioSource>(); }
};

class FirearmTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    weapons::RegisterTypes();
  }

  // The player stand-in with a firearm that `setup` configures before the scene starts, its
  // camera looking along +z, and a store holding `storeAmmo` of kind 0. `more` adds to the scene.
  template <class Setup, class More = void (*)(runtime::World&)>
  void Hold(Setup setup, int storeAmmo = 0, More more = [](runtime::World&) {}) {
    Scene("Range", [&](runtime::World& w) {
      auto* store = w.CreateObject("Store");
      auto backpack = std::make_shared<weapons::AmmoBackpack>();
      backpack->ammunition.push_back({storeAmmo, 999, nullptr});
      w.AddComponent(*store, backpack, 0);
      player = w.CreateObject("Player");
      auto* camera = w.CreateObject("Camera", &player->transform());
      camera->transform().SetLocalPosition({0, 1.6f, 0});
      w.AddComponent(*camera, std::make_shared<weapons::PlayerCamera>(), engine::HooksOf<weapons::PlayerCamera>());
      more(w);
      w.AddComponent(*player, std::make_shared<StandIn>(), 0);
      w.AddComponent(*player, std::make_shared<engine::AudioSource>(), engine::HooksOf<engine::AudioSource>());
      weaponObject = w.CreateObject("Rifle", &player->transform());
      weaponObject->transform().SetLocalPosition({0.3f, -0.2f, 0.5f});
      muzzle = w.CreateObject("Muzzle", &weaponObject->transform());
      muzzle->transform().SetLocalPosition({0, 0, 0.6f});
      auto made = std::make_shared<weapons::Firearms>();
      gun = made.get();
      gun->projectileOuter.Reset(&muzzle->transform());
      gun->projectiles[0].projectileObject = {"Bullet"};
      setup(*gun);
      w.AddComponent(*weaponObject, made, engine::HooksOf<weapons::Firearms>());
    });
  }

  // Holds the fire action for `frames` frames (fire requests before each frame, as the input
  // layer sends them), each `dt` seconds long; the iterations in which a cartridge went, once per
  // cartridge.
  std::vector<int> HoldFire(int frames, double dt = 1.0 / 60.0) {
    std::vector<int> shots;
    for (int i = 0; i < frames; ++i) {
      const int before = gun->currentSlot()->currentAmmo;
      gun->StartShooting();
      Frames(1, dt);
      for (int n = gun->currentSlot()->currentAmmo; n < before; ++n) shots.push_back(i);
    }
    return shots;
  }

  engine::GameObject* player = nullptr;
  engine::GameObject* weaponObject = nullptr;
  engine::GameObject* muzzle = nullptr;
  weapons::Firearms* gun = nullptr;
};

}  // namespace testing_weapons
