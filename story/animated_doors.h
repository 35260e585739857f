// Doors moved by their animation state machine: their open and close operations set a pair of
// bool parameters (which the state machine turns into the movement), and are bound to event
// lists in the scene. DoorSound plays a sound as the door's state machine enters a state.
#pragma once

#include <memory>
#include <string>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/fwd.h"
#include "engine/object.h"

namespace story {

class DoorLocked : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim2;
  void OpenDoor();
  void CloseDoor();
  static void Describe(engine::TypeBuilder<DoorLocked>& t);
};

class DoorRotate : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim1;
  void OpenDoor1();
  void CloseDoor1();
  static void Describe(engine::TypeBuilder<DoorRotate>& t);
};

class DoorRotate2 : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim2;
  void OpenDoor1();
  void CloseDoor1();
  static void Describe(engine::TypeBuilder<DoorRotate2>& t);
};

// Attached to one state of a door's animator: entering it plays `clip` on `source`.
class DoorSound : public engine::StateMachineBehaviour {
 public:
  engine::Ref<engine::AudioSource> source;
  std::shared_ptr<engine::AudioClip> clip;
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  static void Describe(engine::TypeBuilder<DoorSound>& t);
};

}  // namespace story
