// Where the physics steps left the objects they move (bodies and character movers): their pose
// after the last two fixed steps. The renderer draws between the two; nothing else should read
// them, since the game sees the real transforms.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace runtime {
class World;
}

namespace runtime::physics {

struct StepPose {
  const engine::GameObject* object = nullptr;
  engine::Vec3 previousPosition, currentPosition;
  engine::Quat previousRotation, currentRotation;
};

// The moving objects of `world`; empty when it has no physics. Valid until its next step.
std::vector<StepPose> StepPoses(World& world);

}  // namespace runtime::physics
