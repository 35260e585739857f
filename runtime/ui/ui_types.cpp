// The widgets, Sprite and Camera described to the type registry: every field, so that content
// can set them and scenarios read them, and the operations content and scenarios call.
#include <string>

#include "engine/registry.h"
#include "engine/ui.h"

namespace engine {

void Sprite::Describe(TypeBuilder<Sprite>& t) {
  t.Field("texture", &Sprite::texture).Field("size", &Sprite::size).Field("color", &Sprite::color);
}

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Property<float>("width", [](const RectTransform& r) { return r.width(); })
      .Property<float>("height", [](const RectTransform& r) { return r.height(); });
}

void Text::Describe(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text)
      .Field("richText", &Text::richText)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Property<std::string>("plainText", [](const Text& x) { return x.plainText(); });
}

void Image::Describe(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("fillAmount", &Image::fillAmount)
      .Field("raycastTarget", &Image::raycastTarget)
      .Op("SetNativeSize", &Image::SetNativeSize);
}

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Field("value", &Slider::value)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Op("SetValue", &Slider::SetValue);
}

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Field("clickSound", &Button::clickSound)
      .Property<bool>("pressable", [](const Button& b) { return b.IsPressable(); })
      // Code's listeners are functions; scenarios see how many there are.
      .Property<int>("listenerCount", [](const Button& b) { return static_cast<int>(b.listeners.size()); })
      .Op("Press", &Button::Press);
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
  t.Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("content", &ScrollRect::content)
      .Field("velocity", &ScrollRect::velocity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Property<bool>("dragging", [](const ScrollRect& s) { return s.dragging(); })
      .Op("BeginDrag", &ScrollRect::BeginDrag)
      .Op("EndDrag", &ScrollRect::EndDrag);
}

void TouchControls::Describe(TypeBuilder<TouchControls>&) {}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("layerCullDistances", &Camera::layerCullDistances)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor);
}

void RegisterUiTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                            {"UpperCenter", TextAnchor::UpperCenter},
                                            {"UpperRight", TextAnchor::UpperRight},
                                            {"MiddleLeft", TextAnchor::MiddleLeft},
                                            {"MiddleCenter", TextAnchor::MiddleCenter},
                                            {"MiddleRight", TextAnchor::MiddleRight},
                                            {"LowerLeft", TextAnchor::LowerLeft},
                                            {"LowerCenter", TextAnchor::LowerCenter},
                                            {"LowerRight", TextAnchor::LowerRight}});
  r.RegisterEnum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                        {"SolidColor", CameraClearFlags::SolidColor},
                                                        {"Depth", CameraClearFlags::Depth},
                                                        {"Nothing", CameraClearFlags::Nothing}});
  r.RegisterAsset<Sprite>("Sprite");
  r.RegisterComponent<RectTransform>("RectTransform");
  r.RegisterComponent<Text>("Text");
  r.RegisterComponent<Image>("Image");
  r.RegisterComponent<Slider>("Slider");
  r.RegisterComponent<Button>("Button");
  r.RegisterComponent<CanvasGroup>("CanvasGroup");
  r.RegisterComponent<ScrollRect>("ScrollRect");
  r.RegisterComponent<TouchControls>("TouchControls");
  r.RegisterComponent<Camera>("Camera");
}

}  // namespace engine
