/*
 * Plays scripted actions on a character's animator and remembers the trigger behind the current
 * one. SetAction stops the earlier trigger, records the new one and cross-fades to the pose, while
 * StopAction only lowers the animator flag. Init fetches the animator, then starts the default
 * action if there is one.
 */
#include "story/humanoid_behavior.h"
#include "engine/registry.h"

#include "engine/log.h"
#include "story/action_trigger.h"

namespace story {

void HumanoidBehavior::Init() {
  m_Animator = GetComponent<engine::Animator>();
  SetDefaultState();
}

engine::Animator* HumanoidBehavior::Animator() {
  if (!m_Animator) m_Animator = GetComponent<engine::Animator>();
  if (!m_Animator) {
    engine::Log::Warning(engine::Log::Str("HumanoidBehavior '", name(), "' has no Animator to act with"));
  }
  return m_Animator.get();
}

void HumanoidBehavior::SetDefaultState() {
  if (ActionTrigger* action = DefaultAction.get()) action->SetAction();
}

void HumanoidBehavior::SetAction(const std::string& action, ActionTrigger* trigger) {
  // Must run before CurrentTrigger changes, or the new trigger would be the one stopped.
  if (ActionTrigger* previous = CurrentTrigger.get()) previous->StopAction(true);
  ActionPerforming = action;
  CurrentTrigger = trigger;
  if (engine::Animator* animator = Animator()) {
    animator->CrossFadeInFixedTime(action, kCrossFadeSeconds);
    animator->SetBool(kActionParameter, true);
  }
}

void HumanoidBehavior::StopAction() {
  // ActionPerforming and CurrentTrigger keep their values here, so the next SetAction can still
  // stop that trigger.
  if (engine::Animator* animator = Animator()) animator->SetBool(kActionParameter, false);
}

void HumanoidBehavior::Describe(engine::TypeBuilder<HumanoidBehavior>& t) {
  OUTBREAK_FIELDS(t, CharacterName, DefaultAction, ActionPerforming, CurrentTrigger, m_Animator)
      .Op("SetDefaultState", &HumanoidBehavior::SetDefaultState)
      .Op("StopAction", &HumanoidBehavior::StopAction);
}

}  // namespace story
