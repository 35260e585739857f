// A physics world with templates built from code, walls to shoot at, and fixed steps of 0.02 s:
// one frame of 0.02 s runs exactly one physics step.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "tests/runtime/world_fixture.h"

namespace testing_shots {

template <class T>
T* Put(runtime::World& w, engine::GameObject& o) {
  return static_cast<T*>(w.AddComponent(o, std::make_shared<T>(), engine::HooksOf<T>()));
}

class ShotTest : public testing_world::WorldTest {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterPhysicsTypes();
    world.SetSceneSource(&templates);
    world.StartEmptyScene("Range");
    engine::Physics::SetGravity({0, -9.81f, 0});
  }
  // A frame of one fixed step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  engine::GameObject* Box(const std::string& name, engine::Vec3 at, engine::Vec3 size, bool trigger = false) {
    auto* o = Make(name);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    engine::Physics::SyncTransforms();
    return o;
  }
  // A wall across the z axis whose near face is at z = `nearFace`.
  engine::GameObject* Wall(const std::string& name, float nearFace) {
    return Box(name, {0, 0, nearFace + 0.5f}, {10, 10, 1});
  }
  static bool Gone(const engine::Ref<engine::GameObject>& o) { return !o; }

  testing_world::CodeSource templates;  // templates made by code
};

}  // namespace testing_shots
