/*
 * Moves a character by root motion while two downward rays hold it on the ground, and by velocity
 * and forces while it is in the air. Start caches the components. Move then runs the ground check,
 * the jump or air handling, the turn and the animator update in that order, because later steps
 * read the grounded flag and amounts stored by earlier ones. The ground check distances are state
 * too: a jump sets them to zero and a fall restores them. OnAnimatorMove separately turns the
 * animator's displacement into body velocity.
 */
#include "frame/character_locomotion.h"
#include "engine/registry.h"

#include <cmath>

#include "engine/log.h"
#include "engine/time.h"

namespace frame {

namespace {

constexpr float kDamp = 0.1f;  // seconds of damping on every animator float

// Clears the bits of `c` and keeps the others, so lifting the height freeze leaves the rotation
// freeze in place.
engine::RigidbodyConstraints Without(engine::RigidbodyConstraints set, engine::RigidbodyConstraints c) {
  return static_cast<engine::RigidbodyConstraints>(static_cast<int>(set) & ~static_cast<int>(c));
}

}  // namespace

void GroundMechanics::Start() {
  m_Animator = GetComponent<engine::Animator>();
  m_Rigidbody = GetComponent<engine::Rigidbody>();
  m_Grounder = gameObject().GetComponentInChildren<engine::GrounderIK>();
  m_Transform = &transform();
  if (engine::Rigidbody* rb = m_Rigidbody.get()) {
    rb->useGravity = true;
    rb->constraints = engine::RigidbodyConstraints::FreezeRotation;
  }
  // Kept because a jump and the rise overwrite the working distances; HandleAirborneMovement puts
  // these back once the body falls.
  m_OrigGroundCheckDistance = m_GroundCheckDistance;
  m_OrigGroundCheckOffsetDistance = m_GroundCheckDistanceOffset;
  set_ = true;
}

// Checked on every Move, since a component may be destroyed after Start. Before Start it returns
// false silently; afterwards the first failure logs a warning and later ones stay quiet.
bool GroundMechanics::Ready() const {
  if (set_ && m_Rigidbody && m_Animator && m_Grounder) return true;
  if (set_ && !warned_) {
    const_cast<GroundMechanics*>(this)->warned_ = true;
    engine::Log::Warning(engine::Log::Str("GroundMechanics '", name(), "': needs ",
                                          !m_Rigidbody ? "a Rigidbody" : !m_Animator ? "an Animator" : "a GrounderIK below it",
                                          "; it does not move"));
  }
  return false;
}

void GroundMechanics::Move(engine::Vec3 move, bool jump) {
  if (!Ready()) return;
  // Only longer inputs are cut to length 1, so a half-speed move of 0.5 stays at 0.5.
  if (move.magnitude() > 1.f) move = move.normalized();
  move = transform().InverseTransformDirection(move);
  CheckGroundStatus();
  move = engine::ProjectOnPlane(move, m_GroundNormal);
  if (m_IsGrounded) {
    HandleGroundedMovement(jump);
  } else {
    HandleAirborneMovement();
  }
  CanMoveForward = CanMove(transform().forward());
  // An obstacle ahead stops only the forward part; the turn below still uses the full move, so the
  // character can turn away from a wall.
  m_ForwardAmount = CanMoveForward ? move.z : 0.f;
  // The angle from the facing to the move: 0 straight ahead, about 1.57 for a move to the right,
  // and 0 for no input, so an idle character does not turn.
  m_TurnAmount = std::atan2(move.x, move.z);
  ApplyExtraTurnRotation();
  UpdateAnimator(move);
  if (!m_IsGrounded) {
    m_Rigidbody->AddForce(transform().forward() * (m_JumpPowerForward * m_ForwardAmount),
                          engine::ForceMode::Acceleration);
  }
}

bool GroundMechanics::CanMove(engine::Vec3 moveDir) const {
  const engine::Vec3 origin = transform().position() + engine::Vec3::up() * ForwarCastHeight;
  return !engine::Physics::Raycast(origin, moveDir, ForwarCastDistance, ForwardMask,
                                   engine::QueryTriggerInteraction::Ignore);
}

void GroundMechanics::CheckGroundStatus() {
  const float dt = engine::Time::deltaTime();
  const engine::Vec3 p = transform().position();
  const float h = p.y + m_GroundCheckDistance;
  // Uses the forward amount left by the previous Move. With the default distances, 0.5 gives a
  // spacing of 0.35, and standing or moving backwards gives 0.2.
  const float spacing = engine::math::Lerp(MinDistance, MaxDistance, engine::math::Clamp01(m_ForwardAmount));
  // Spread along the ground last stood on, so that on a slope both rays start as high above the
  // ground below them as on the flat; spread level, the ray ahead misses the ground of a ramp
  // going down (and the one behind on a ramp going up) and the body loses the ground.
  engine::Vec3 fwd = engine::ProjectOnPlane(transform().forward(), m_GroundNormal).normalized();
  // A facing almost parallel to the normal leaves nothing to project, and without the fallback
  // both rays would start at the same point.
  if (fwd.sqrMagnitude() < 0.5f) fwd = transform().forward();
  const engine::Vec3 base{p.x, h, p.z};
  const engine::Vec3 front = base + fwd * spacing, back = base - fwd * spacing;
  // With the defaults the rays start 0.2 above the body's position and are 0.3 long, so they find
  // ground down to 0.1 below it.
  const float length = m_GroundCheckDistance + m_GroundCheckDistanceOffset;
  // A ray that misses keeps the body's own height. If only the front ray hits, 0.1 lower, the
  // average groundY is 0.05 lower.
  ForwardPosition = BackwardPositon = p;

  // Trigger volumes are not ground.
  engine::RaycastHit hit;
  const bool frontHit = engine::Physics::Raycast(front, engine::Vec3::down(), hit, length, GroundMask,
                                                 engine::QueryTriggerInteraction::Ignore);
  if (frontHit) {
    ForwardPosition = hit.point;
    m_GroundNormal = hit.normal;
  }
  const bool backHit = engine::Physics::Raycast(back, engine::Vec3::down(), hit, length, GroundMask,
                                                engine::QueryTriggerInteraction::Ignore);
  if (backHit) BackwardPositon = hit.point;

  // Rays do not land a character on the way up from a jump: at a high frame rate no physics step
  // may have run since the jump, and the body still stands where it took off.
  if (ascending_ && !(m_Rigidbody->velocity().y > 0.f)) ascending_ = false;
  if ((frontHit || backHit) && !ascending_) {
    const float groundY = (ForwardPosition.y + BackwardPositon.y) * 0.5f;
    // Closes part of the height gap each frame, a quarter of it at 60 frames a second, which
    // smooths steps.
    transform().SetPosition({p.x, engine::math::Lerp(p.y, groundY, 15.f * dt), p.z});
    m_IsGrounded = true;
  } else {
    m_IsGrounded = false;
  }
  m_Animator->applyRootMotion = m_IsGrounded;
  m_Grounder->weight = engine::math::MoveTowards(m_Grounder->weight, m_IsGrounded ? 1.f : 0.5f, 2.f * dt);
  engine::Rigidbody& rb = *m_Rigidbody;
  // On the ground the height is set by the Lerp above, so physics must not change it; in the air
  // the freeze has to go or the body could neither rise nor fall.
  rb.constraints = m_IsGrounded
                       ? engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionY
                       : Without(rb.constraints, engine::RigidbodyConstraints::FreezePositionY);
}

void GroundMechanics::HandleGroundedMovement(bool jump) {
  // The base layer must be in the "Grounded" state, so a jump cannot start from another animation;
  // a refused request is not stored here.
  if (!jump || !m_IsGrounded || !m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Grounded")) return;
  m_GroundCheckDistance = 0.f;
  m_GroundCheckDistanceOffset = 0.f;
  engine::Rigidbody& rb = *m_Rigidbody;
  rb.constraints = Without(rb.constraints, engine::RigidbodyConstraints::FreezePositionY);
  const engine::Vec3 v = rb.velocity();
  rb.SetVelocity({v.x, m_JumpPower, v.z});
  // Cleared at once, so that the turn, the animator and the forward push later in this same Move
  // already treat the character as airborne.
  m_IsGrounded = false;
  ascending_ = true;
  m_Animator->applyRootMotion = false;
  // The flight starts with this frame: without its share of the extra gravity the apex would
  // grow with the frame time.
  AddExtraGravity();
}

void GroundMechanics::AddExtraGravity() {
  // As an acceleration, so that gravity acts m_GravityMultiplier times whatever the body's mass.
  const engine::Vec3 g = engine::Physics::gravity();
  // The engine applies gravity once by itself, so only the difference is added: a multiplier of 2
  // adds one more g, and 1 adds nothing.
  m_Rigidbody->AddForce(g * m_GravityMultiplier - g, engine::ForceMode::Acceleration);
}

void GroundMechanics::HandleAirborneMovement() {
  AddExtraGravity();
  if (m_Rigidbody->velocity().y < 0.f) {
    m_GroundCheckDistance = m_OrigGroundCheckDistance;
    m_GroundCheckDistanceOffset = m_OrigGroundCheckOffsetDistance;
  } else {
    // While rising, the rays shrink to a total length of 0.02, starting 0.01 above the body's
    // position, so the ground just left is soon out of reach.
    m_GroundCheckDistance = 0.01f;
    m_GroundCheckDistanceOffset = 0.01f;
  }
}

void GroundMechanics::ApplyExtraTurnRotation() {
  if (!m_IsGrounded) return;
  const float turnSpeed = engine::math::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
  // The angle in radians scales the speed, so the turn slows as the facing nears its goal:
  // standing with a quarter turn to go, the rate is about 1.57 * 180 = 283 per second.
  transform().Rotate({0.f, m_TurnAmount * turnSpeed * engine::Time::deltaTime(), 0.f});
}

void GroundMechanics::UpdateAnimator(engine::Vec3 move) {
  const float dt = engine::Time::deltaTime();
  engine::Animator& anim = *m_Animator;
  anim.SetFloat("Forward", m_ForwardAmount, kDamp, dt);
  anim.SetFloat("Turn", m_TurnAmount, kDamp, dt);
  anim.SetBool("OnGround", m_IsGrounded);
  anim.SetBool("CanMove", CanMoveForward);
  const engine::Vec3 v = m_Rigidbody->velocity();
  const engine::Vec3 w = v.normalized();
  const engine::Vec3 l = transform().InverseTransformDirection(v).normalized();
  // The vertical share of the flight direction, from 1 straight up to -1 straight down; it tells
  // the animator the direction, not the speed.
  anim.SetFloat("JumpHeight", m_IsGrounded ? 0.f : w.y, kDamp, dt);
  anim.SetFloat("JumpForward", m_IsGrounded ? 0.f : l.z, kDamp, dt);
  anim.speed = m_IsGrounded && move.sqrMagnitude() > 0.f ? m_AnimSpeedMultiplier : 1.f;
}

void GroundMechanics::OnAnimatorMove() {
  const float dt = engine::Time::deltaTime();
  // A zero frame time, as when the time scale is 0, would divide by zero below; in the air the
  // body keeps its physics velocity.
  if (!m_IsGrounded || dt <= 0.f || !m_Animator || !m_Rigidbody) return;
  const engine::Vec3 v = m_Animator->deltaPosition() * m_MoveSpeedMultiplier / dt;
  m_Rigidbody->SetVelocity({v.x, 0.f, v.z});
}

void GroundMechanics::Describe(engine::TypeBuilder<GroundMechanics>& t) {
  OUTBREAK_FIELDS(t, CanMoveForward, m_MovingTurnSpeed, m_StationaryTurnSpeed, m_JumpPower, m_JumpPowerForward,
                  m_GravityMultiplier, m_MoveSpeedMultiplier, m_AnimSpeedMultiplier, m_GroundCheckDistance,
                  m_GroundCheckDistanceOffset, MinDistance, MaxDistance, GroundMask, ForwardMask, ForwarCastHeight,
                  ForwarCastDistance, m_IsGrounded, m_TurnAmount, m_ForwardAmount, m_OrigGroundCheckDistance,
                  m_OrigGroundCheckOffsetDistance, m_GroundNormal, ForwardPosition, BackwardPositon, m_Rigidbody,
                  m_Animator, m_Transform, m_Grounder)
      .Property<bool>("ascending", [](const GroundMechanics& g) { return g.ascending_; });
}

}  // namespace frame
