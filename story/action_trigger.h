// One scripted action of a character: the animation state to play, where to hold the character
// while it begins, the hand pose to switch on, and the lists fired when it starts and ends.
#pragma once

#include <string>

#include "engine/event_list.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "frame/update_optimizer.h"

namespace story {

class HumanoidBehavior;
class StateIK;

class ActionTrigger : public engine::Component, public frame::UpdateOptimized<ActionTrigger> {
 public:
  std::string ActionToPerform;
  engine::Ref<HumanoidBehavior> Behavior;
  engine::Ref<engine::Transform> TeleportPosition;
  bool PositionSet = false;
  engine::Ref<StateIK> Ik;
  engine::EventList OnActionStart;
  engine::EventList OnActionEnd;
  float positionSetTimer = 0.5f;
  float timer = 0.f;

  void SetAction();
  void StopAction(bool OnlyEvents);
  void SetDefaultState() {}

  // Each registration is counted, so that hiding or removing the trigger takes all of them back.
  void AddUpdate() override;
  void RemoveUpdate() override;
  void TickUpdate() override;
  int registrations() const { return registrations_; }

  void OnDisable() override { DropRegistrations(); }
  void OnDestroy() override { DropRegistrations(); }

  static void Describe(engine::TypeBuilder<ActionTrigger>& t);

 private:
  void DropRegistrations();
  int registrations_ = 0;
};

}  // namespace story
