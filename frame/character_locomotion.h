// The locomotion of humanoid characters with a rigid body, a root-motion animator and a foot
// grounder: two ground rays keep the body on the ground, it turns towards the wanted direction,
// stops forward motion in front of obstacles, jumps and falls, and feeds the animator.
#pragma once

#include "engine/animation.h"
#include "engine/ik.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/fwd.h"
#include "frame/locomotion.h"

namespace frame {

class GroundMechanics : public engine::Component, public ILocomotion {
 public:
  bool CanMoveForward = true;
  float m_MovingTurnSpeed = 360.f;
  float m_StationaryTurnSpeed = 180.f;
  float m_JumpPower = 12.f;
  float m_JumpPowerForward = 5.f;
  float m_GravityMultiplier = 2.f;
  float m_MoveSpeedMultiplier = 1.f;
  float m_AnimSpeedMultiplier = 1.f;
  float m_GroundCheckDistance = 0.2f;
  float m_GroundCheckDistanceOffset = 0.1f;
  float MinDistance = 0.2f;
  float MaxDistance = 0.5f;
  int GroundMask = 0;   // layers (bit per layer) that count as ground
  int ForwardMask = 0;  // layers that block forward motion
  float ForwarCastHeight = 0.f;
  float ForwarCastDistance = 0.f;
  bool m_IsGrounded = false;
  float m_TurnAmount = 0.f;  // radians
  float m_ForwardAmount = 0.f;
  float m_OrigGroundCheckDistance = 0.f;
  float m_OrigGroundCheckOffsetDistance = 0.f;
  engine::Vec3 m_GroundNormal = engine::Vec3::up();
  engine::Vec3 ForwardPosition;
  engine::Vec3 BackwardPositon;
  engine::Ref<engine::Rigidbody> m_Rigidbody;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::Transform> m_Transform;
  engine::Ref<engine::GrounderIK> m_Grounder;

  void Start() override;
  void OnAnimatorMove() override;

  void Move(engine::Vec3 move, bool jump) override;
  bool CanMove(engine::Vec3 moveDir) const;

  static void Describe(engine::TypeBuilder<GroundMechanics>& t);

 private:
  bool Ready() const;
  void CheckGroundStatus();
  void HandleGroundedMovement(bool jump);
  void HandleAirborneMovement();
  void AddExtraGravity();
  void ApplyExtraTurnRotation();
  void UpdateAnimator(engine::Vec3 move);
  bool set_ = false;
  bool ascending_ = false;  // from a jump until the body stops rising
  bool warned_ = false;
};

}  // namespace frame
