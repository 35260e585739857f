// engine::Settings on top of the current store.
#include "engine/settings.h"

#include <memory>

#include "runtime/core/context.h"
#include "runtime/settings/settings_store.h"

namespace engine::Settings {
namespace {

// Game code run without a program (unit tests) still gets working settings, kept per run.
struct MemoryStore {
  std::unique_ptr<runtime::settings::SettingsStore> store = runtime::settings::SettingsStore::OpenInMemory();
};

runtime::settings::SettingsStore& Store() {
  if (runtime::settings::SettingsStore* store = runtime::settings::Current()) return *store;
  return *runtime::Context::Current().Get<MemoryStore>().store;
}

}  // namespace

int GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float GetFloat(const std::string& key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string GetString(const std::string& key, const std::string& defaultValue) {
  return Store().GetString(key, defaultValue);
}
bool HasKey(const std::string& key) { return Store().Has(key); }

// Failures are logged by the store.
void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
void SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }

}  // namespace engine::Settings
