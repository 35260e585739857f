#include "frame/stored_index.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/time.h"

namespace frame {

namespace {
// The last warning given, so that the mission manager and the mission UI, which read "Activity"
// in the same start-up frame, do not report the same value twice.
struct Warned {
  std::string key;
  int value = 0;
  long frame = -1;
};
Warned gLastWarning;
}  // namespace

int ReadStoredIndex(const std::string& key, int count, std::string_view owner) {
  const int stored = engine::Settings::GetInt(key);
  const int used = count > 0 ? std::clamp(stored, 0, count - 1) : std::max(stored, 0);
  if (used != stored) {
    const long frame = engine::Time::frameCount();
    if (gLastWarning.key != key || gLastWarning.value != stored || gLastWarning.frame != frame) {
      gLastWarning = {key, stored, frame};
      const std::string range = count > 0 ? engine::Log::Str("outside 0..", count - 1) : std::string("negative");
      engine::Log::Warning(
          engine::Log::Str(owner, ": stored \"", key, "\" is ", stored, ", ", range, "; using ", used));
    }
  }
  return used;
}

}  // namespace frame
