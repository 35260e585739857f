// Where a frame draws things. Physics steps at its own rate (50 a second), so a body drawn where
// its last step left it stands still on some frames and jumps on others. Bodies and character
// movers are drawn part way between their last two steps instead, by the time gone since the last
// one; what hangs under them (a character's camera, a body's mesh) moves with them. The game
// still reads the real transforms.
#pragma once

#include <unordered_map>

#include "engine/math.h"
#include "engine/object.h"
#include "runtime/core/world.h"

namespace runtime::render {

struct DrawnPose {
  engine::Vec3 position;
  engine::Quat rotation;
};

class DrawnPoses {
 public:
  // Collects the current step poses of `world`; valid until its next Step.
  explicit DrawnPoses(World& world);
  // The world pose at which to draw `t`.
  DrawnPose Of(const engine::Transform& t) const;

 private:
  struct Shift {
    DrawnPose real, drawn;
  };
  std::unordered_map<const engine::GameObject*, Shift> shifts_;
};

}  // namespace runtime::render
