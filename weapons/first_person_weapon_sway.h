// The held weapon's first-person view: sway, idle motion, lag, the spread it computes, and (in
// weapon_view_animations.cpp) iron sights, drop animations and the fire and reload clips. The
// component sits on the weapon model; its parent is the pivot that all sway turns. The view's
// flags are shared by all views of a scene; with no view they read false and the speed factor 1.
#pragma once

#include <memory>

#include "engine/fwd.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "weapons/hud_elements.h"

namespace engine {
class Animation;
class AnimationClip;
}  // namespace engine

namespace weapons {

class Firearms;

enum class EIronsightingMode { Press = 0, Click = 1 };

class FirstPersonWeaponSway : public engine::Component {
 public:
  static constexpr int ironsightingDigits = 4;
  static constexpr float kReloadCrossFade = 0.33f;
  // A drop that has not arrived after this many frames per unit of `dropoutSmoothing` ends at
  // its pose: a pose that reads back otherwise than it was set would never arrive. A normal drop
  // takes about 6 frames per unit, whatever the frame rate.
  static constexpr float kDropFramesPerSmoothing = 25.f;

  bool useSway = true;
  float swaySmoothing = 2.2f;
  float borderSize = 25.f;
  float fpMoveSpeed = 1.f;
  std::shared_ptr<engine::AnimationClip> fireClip;
  float fireAnimSpeed = 1.f;
  std::shared_ptr<engine::AnimationClip> reloadClip;
  float reloadAnimSpeed = 1.f;
  float dropoutSmoothing = 4.5f;
  engine::Vec3 dropoutRotation;
  engine::Vec3 runOffset;
  bool useIronsighting = true;
  EIronsightingMode ironsightingMode = EIronsightingMode::Press;
  float ironsightSmoothing = 3.5f;
  float ironsightDispersion = 0.5f;
  float addMove = 0.85f;
  float addLook = 0.4f;
  float addRunAndInAir = 1.15f;
  float crouched = 0.55f;
  float zoomFOV = 20.f;
  float ironsightMoveSpeed = 1.f;
  engine::Vec3 zoomPos;
  ECrosshairView crosshairView = ECrosshairView::All;
  engine::Vec3 pivotPosition;

  // Working state.
  engine::Ref<engine::Transform> m_Parent;
  engine::Ref<engine::Transform> m_Transform;
  engine::Ref<engine::Transform> cameraTransform;
  engine::Vec3 nativePosition;
  engine::Vec3 noisePosition;
  engine::Vec3 prevRotation;
  engine::Vec3 prevVelocity;
  float halfBorderSize = 0.f;
  float fullBorderSize = 0.f;
  float divider = 400.f;
  float vel01 = 0.f;
  float vel02 = 0.f;
  float vel03 = 0.f;
  float magVel = 0.f;
  float idleX = 0.f;
  float idleY = 0.f;
  float multiplier = 1.f;
  engine::Ref<engine::Animation> m_Animation;
  engine::Vec3 dropinRotation;
  engine::Vec3 velRotation;
  bool meleeWeapon = false;
  float mainCamNativeFOV = 60.f;
  float secondCamNativeFOV = 60.f;
  engine::Vec3 zoomVel;
  float camFovVel = 0.f;
  float nativeDispersion = 0.f;
  engine::Vec3 parentPosition;
  engine::Vec3 prevPivotPosition;

  // The shared flags. Setters act on the scene's views (nothing without one).
  static FirstPersonWeaponSway* instance();
  static float moveSpeed();
  static bool isChanging();
  static bool ironsightZoomed();
  static bool ironsightZooming();
  static bool isPlaying();
  static void SetMoveSpeed(float value);
  static void SetIsChanging(bool value);
  static void SetIronsightZoomed(bool value);
  static void SetIronsightZooming(bool value);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;

  void SetPivot();
  void Sway();
  static void FullReset();
  Firearms* firearm() const;

  // Iron sights and animations.
  void Ironsighting();
  engine::Routine IronsightZoomming();
  engine::Routine IronsightUnzoomming();
  static void IronsightUnzoom();
  void UnzoomHere() { IronsightUnzoom(); }
  // Holds the aim as the aim input would (scripting, the test range): read with the input's.
  void HoldAim(bool held) { flags_->aimHeld = held; }
  // Out of the sights at once, the cameras and the weapon back to their native values (a weapon
  // put in hand with no change animation).
  static void LeaveSightsAtOnce();
  void DropoutAnimation();
  void DropinAnimation();
  engine::Routine StartDropoutAnimation();
  engine::Routine StartDropinAnimation();
  bool DropAnimationPlay(engine::Vec3 targetRotation);
  void PlayFireAnimation();
  void PlayReloadAnimation();

  static void Describe(engine::TypeBuilder<FirstPersonWeaponSway>& t);

 private:
  struct Flags {
    float moveSpeed = 1.f;
    bool isChanging = false;
    bool ironsightZoomed = false;
    bool ironsightZooming = false;
    bool aimHeld = false;
  };
  static Flags* SharedFlags();
  // The player's view angles summed (character and camera), as the sway follows them.
  engine::Vec3 ViewAngles() const;
  void ComputeSpread();
  void ZoomIn();
  void ZoomOut();
  void ZoomedOut();
  // One step of a zoom transition towards `base` and the two fields of view; true on arrival.
  bool ZoomStep(engine::Vec3 base, float mainFov, float secondFov);
  void SetFieldsOfView(float mainFov, float secondFov);
  engine::Routine Drop(engine::Vec3 from, engine::Vec3 to);
  engine::Vec3 DropAngles(engine::Vec3 near) const;

  std::shared_ptr<Flags> flags_;
  engine::Ref<engine::Component> firearm_;
};

}  // namespace weapons
