// The first-person player's mover: look, walk, run, crouch, jump, ladders, gravity and fall
// damage, all in the physics step. Its movement flags are the kit's statics, kept in the scene's
// instance so that the weapon view, the input layer and scenarios read them; none reads false.
#pragma once

#include <string>

#include "engine/fwd.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/routine.h"

namespace weapons {

class CameraHeadBob;
class FootstepSFXManager;
class Ladder;

class FirstPersonController : public engine::Component {
 public:
  bool canWalk = true;
  float walkSpeed = 4.25f;
  float backwardsSpeed = 0.6f;
  float sidewaysSpeed = 0.7f;
  float inAirSpeed = 0.35f;
  bool canRun = true;
  float runSpeed = 8.75f;
  std::string runBtnName = "Run";
  bool canCrouch = true;
  float crouchSpeed = 0.45f;
  float crouchHeight = 1.25f;
  bool canJump = true;
  float jumpForce = 5.f;
  bool canClimb = true;
  float climbingSpeed = 0.8f;
  bool useHeadBob = true;
  float posForce = 0.65f;
  float tiltForce = 0.85f;
  float gravityMultiplier = 2.f;
  float fallingDistanceToDamage = 3.f;
  float fallingDamageMultiplier = 3.5f;
  float stepInterval = 0.5f;
  float lookSmooth = 0.721f;
  float maxLookAngleY = 65.f;
  engine::Vec3 cameraOffset{0, 1, 0};

  static FirstPersonController* instance();
  static bool isGrounded();
  static bool isClimbing();
  static bool isMoving();
  static bool isRunning();
  static bool isCrouched();
  static bool isJumping();
  static bool isFalling();
  static engine::RaycastHit floorHit();  // its collider reads none once destroyed
  // The health a fall of `distance` costs: none up to `threshold`, else the nearest integer (halves
  // to the even neighbour) to distance x multiplier.
  static int FallDamage(float distance, float threshold, float multiplier);

  // The input layer's jump and crouch actions; nothing without a controller in the scene.
  static void Jump();
  static void Crouch();
  // The player's death: the controller stops and its capsule shrinks to 0.1.
  static void PlayerDie();
  float GetSpeed(bool inForward);
  // Horizontal speed of the last move (the head bob follows it).
  float horizontalSpeed() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

  static void Describe(engine::TypeBuilder<FirstPersonController>& t);

 protected:
  bool grounded_ = false;
  bool climbing_ = false;
  bool moving_ = false;
  bool running_ = false;
  bool crouched_ = false;
  bool jumping_ = false;
  bool falling_ = false;

 private:
  void Falling();
  void ViewTurn();
  void Movement();
  void Footsteps();
  void RequestJump();
  void ToggleCrouch();
  void Die();
  bool RoomToStand();
  engine::Routine ChangeHeight(engine::Vec3 targetCenter, float targetHeight);
  void StartHeightChange(bool sitDown);
  float Height() const;

  // Working state.
  bool prevGrounded = false;
  bool jump = false;
  bool crouching = false;
  unsigned collisionFlags = engine::CollisionNone;
  engine::Vec3 moveDirection;
  engine::Vec3 crouchVelVec;
  float crouchVel = 0.f;
  float nextStep = 0.f;
  float nativeCapsuleHeight = 2.f;
  float fallingStartPos = 0.f;
  float fallingDist = 0.f;
  float rotationX = 0.f;
  float rotationY = 0.f;
  engine::Quat nativeRotation;
  engine::Quat lastBodyRotation_;  // as the last step left it: a turn from outside re-seeds the yaw
  engine::Vec3 ladderUp_ = engine::Vec3::up();
  int fallDamageTaken = 0;  // health lost to the last hurtful fall, for scenarios
  engine::Ref<engine::CharacterController> m_Controller;
  engine::Ref<engine::Transform> m_Transform;
  engine::Ref<engine::Transform> cameraTransform;
  engine::Ref<Ladder> currentLadder;
  engine::Ref<FootstepSFXManager> m_FootstepSFXManager;
  engine::RaycastHit floorHit_;
  engine::Ref<engine::Collider> floorCollider_;  // the hit's collider, read safely later
};

}  // namespace weapons
