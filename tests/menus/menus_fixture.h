// Menu scenes built from code: a fresh settings store and platform state per test, the widget and
// menu types registered, and helpers for the widgets the menus drive.
#pragma once

#include <memory>
#include <string>

#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "frame/stored_index.h"
#include "menus/menus_types.h"
#include "runtime/platform/platform_state.h"
#include "runtime/settings/settings_store.h"
#include "../runtime/world_fixture.h"

namespace testing_menus {

template <class T>
T* Put(runtime::World& w, engine::GameObject* o) {
  return static_cast<T*>(w.AddComponent(*o, std::make_shared<T>(), engine::HooksOf<T>()));
}

// A widget object with its rectangle.
inline engine::GameObject* Widget(runtime::World& w, const std::string& name, engine::Transform* parent = nullptr,
                                  engine::Vec2 size = {100, 100}, bool active = true) {
  engine::GameObject* o = w.CreateObject(name, parent);
  Put<engine::RectTransform>(w, o)->sizeDelta = size;
  if (!active) o->SetActive(false);
  return o;
}

inline engine::Button* ButtonOf(engine::GameObject* o) { return o->GetComponent<engine::Button>(); }

class MenusTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterUiTypes();
    menus::RegisterTypes();
    runtime::platform::ResetState();
    store_ = runtime::settings::SettingsStore::OpenInMemory();
    runtime::settings::SetCurrent(store_.get());
    runtime::log::Clear();
  }
  void TearDown() override {
    runtime::settings::SetCurrent(nullptr);
    runtime::platform::SetUrlOpener(nullptr);
    runtime::platform::ResetState();
  }


 private:
  std::unique_ptr<runtime::settings::SettingsStore> store_;
};

}  // namespace testing_menus
