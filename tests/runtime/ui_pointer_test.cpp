// The pointer on the widgets, without a window: which widget a press reaches, taps, the pressed
// and hover looks, drags on scroll views, sliders, and where the touch controls stand.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui.h"
#include "runtime/ui/layout.h"
#include "runtime/ui/pointer.h"
#include "tests/runtime/world_fixture.h"

namespace {

using engine::Vec2;
namespace ui = runtime::ui;

// Half the reference size: one layout unit is half a pixel.
const ui::Viewport kView{640, 360, 2.f};

class PointerTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterUiTypes();
    world.StartEmptyScene("UI");
    canvas = Make("Canvas");
    canvas->AddComponent<engine::RectTransform>();
  }

  // A widget centred `at` layout units from its parent's centre, with an image that takes touches.
  engine::GameObject* Widget(const std::string& name, engine::GameObject* parent, Vec2 at, Vec2 size,
                             bool image = true) {
    engine::GameObject* o = Make(name, &parent->transform());
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    if (image) o->AddComponent<engine::Image>();
    return o;
  }
  engine::Button* CountingButton(engine::GameObject* o) {
    auto* b = o->AddComponent<engine::Button>();
    b->AddListener([this] { ++presses; });
    return b;
  }
  // Window pixels (bottom-left origin) of a point in layout units from the screen's centre.
  static Vec2 Px(Vec2 ref) { return {(ref.x + 640) * 0.5f, (ref.y + 360) * 0.5f}; }

  bool Down(Vec2 ref, ui::PointerId id = 1) { return ui::PointerDown(world, id, Px(ref), kView); }
  bool Move(Vec2 ref, ui::PointerId id = 1) { return ui::PointerMove(world, id, Px(ref), kView); }
  bool Up(Vec2 ref, ui::PointerId id = 1) { return ui::PointerUp(world, id, Px(ref), kView); }

  engine::GameObject* canvas = nullptr;
  int presses = 0;
};

