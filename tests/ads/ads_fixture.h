// A world with fresh advert services (configured per test), an in-memory settings store and the
// advert components registered.
#pragma once

#include <memory>
#include <string>

#include "ads/ads_types.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "runtime/ads/local_ads.h"
#include "runtime/settings/settings_store.h"
#include "../runtime/world_fixture.h"

namespace testing_ads {

class AdsTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ads::RegisterTypes();
    store_ = runtime::settings::SettingsStore::OpenInMemory();
    runtime::settings::SetCurrent(store_.get());
    engine::AudioListener::SetPause(false);
    Begin({});
  }
  void TearDown() override { runtime::settings::SetCurrent(nullptr); }

  // Starts the services afresh with this configuration.
  void Begin(const runtime::ads::AdConfig& config) { runtime::ads::Begin(world, config); }
  static runtime::ads::AdConfig With(void (*change)(runtime::ads::AdConfig&)) {
    runtime::ads::AdConfig c;
    change(c);
    return c;
  }


  static bool Paused() { return engine::Time::timeScale() == 0.f && engine::AudioListener::pause(); }
  static const runtime::ads::AdCounts& Counts() { return runtime::ads::Counts(); }

 private:
  std::unique_ptr<runtime::settings::SettingsStore> store_;
};

}  // namespace testing_ads
