// A hook on one state of an animator's state machine: writes one bool parameter of that
// animator when the state is entered, on every update while it runs, and when it is left.
#pragma once

#include <string>

#include "engine/animation.h"
#include "engine/fwd.h"

namespace enemies {

class m_AnimatorSetBool : public engine::StateMachineBehaviour {
 public:
  std::string BoolString = "StickToGround";
  bool BoolEnterValue = false;
  bool BoolUpdate = false;
  bool BoolExitValue = false;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

  static void Describe(engine::TypeBuilder<m_AnimatorSetBool>& t);
};

}  // namespace enemies
