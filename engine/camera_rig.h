// The virtual-camera rig. Virtual cameras describe shots (where to stand, what to look at, the
// lens); the brain on the rendering camera always shows the highest-priority active one and
// travels from one live shot to the next with a blend.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/asset.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

template <class T>
class TypeBuilder;

// One point of a blend curve: progress `value` at normalised time `time`.
struct BlendCurveKey {
  float time = 0.f;
  float value = 0.f;
  static void Describe(TypeBuilder<BlendCurveKey>& t);
};

// A designer's blend progress over normalised time, straight between its keys (sorted by time on
// evaluation; held flat before the first and after the last). No keys: linear.
class BlendCurve : public Asset {
 public:
  std::vector<BlendCurveKey> keys;
  float Evaluate(float t) const;
  static void Describe(TypeBuilder<BlendCurve>& t);
};

// How the view travels from the old camera to the new one. Copied by value.
struct BlendMode {
  // "In" is the incoming camera, "Out" the outgoing one: EaseIn leaves the old shot at full speed
  // and settles softly into the new one; HardIn starts slowly and arrives fast (accelerating);
  // HardOut leaves fast and slows down (decelerating).
  enum class Style { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear, Custom };
  Style style = Style::EaseInOut;
  float time = 2.f;                          // seconds
  std::shared_ptr<BlendCurve> customCurve;   // used only when style is Custom

  BlendMode() = default;
  BlendMode(Style s, float seconds, std::shared_ptr<BlendCurve> curve = nullptr)
      : style(s), time(seconds), customCurve(std::move(curve)) {}
  // A blend that takes no time: Cut, or any style with a time of 0 or less.
  bool IsCut() const { return style == Style::Cut || time <= 0.f; }
  static void Describe(TypeBuilder<BlendMode>& t);
};

using BlendStyle = BlendMode::Style;

// Progress of a blend (0 old camera, 1 new camera) at normalised time t (clamped to [0, 1]).
// Cut is 1 throughout; Custom without a curve runs linear.
float EvaluateBlend(const BlendMode& blend, float t);

struct LensSettings {
  float fieldOfView = 60.f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  static void Describe(TypeBuilder<LensSettings>& t);
};

// A shot. Active while the component is enabled and its object active. With `follow` it stands
// at the target's position plus followOffset (in the target's frame when offsetInTargetSpace);
// with `lookAt` it turns toward that target; otherwise its own transform is the shot.
class VirtualCamera : public Component {
 public:
  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  Vec3 followOffset;
  bool offsetInTargetSpace = false;
  LensSettings lens;

  bool isLive() const;  // shown, alone or as the target of a blend
  // Which activation came last: higher is more recent. Ties in priority go to the most recent.
  long activationOrder() const { return activationOrder_; }
  // Moves the shot's own transform to follow and look at its targets.
  void UpdateShot();

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<VirtualCamera>& t);

 private:
  long activationOrder_ = 0;
};

// A blend chosen for one change of camera; `from`/`to` name the virtual cameras' objects, and an
// empty name matches any camera.
struct CustomBlend {
  std::string from;
  std::string to;
  BlendMode blend;
  static void Describe(TypeBuilder<CustomBlend>& t);
};

// A blend in progress.
struct CameraBlend {
  Ref<VirtualCamera> from;  // none when blending from where the camera stood
  Ref<VirtualCamera> to;
  BlendMode mode;
  float elapsed = 0.f;      // seconds
  float Progress() const;   // normalised time, 0..1
  float Weight() const;     // the style's curve at Progress()
};

// Sits on the rendering camera. Each LateUpdate it picks the live virtual camera (highest
// priority among the active ones; ties: the most recently activated) and moves its object's
// transform and Camera field of view to it. A change of live camera blends with the matching
// custom blend, else defaultBlend; the first camera after none is a cut. Writing defaultBlend
// affects the next change.
class CameraBrain : public Component {
 public:
  BlendMode defaultBlend;
  std::vector<CustomBlend> customBlends;
  bool ignoreTimeScale = false;  // blends run on unscaled time

  VirtualCamera* ActiveVirtualCamera() const { return live_.get(); }
  bool IsBlending() const { return blending_; }
  // The blend in progress, or none.
  const CameraBlend* ActiveBlend() const { return blending_ ? &blend_ : nullptr; }
  // The blend a change from `from` to `to` would use.
  BlendMode BlendFor(const VirtualCamera* from, const VirtualCamera* to) const;
  // The highest-priority active virtual camera now, or none.
  static VirtualCamera* PickLive();

  void LateUpdate() override;
  static void Describe(TypeBuilder<CameraBrain>& t);

 private:
  void Apply(Vec3 position, Quat rotation, float fieldOfView);
  Ref<VirtualCamera> live_;
  bool hadLive_ = false;  // last frame showed a camera
  bool blending_ = false;
  CameraBlend blend_;
  // Where the blend started: the camera's view at the moment of the change.
  Vec3 fromPosition_;
  Quat fromRotation_;
  float fromFov_ = 60.f;
  // The camera's own pose before shots took it over, given back when none is live: a camera
  // that rides on a player's rig returns to the player's eyes.
  Vec3 restLocalPosition_;
  Quat restLocalRotation_;
  float restFov_ = 60.f;
};

// Registers BlendMode (with its styles), BlendCurve, LensSettings, VirtualCamera, CameraBrain.
void RegisterCameraRigTypes();

}  // namespace engine
