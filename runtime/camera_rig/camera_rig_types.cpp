// The rig's types described to the type registry.
#include "engine/camera_rig.h"
#include "engine/registry.h"

namespace engine {

void BlendCurveKey::Describe(TypeBuilder<BlendCurveKey>& t) {
  t.Field("time", &BlendCurveKey::time).Field("value", &BlendCurveKey::value);
}

void BlendCurve::Describe(TypeBuilder<BlendCurve>& t) { t.Field("keys", &BlendCurve::keys); }

void BlendMode::Describe(TypeBuilder<BlendMode>& t) {
  t.Field("style", &BlendMode::style).Field("time", &BlendMode::time).Field("customCurve", &BlendMode::customCurve);
}

void LensSettings::Describe(TypeBuilder<LensSettings>& t) {
  t.Field("fieldOfView", &LensSettings::fieldOfView)
      .Field("nearClipPlane", &LensSettings::nearClipPlane)
      .Field("farClipPlane", &LensSettings::farClipPlane);
}

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& t) {
  t.Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("offsetInTargetSpace", &VirtualCamera::offsetInTargetSpace)
      .Field("lens", &VirtualCamera::lens)
      .Property<bool>("isLive", [](const VirtualCamera& c) { return c.isLive(); });
}

void CustomBlend::Describe(TypeBuilder<CustomBlend>& t) {
  t.Field("from", &CustomBlend::from).Field("to", &CustomBlend::to).Field("blend", &CustomBlend::blend);
}

void CameraBrain::Describe(TypeBuilder<CameraBrain>& t) {
  t.Field("defaultBlend", &CameraBrain::defaultBlend)
      .Field("customBlends", &CameraBrain::customBlends)
      .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale)
      .Property<bool>("IsBlending", [](const CameraBrain& b) { return b.IsBlending(); })
      .Property<GameObject*>("ActiveVirtualCamera", [](const CameraBrain& b) -> GameObject* {
        VirtualCamera* c = b.ActiveVirtualCamera();
        return c ? &c->gameObject() : nullptr;
      })
      .Property<float>("ActiveBlendProgress", [](const CameraBrain& b) {
        const CameraBlend* blend = b.ActiveBlend();
        return blend ? blend->Progress() : 1.f;
      });
}

void RegisterCameraRigTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterEnum<BlendMode::Style>("BlendStyle", {{"Cut", BlendMode::Style::Cut},
                                                  {"EaseInOut", BlendMode::Style::EaseInOut},
                                                  {"EaseIn", BlendMode::Style::EaseIn},
                                                  {"EaseOut", BlendMode::Style::EaseOut},
                                                  {"HardIn", BlendMode::Style::HardIn},
                                                  {"HardOut", BlendMode::Style::HardOut},
                                                  {"Linear", BlendMode::Style::Linear},
                                                  {"Custom", BlendMode::Style::Custom}});
  r.RegisterStruct<BlendCurveKey>("BlendCurveKey");
  r.RegisterAsset<BlendCurve>("BlendCurve");
  r.RegisterStruct<BlendMode>("BlendMode");
  r.RegisterStruct<LensSettings>("LensSettings");
  r.RegisterStruct<CustomBlend>("CustomBlend");
  r.RegisterComponent<VirtualCamera>("VirtualCamera");
  r.RegisterComponent<CameraBrain>("CameraBrain");
}

}  // namespace engine
