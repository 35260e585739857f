// A character that acts out scripted actions: its display name, its animation state machine, the
// action it performs now and the one it goes back to when idle.
#pragma once

#include <string>

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/fwd.h"

namespace story {

class ActionTrigger;

class HumanoidBehavior : public engine::Component {
 public:
  static constexpr const char* kActionParameter = "Action";
  static constexpr float kCrossFadeSeconds = 0.1f;

  std::string CharacterName;
  engine::Ref<ActionTrigger> DefaultAction;
  std::string ActionPerforming;
  engine::Ref<ActionTrigger> CurrentTrigger;
  engine::Ref<engine::Animator> m_Animator;

  void Start() override { Init(); }

  void Init();
  void SetDefaultState();
  // Ends the current action's pose and end event, then plays `action`.
  virtual void SetAction(const std::string& action, ActionTrigger* trigger);
  void StopAction();

  static void Describe(engine::TypeBuilder<HumanoidBehavior>& t);

 private:
  // The state machine, fetched on first use: an action may start before this character's Init.
  engine::Animator* Animator();
};

}  // namespace story
