// The one source of random numbers; seeded by the runtime so that a headless run repeats exactly.
#pragma once

#include "engine/math.h"

namespace engine::Random {

float Range(float minInclusive, float maxInclusive);
int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
float value();                                   // [0, 1]
Vec3 insideUnitSphere();
Vec2 insideUnitCircle();
Quat rotation();

}  // namespace engine::Random
