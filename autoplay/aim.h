// The bot's pure decisions: which zombie to shoot, the look input that turns the view toward a
// point, the stick that walks toward a point, and the next corner of a path to head for.
#pragma once

#include <vector>

#include "engine/math.h"

namespace autoplay {

// The distance between two points on the ground plane (their heights left out).
float GroundDistance(engine::Vec3 a, engine::Vec3 b);

// Yaw (right positive) and pitch (up positive) in degrees from `forward` to `toTarget`.
engine::Vec2 AimError(engine::Vec3 forward, engine::Vec3 toTarget);

// The "Mouse X"/"Mouse Y" movement for one frame that turns a view looking along `forward`
// toward `toTarget`. Only part of the error each frame: the controller smooths the view, so
// asking for all of it every frame would overshoot and swing.
struct LookTuning {
  float gain = 0.35f;      // part of the error asked for per frame
  float mostDegrees = 15;  // per frame, as a hand on a mouse would
};
engine::Vec2 LookToward(engine::Vec3 forward, engine::Vec3 toTarget, float sensitivity, LookTuning tuning = {});

// The movement axes ("Horizontal", "Vertical") that walk toward `toTarget` for a view looking
// along `forward`: the stick pushed the way the target lies relative to the view.
engine::Vec2 MoveToward(engine::Vec3 forward, engine::Vec3 toTarget);

// The way to walk toward `toTarget` from `position`, bent away from zombies closer than
// `keepAway` (the closer, the harder); ground plane only, not normalised.
engine::Vec3 AvoidingZombies(engine::Vec3 position, engine::Vec3 toTarget, const std::vector<engine::Vec3>& zombies,
                             float keepAway);

struct Sighting {
  engine::Vec3 aimPoint;  // where to shoot it
  bool visible = false;   // nothing solid between the eye and the aim point
};
// The nearest visible zombie within `range` of the eye; -1 when there is none.
int ChooseTarget(engine::Vec3 eye, const std::vector<Sighting>& zombies, float range);

// Index of the corner to head for: the one after the last corner within `reach` of `position`
// on the ground plane (the first after the start when none is), at most the last; -1 for a path
// without corners.
int NextCorner(const std::vector<engine::Vec3>& corners, engine::Vec3 position, float reach);

}  // namespace autoplay
