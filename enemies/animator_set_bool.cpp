/*
 * Writes one configured bool to the calling animator from each of three state hooks. They share
 * the parameter name but have separate values, so from the first update on, the update value
 * replaces the one written on entry.
 */
#include "enemies/animator_set_bool.h"
#include "engine/registry.h"

namespace enemies {

void m_AnimatorSetBool::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  animator.SetBool(BoolString, BoolEnterValue);
}

void m_AnimatorSetBool::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  animator.SetBool(BoolString, BoolUpdate);
}

void m_AnimatorSetBool::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  animator.SetBool(BoolString, BoolExitValue);
}

void m_AnimatorSetBool::Describe(engine::TypeBuilder<m_AnimatorSetBool>& t) {
  OUTBREAK_FIELDS(t.Base<engine::StateMachineBehaviour>(), BoolString, BoolEnterValue, BoolUpdate, BoolExitValue);
}

}  // namespace enemies
