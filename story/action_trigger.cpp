/*
 * Starts a scripted action on a HumanoidBehavior and, when a teleport target is set, pins the
 * character to it for a short time. SetAction resets the timer, passes the action on, switches on
 * the hand IK and registers for updates; TickUpdate then moves the character until the time is up
 * and unregisters. StopAction undoes the IK and fires the end list.
 */
#include "story/action_trigger.h"
#include "engine/registry.h"

#include "engine/log.h"
#include "engine/time.h"
#include "story/humanoid_behavior.h"
#include "story/state_ik.h"

namespace story {

void ActionTrigger::SetAction() {
  HumanoidBehavior* behavior = Behavior.get();
  if (!behavior) {
    engine::Log::Error(engine::Log::Str("ActionTrigger '", name(), "' has no Behavior to act"));
    return;
  }
  timer = 0.f;
  PositionSet = false;
  engine::Ref<ActionTrigger> self(this);
  behavior->SetAction(ActionToPerform, this);
  if (!self) return;  // the previous action's end list removed this one
  if (StateIK* ik = Ik.get()) ik->SetIk(true);
  if (TeleportPosition) AddUpdate();
  OnActionStart.Invoke();
}

void ActionTrigger::StopAction(bool OnlyEvents) {
  // With OnlyEvents the behavior is left alone, while the IK is still switched off and the end
  // list still fires.
  if (!OnlyEvents) {
    if (HumanoidBehavior* behavior = Behavior.get()) behavior->StopAction();
  }
  if (StateIK* ik = Ik.get()) ik->SetIk(false);
  OnActionEnd.Invoke();
}

void ActionTrigger::AddUpdate() {
  UpdateOptimized<ActionTrigger>::AddUpdate();
  ++registrations_;
}

void ActionTrigger::RemoveUpdate() {
  // A surplus call is ignored, so the base class never sees more removals than additions.
  if (registrations_ == 0) return;
  UpdateOptimized<ActionTrigger>::RemoveUpdate();
  --registrations_;
}

void ActionTrigger::DropRegistrations() {
  while (registrations_ > 0) RemoveUpdate();
}

void ActionTrigger::TickUpdate() {
  if (PositionSet) return;
  engine::Transform* target = TeleportPosition.get();
  HumanoidBehavior* behavior = Behavior.get();
  // The character is placed before the time is counted, so even a positionSetTimer of 0 places it
  // once. With 0.5 and frames of 0.25 s it is placed twice.
  if (target && behavior) behavior->transform().SetPositionAndRotation(target->position(), target->rotation());
  timer += engine::Time::deltaTime();
  // A target or character gone mid-way ends the hold rather than ticking for nothing.
  if (timer >= positionSetTimer || !target || !behavior) {
    PositionSet = true;
    RemoveUpdate();
  }
}

void ActionTrigger::Describe(engine::TypeBuilder<ActionTrigger>& t) {
  OUTBREAK_FIELDS(t, ActionToPerform, Behavior, TeleportPosition, PositionSet, Ik, OnActionStart, OnActionEnd,
                  positionSetTimer, timer)
      .Op("SetAction", &ActionTrigger::SetAction)
      .Op("StopAction", &ActionTrigger::StopAction)
      .Op("SetDefaultState", &ActionTrigger::SetDefaultState)
      .Op("AddUpdate", &ActionTrigger::AddUpdate)
      .Op("RemoveUpdate", &ActionTrigger::RemoveUpdate)
      .Op("TickUpdate", &ActionTrigger::TickUpdate)
      .Property("registrations", &ActionTrigger::registrations);
}

}  // namespace story