TEST_F(PointerTest, ATapPressesTheButtonUnderItOnceAndOnlyWhenNothingStopsIt) {
  struct Case {
    const char* name;
    // Gets the button (centre (0, 0), 200 x 100) and a panel above it in the scene (hidden).
    std::function<void(engine::Button& button, engine::GameObject& panel)> change;
    Vec2 down, up;
    bool taken;
    int presses;
  };
  const Case cases[] = {
      {"click", [](auto&, auto&) {}, {0, 0}, {0, 0}, true, 1},
      {"down on it, up beside it", [](auto&, auto&) {}, {0, 0}, {150, 0}, true, 0},
      {"down beside it, up on it", [](auto&, auto&) {}, {150, 0}, {0, 0}, false, 0},
      {"on the icon inside it", [](auto&, auto&) {}, {-80, 0}, {-80, 0}, true, 1},
      {"icon without raycasts: the button's own image", [](engine::Button& b, auto&) {
         b.transform().Find("Icon")->gameObject().GetComponent<engine::Image>()->raycastTarget = false;
       }, {-80, 0}, {-80, 0}, true, 1},
      {"a panel on top", [](auto&, engine::GameObject& p) { p.SetActive(true); }, {0, 0}, {0, 0}, true, 0},
      {"a panel on top in a group letting touches through", [](auto&, engine::GameObject& p) {
         p.SetActive(true);
         p.AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
       }, {0, 0}, {0, 0}, true, 1},
      {"a panel on top whose image takes no touches", [](auto&, engine::GameObject& p) {
         p.SetActive(true);
         p.GetComponent<engine::Image>()->raycastTarget = false;
       }, {0, 0}, {0, 0}, true, 1},
      {"not interactable", [](engine::Button& b, auto&) { b.interactable = false; }, {0, 0}, {0, 0}, true, 0},
      {"group not interactable", [](engine::Button& b, auto&) {
         b.gameObject().AddComponent<engine::CanvasGroup>()->interactable = false;
       }, {0, 0}, {0, 0}, true, 0},
      {"button component off", [](engine::Button& b, auto&) { b.SetEnabled(false); }, {0, 0}, {0, 0}, true, 0},
      {"button's image off", [](engine::Button& b, auto&) {
         b.gameObject().GetComponent<engine::Image>()->SetEnabled(false);
       }, {20, 0}, {20, 0}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.StartEmptyScene("UI");
    canvas = Make("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    engine::Button* button = CountingButton(Widget("Button", canvas, {0, 0}, {200, 100}));
    Widget("Icon", &button->gameObject(), {-80, 0}, {30, 30});
    engine::GameObject* panel = Widget("Panel", canvas, {0, 0}, {400, 400});
    panel->SetActive(false);
    c.change(*button, *panel);
    presses = 0;
    EXPECT_EQ(Down(c.down), c.taken);
    EXPECT_EQ(Up(c.up), c.taken);
    EXPECT_EQ(presses, c.presses);
    Down(c.down);  // a second tap presses again: nothing is left over from the first
    Up(c.up);
    EXPECT_EQ(presses, 2 * c.presses);
  }
}

TEST_F(PointerTest, PressedAndHoverLooksFollowThePointer) {
  engine::Button* play = CountingButton(Widget("Play", canvas, {0, 100}, {200, 80}));
  engine::Button* quit = CountingButton(Widget("Quit", canvas, {0, -100}, {200, 80}));
  EXPECT_TRUE(ui::PointerHover(world, Px({0, 100}), kView));
  EXPECT_EQ(ui::LookOf(world, *play), ui::ButtonLook::Hover);
  EXPECT_EQ(ui::LookOf(world, *quit), ui::ButtonLook::Normal);
  EXPECT_FALSE(ui::PointerHover(world, Px({400, 0}), kView));
  EXPECT_EQ(ui::LookOf(world, *play), ui::ButtonLook::Normal);

  // Two fingers at once each hold their own button.
  Down({0, 100}, 1);
  Down({0, -100}, 2);
  EXPECT_EQ(ui::LookOf(world, *play), ui::ButtonLook::Pressed);
  EXPECT_EQ(ui::LookOf(world, *quit), ui::ButtonLook::Pressed);
  // Sliding off lets go for good: back on and up, no press.
  EXPECT_TRUE(Move({0, 0}, 1));
  EXPECT_EQ(ui::LookOf(world, *play), ui::ButtonLook::Normal);
  Move({0, 100}, 1);
  EXPECT_EQ(ui::LookOf(world, *play), ui::ButtonLook::Normal);
  Up({0, 100}, 1);
  EXPECT_EQ(presses, 0);
  // A cancelled pointer presses nothing either.
  ui::PointerCancel(world, 2);
  EXPECT_EQ(ui::LookOf(world, *quit), ui::ButtonLook::Normal);
  EXPECT_FALSE(Up({0, -100}, 2));
  EXPECT_EQ(presses, 0);
}

TEST_F(PointerTest, AMoveOnAScrollViewBecomesADragThatCancelsThePress) {
  engine::GameObject* view = Widget("Levels", canvas, {0, 0}, {400, 200});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->inertia = false;
  engine::GameObject* content = Widget("Content", view, {0, 0}, {1200, 200}, false);
  scroll->content = content->GetComponent<engine::RectTransform>();
  engine::Button* level = CountingButton(Widget("Level1", content, {0, 0}, {150, 150}));
  // Partly scrolled out of the view later: only what shows takes a tap.
  engine::Button* partly = CountingButton(Widget("Level2", content, {250, 0}, {150, 150}));

  ASSERT_TRUE(Down({0, 0}));
  Move({6, 0});  // 3 pixels: still a tap
  EXPECT_FALSE(scroll->dragging());
  EXPECT_EQ(ui::LookOf(world, *level), ui::ButtonLook::Pressed);
  Move({-44, 4});  // 22 pixels: beyond the threshold at this density
  EXPECT_TRUE(scroll->dragging());
  EXPECT_EQ(ui::LookOf(world, *level), ui::ButtonLook::Normal);
  // The content follows the finger from where it landed, in layout units, along both axes.
  EXPECT_EQ(content->GetComponent<engine::RectTransform>()->anchoredPosition, (Vec2{-44, 4}));
  Move({-100, 4});
  EXPECT_EQ(content->GetComponent<engine::RectTransform>()->anchoredPosition, (Vec2{-100, 4}));
  EXPECT_TRUE(Up({-100, 4}));
  EXPECT_FALSE(scroll->dragging());
  EXPECT_EQ(presses, 0);

  // The second level now spans x 75 to 225: beyond the view's right edge (200) it takes no tap.
  EXPECT_EQ(ui::HitTest(ui::LayOut(world, kView), Px({210, 0})).button, nullptr);
  EXPECT_EQ(ui::HitTest(ui::LayOut(world, kView), Px({190, 0})).button, partly);
}

TEST_F(PointerTest, ASliderFollowsThePointerAcrossItsRectangle) {
  engine::GameObject* o = Widget("Volume", canvas, {0, 0}, {400, 40});
  auto* slider = o->AddComponent<engine::Slider>();
  slider->minValue = 0;
  slider->maxValue = 10;
  Widget("Handle", o, {0, 0}, {20, 40});  // the handle is part of the slider
  ASSERT_TRUE(Down({-100, 0}));
  EXPECT_FLOAT_EQ(slider->value, 2.5f);
  Move({0, 0});
  EXPECT_FLOAT_EQ(slider->value, 5.f);
  Move({300, 90});  // off the slider, it still follows, clamped
  EXPECT_FLOAT_EQ(slider->value, 10.f);
  Up({300, 90});
  Move({-200, 0});  // after the up, moves are not the slider's
  EXPECT_FLOAT_EQ(slider->value, 10.f);

  // In a group that is not interactable it stays put but still takes the pointer.
  o->AddComponent<engine::CanvasGroup>()->interactable = false;
  EXPECT_TRUE(Down({-200, 0}));
  EXPECT_FLOAT_EQ(slider->value, 10.f);
}

TEST_F(PointerTest, TouchControlsShowAsTheirGroupsSayAndTheirPicturesLetFingersThrough) {
  struct Case {
    const char* name;
    std::function<void(engine::GameObject& hud, engine::GameObject& controls)> change;
    bool found;
    float opacity;
    bool takes;
  };
  const Case cases[] = {
      {"shown", [](auto&, auto&) {}, true, 1, true},
      {"groups multiply", [](engine::GameObject& h, engine::GameObject& c) {
         h.AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
         c.GetComponent<engine::CanvasGroup>()->alpha = 0.5f;
       }, true, 0.25f, true},
      {"faded out", [](auto&, engine::GameObject& c) { c.GetComponent<engine::CanvasGroup>()->alpha = 0; }, true, 0,
       false},
      {"a switched-off group does not count", [](auto&, engine::GameObject& c) {
         auto* g = c.GetComponent<engine::CanvasGroup>();
         g->alpha = 0;
         g->SetEnabled(false);
       }, true, 1, true},
      {"under a group letting touches through",
       [](engine::GameObject& h, auto&) { h.AddComponent<engine::CanvasGroup>()->blocksRaycasts = false; }, true, 1,
       false},
      {"hidden", [](auto&, engine::GameObject& c) { c.SetActive(false); }, false, 0, false},
      {"component off", [](auto&, engine::GameObject& c) { c.GetComponent<engine::TouchControls>()->SetEnabled(false); },
       false, 0, false},
  };
  auto build = [&] {
    world.StartEmptyScene("GP");
    engine::GameObject* root = Make("Canvas");
    root->AddComponent<engine::RectTransform>();
    engine::GameObject* hud = Make("HUD", &root->transform());
    engine::GameObject* controls = Make("Controls", &hud->transform());
    controls->AddComponent<engine::CanvasGroup>();
    controls->AddComponent<engine::TouchControls>();
    Widget("Joystick", controls, {-500, -250}, {200, 200});
    CountingButton(Widget("Pause", controls, {500, 250}, {100, 100}));
    Widget("Dialog", root, {0, 0}, {200, 200});
    return std::pair{hud, controls};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [hud, controls] = build();
    c.change(*hud, *controls);

    const ui::TouchControlsState state = ui::FindTouchControls(world);
    EXPECT_EQ(state.controls != nullptr, c.found);
    EXPECT_FLOAT_EQ(state.opacity, c.opacity);
    EXPECT_EQ(state.takesTouches, c.takes);
    // Drawn over the widgets under their object, under the ones after it.
    EXPECT_EQ(ui::LayOut(world, kView).touchControlsAt, c.opacity > 0 ? 3 : -1);
  }
  // A finger on the stick's picture is the stick's; the pause button and the dialog are widgets.
  build();
  EXPECT_FALSE(Down({-500, -250}, 1));
  EXPECT_TRUE(Down({500, 250}, 2));
  EXPECT_TRUE(Down({0, 0}, 3));
}

}  // namespace
