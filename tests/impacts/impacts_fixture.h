// A world with the impact types registered, and small builders for health owners, damage points,
// crates and barrels.
#pragma once

#include <memory>
#include <string>

#include "engine/physics.h"
#include "impacts/character.h"
#include "impacts/damage_point.h"
#include "impacts/explosion.h"
#include "impacts/impacts_types.h"
#include "impacts/respawner.h"
#include "tests/runtime/world_fixture.h"
#include "weapons/game_settings.h"
#include "weapons/weapons_types.h"

namespace testing_impacts {

// The fixture's scenes, and templates built by code.
class TemplateSource : public testing_world::CodeSource {
 public:
  testing_world::CodeSource* scenesFrom = nullptr;
  bool HasScene(const std::string& name) const override { return scenesFrom->HasScene(name); }
  bool BuildScene(const std::string& name, runtime::World& world) override {
    return scenesFrom->BuildScene(name, world);
  }
  std::shared_ptr<engine::Asset> FindAsset(const std::string& name) override { return scenesFrom->FindAsset(name); }
};

class ImpactsTest : public testing_world::WorldTest, public testing_world::SceneBuilding {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    templates.scenesFrom = &source;
    world.SetSceneSource(&templates);
    engine::RegisterPhysicsTypes();
    weapons::RegisterTypes();
    impacts::RegisterTypes();
  }
  void TearDown() override {
    weapons::GameSettings::ForgetCached();
    WorldTest::TearDown();
  }
  // Gives the scenes a settings asset of their own (Normal difficulty unless changed).
  void UseSettings() {
    if (!settings) settings = std::make_shared<weapons::GameSettings>();
    source.assets["GameSettings"] = settings;
    weapons::GameSettings::ForgetCached();
  }
  // A unit box with a health owner of type T, and a body of `mass` unless it is 0.
  template <class T = impacts::Health>
  static T* Box(runtime::World& w, const std::string& name, engine::Vec3 p, float mass = 0.f) {
    engine::GameObject* o = At(w, name, p);
    Put<engine::BoxCollider>(w, o);
    if (mass > 0) {
      auto* body = Put<engine::Rigidbody>(w, o);
      body->mass = mass;
      body->useGravity = false;
    }
    auto* h = Put<T>(w, o);
    h->currentHealth = 100;
    return h;
  }
  static weapons::DamageInfo Hit(float damage) {
    return weapons::DamageInfo(damage, nullptr, nullptr, weapons::EDamageType::Impact);
  }
  template <class T>
  static T* Find(const std::string& name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  TemplateSource templates;
  std::shared_ptr<weapons::GameSettings> settings;
};

}  // namespace testing_impacts
