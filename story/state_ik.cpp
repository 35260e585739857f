/*
 * Puts a character's hands on target transforms and releases them by switching IK weights between
 * 1 and 0, together with the finger posers. SetIk does the switching through Pin and Pose.
 * Enabling and disabling the component reach it only while HandleFromActionTrigger is off;
 * otherwise the pose waits for a call to SetIk.
 */
#include "story/state_ik.h"
#include "engine/registry.h"

#include "engine/log.h"

namespace story {

// With an Effect flag off, that weight keeps its former value; the target is assigned either way.
void StateIK::Pin(engine::IKEffector& effector, engine::Transform* hand, float weight) const {
  effector.target = hand;
  if (EffectPostion) effector.positionWeight = weight;
  if (EffectRotation) effector.rotationWeight = weight;
}

void StateIK::Pose(engine::HandPoser* poser, engine::Transform* root, bool status) {
  poser->poseRoot = status ? root : nullptr;
  poser->SetEnabled(status);
}

void StateIK::SetIk(bool status) {
  const float w = status ? 1.f : 0.f;
  engine::FullBodyBipedIK* body = Body.get();
  // The finger posers below need no Body, so they still switch after this warning.
  if ((LeftHand || RightHand) && !body) {
    engine::Log::Warning(engine::Log::Str("StateIK '", name(), "' has hand targets but no Body"));
  }
  if (body && LeftHand) Pin(body->leftHandEffector, LeftHand.get(), w);
  if (body && RightHand) Pin(body->rightHandEffector, RightHand.get(), w);
  if (engine::HandPoser* poser = RightHandPoser.get()) Pose(poser, RightHandPoseTransfrom.get(), status);
  if (engine::HandPoser* poser = LeftHandPoser.get()) Pose(poser, LeftHandPoseTransForm.get(), status);
}

void StateIK::OnEnable() {
  if (!HandleFromActionTrigger) SetIk(true);
}

void StateIK::OnDisable() {
  if (!HandleFromActionTrigger) SetIk(false);
}

void StateIK::Describe(engine::TypeBuilder<StateIK>& t) {
  OUTBREAK_FIELDS(t, HandleFromActionTrigger, Body, EffectPostion, EffectRotation, RightHand, LeftHand,
                  RightHandPoser, LeftHandPoser, RightHandPoseTransfrom, LeftHandPoseTransForm)
      .Op("SetIk", &StateIK::SetIk);
}

}  // namespace story
