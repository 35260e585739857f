/*
 * Moves the player's body and camera in fixed physics steps. Each step reads whether the body
 * stands on ground, settles a fall, turns body and camera to the look input, builds a velocity and
 * moves by it, then sounds footsteps; every stage uses what the one before it left, so the order
 * matters. Jump and crouch requests come between steps through static calls to the scene's
 * instance: a jump waits in a flag for the next step, while a crouch runs as a coroutine that
 * resizes the capsule. Ladder triggers switch the velocity to a climbing rule without gravity.
 */
#include "weapons/first_person_controller.h"

#include <cmath>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "weapons/brev_input_manager.h"
#include "weapons/camera_head_bob.h"
#include "weapons/damage.h"
#include "weapons/first_person_weapon_sway.h"
#include "weapons/footstep_sfx_manager.h"
#include "weapons/ladder.h"
#include "weapons/player_camera.h"
#include "weapons/scene_singleton.h"

namespace weapons {

namespace {

using engine::Quat;
using engine::Vec3;

constexpr const char* kLadderTag = "Brev/Ladder";
// The height part of the camera's unit forward vector, which is the sine of its pitch: -0.4 is
// about 24 degrees below the horizon. Looking lower turns climbing up into climbing down.
constexpr float kLookDownToClimbDown = -0.4f;
// Downward speed held while standing, so that the capsule keeps contact on slopes and steps
// instead of hopping off them.
constexpr float kPressToGround = -10.f;
constexpr float kDeadHeight = 0.1f;

float Round3(float v) { return std::round(v * 1000.f) / 1000.f; }

Vec3 Horizontal(Vec3 v) { return {v.x, 0.f, v.z}; }

}  // namespace

// All static calls here share this cached reference; when there is no controller the flags read
// false and the actions do nothing.
FirstPersonController* FirstPersonController::instance() {
  static engine::Ref<FirstPersonController> cache;
  return FindCached(cache);
}

bool FirstPersonController::isGrounded() { return instance() && instance()->grounded_; }
bool FirstPersonController::isClimbing() { return instance() && instance()->climbing_; }
bool FirstPersonController::isMoving() { return instance() && instance()->moving_; }
bool FirstPersonController::isRunning() { return instance() && instance()->running_; }
bool FirstPersonController::isCrouched() { return instance() && instance()->crouched_; }
bool FirstPersonController::isJumping() { return instance() && instance()->jumping_; }
bool FirstPersonController::isFalling() { return instance() && instance()->falling_; }

engine::RaycastHit FirstPersonController::floorHit() {
  FirstPersonController* self = instance();
  if (!self) return {};
  // A floor destroyed since the probe leaves no dangling collider behind.
  return self->floorCollider_ ? self->floorHit_ : engine::RaycastHit{};
}

// The whole distance counts once it passes the threshold. With threshold 3 and multiplier 3.5, a
// fall of 3 costs 0, one of 5 gives 17.5 and costs 18, and one of 7 gives 24.5 and costs 24. The
// negated test also makes a NaN distance cost nothing.
int FirstPersonController::FallDamage(float distance, float threshold, float multiplier) {
  if (!(distance > threshold)) return 0;
  return engine::math::RoundHalfEvenToInt(distance * multiplier);
}

void FirstPersonController::Jump() {
  if (FirstPersonController* self = instance()) self->RequestJump();
}

void FirstPersonController::Crouch() {
  if (FirstPersonController* self = instance()) self->ToggleCrouch();
}

void FirstPersonController::PlayerDie() {
  if (FirstPersonController* self = instance()) self->Die();
}

// The coroutines stop before the capsule shrinks, or a running ChangeHeight would go on resizing
// it. Stopped that way it never reaches its last line, so crouching is cleared here.
void FirstPersonController::Die() {
  SetEnabled(false);
  StopAllCoroutines();
  crouching = false;
  if (m_Controller) m_Controller->height = kDeadHeight;
}

float FirstPersonController::horizontalSpeed() const {
  return m_Controller ? Horizontal(m_Controller->velocity()).magnitude() : 0.f;
}

float FirstPersonController::Height() const { return m_Controller ? m_Controller->height : nativeCapsuleHeight; }

void FirstPersonController::Awake() {
  instance();
  m_Controller.Reset(GetComponent<engine::CharacterController>());
  if (!m_Controller) {
    engine::Log::Error(engine::Log::Str("FirstPersonController on ", name(), ": no CharacterController to move"));
  } else {
    // This centre and the height recorded below are the standing pose that ChangeHeight returns
    // to, so the height must be read before a crouch alters it.
    m_Controller->center = {0, 1, 0};
    nativeCapsuleHeight = m_Controller->height;
  }
  m_FootstepSFXManager.Reset(GetComponent<FootstepSFXManager>());
}

void FirstPersonController::Start() {
  m_Transform.Reset(&transform());
  cameraTransform.Reset(PlayerCamera::m_Transform());
  const float cameraYaw = cameraTransform ? cameraTransform->localEulerAngles().y : 0.f;
  // The camera's starting yaw lies under both later targets. With a camera yaw of 10 and a body
  // yaw of 90 the look yaw starts at 80, and the body target of 10 + 80 is again 90.
  nativeRotation = Quat::Euler(0, cameraYaw, 0);
  // The body keeps the way the scene turned it: the yaw starts from there, not from north.
  rotationX = transform().localEulerAngles().y - cameraYaw;
  lastBodyRotation_ = transform().localRotation();
}

void FirstPersonController::OnEnable() {
  crouched_ = climbing_ = grounded_ = moving_ = false;
}

// During a step grounded_ holds the outcome of the last move and prevGrounded the one before it.
// The pair shows a landing or a walk off an edge, which is why prevGrounded is updated last.
void FirstPersonController::FixedUpdate() {
  if (!m_Controller) return;
  grounded_ = m_Controller->isGrounded();
  Falling();
  ViewTurn();
  Movement();
  Footsteps();
  // Walking off an edge drops the pressing speed of -10, so that the fall builds up from zero. A
  // jump is excepted because its upward speed must survive.
  if (!climbing_ && !grounded_ && !jumping_ && prevGrounded) moveDirection.y = 0;
  prevGrounded = grounded_;
}

// Distance is measured from the height where the ground or a ladder was lost, not from the top of
// a jump: rising 1 and landing 2 below the start counts as about 2. Landing above the start gives
// a negative distance and no damage.
void FirstPersonController::Falling() {
  const float height = transform().position().y;
  if (!grounded_) {
    if (!falling_ && !climbing_) {
      falling_ = true;
      fallingStartPos = height;
    } else if (falling_) {
      fallingDist = fallingStartPos - height;
    }
    return;
  }
  if (!falling_) return;
  falling_ = false;
  if (const int damage = FallDamage(fallingDist, fallingDistanceToDamage, fallingDamageMultiplier); damage > 0) {
    fallDamageTaken = damage;
    // The fall is the player's own doing: no armour, difficulty or damage record applies.
    if (auto* player = GetComponent<ICharacter>()) {
      player->DecrementHealth(damage);
    } else {
      engine::Log::Warning(engine::Log::Str("FirstPersonController on ", name(), ": no player character to take the fall"));
    }
  }
  fallingDist = 0;
}

// Yaw goes to the body and pitch to the camera. Both ease towards look angles kept apart from the
// transforms, so input is not lost while the easing lags. FixedUpdate has already made sure of
// m_Controller.
void FirstPersonController::ViewTurn() {
  // Something else turned the body (a spawn or mission marker): the view carries on from there.
  if (engine::Angle(transform().localRotation(), lastBodyRotation_) > 0.01f)
    rotationX = transform().localEulerAngles().y - nativeRotation.eulerAngles().y;
  const float scale = engine::Time::timeScale();
  const engine::Vec2 look = BrevInputManager::ConsumeLook();
  rotationX += look.x * scale;
  rotationY = engine::math::Clamp(rotationY + look.y * scale, -maxLookAngleY, maxLookAngleY);

  CameraHeadBob* bob = useHeadBob ? CameraHeadBob::instance() : nullptr;
  const float p = bob ? CameraHeadBob::xTilt() * tiltForce : 0.f;
  const float q = bob ? CameraHeadBob::yTilt() * tiltForce : 0.f;
  // The share of the remaining angle covered per step: with a 0.02 s step the 50 cancels it and
  // the share is lookSmooth itself.
  const float t = lookSmooth * engine::Time::fixedDeltaTime() * 50.f;
  if (cameraTransform) {
    const Quat cameraTarget = nativeRotation * Quat::Euler(p - rotationY, 0, 0);
    cameraTransform->SetLocalRotation(engine::Slerp(cameraTransform->localRotation(), cameraTarget, t));
    const Vec3 c = m_Controller->center;
    const float a = bob ? CameraHeadBob::xPos() * posForce : 0.f;
    const float b = bob ? CameraHeadBob::yPos() * posForce : 0.f;
    // The eye height follows twice the height of the capsule's centre, so a crouch lowers the
    // camera smoothly: that part goes from 2 to 1.25 with the default crouchHeight.
    cameraTransform->SetLocalPosition(
        {c.x + cameraOffset.x + a, 2.f * c.y + cameraOffset.y + b, c.z + cameraOffset.z});
  }
  const Quat bodyTarget = nativeRotation * Quat::Euler(0, rotationX + q, 0);
  transform().SetLocalRotation(engine::Slerp(transform().localRotation(), bodyTarget, t));
  // Recorded after this step's own turn, so that the next step reacts just to turns made
  // elsewhere.
  lastBodyRotation_ = transform().localRotation();
}

void FirstPersonController::Movement() {
  const float scale = engine::Time::timeScale();
  const float h = BrevInputManager::moveHorizontal() * scale;
  const float v = BrevInputManager::moveVertical() * scale;
  // At full input and default walking speed, backwards gives 4.25 x 0.6 = 2.55 and sideways 4.25 x
  // 0.7 = 2.975.
  const float k = v > 0 ? 1.f : backwardsSpeed;
  // Just the yaw of the camera is used, so looking up or down does not slow the walk.
  const float cameraYaw = cameraTransform ? cameraTransform->eulerAngles().y : transform().eulerAngles().y;
  const Quat yaw = Quat::Euler(0, cameraYaw, 0);
  const Vec3 forwardPart = yaw * Vec3::forward() * (v * k);
  const Vec3 sidePart = yaw * Vec3::right() * (h * sidewaysSpeed);
  const Vec3 wish = forwardPart + sidePart;
  const float dt = engine::Time::fixedDeltaTime();

  if (!climbing_ && grounded_) {
    const engine::CharacterController& mover = *m_Controller;
    engine::RaycastHit hit;
    // This finds what lies underfoot for the sounds and floorObject; it does not decide grounded_.
    // A miss keeps the previous hit.
    if (engine::Physics::SphereCast(transform().position() + mover.center, mover.radius, Vec3::down(), hit,
                                    mover.height * 0.5f)) {
      floorHit_ = hit;
      floorCollider_.Reset(hit.collider);
    }
    moveDirection = wish * GetSpeed(v > 0);
    moveDirection.y = kPressToGround;
    // The request is used up and replaces the pressing speed for this step. jumping_ stays set
    // until Footsteps sees the landing.
    if (jump) {
      if (m_FootstepSFXManager) m_FootstepSFXManager->PlayJumpingSound(floorHit());
      jumping_ = true;
      jump = false;
      moveDirection.y = jumpForce;
    }
  } else if (!climbing_) {
    // The horizontal part keeps its value from the ground: the air does not steer.
    moveDirection = moveDirection + engine::Physics::gravity() * gravityMultiplier * dt;
  } else {
    const Vec3 f = cameraTransform ? cameraTransform->forward() : transform().forward();
    // Forward input climbs along the ladder, up or down by the look; backward input moves level,
    // away from where the player faces. With no input the body hangs still.
    Vec3 climb = v > 0 ? ladderUp_ * (v * k) * (f.y > kLookDownToClimbDown ? 1.f : -1.f) : forwardPart;
    climb = climb + sidePart;
    // Step off at the top, or off the foot of the ladder when climbing down onto the ground.
    if (!grounded_ && v > 0 && f.y > kLookDownToClimbDown) climb = climb + yaw * Vec3::forward();
    if (grounded_ && v > 0 && f.y <= kLookDownToClimbDown) climb = climb + yaw * Vec3::forward();
    moveDirection = climb * GetSpeed(v > 0);
  }

  // moveDirection is a velocity, hence the step time. Turning canWalk off also halts falling,
  // since gravity acts through this same move.
  if (canWalk) collisionFlags = m_Controller->Move(moveDirection * dt);
  // On a ladder the climb itself is movement, or its steps would never sound.
  const Vec3 velocity = m_Controller->velocity();
  const float s = climbing_ ? velocity.magnitude() : Horizontal(velocity).magnitude();
  moving_ = climbing_ ? s > 0.01f : s > 0.01f && grounded_;
  // The bob advances before Footsteps, which times its sounds by the bob's cycle.
  if (CameraHeadBob* bob = CameraHeadBob::instance()) bob->Advance(moving_ ? s : 0.f, moving_ && grounded_, dt);
}

// The factors multiply: walking crouched gives 4.25 x 0.45, about 1.91, before the weapon view's
// own factor. It also refreshes running_, and as Movement does not call it in free fall, the flag
// keeps its value there.
float FirstPersonController::GetSpeed(bool inForward) {
  running_ = canRun && !crouched_ && inForward && !FirstPersonWeaponSway::ironsightZoomed() &&
             !FirstPersonWeaponSway::ironsightZooming() && engine::Input::GetButton(runBtnName);
  float speed = running_ ? runSpeed : walkSpeed;
  if (crouched_) speed *= crouchSpeed;
  if (!grounded_ && (!jumping_ || jump)) speed *= inAirSpeed;
  if (climbing_) speed *= climbingSpeed;
  return speed * FirstPersonWeaponSway::moveSpeed();
}

void FirstPersonController::Footsteps() {
  // A landing pushes the next footstep a full interval away, so that the two sounds do not fall
  // together.
  if (!prevGrounded && grounded_) {
    if (m_FootstepSFXManager) m_FootstepSFXManager->PlayLandingSound(floorHit());
    nextStep = CameraHeadBob::headBobCycle() + stepInterval;
    jumping_ = false;
    moveDirection.y = 0;
    return;
  }
  const float cycle = CameraHeadBob::headBobCycle();
  if (cycle <= nextStep) return;
  // With an interval of 0.5, a step at cycle 3.2 holds the next one back until the cycle passes
  // 3.7.
  nextStep = cycle + stepInterval;
  if (grounded_) {
    if (m_FootstepSFXManager) m_FootstepSFXManager->PlayFootStepSound(floorHit());
  } else if (climbing_ && currentLadder) {
    currentLadder->PlayStepSound();
  }
}

// Leaves a flag for the next step's Movement. Refusing while a request is pending or a jump is
// under way keeps repeated presses from queueing a second jump.
void FirstPersonController::RequestJump() {
  if (climbing_ || crouching || !grounded_ || !canJump || !canWalk || jump || jumping_ || crouched_) return;
  jump = true;
}

void FirstPersonController::ToggleCrouch() {
  if (!canCrouch || climbing_ || crouching || !grounded_ || !m_Controller) return;
  // Set before the coroutine starts, because the coroutine clears it at its end. Until then jumps,
  // further toggles and ladder entry are refused.
  crouching = true;
  if (!crouched_) {
    StartHeightChange(true);
  } else if (RoomToStand()) {
    StartHeightChange(false);
  } else {
    crouching = false;
  }
}

bool FirstPersonController::RoomToStand() {
  // From the top of the crouched capsule up to the standing height: a ceiling anywhere below the
  // standing head keeps the player down. Trigger volumes are no ceiling.
  const engine::CharacterController& mover = *m_Controller;
  // The centre of the capsule's upper rounded end. Crouched at centre 0.625 and height 1.25 with a
  // radius of, say, 0.4 it lies at 0.85, and a standing height of 2 makes the sweep 0.75 long.
  const float top = mover.center.y + mover.height * 0.5f - mover.radius;
  const float reach = std::max(0.f, nativeCapsuleHeight - mover.height);
  engine::RaycastHit hit;
  if (!engine::Physics::SphereCast(transform().position() + Vec3{0, top, 0}, mover.radius, Vec3::up(), hit, reach,
                                   engine::Physics::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore))
    return true;
  floorHit_ = hit;
  floorCollider_.Reset(hit.collider);
  return false;
}

void FirstPersonController::StartHeightChange(bool sitDown) {
  // A change under way ends first, or two coroutines would pull the capsule towards different
  // sizes.
  StopCoroutine("ChangeHeight");
  if (sitDown) {
    crouched_ = true;
    // Centring at half the height keeps the capsule's foot at the body's origin: 0.625 - 1.25 / 2
    // = 0.
    StartCoroutine("ChangeHeight", ChangeHeight({0, crouchHeight * 0.5f, 0}, crouchHeight));
  } else {
    crouched_ = false;
    StartCoroutine("ChangeHeight", ChangeHeight({0, 1, 0}, nativeCapsuleHeight));
  }
}

// Damping speeds live in members, so a change that replaces another carries on from its motion.
// Damping only creeps up on its target, so the loop ends once the centre agrees to three decimals,
// and both values are then set exactly.
engine::Routine FirstPersonController::ChangeHeight(Vec3 targetCenter, float targetHeight) {
  const float smoothTime = 5.f * engine::Time::fixedDeltaTime();
  do {
    if (!m_Controller) co_return;
    m_Controller->height = engine::math::SmoothDamp(m_Controller->height, targetHeight, crouchVel, smoothTime);
    m_Controller->center = engine::math::SmoothDamp(m_Controller->center, targetCenter, crouchVelVec, smoothTime);
    co_await engine::NextFrame();
  } while (m_Controller && Round3(m_Controller->center.magnitude()) != Round3(targetCenter.magnitude()));
  if (m_Controller) {
    m_Controller->height = targetHeight;
    m_Controller->center = targetCenter;
  }
  crouching = false;
}

void FirstPersonController::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(kLadderTag) || !canClimb || crouching) return;
  if (crouched_) {
    crouching = true;
    StartHeightChange(false);
  }
  Ladder* ladder = other.GetComponent<Ladder>();
  currentLadder.Reset(ladder);
  if (ladder) ladder->SetAudioSource(GetComponent<engine::AudioSource>());
  // A tagged trigger without a Ladder can still be climbed along its own up axis, but makes no
  // step sounds.
  ladderUp_ = ladder ? ladder->UpDirection() : other.transform().up();
  moveDirection = Vec3::zero();
  climbing_ = true;
  // A fall that reaches a ladder ends there: climbing down is no fall.
  falling_ = false;
  fallingDist = 0;
}

