// A hand pose: targets for the hand effectors of the character's full-body IK and finger poses
// for both hands, switched by action triggers or by enabling and disabling the component.
#pragma once

#include "engine/ik.h"
#include "engine/object.h"
#include "engine/fwd.h"

namespace story {

class StateIK : public engine::Component {
 public:
  bool HandleFromActionTrigger = true;
  engine::Ref<engine::FullBodyBipedIK> Body;
  bool EffectPostion = true;
  bool EffectRotation = false;
  engine::Ref<engine::Transform> RightHand;
  engine::Ref<engine::Transform> LeftHand;
  engine::Ref<engine::HandPoser> RightHandPoser;
  engine::Ref<engine::HandPoser> LeftHandPoser;
  engine::Ref<engine::Transform> RightHandPoseTransfrom;
  engine::Ref<engine::Transform> LeftHandPoseTransForm;

  void SetIk(bool status);
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<StateIK>& t);

 private:
  void Pin(engine::IKEffector& effector, engine::Transform* hand, float weight) const;
  static void Pose(engine::HandPoser* poser, engine::Transform* root, bool status);
};

}  // namespace story
