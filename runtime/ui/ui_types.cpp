// The widgets, Sprite and Camera described to the type registry: every field, so that content
// can set them and scenarios read them, and the operations content and scenarios call.
#include <string>

#include "engine/registry.h"
#include "engine/ui.h"

namespace engine {

void Sprite::Describe(TypeBuilder<Sprite>& t) {
  OUTBREAK_FIELDS(t, texture, size, color);
}

// To resize one, set sizeDelta, which is added to the anchor span: under a parent 1280 wide,
// anchors 0 and 1 with -40 give 1240.
void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  OUTBREAK_FIELDS(t, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta)
      .Property("width", &RectTransform::width)
      .Property("height", &RectTransform::height);
}

// plainText is worked out from text and richText on each read, so it has no stored value to keep
// in step.
void Text::Describe(TypeBuilder<Text>& t) {
  OUTBREAK_FIELDS(t, text, richText, fontSize, color, alignment)
      .Property("plainText", &Text::plainText);
}

// SetNativeSize first brings the anchors together, so that sizeDelta alone is the size, then
// copies the sprite's size into it. Without a sprite or a RectTransform it changes nothing.
void Image::Describe(TypeBuilder<Image>& t) {
  OUTBREAK_FIELDS(t, sprite, color, fillAmount, raycastTarget)
      .Op("SetNativeSize", &Image::SetNativeSize);
}

// SetValue clamps to the range, whichever way round its ends are, rounds if wholeNumbers is set,
// and invokes onValueChanged only when the value really changes. NaN is ignored with a warning.
void Slider::Describe(TypeBuilder<Slider>& t) {
  OUTBREAK_FIELDS(t, value, minValue, maxValue, wholeNumbers, onValueChanged)
      .Op("SetValue", &Slider::SetValue);
}

// pressable differs from interactable: it also needs the button active and enabled, and no enabled
// group on it or above that turns off interactable or blocksRaycasts. Press checks the same and
// returns false if it fails.
void Button::Describe(TypeBuilder<Button>& t) {
  OUTBREAK_FIELDS(t, interactable, onClick, clickSound)
      .Property("pressable", &Button::IsPressable)
      // Code's listeners are functions; scenarios see how many there are.
      .Property<int>("listenerCount", [](const Button& b) { return static_cast<int>(b.listeners.size()); })
      .Op("Press", &Button::Press);
}

// Either flag turned off stops the buttons and sliders below, but only blocksRaycasts lets a touch
// through to what lies behind.
void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  OUTBREAK_FIELDS(t, alpha, interactable, blocksRaycasts);
}

// BeginDrag clears the velocity and does nothing on a disabled view; EndDrag does nothing unless a
// drag is open, and keeps the velocity for gliding only with inertia.
void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
  OUTBREAK_FIELDS(t, horizontal, vertical, content, velocity, inertia, decelerationRate)
      .Property("dragging", &ScrollRect::dragging)
      .Op("BeginDrag", &ScrollRect::BeginDrag)
      .Op("EndDrag", &ScrollRect::EndDrag);
}

// No fields to set, but the type is still registered below under its name.
void TouchControls::Describe(TypeBuilder<TouchControls>&) {}

void Camera::Describe(TypeBuilder<Camera>& t) {
  OUTBREAK_FIELDS(t, fieldOfView, nearClipPlane, farClipPlane, layerCullDistances, cullingMask, depth, clearFlags,
                  backgroundColor);
}

// The strings are the names content and scenarios go by, so changing one breaks whatever already
// uses it. Enumerators are paired by hand; a new one has no name until it is added here.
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
  // An asset, not a component: it isn't attached to an object but referred to, as by an Image.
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
