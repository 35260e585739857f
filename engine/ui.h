// User-interface widgets. They are components like any other: content places them, game code
// reads and writes their state, and the window (when there is one) draws them. Without a window
// they keep their full state, which tests and scenarios read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset.h"
#include "engine/event_list.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

template <class T>
class TypeBuilder;

// A picture with a native size, in layout units.
class Sprite : public Asset {
 public:
  std::string texture;  // image file or procedural name the renderer uses
  Vec2 size{100, 100};
  Color color;
  static void Describe(TypeBuilder<Sprite>& t);
};

// Layout rectangle of a widget, relative to its parent's rectangle.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  // Width and height in layout units: sizeDelta plus the stretch between the anchors over the
  // parent's size (the nearest RectTransform above; for one with none above, the whole screen in
  // layout units, runtime/ui/layout.h).
  Vec2 size() const;
  float width() const { return size().x; }
  float height() const { return size().y; }
  static void Describe(TypeBuilder<RectTransform>& t);
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text label. With richText on, <b>, <i>, <color=...> and <size=...> tags style parts of it.
class Text : public Component {
 public:
  std::string text;
  bool richText = false;
  int fontSize = 24;
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  // The text as the player reads it: with richText on, the <b>, <i>, <color=...> and <size=...>
  // tags (and their closing tags) removed; with it off, the text as it stands.
  std::string plainText() const;
  static void Describe(TypeBuilder<Text>& t);
};

class Image : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color{1, 1, 1, 1};
  float fillAmount = 1.f;
  bool raycastTarget = true;
  // Sizes the widget's rectangle to the sprite's native size (its anchors are drawn together so
  // the size does not stretch with the parent). Does nothing without a sprite or a RectTransform.
  void SetNativeSize();
  static void Describe(TypeBuilder<Image>& t);
};

class Slider : public Component {
 public:
  float value = 0.f;
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  EventList onValueChanged;
  // As the player moves it: clamped to [minValue, maxValue] (rounded with wholeNumbers), and
  // onValueChanged fires on a change.
  void SetValue(float v);
  static void Describe(TypeBuilder<Slider>& t);
};

class Button : public Component {
 public:
  bool interactable = true;
  EventList onClick;
  // The audio clip a press plays (empty: silent). A press whose click list or listeners start
  // a sound of their own (a menu's click) plays only that one.
  static constexpr const char* kDefaultClickSound = "MenuClick";
  std::string clickSound = kDefaultClickSound;
  // Listeners that code adds at run time; called after the content's list.
  std::vector<std::function<void()>> listeners;
  void AddListener(std::function<void()> listener) { listeners.push_back(std::move(listener)); }
  // True when a tap would reach it: interactable, enabled on an object active in the hierarchy,
  // and every enabled widget group on it or above it interactable and blocking raycasts.
  bool IsPressable() const;
  // A player's tap: fires the click list when pressable, and clicks. Returns whether it fired.
  bool Press();
  static void Describe(TypeBuilder<Button>& t);
};

// Opacity and touch handling shared by every widget below it.
class CanvasGroup : public Component {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  static void Describe(TypeBuilder<CanvasGroup>& t);
};

struct PointerEventData {
  Vec2 position;
  Vec2 delta;
};

// Widgets that follow a drag implement these; the scroll view forwards its drags to every
// component on its object that does.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

class ScrollRect : public Component {
 public:
  bool horizontal = true;
  bool vertical = true;
  Ref<RectTransform> content;
  Vec2 velocity;
  bool inertia = true;
  float decelerationRate = 0.135f;

  // A drag by hand, as the pointer input drives it: begin, any number of moves of the content,
  // end. Each reaches the drag handlers on this object. Only a scroll view that is active and
  // enabled takes drags. While dragging, `velocity` is the last move over the unscaled time since
  // the notification before it; when the drag ends it drops to zero without inertia.
  void BeginDrag();
  void Drag(Vec2 delta);
  void EndDrag();
  bool dragging() const { return dragging_; }
  // With inertia, after a drag the content keeps gliding at `velocity`, which shrinks to
  // decelerationRate of itself each unscaled second and stops below 1 unit per second.
  void Update() override;
  // Hiding it mid-drag ends the drag without notifications and stops the content.
  void OnDisable() override;
  static void Describe(TypeBuilder<ScrollRect>& t);

 private:
  bool dragging_ = false;
  Vec2 pointer_;             // where the pointer is during a drag
  double lastNotice_ = 0;    // unscaled time of the last drag notification
};

// Marks the object the on-screen touch controls (stick, look, fire, aim, reload, jump, run, pause)
// belong to. They show and take touches only while one is active and enabled, faded by the
// widget groups on its object and above; without one (menus) a touch only works the widgets.
class TouchControls : public Component {
 public:
  static void Describe(TypeBuilder<TouchControls>& t);
};

// What a camera does to the picture before it draws: the sky, a flat colour, only the depth (a
// camera drawn over another, as the held weapon's), or nothing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A camera; the one tagged "MainCamera" is the main camera. Every enabled camera on an active
// object draws, lowest depth first (ties in scene order), the layers in its culling mask.
class Camera : public Component {
 public:
  float fieldOfView = 60.f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  // Per-layer far distances; 0 means the far plane.
  std::vector<float> layerCullDistances = std::vector<float>(32, 0.f);
  int cullingMask = -1;  // bit per layer drawn
  float depth = 0.f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
  static Camera* main();
  static void Describe(TypeBuilder<Camera>& t);
};

// Registers the widget types, TouchControls, Sprite and Camera.
void RegisterUiTypes();

}  // namespace engine
