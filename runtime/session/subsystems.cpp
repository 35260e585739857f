#include "runtime/session/subsystems.h"

#include "runtime/animation/animation_world.h"
#include "runtime/audio/output.h"
#include "runtime/cutscene/cutscene_world.h"
#include "runtime/navigation/navigation_world.h"
#include "runtime/physics/physics_internal.h"

namespace runtime::session {

void InstallSubsystems(World& world) {
  world.Extension<physics::PhysicsWorld>();
  world.Extension<animation::AnimationWorld>();
  world.Extension<cutscene::CutsceneWorld>();
  world.Extension<navigation::NavigationWorld>();
  // Sources changed during the frame (volume, pause, stop, place) reach the speakers.
  world.pipeline().Hook(Phase::Audio, "audio", [] { audio::UpdateOutput(); });
}

}  // namespace runtime::session
