// The runtime subsystems that work every frame, made with the world so that each is hooked into
// its phase from the first frame on, whatever the scene enables first.
#pragma once

#include "runtime/core/world.h"

namespace runtime::session {

void InstallSubsystems(World& world);

}  // namespace runtime::session
