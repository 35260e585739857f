/*
 * Builds a full-screen advert panel out of ordinary scene widgets and puts it back when it
 * disappears. Show stores the close callback and builds the widgets; Refresh then rewrites the
 * countdown and rebuilds when the root is gone or another world is current. The callback and the
 * countdown text are kept in the panel object, not in the widgets, so a rebuild can restore both.
 */
#include "runtime/ads/advert_panel.h"

#include <cmath>
#include <memory>

#include "runtime/core/world.h"

namespace runtime::ads {

namespace {

using engine::Vec2;

engine::GameObject* Widget(World& world, const char* name, engine::Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                           Vec2 position, Vec2 size) {
  engine::GameObject* o = world.CreateObject(name, parent);
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  // The pivot is the midpoint of the anchors: {1, 1} twice gives {1, 1} for the corner button, {0,
  // 0} to {1, 1} gives {0.5, 0.5}.
  rect->pivot = {(anchorMin.x + anchorMax.x) / 2, (anchorMin.y + anchorMax.y) / 2};
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return o;
}

engine::Text* Label(engine::GameObject& o, const std::string& text, int fontSize) {
  auto* t = o.AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  return t;
}

std::shared_ptr<engine::Sprite> Rounded() {
  auto s = std::make_shared<engine::Sprite>();
  s->texture = "rounded";
  return s;
}

}  // namespace

void AdvertPanel::Show(std::function<void()> close) {
  Hide();
  close_ = std::move(close);
  countdown_.clear();
  Build();
}

void AdvertPanel::Build() {
  World* world = World::Current();
  // Without a world root_ stays null, so the next Refresh tries to build again.
  if (!world) return;
  world_ = world;
  const Vec2 centre{0.5f, 0.5f};
  // A new root comes last in scene order: drawn over everything, hit before anything.
  engine::GameObject* root = Widget(*world, kAdvertPanelName, nullptr, {0, 0}, {1, 1}, {}, {});
  auto* backdrop = root->AddComponent<engine::Image>();
  backdrop->color = {0.04f, 0.04f, 0.06f, 0.97f};
  root_ = root;
  Label(*Widget(*world, "Title", &root->transform(), centre, centre, {0, 50}, {700, 100}), "Advert", 72);
  countdownText_ = Label(*Widget(*world, "Countdown", &root->transform(), centre, centre, {0, -40}, {700, 60}),
                         countdown_, 32);
  if (!close_) return;
  // In the top right corner, where players look for it, 48 dp and more.
  engine::GameObject* button = Widget(*world, "Close", &root->transform(), {1, 1}, {1, 1}, {-110, -60}, {180, 80});
  auto* image = button->AddComponent<engine::Image>();
  image->sprite = Rounded();
  image->color = {0.85f, 0.85f, 0.88f, 1};
  auto* press = button->AddComponent<engine::Button>();
  // The closing goes through the services, which know whether this advert is still on.
  press->AddListener([this] {
    if (close_) close_();
  });
  Label(*Widget(*world, "Label", &button->transform(), {0, 0}, {1, 1}, {}, {}), "Close", 30)->color = {0.05f, 0.05f,
                                                                                                      0.08f, 1};
}

void AdvertPanel::Refresh(double secondsLeft) {
  // Rounds up, so 2.1 shows 3 and the last second reads 1 until it is over. NaN, infinity and
  // negative values show 0; converting the first two to int would be undefined.
  const int whole = std::isfinite(secondsLeft) && secondsLeft > 0 ? static_cast<int>(std::ceil(secondsLeft)) : 0;
  countdown_ = (close_ ? "Closes in " : "Ends in ") + std::to_string(whole) + " s";
  // countdown_ is already set here, so a rebuilt label starts with the current text.
  if (!root_ || World::Current() != world_) {
    Hide();
    Build();
  }
  if (engine::Text* text = countdownText_.get()) text->text = countdown_;
}

void AdvertPanel::Hide() {
  // close_ and countdown_ are left alone, because Refresh calls this just before it builds the
  // panel again.
  if (engine::GameObject* root = root_.get()) {
    root->SetActive(false);
    world_->Destroy(root, 0.f);
  }
  root_ = nullptr;
  countdownText_ = nullptr;
}

}  // namespace runtime::ads
