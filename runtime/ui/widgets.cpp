// What the widgets do without a window: layout sizes, taps, slider moves, scroll drags.
#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "runtime/core/world.h"
#include "runtime/ui/layout.h"

namespace engine {

namespace {

const RectTransform* ParentRect(const RectTransform& rect) {
  for (Transform* t = rect.transform().parent(); t; t = t->parent()) {
    if (auto* r = t->gameObject().GetComponent<RectTransform>()) return r;
  }
  return nullptr;
}

// Drag notifications go to the enabled handlers on the object, as the pointer input sends them.
template <class Handler, class Fn>
void Notify(const GameObject& object, Fn&& fn) {
  for (Handler* h : object.GetComponents<Handler>()) {
    auto* c = dynamic_cast<Component*>(h);
    if (c && c->isActiveAndEnabled()) fn(*h);
  }
}

// Button clicks play on one sound player of the scene's, on an object of its own: a press that
// hides its button (closing a panel) must not cut its own click short, and a paused game (the
// pause panel's buttons) still clicks.
void PlayClick(const std::string& clipName, const std::string& buttonName) {
  runtime::World* world = runtime::World::Current();
  if (!world) return;
  auto clip = std::dynamic_pointer_cast<AudioClip>(world->FindAsset(clipName));
  if (!clip) {
    // Content without the default clip (tests, tools) stays silent without a word.
    if (clipName != Button::kDefaultClickSound) {
      Log::Warning(Log::Str("Button '", buttonName, "': click sound '", clipName, "' is no audio clip"));
    }
    return;
  }
  static runtime::World* playerWorld = nullptr;
  static Ref<AudioSource> player;
  if (!player || playerWorld != world) {
    GameObject* o = world->CreateObject("ButtonClicks");
    auto* source = o->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->ignoreListenerPause = true;
    player = source;
    playerWorld = world;
  }
  player->PlayOneShot(clip);
}

}  // namespace

Vec2 RectTransform::size() const {
  // A root one stands on the whole screen in layout units, as the layout places it.
  const RectTransform* parent = ParentRect(*this);
  Vec2 p = parent ? parent->size() : runtime::ui::CanvasSize(Screen::width(), Screen::height());
  return {sizeDelta.x + (anchorMax.x - anchorMin.x) * p.x, sizeDelta.y + (anchorMax.y - anchorMin.y) * p.y};
}

void Image::SetNativeSize() {
  if (!sprite) return;
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  rect->anchorMax = rect->anchorMin;
  rect->sizeDelta = sprite->size;
}

void Slider::SetValue(float v) {
  if (std::isnan(v)) {
    Log::Warning(Log::Str("Slider '", name(), "': value NaN ignored"));
    return;
  }
  float next = math::Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) next = math::RoundHalfEven(next);
  if (next == value) return;
  value = next;
  onValueChanged.Invoke();
}

bool Button::IsPressable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  for (Transform* t = &transform(); t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (g->enabledSelf() && (!g->interactable || !g->blocksRaycasts)) return false;
    }
  }
  return true;
}

bool Button::Press() {
  if (!IsPressable()) return false;
  const long soundsBefore = SoundsStarted();
  const std::string click = clickSound, who = name();  // the press may destroy the button
  onClick.Invoke();
  // A listener may add listeners; those hear the next press.
  auto current = listeners;
  for (auto& listener : current) {
    if (listener) listener();
  }
  if (!click.empty() && SoundsStarted() == soundsBefore) PlayClick(click, who);
  return true;
}

void ScrollRect::BeginDrag() {
  if (!isActiveAndEnabled()) return;
  dragging_ = true;
  velocity = {};  // touching a gliding list catches it
  pointer_ = Input::mousePosition();
  lastNotice_ = Time::unscaledTime();
  if (!content) Log::Warning(Log::Str("ScrollRect '", name(), "' has no content to scroll"));
  PointerEventData e{pointer_, {}};
  Notify<IBeginDragHandler>(gameObject(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
}

void ScrollRect::Drag(Vec2 delta) {
  if (!dragging_) {
    Log::Warning(Log::Str("ScrollRect '", name(), "': a drag move without a drag begin is ignored"));
    return;
  }
  Vec2 move{horizontal ? delta.x : 0.f, vertical ? delta.y : 0.f};
  if (content) content->anchoredPosition = content->anchoredPosition + move;
  // Over the time since the last notice, so that a move spread over several frames reads right.
  double now = Time::unscaledTime();
  double elapsed = now - lastNotice_;
  if (!(elapsed > 0)) elapsed = Time::unscaledDeltaTime();
  if (elapsed > 0 && content) velocity = move / static_cast<float>(elapsed);
  lastNotice_ = now;
  pointer_ = pointer_ + delta;
  PointerEventData e{pointer_, delta};
  Notify<IDragHandler>(gameObject(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void ScrollRect::EndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  if (!inertia) velocity = {};
  PointerEventData e{pointer_, {}};
  Notify<IEndDragHandler>(gameObject(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity = {};
}

void ScrollRect::Update() {
  if (dragging_ || (velocity.x == 0 && velocity.y == 0)) return;
  if (!inertia || !content) {
    velocity = {};
    return;
  }
  // Unscaled, like the pointer: a paused game still scrolls its menus.
  float dt = Time::unscaledDeltaTime();
  float rate = std::isfinite(decelerationRate) ? math::Clamp01(decelerationRate) : 0.f;
  float keep = std::pow(rate, dt);
  auto glide = [&](float& v, float& position, bool allowed) {
    v = allowed ? v * keep : 0.f;
    if (!(std::fabs(v) >= 1.f)) v = 0.f;  // NaN stops too
    position += v * dt;
  };
  glide(velocity.x, content->anchoredPosition.x, horizontal);
  glide(velocity.y, content->anchoredPosition.y, vertical);
}

Camera* Camera::main() {
  Camera* found = nullptr;
  VisitComponents(false, [&](Component& c) {
    auto* camera = dynamic_cast<Camera*>(&c);
    if (camera && camera->enabledSelf() && camera->gameObject().CompareTag("MainCamera")) found = camera;
    return found == nullptr;
  });
  return found;
}

}  // namespace engine
