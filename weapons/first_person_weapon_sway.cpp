/*
 * Moves the held weapon's model on screen and sets the spread of its gun. Awake hangs the model on
 * a pivot and joins the scene's views to one set of shared flags; it must run before OnEnable,
 * which writes to them and makes this view the current one. The static getters and setters reach
 * the flags through that view. Each frame Update handles aiming and pivot edits, then LateUpdate
 * drifts and leans the pivot from head bob and view angles and passes the resulting spread to the
 * gun and crosshair.
 */
#include "weapons/first_person_weapon_sway.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "weapons/brev_input_manager.h"
#include "weapons/camera_head_bob.h"
#include "weapons/firearms.h"
#include "weapons/first_person_controller.h"
#include "weapons/player_camera.h"
#include "weapons/weapons_manager.h"

namespace weapons {

namespace {

// The view most recently enabled; weak, so a destroyed view (or a scene left) reads as none.
engine::Ref<FirstPersonWeaponSway>& LastEnabled() {
  static engine::Ref<FirstPersonWeaponSway> view;
  return view;
}

float SmoothedFrameTime() { return engine::Time::smoothDeltaTime(); }

}  // namespace

FirstPersonWeaponSway* FirstPersonWeaponSway::instance() { return LastEnabled().get(); }

// Null until a view has been enabled. The setters then do nothing, the flags read false and
// moveSpeed reads 1, which leaves the player's speed unchanged.
FirstPersonWeaponSway::Flags* FirstPersonWeaponSway::SharedFlags() {
  FirstPersonWeaponSway* view = instance();
  return view && view->flags_ ? view->flags_.get() : nullptr;
}

float FirstPersonWeaponSway::moveSpeed() {
  const Flags* f = SharedFlags();
  return f ? f->moveSpeed : 1.f;
}
bool FirstPersonWeaponSway::isChanging() { return SharedFlags() && SharedFlags()->isChanging; }
bool FirstPersonWeaponSway::ironsightZoomed() { return SharedFlags() && SharedFlags()->ironsightZoomed; }
bool FirstPersonWeaponSway::ironsightZooming() { return SharedFlags() && SharedFlags()->ironsightZooming; }

void FirstPersonWeaponSway::SetMoveSpeed(float value) {
  if (Flags* f = SharedFlags()) f->moveSpeed = value;
}
void FirstPersonWeaponSway::SetIsChanging(bool value) {
  if (Flags* f = SharedFlags()) f->isChanging = value;
}
void FirstPersonWeaponSway::SetIronsightZoomed(bool value) {
  if (Flags* f = SharedFlags()) f->ironsightZoomed = value;
}
void FirstPersonWeaponSway::SetIronsightZooming(bool value) {
  if (Flags* f = SharedFlags()) f->ironsightZooming = value;
}

// Awake fills firearm_ from a lookup for Firearms, which is what makes this downcast valid.
Firearms* FirstPersonWeaponSway::firearm() const { return static_cast<Firearms*>(firearm_.get()); }

void FirstPersonWeaponSway::Awake() {
  // The views of one scene share their flags: adopt those of any other view already created.
  for (FirstPersonWeaponSway* other : engine::FindObjectsOfType<FirstPersonWeaponSway>(true)) {
    if (other != this && other->flags_) {
      flags_ = other->flags_;
      break;
    }
  }
  if (!flags_) flags_ = std::make_shared<Flags>();
  // The flags are shared, so a view that wakes later ends the aiming and changing state for the
  // whole scene. moveSpeed is left to OnEnable.
  flags_->isChanging = flags_->ironsightZooming = flags_->ironsightZoomed = false;

  halfBorderSize = borderSize / 2.75f;
  fullBorderSize = borderSize;
  m_Transform.Reset(&transform());
  m_Parent.Reset(transform().parent());
  if (!m_Parent) {
    // Without a pivot the model itself would be moved off its place: treat it as its own pivot.
    engine::Log::Error("FirstPersonWeaponSway '" + name() + "': no pivot object above the weapon model");
    m_Parent.Reset(&transform());
  }
  m_Animation.Reset(gameObject().GetComponentInChildren<engine::Animation>(true));
  dropinRotation = m_Transform->localEulerAngles();
  if (m_Animation) {
    if (fireClip) m_Animation->SetSpeed(fireClip->assetName(), fireAnimSpeed);
    if (reloadClip) m_Animation->SetSpeed(reloadClip->assetName(), reloadAnimSpeed);
  }
  // Must be read before SetPivot moves the pivot, since SetPivot works out the model's place from
  // it.
  parentPosition = m_Parent->localPosition();
  firearm_.Reset(gameObject().GetComponentInParent<Firearms>());
  if (Firearms* gun = firearm()) {
    // ComputeSpread overwrites the gun's dispersion every frame, so the unscaled value is kept
    // here as its base.
    nativeDispersion = gun->dispersion;
  } else {
    useIronsighting = false;
    meleeWeapon = true;
  }
  SetPivot();
  noisePosition = nativePosition;
  m_Parent->SetLocalPosition(nativePosition);
}

// Moves the point the weapon turns about without moving the weapon. With the parent at z 1 and a
// pivot at z 0.4, the model goes to 0.6 inside the pivot and still ends at 1, as long as the pivot
// is unrotated and unscaled. A model that is its own pivot simply moves to pivotPosition.
void FirstPersonWeaponSway::SetPivot() {
  if (m_Parent.get() != m_Transform.get()) m_Transform->SetLocalPosition(parentPosition - pivotPosition);
  m_Parent->SetLocalPosition(pivotPosition);
  nativePosition = m_Parent->localPosition();
  prevPivotPosition = pivotPosition;
}

void FirstPersonWeaponSway::Start() {
  cameraTransform.Reset(PlayerCamera::m_Transform());
  if (PlayerCamera* camera = PlayerCamera::Instance()) {
    if (camera->mainCamera) mainCamNativeFOV = camera->mainCamera->fieldOfView;
    if (camera->secondCamera) secondCamNativeFOV = camera->secondCamera->fieldOfView;
  }
}

// Sums body and camera angles because the player's yaw turns the body and the pitch turns the
// camera. A missing one adds nothing. The camera is looked up directly when OnEnable comes before
// Start has stored it.
engine::Vec3 FirstPersonWeaponSway::ViewAngles() const {
  engine::Vec3 r;
  if (ICharacter* player = WeaponsManager::PlayerCharacter()) {
    if (engine::Transform* body = player->m_Transform()) r = body->localEulerAngles();
  }
  engine::Transform* camera = cameraTransform ? cameraTransform.get() : PlayerCamera::m_Transform();
  if (camera) r = r + camera->localEulerAngles();
  return r;
}

void FirstPersonWeaponSway::OnEnable() {
  LastEnabled().Reset(this);
  // FirstPersonController::GetSpeed multiplies the player's speed by this value.
  flags_->moveSpeed = useSway ? fpMoveSpeed : 1.f;
  // Start the sway from the view as it is now, or the first frame would lean the weapon against
  // the whole turn since the last time this weapon was held.
  prevRotation = ViewAngles();
  prevVelocity = {};
}

void FirstPersonWeaponSway::Update() {
  // A held aim is not taken up while a weapon change runs: it would zoom the old weapon in again
  // after the change has left the sights, and the weapon would drop out zoomed.
  if (useIronsighting && !meleeWeapon && !isPlaying() && !isChanging() && !WeaponsManager::isSwitching()) {
    Ironsighting();
  }
  if (!(prevPivotPosition == pivotPosition)) SetPivot();
}

void FirstPersonWeaponSway::LateUpdate() {
  // Sway comes first because running leaves the sights there, and the spread depends on whether
  // the weapon is zoomed.
  Sway();
  if (meleeWeapon || !useIronsighting) return;
  ComputeSpread();
}

void FirstPersonWeaponSway::ComputeSpread() {
  // With no mover in the scene (a test stand) the player counts as standing on the ground.
  const bool hasMover = FirstPersonController::instance() != nullptr;
  // Movement, looking and running or being airborne add up, then crouching scales the sum. With
  // addMove 0.5, addLook 0.2 and crouched 0.5, walking crouched while looking around gives 1.7 x
  // 0.5 = 0.85, so a base dispersion of 50 settles at 42.5 outside the sights.
  float m = FirstPersonController::isMoving() ? 1.f + addMove : 1.f;
  if (BrevInputManager::lookHorizontal() != 0.f || BrevInputManager::lookVertical() != 0.f) m += addLook;
  if (FirstPersonController::isRunning() || (hasMover && !FirstPersonController::isGrounded())) m += addRunAndInAir;
  if (FirstPersonController::isCrouched()) m *= crouched;
  multiplier = engine::math::SmoothDamp(multiplier, m, magVel, 5.f * SmoothedFrameTime());
  Firearms* gun = firearm();
  if (!gun) return;
  gun->dispersion = multiplier * nativeDispersion * (ironsightZoomed() ? ironsightDispersion : 1.f);
  if (Crosshair* crosshair = Crosshair::Instance()) crosshair->UpdatePosition(gun->dispersion);
}

void FirstPersonWeaponSway::Sway() {
  const float t = engine::Time::time();
  const float c = 1000.f * SmoothedFrameTime();
  const bool moving = FirstPersonController::isMoving();
  const bool running = FirstPersonController::isRunning();
  const float xPos = CameraHeadBob::xPos();
  const float yPos = CameraHeadBob::yPos();

  if (useSway) {
    idleX = std::sin(1.25f * t) + 50.f * xPos;
    idleY = std::sin(1.5f * t) + 50.f * yPos;
    engine::Vec3 base = nativePosition;
    if (ironsightZoomed()) {
      // The idle motion is divided by this, so a larger value means a steadier weapon. It drifts
      // by 1000 per second towards about 1600 in the sights, 800 when moving and 400 at rest,
      // which fades the change of sway instead of jumping.
      if (divider < 1600.f) divider += c;
      base = zoomPos;
    } else if (moving) {
      if (divider < 800.f) {
        divider += c;
      } else if (divider > 800.f) {
        divider -= c;
      }
    } else if (divider > 400.f) {
      divider -= c;
    }
    idleX /= divider;
    idleY /= divider;
    // Starting again from the rest position each frame keeps the idle offsets added below from
    // piling up. During a zoom the pivot's position is not touched here.
    if (!ironsightZooming()) noisePosition = base;
  } else {
    idleX = 0.f;
    idleY = 0.f;
  }
  if (!ironsightZooming()) {
    noisePosition.x += idleX;
    noisePosition.y += idleY;
    m_Parent->SetLocalPosition(noisePosition);
  }
  if (!useSway) return;

  // Lean against the turn: minus this frame's and the last frame's change of the view angles.
  const float fixedStep = engine::Time::fixedDeltaTime();
  const engine::Vec3 r = ViewAngles();
  const engine::Vec3 v = fixedStep > 0.f ? (r - prevRotation) / fixedStep : engine::Vec3{};
  const engine::Vec3 s = v + prevVelocity;
  prevRotation = r;
  prevVelocity = v;
  // The fixed step cancels out, leaving minus the last two frames' turns: 2 degrees in each gives
  // a target of -4. A yaw passing from 359 to 1 reads as -358, but its target of 358 is the same
  // angle as -2, and SmoothDampAngle takes the short way round.
  const engine::Vec3 target = s * -fixedStep;
  const float smoothed = SmoothedFrameTime();
  // Falls back to the plain frame time so that the damping is not handed a zero step while the
  // smoothed time is still 0.
  const float dt = smoothed > 0.f ? smoothed : engine::Time::deltaTime();
  const float smoothTime = swaySmoothing * smoothed;
  const engine::Vec3 current = m_Parent->localEulerAngles();
  const float ax = engine::math::SmoothDampAngle(current.x, target.x, vel01, smoothTime, engine::math::kInfinity, dt);
  const float ay = engine::math::SmoothDampAngle(current.y, target.y, vel02, smoothTime, engine::math::kInfinity, dt);
  const float az = engine::math::SmoothDampAngle(current.z, target.z, vel03, smoothTime, engine::math::kInfinity, dt);
  engine::Quat pose = engine::Quat::Euler(ax, ay, az);
  if (running) {
    IronsightUnzoom();
    pose = engine::Quat::Euler(ax - runOffset.x - 10.f * yPos, ay - runOffset.y + 15.f * xPos, az + runOffset.z);
  }
  m_Parent->SetLocalRotation(engine::Slerp(m_Parent->localRotation(), pose, 25.f * smoothed));

  // Pulled back when it lags too far behind the view, on the side away from the look input.
  engine::Transform* camera = cameraTransform.get();
  if (!camera) return;
  const float lag = engine::Angle(m_Parent->forward(), camera->forward());
  // The goal lies borderSize degrees off the camera's heading, not on it, so the weapon is drawn
  // back to the edge of its range and still trails the turn. Running is excepted, as runOffset
  // turns the weapon away by itself.
  if (lag > borderSize && !running) {
    const float side = BrevInputManager::lookHorizontal() < 0.f ? -1.f : 1.f;
    const engine::Quat q = engine::Quat::AngleAxis(-side * borderSize, engine::Vec3::up());
    const engine::Quat goal = engine::Quat::LookRotation(q * camera->forward(), engine::Vec3::up());
    m_Parent->SetRotation(engine::Slerp(m_Parent->rotation(), goal, 20.f * smoothed));
  }
}

// Coroutines stop first so that none goes on writing the pose or the flags. The flags are cleared
// last because they tell which parts of the pose need putting back: the pivot's position after a
// zoom, the model's rotation after a weapon change.
void FirstPersonWeaponSway::FullReset() {
  FirstPersonWeaponSway* view = instance();
  if (!view) return;
  view->StopAllCoroutines();
  if (ironsightZoomed() || ironsightZooming()) view->m_Parent->SetLocalPosition(view->nativePosition);
  if (isChanging()) view->m_Transform->SetLocalEulerAngles(view->dropoutRotation);
  if (isPlaying()) view->m_Animation->Stop();
  SetIsChanging(false);
  SetIronsightZooming(false);
  SetIronsightZoomed(false);
}

void FirstPersonWeaponSway::Describe(engine::TypeBuilder<FirstPersonWeaponSway>& t) {
  OUTBREAK_FIELDS(t, useSway, swaySmoothing, borderSize, fpMoveSpeed, fireClip, fireAnimSpeed, reloadClip,
                  reloadAnimSpeed, dropoutSmoothing, dropoutRotation, runOffset, useIronsighting, ironsightingMode,
                  ironsightSmoothing, ironsightDispersion, addMove, addLook, addRunAndInAir, crouched, zoomFOV,
                  ironsightMoveSpeed, zoomPos, crosshairView, pivotPosition);
  OUTBREAK_STATE(t, m_Parent, m_Transform, cameraTransform, nativePosition, noisePosition, prevRotation,
                 prevVelocity, halfBorderSize, fullBorderSize, divider, multiplier, m_Animation, dropinRotation,
                 meleeWeapon, mainCamNativeFOV, secondCamNativeFOV, nativeDispersion, parentPosition);
  using View = FirstPersonWeaponSway;
  // These go through the static getters, so any view that is asked reports the state of the
  // current one.
  t.Property<float>("moveSpeed", [](const View&) { return moveSpeed(); })
      .Property<bool>("isChanging", [](const View&) { return isChanging(); })
      .Property<bool>("ironsightZoomed", [](const View&) { return ironsightZoomed(); })
      .Property<bool>("ironsightZooming", [](const View&) { return ironsightZooming(); })
      .Property<bool>("isPlaying", [](const View&) { return isPlaying(); })
      .Property<engine::GameObject*>("instance", [](const View&) {
        View* view = instance();
        return view ? &view->gameObject() : nullptr;
      })
      .Op("SetPivot", &View::SetPivot)
      .Op("HoldAim", &View::HoldAim)
      .Op("IronsightUnzoom", &View::UnzoomHere)
      .Op("DropoutAnimation", &View::DropoutAnimation)
      .Op("DropinAnimation", &View::DropinAnimation)
      .Op("PlayFireAnimation", &View::PlayFireAnimation)
      .Op("PlayReloadAnimation", &View::PlayReloadAnimation);
}

}  // namespace weapons
