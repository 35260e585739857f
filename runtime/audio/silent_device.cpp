#include "runtime/audio/silent_device.h"

#include <algorithm>

#include "runtime/core/world.h"

namespace runtime::audio {

namespace {
constexpr size_t kMaxRecords = 4096;
}

SilentDevice::SilentDevice(World&) {}

void SilentDevice::Record(PlayRecord record) {
  // A long session would grow the log without bound; the recent half is what anyone asks about.
  if (plays_.size() >= kMaxRecords) plays_.erase(plays_.begin(), plays_.begin() + kMaxRecords / 2);
  plays_.push_back(std::move(record));
}

int SilentDevice::CountPlays(const std::string& clip) const {
  return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [&](const PlayRecord& r) { return r.clip == clip; }));
}

SilentDevice* CurrentDevice() {
  World* world = World::Current();
  return world ? &world->Extension<SilentDevice>() : nullptr;
}

}  // namespace runtime::audio
