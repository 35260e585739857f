/*
 * Turns open and close calls on doors into pairs of opposite animator parameters, and plays a
 * sound when an animator state is entered. The door classes differ only in their animator field
 * and parameter names, and all go through Swap, which logs an error and changes nothing if the
 * animator is missing. Describe registers the operations by name for scene data to bind.
 */
#include "story/animated_doors.h"
#include "engine/registry.h"

#include "engine/log.h"

namespace story {

namespace {

// `on` := true, then `off` := false, in that order (a state machine may look at either).
void Swap(const engine::Component& door, engine::Animator* animator, const char* field, const char* on,
          const char* off) {
  if (!animator) {
    // typeid of a reference to a polymorphic object gives its real class, so the message names the
    // concrete door type and not Component.
    engine::Log::Error(engine::Log::Str(engine::TypeRegistry::Get().NameOf(typeid(door)), " '", door.name(),
                                        "' has no ", field, " to set '", on, "' on"));
    return;
  }
  animator->SetBool(on, true);
  animator->SetBool(off, false);
}

}  // namespace

void DoorLocked::OpenDoor() { Swap(*this, anim2.get(), "anim2", "doorOpen", "doorClose"); }
void DoorLocked::CloseDoor() { Swap(*this, anim2.get(), "anim2", "doorClose", "doorOpen"); }
void DoorLocked::Describe(engine::TypeBuilder<DoorLocked>& t) {
  OUTBREAK_FIELDS(t, anim2).Op("OpenDoor", &DoorLocked::OpenDoor).Op("CloseDoor", &DoorLocked::CloseDoor);
}

void DoorRotate::OpenDoor1() { Swap(*this, anim1.get(), "anim1", "DoorOpen1", "DoorClose1"); }
void DoorRotate::CloseDoor1() { Swap(*this, anim1.get(), "anim1", "DoorClose1", "DoorOpen1"); }
void DoorRotate::Describe(engine::TypeBuilder<DoorRotate>& t) {
  OUTBREAK_FIELDS(t, anim1).Op("OpenDoor1", &DoorRotate::OpenDoor1).Op("CloseDoor1", &DoorRotate::CloseDoor1);
}

// The operations have the same names as DoorRotate's, but the parameters they set end in 2.
void DoorRotate2::OpenDoor1() { Swap(*this, anim2.get(), "anim2", "DoorOpen2", "DoorClose2"); }
void DoorRotate2::CloseDoor1() { Swap(*this, anim2.get(), "anim2", "DoorClose2", "DoorOpen2"); }
void DoorRotate2::Describe(engine::TypeBuilder<DoorRotate2>& t) {
  OUTBREAK_FIELDS(t, anim2).Op("OpenDoor1", &DoorRotate2::OpenDoor1).Op("CloseDoor1", &DoorRotate2::CloseDoor1);
}

void DoorSound::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
  engine::AudioSource* s = source.get();
  if (!s || !clip) return;
  // Replaces whatever clip the source held, so several states can share one source. A missing
  // source or clip is passed over without a log line.
  s->clip = clip;
  s->Play();
}

void DoorSound::Describe(engine::TypeBuilder<DoorSound>& t) {
  OUTBREAK_FIELDS(t.Base<engine::StateMachineBehaviour>(), source, clip);
}

}  // namespace story
