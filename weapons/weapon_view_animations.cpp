// The weapon view's animations: iron-sight zoom of both cameras and the weapon to its sights,
// lowering and raising the model on a weapon change, and the fire and reload clips.
#include <algorithm>
#include <cmath>

#include "engine/animation.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "weapons/brev_input_manager.h"
#include "weapons/firearms.h"
#include "weapons/first_person_controller.h"
#include "weapons/first_person_weapon_sway.h"
#include "weapons/game_settings.h"
#include "weapons/player_camera.h"

namespace weapons {

namespace {

// These names are the keys the zoom routines are started and stopped by, so ZoomIn and ZoomOut
// must use the same ones.
constexpr const char* kZoomIn = "IronsightZoomming";
constexpr const char* kZoomOut = "IronsightUnzoomming";

// A length rounded to `digits` decimals, ties to even, as the arrival tests compare them.
float RoundedLength(engine::Vec3 v, int digits) {
  // The result stays scaled: 1.234 with 2 digits gives 123. Two results compare meaningfully only
  // when taken with the same number of digits.
  const float scale = std::pow(10.f, static_cast<float>(digits));
  return engine::math::RoundHalfEven(v.magnitude() * scale);
}

void ShowCrosshair(ECrosshairView view) {
  if (Crosshair* crosshair = Crosshair::Instance()) crosshair->SetActive(view);
}

}  // namespace

void FirstPersonWeaponSway::Ironsighting() {
  const bool aim = BrevInputManager::zoomAction() || flags_->aimHeld;
  const bool running = FirstPersonController::isRunning();
  const bool zooming = ironsightZooming();
  const bool zoomed = ironsightZoomed();
  switch (ironsightingMode) {
    case EIronsightingMode::Press:
      // Press mode follows the held aim input. A release during the zoom is ignored until the zoom
      // is over; the next call then sees a zoomed view without aim and starts back. Running blocks
      // both directions.
      if (aim && !zooming && !running && !zoomed) {
        ZoomIn();
      } else if (!aim && !zooming && !running && zoomed) {
        ZoomOut();
      }
      break;
    case EIronsightingMode::Click:
      // Click mode toggles: each call that sees aim while no zoom is under way goes the other way.
      if (aim && !zooming && !running) zoomed ? ZoomOut() : ZoomIn();
      break;
  }
}

// Unlike IronsightUnzoom this also cuts off a zoom in progress, and it puts both cameras and the
// zoom-dependent settings back without animating.
void FirstPersonWeaponSway::LeaveSightsAtOnce() {
  FirstPersonWeaponSway* view = instance();
  if (!view || (!ironsightZoomed() && !ironsightZooming())) return;
  FullReset();
  view->SetFieldsOfView(view->mainCamNativeFOV, view->secondCamNativeFOV);
  view->ZoomedOut();
}

void FirstPersonWeaponSway::ZoomIn() {
  ShowCrosshair(ECrosshairView::None);
  // The opposite routine is stopped first, since both move the same parent and cameras and would
  // pull against each other.
  StopCoroutine(kZoomOut);
  StartCoroutine(kZoomIn, IronsightZoomming());
}

void FirstPersonWeaponSway::ZoomOut() {
  StopCoroutine(kZoomIn);
  StartCoroutine(kZoomOut, IronsightUnzoomming());
}

void FirstPersonWeaponSway::IronsightUnzoom() {
  FirstPersonWeaponSway* view = instance();
  if (!view || !ironsightZoomed() || ironsightZooming()) return;
  view->ZoomOut();
}

void FirstPersonWeaponSway::SetFieldsOfView(float mainFov, float secondFov) {
  PlayerCamera* camera = PlayerCamera::Instance();
  if (!camera) return;
  if (camera->mainCamera) camera->mainCamera->fieldOfView = mainFov;
  if (camera->secondCamera) camera->secondCamera->fieldOfView = secondFov;
}

// Moves the view one frame towards the given pose and returns true once it has arrived. The idle
// offsets are part of the target, so the sway goes on during the zoom.
bool FirstPersonWeaponSway::ZoomStep(engine::Vec3 base, float mainFov, float secondFov) {
  const float k = ironsightSmoothing * engine::Time::smoothDeltaTime();
  noisePosition = base + engine::Vec3{idleX, idleY, 0.f};
  if (PlayerCamera* camera = PlayerCamera::Instance()) {
    // Both cameras share one velocity, so they arrive together.
    if (engine::Camera* main = camera->mainCamera.get()) {
      main->fieldOfView = engine::math::SmoothDamp(main->fieldOfView, mainFov, camFovVel, k);
    }
    if (engine::Camera* second = camera->secondCamera.get()) {
      second->fieldOfView = engine::math::SmoothDamp(second->fieldOfView, secondFov, camFovVel, k);
    }
  }
  m_Parent->SetLocalPosition(engine::math::SmoothDamp(m_Parent->localPosition(), noisePosition, zoomVel, k));
  // Arrival is judged by the parent's position alone. The lines after it then set the exact
  // position and fields of view, which removes whatever the smoothing still had to go.
  if (RoundedLength(m_Parent->localPosition(), ironsightingDigits) != RoundedLength(noisePosition, ironsightingDigits)) {
    return false;
  }
  m_Parent->SetLocalPosition(noisePosition);
  SetFieldsOfView(mainFov, secondFov);
  return true;
}

engine::Routine FirstPersonWeaponSway::IronsightZoomming() {
  SetIronsightZooming(true);
  // The flag is the loop's condition, so clearing it on arrival ends the routine after one more
  // frame.
  while (ironsightZooming()) {
    if (ZoomStep(zoomPos, mainCamNativeFOV - zoomFOV, secondCamNativeFOV - zoomFOV)) {
      SetIronsightZooming(false);
      SetIronsightZoomed(true);
      borderSize = halfBorderSize;
      // Scaled from the native value, not the current one, so repeated zooms don't add up: a
      // native 2 with a factor of 0.5 gives 1 every time.
      if (Firearms* gun = firearm()) gun->dispersion = nativeDispersion * ironsightDispersion;
      SetMoveSpeed(fpMoveSpeed * ironsightMoveSpeed);
    }
    co_await engine::NextFrame();
  }
}

engine::Routine FirstPersonWeaponSway::IronsightUnzoomming() {
  SetIronsightZooming(true);
  while (ironsightZooming()) {
    if (ZoomStep(nativePosition, mainCamNativeFOV, secondCamNativeFOV)) {
      SetIronsightZooming(false);
      // The view still counts as zoomed all the way back; the flag drops on arrival, together with
      // the restored settings.
      SetIronsightZoomed(false);
      ZoomedOut();
    }
    co_await engine::NextFrame();
  }
}

// Shared end of the animated and the immediate way out of the sights. The crosshair hidden by
// ZoomIn comes back here if the settings allow it.
void FirstPersonWeaponSway::ZoomedOut() {
  borderSize = fullBorderSize;
  if (Firearms* gun = firearm()) gun->dispersion = nativeDispersion;
  SetMoveSpeed(fpMoveSpeed);
  ShowCrosshair(GameSettings::ShowCrosshair() ? crosshairView : ECrosshairView::None);
}

void FirstPersonWeaponSway::DropoutAnimation() {
  // Set before the routine starts and cleared at the end of Drop, so the change is marked for its
  // whole length.
  SetIsChanging(true);
  StartCoroutine(StartDropoutAnimation());
}

void FirstPersonWeaponSway::DropinAnimation() {
  SetIsChanging(true);
  StartCoroutine(StartDropinAnimation());
}

engine::Routine FirstPersonWeaponSway::StartDropoutAnimation() { return Drop(dropinRotation, dropoutRotation); }

engine::Routine FirstPersonWeaponSway::StartDropinAnimation() { return Drop(dropoutRotation, dropinRotation); }

// Turns the model from one pose to the other, one step per frame. The loop's condition does the
// moving: DropAnimationPlay takes a step and tells whether more are needed. The frame limit ends a
// turn that doesn't settle, and the target pose is then set exactly in either case.
engine::Routine FirstPersonWeaponSway::Drop(engine::Vec3 from, engine::Vec3 to) {
  m_Transform->SetLocalEulerAngles(from);
  // A smoothing below 1 counts as 1, so the limit doesn't shrink below kDropFramesPerSmoothing; a
  // smoothing of 3 allows three times as many frames.
  const float frameLimit = kDropFramesPerSmoothing * std::max(1.f, dropoutSmoothing);
  for (int frame = 0; DropAnimationPlay(to) && frame < frameLimit; ++frame) co_await engine::NextFrame();
  m_Transform->SetLocalEulerAngles(to);
  velRotation = {};  // a drop cut off by the limit leaves no speed for the next one
  SetIsChanging(false);
}

// The model's local Euler angles as read back, each taken within half a turn of `near`: a pose
// near 0 reads back as 359.99 as often as 0.01, and must not count as a turn away.
engine::Vec3 FirstPersonWeaponSway::DropAngles(engine::Vec3 near) const {
  engine::Vec3 e = m_Transform->localEulerAngles();
  // For a target of 0, 359.99 becomes -0.01; for a target of 350, 10 becomes 370.
  auto unwrap = [](float v, float n) { return v - n > 180.f ? v - 360.f : (n - v > 180.f ? v + 360.f : v); };
  return {unwrap(e.x, near.x), unwrap(e.y, near.y), unwrap(e.z, near.z)};
}

bool FirstPersonWeaponSway::DropAnimationPlay(engine::Vec3 targetRotation) {
  // Smoothed as three plain numbers, not as angles.
  engine::Vec3 e = DropAngles(targetRotation);
  e = engine::math::SmoothDamp(e, targetRotation, velRotation, dropoutSmoothing * engine::Time::smoothDeltaTime());
  m_Transform->SetLocalEulerAngles(e);
  // Read back from the transform and unwrapped again, then compared at two decimals; true means
  // the turn is still going on.
  return RoundedLength(DropAngles(targetRotation), 2) != RoundedLength(targetRotation, 2);
}

void FirstPersonWeaponSway::PlayFireAnimation() {
  if (!fireClip || !m_Animation) return;
  const std::string& clip = fireClip->assetName();
  m_Animation->SetSpeed(clip, fireAnimSpeed);
  // Rewound first, so a shot fired while the clip is still running shows it from the start.
  m_Animation->Rewind(clip);
  m_Animation->Play(clip);
}

void FirstPersonWeaponSway::PlayReloadAnimation() {
  if (!reloadClip || !m_Animation) return;
  const std::string& clip = reloadClip->assetName();
  m_Animation->SetSpeed(clip, reloadAnimSpeed);
  m_Animation->Rewind(clip);
  // Blended in over kReloadCrossFade, where the fire clip starts outright.
  m_Animation->CrossFade(clip, kReloadCrossFade);
}

bool FirstPersonWeaponSway::isPlaying() {
  // No view, or a view without a clip player, plays nothing.
  FirstPersonWeaponSway* view = instance();
  return view && view->m_Animation && view->m_Animation->isPlaying();
}

}  // namespace weapons
