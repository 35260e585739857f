#include "frame/stored_index.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"

namespace frame {

namespace {
// The last warning given, so that the mission manager and the mission UI, which both read
// "Activity" when the scene starts, do not report the same value twice.
struct Warned {
  std::string key;
  int value = 0;
  long frame = -1;
  long scene = -1;
};
Warned gLastWarning;
}  // namespace

int ReadStoredIndex(const std::string& key, int count, std::string_view owner) {
  const int stored = engine::Settings::GetInt(key);
  const int used = count > 0 ? std::clamp(stored, 0, count - 1) : std::max(stored, 0);
  if (used != stored) {
    const long frame = engine::Time::frameCount();
    const long scene = engine::SceneManager::SceneLoadCount();
    if (gLastWarning.key != key || gLastWarning.value != stored || gLastWarning.frame != frame ||
        gLastWarning.scene != scene) {
      gLastWarning = {key, stored, frame, scene};
      const std::string range = count > 0 ? engine::Log::Str("outside 0..", count - 1) : std::string("negative");
      engine::Log::Warning(
          engine::Log::Str(owner, ": stored \"", key, "\" is ", stored, ", ", range, "; using ", used));
    }
  }
  return used;
}

}  // namespace frame
