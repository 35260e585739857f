// What steers a character hands its wish to: a world-space move (length = wanted speed, at most
// 1) and a jump flag, once a frame. The humanoid locomotion implements it; controllers that
// steer characters (the player's input, the zombies) depend only on this.
#pragma once

#include "engine/math.h"

namespace frame {

class ILocomotion {
 public:
  virtual ~ILocomotion() = default;
  virtual void Move(engine::Vec3 move, bool jump) = 0;
};

}  // namespace frame
