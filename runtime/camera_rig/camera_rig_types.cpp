// The rig's types described to the type registry.
#include "engine/camera_rig.h"
#include "engine/registry.h"

namespace engine {

// The registry is told of the fields named in these lists, so a field added to a struct has to be
// added to its list as well.
void BlendCurveKey::Describe(TypeBuilder<BlendCurveKey>& t) {
  OUTBREAK_FIELDS(t, time, value);
}

void BlendCurve::Describe(TypeBuilder<BlendCurve>& t) { OUTBREAK_FIELDS(t, keys); }

void BlendMode::Describe(TypeBuilder<BlendMode>& t) {
  OUTBREAK_FIELDS(t, style, time, customCurve);
}

void LensSettings::Describe(TypeBuilder<LensSettings>& t) {
  OUTBREAK_FIELDS(t, fieldOfView, nearClipPlane, farClipPlane);
}

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& t) {
  // The activation order is runtime state and is not listed. Reading isLive runs PickLive over the
  // rig's cameras each time.
  OUTBREAK_FIELDS(t, priority, follow, lookAt, followOffset, offsetInTargetSpace, lens)
      .Property("isLive", &VirtualCamera::isLive);
}

void CustomBlend::Describe(TypeBuilder<CustomBlend>& t) {
  OUTBREAK_FIELDS(t, from, to, blend);
}

void CameraBrain::Describe(TypeBuilder<CameraBrain>& t) {
  // Only settings are listed as fields; the blend in progress and the saved rest pose stay out,
  // and the properties below expose part of that state.
  OUTBREAK_FIELDS(t, defaultBlend, customBlends, ignoreTimeScale)
      .Property("IsBlending", &CameraBrain::IsBlending)
      .Property("ActiveVirtualCamera", &CameraBrain::ActiveVirtualCamera)  // reads as its object
      .Property<float>("ActiveBlendProgress", [](const CameraBrain& b) {
        // Progress is the share of time passed, not the eased weight: 0.5 s into a 2 s blend reads
        // 0.25 for every style but a cut. Without a blend it reads 1, as if finished.
        const CameraBlend* blend = b.ActiveBlend();
        return blend ? blend->Progress() : 1.f;
      });
}

void RegisterCameraRigTypes() {
  auto& r = TypeRegistry::Get();
  // Each style is paired with its name by hand, so a new one needs an entry here and a case in
  // EvaluateBlend.
  r.RegisterEnum<BlendMode::Style>("BlendStyle", {{"Cut", BlendMode::Style::Cut},
                                                  {"EaseInOut", BlendMode::Style::EaseInOut},
                                                  {"EaseIn", BlendMode::Style::EaseIn},
                                                  {"EaseOut", BlendMode::Style::EaseOut},
                                                  {"HardIn", BlendMode::Style::HardIn},
                                                  {"HardOut", BlendMode::Style::HardOut},
                                                  {"Linear", BlendMode::Style::Linear},
                                                  {"Custom", BlendMode::Style::Custom}});
  r.RegisterStruct<BlendCurveKey>("BlendCurveKey");
  // The curve is an asset while its keys are plain structs, so a BlendMode refers to a curve and
  // may have none.
  r.RegisterAsset<BlendCurve>("BlendCurve");
  r.RegisterStruct<BlendMode>("BlendMode");
  r.RegisterStruct<LensSettings>("LensSettings");
  r.RegisterStruct<CustomBlend>("CustomBlend");
  r.RegisterComponent<VirtualCamera>("VirtualCamera");
  r.RegisterComponent<CameraBrain>("CameraBrain");
}

}  // namespace engine
