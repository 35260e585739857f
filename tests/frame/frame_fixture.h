// A gameplay scene built from code for the frame's components: a fresh settings store per test,
// the frame's types registered, and helpers to put components with their fields set before the
// scene comes alive (as content sets them).
#pragma once

#include <memory>
#include <string>

#include "engine/settings.h"
#include "frame/frame_types.h"
#include "runtime/settings/settings_store.h"
#include "../runtime/world_fixture.h"

namespace testing_frame {

// Scene building, for the builders of the scene source.
template <class T>
T* Put(runtime::World& w, engine::GameObject* o) {
  return static_cast<T*>(w.AddComponent(*o, std::make_shared<T>(), engine::HooksOf<T>()));
}
template <class T>
T* Put(runtime::World& w, const std::string& name, engine::Transform* parent = nullptr) {
  return Put<T>(w, w.CreateObject(name, parent));
}
inline engine::GameObject* Obj(runtime::World& w, const std::string& name, engine::Transform* parent = nullptr,
                               bool active = true) {
  engine::GameObject* o = w.CreateObject(name, parent);
  if (!active) o->SetActive(false);
  return o;
}

class FrameTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    frame::RegisterTypes();
    store_ = runtime::settings::SettingsStore::OpenInMemory();
    runtime::settings::SetCurrent(store_.get());
  }
  void TearDown() override { runtime::settings::SetCurrent(nullptr); }

  using WorldTest::Scene;
  // Builds the scene "GP" with `build` and brings it to life (Awake, OnEnable, Start).
  template <class Build>
  void Scene(Build build) {
    WorldTest::Scene("GP", build);
  }

 private:
  std::unique_ptr<runtime::settings::SettingsStore> store_;
};

}  // namespace testing_frame