void FirstPersonController::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag(kLadderTag) || crouching) return;
  climbing_ = false;
  currentLadder.Reset();
}

void FirstPersonController::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
  // Contact with the floor alone pushes nothing; floor and wall together differ from
  // CollisionBelow and do push.
  if (collisionFlags == engine::CollisionBelow) return;
  engine::Rigidbody* body = hit.rigidbody();
  if (!body || body->isKinematic) return;
  body->AddForce(hit.moveDirection, engine::ForceMode::Impulse);
}

void FirstPersonController::Describe(engine::TypeBuilder<FirstPersonController>& t) {
  OUTBREAK_FIELDS(t, canWalk, walkSpeed, backwardsSpeed, sidewaysSpeed, inAirSpeed, canRun, runSpeed, runBtnName,
                  canCrouch, crouchSpeed, crouchHeight, canJump, jumpForce, canClimb, climbingSpeed, useHeadBob,
                  posForce, tiltForce, gravityMultiplier, fallingDistanceToDamage, fallingDamageMultiplier,
                  stepInterval, lookSmooth, maxLookAngleY, cameraOffset);
  OUTBREAK_STATE(t, prevGrounded, jump, crouching, moveDirection, crouchVelVec, crouchVel, nextStep,
                 nativeCapsuleHeight, fallingStartPos, fallingDist, rotationX, rotationY, nativeRotation,
                 fallDamageTaken, m_Controller, cameraTransform, currentLadder, m_FootstepSFXManager);
  t.Property<bool>("isGrounded", [](const FirstPersonController& c) { return c.grounded_; })
      .Property<bool>("isClimbing", [](const FirstPersonController& c) { return c.climbing_; })
      .Property<bool>("isMoving", [](const FirstPersonController& c) { return c.moving_; })
      .Property<bool>("isRunning", [](const FirstPersonController& c) { return c.running_; })
      .Property<bool>("isCrouched", [](const FirstPersonController& c) { return c.crouched_; })
      .Property<bool>("isJumping", [](const FirstPersonController& c) { return c.jumping_; })
      .Property<bool>("isFalling", [](const FirstPersonController& c) { return c.falling_; })
      .Property<int>("collisionFlags", [](const FirstPersonController& c) { return static_cast<int>(c.collisionFlags); })
      .Property<float>("horizontalSpeed", [](const FirstPersonController& c) { return c.horizontalSpeed(); })
      .Property<std::string>("floorObject", [](const FirstPersonController& c) {
        return c.floorCollider_ ? c.floorCollider_->gameObject().name() : std::string();
      })
      .Op("Jump", &FirstPersonController::RequestJump)
      .Op("Crouch", &FirstPersonController::ToggleCrouch)
      .Op("PlayerDie", &FirstPersonController::Die);
}

}  // namespace weapons
