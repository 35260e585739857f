// The sound device of a world without speakers: it plays nothing but writes down what started,
// so tests and scenarios can ask which sounds were heard.
#pragma once

#include <string>
#include <vector>

namespace runtime {
class World;
}

namespace runtime::audio {

struct PlayRecord {
  std::string clip;    // the clip's asset name ("" for a clip made in code without one)
  std::string object;  // the source's object
  bool oneShot = false;
  double time = 0;     // scaled game time when it started
};

class SilentDevice {
 public:
  explicit SilentDevice(World& world);
  void Record(PlayRecord record);
  // The most recent plays, oldest first (the oldest are dropped past a few thousand).
  const std::vector<PlayRecord>& plays() const { return plays_; }
  int CountPlays(const std::string& clip) const;
  void Clear() { plays_.clear(); }

 private:
  std::vector<PlayRecord> plays_;
};

// The device of the current world, made on first use; none without a world.
SilentDevice* CurrentDevice();

}  // namespace runtime::audio
