// The user interface drawn over a frame off screen: the main menu's buttons and text, the
// disabled, hover and pressed looks, groups fading their widgets, fill amounts, scroll-view
// clipping, sprites, wrapped rich text and the touch controls.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/game_types.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "runtime/core/builtin_types.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/world.h"
#include "runtime/input_sdl/sdl_input.h"
#include "runtime/render/renderer.h"
#include "runtime/session/session.h"
#include "runtime/ui/pointer.h"
#include "runtime/ui_draw/ui_draw.h"
#include "runtime/window/window.h"

#include "gl_driver_support.h"

namespace {

namespace fs = std::filesystem;


constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr float kScale = kHeight / runtime::ui_draw::kReferenceHeight;

struct Rgb {
  int r, g, b;
};

// An off-screen window with the renderer and the interface drawer on it.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_gl::OpenOffscreen(kWidth, kHeight, window_, renderer_);
    if (HasFatalFailure()) return;
    ui_ = std::make_unique<runtime::ui_draw::UiDrawer>(window_->es());
    ASSERT_TRUE(ui_->ok());
  }
  void TearDown() override {
    ui_.reset();
    renderer_.reset();
    window_.reset();
  }

  std::unique_ptr<runtime::window::Window> window_;
  std::unique_ptr<runtime::render::Renderer> renderer_;
  std::unique_ptr<runtime::ui_draw::UiDrawer> ui_;
};

class UiDrawTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    data_ = fs::temp_directory_path() / ("outbreak_ui_draw_test_" + std::to_string(::getpid()));
    runtime::SessionOptions o;
    o.contentDir = OUTBREAK_CONTENT_DIR;
    o.dataDir = data_;
    o.echoLog = false;
    session_ = std::make_unique<runtime::Session>(o, app::RegisterGameTypes);
    ASSERT_TRUE(session_->ok()) << session_->error();
    ASSERT_TRUE(session_->LoadScene("MainMenu"));
    session_->Frame();
    // The menu's layout with plain white buttons and nothing over the whole screen, so that the
    // checks below do not follow the menu's styling.
    if (engine::GameObject* shade = engine::GameObject::Find("/Canvas/Shade")) shade->SetActive(false);
    for (const char* path : {"/Canvas/PlayButton", "/Canvas/MoreAppsButton", "/Canvas/RateUsButton"}) {
      engine::GameObject* button = engine::GameObject::Find(path);
      ASSERT_NE(button, nullptr) << path;
      auto* image = button->GetComponent<engine::Image>();
      image->color = {1, 1, 1, 1};
      image->sprite = nullptr;
    }
    // The scene alone: what the widgets are drawn over.
    background_ = Draw(false);
  }
  void TearDown() override {
    session_.reset();
    PictureTest::TearDown();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  std::vector<std::uint8_t> Draw(bool withUi) {
    if (withUi)
      renderer_->SetOverlayPass([this](runtime::World& w, int x, int y) { ui_->Draw(w, x, y); });
    else
      renderer_->SetOverlayPass(nullptr);
    renderer_->Render(session_->world(), kWidth, kHeight);
    return renderer_->ReadPixels(kWidth, kHeight);
  }
  // A point of a widget in reference units from the screen's centre, y up; top row first.
 public:
  static Rgb At(const std::vector<std::uint8_t>& p, float refX, float refY) {
    int x = static_cast<int>(kWidth / 2 + refX * kScale);
    int y = static_cast<int>(kHeight / 2 - refY * kScale);
    size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
    return {p[i], p[i + 1], p[i + 2]};
  }

 protected:
  // Pixels of the box (reference units, centre and size) that differ from the background.
  int DifferingIn(const std::vector<std::uint8_t>& p, float cx, float cy, float w, float h) const {
    return Differing(p, background_, cx, cy, w, h);
  }
  static int Differing(const std::vector<std::uint8_t>& p, const std::vector<std::uint8_t>& q, float cx, float cy,
                       float w, float h) {
    int n = 0;
    for (float y = cy - h / 2; y < cy + h / 2; y += 1 / kScale)
      for (float x = cx - w / 2; x < cx + w / 2; x += 1 / kScale) {
        Rgb a = At(p, x, y), b = At(q, x, y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++n;
      }
    return n;
  }

  std::unique_ptr<runtime::Session> session_;
  fs::path data_;
  std::vector<std::uint8_t> background_;
};

void ExpectNear(Rgb got, Rgb want, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, 2) << where;
  EXPECT_NEAR(got.g, want.g, 2) << where;
  EXPECT_NEAR(got.b, want.b, 2) << where;
}

// The main menu: the play button (centre (0, 80), 320 x 80) and the title (centre (0, 250),
// 800 x 100, "OUTBREAK" at 72) over the scene.
TEST_F(UiDrawTest, MainMenuShowsItsButtonsAndTitleText) {
  std::vector<std::uint8_t> frame = Draw(true);
  // The button's white image, away from its label.
  ExpectNear(At(frame, -150, 80), {255, 255, 255}, "play button, left edge");
  ExpectNear(At(frame, -170, 80), At(background_, -170, 80), "just left of the play button");
  // The title's glyphs at the centre of its rectangle; beyond the text's width nothing.
  EXPECT_GT(DifferingIn(frame, 0, 250, 160, 60), 200) << "title text";
  EXPECT_EQ(DifferingIn(frame, -370, 250, 40, 90), 0) << "title rectangle beyond the text";

  // The label drawn at the centre of its button, over a panel dark enough to tell them apart.
  engine::GameObject* label = engine::GameObject::Find("/Canvas/PlayButton/Label");
  ASSERT_NE(label, nullptr);
  engine::GameObject::Find("/Canvas/PlayButton")->GetComponent<engine::Image>()->color = {0.2f, 0.2f, 0.2f, 1};
  label->GetComponent<engine::Text>()->SetEnabled(false);
  std::vector<std::uint8_t> panel = Draw(true);
  ExpectNear(At(panel, 0, 80), {51, 51, 51}, "panel in its image's colour");
  label->GetComponent<engine::Text>()->SetEnabled(true);
  frame = Draw(true);
  EXPECT_GT(Differing(frame, panel, 0, 80, 100, 40), 50) << "label text on its panel";
  engine::GameObject::Find("/Canvas/PlayButton")->GetComponent<engine::Image>()->color = {1, 1, 1, 1};

  // A button that cannot be pressed is darker; its neighbours keep their look.
  engine::GameObject* play = engine::GameObject::Find("/Canvas/PlayButton");
  ASSERT_NE(play, nullptr);
  play->GetComponent<engine::Button>()->interactable = false;
  frame = Draw(true);
  int shade = static_cast<int>(255 * runtime::ui_draw::kDisabledShade + 0.5f);
  ExpectNear(At(frame, -150, 80), {shade, shade, shade}, "disabled play button");
  ExpectNear(At(frame, -150, -20), {255, 255, 255}, "more games button");
}

// A group's opacity multiplies everything below it: at 0 the frame is the scene alone.
TEST_F(UiDrawTest, CanvasGroupFadesItsWidgets) {
  engine::GameObject* canvas = engine::GameObject::Find("/Canvas");
  ASSERT_NE(canvas, nullptr);
  auto* group = canvas->AddComponent<engine::CanvasGroup>();

  group->alpha = 0.5f;
  std::vector<std::uint8_t> frame = Draw(true);
  Rgb back = At(background_, -150, 80);
  ExpectNear(At(frame, -150, 80), {(back.r + 255) / 2, (back.g + 255) / 2, (back.b + 255) / 2}, "half-faded button");

  group->alpha = 0;
  frame = Draw(true);
  EXPECT_EQ(DifferingIn(frame, 0, 0, 1280 - 2, 720 - 2), 0) << "widgets of a group at alpha 0";

  // Nested groups multiply: a visible parent, a child group at 0 hides only that child.
  group->alpha = 1;
  engine::GameObject* play = engine::GameObject::Find("/Canvas/PlayButton");
  ASSERT_NE(play, nullptr);
  play->AddComponent<engine::CanvasGroup>()->alpha = 0;
  frame = Draw(true);
  ExpectNear(At(frame, -150, 80), back, "play button in a group at 0");
  ExpectNear(At(frame, -150, -20), {255, 255, 255}, "more games button beside it");
}

// Scenes made here over a black backdrop, so that colours read back as drawn.
class WidgetDrawTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    runtime::RegisterBuiltinTypes();
    engine::RegisterUiTypes();
    runtime::log::SetEcho(false);
    runtime::log::Clear();
    runtime::sdl_input::Release();
    runtime::sdl_input::SetScreen(kWidth, kHeight, 1.f);
    world_.MakeCurrent();
    NewScene();
  }
  void NewScene() {
    world_.StartEmptyScene("UI");
    canvas_ = world_.CreateObject("Canvas");
    canvas_->AddComponent<engine::RectTransform>();
    engine::GameObject* back = Widget("Backdrop", canvas_, {0, 0}, {0, 0}, {0, 0, 0, 1});
    auto* rect = back->GetComponent<engine::RectTransform>();
    rect->anchorMin = {-10, -10};  // far beyond the canvas: the whole screen
    rect->anchorMax = {10, 10};
  }
  void TearDown() override {
    world_.StartEmptyScene("Empty");
    PictureTest::TearDown();
  }

  engine::GameObject* Widget(const std::string& name, engine::GameObject* parent, engine::Vec2 at, engine::Vec2 size,
                             engine::Color color = {1, 1, 1, 1}) {
    engine::GameObject* o = world_.CreateObject(name, &parent->transform());
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    o->AddComponent<engine::Image>()->color = color;
    return o;
  }
  engine::Image* SpriteWidget(const std::string& texture, engine::Vec2 size = {200, 200}) {
    auto* image = Widget("Sprite", canvas_, {0, 0}, size)->GetComponent<engine::Image>();
    image->sprite = std::make_shared<engine::Sprite>();
    image->sprite->texture = texture;
    return image;
  }
  std::vector<std::uint8_t> Frame() {
    renderer_->SetOverlayPass([this](runtime::World& w, int x, int y) { ui_->Draw(w, x, y); });
    renderer_->Render(world_, kWidth, kHeight);
    return renderer_->ReadPixels(kWidth, kHeight);
  }
  // Window pixels, top-left origin (as the touch input's).
  static Rgb Pixel(const std::vector<std::uint8_t>& p, float x, float y) {
    size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return {p[i], p[i + 1], p[i + 2]};
  }
  // Lit pixels of the box (reference units, centre and size) and how many of them lean red, green.
  struct Count {
    int lit = 0, red = 0, green = 0;
  };
  static Count CountIn(const std::vector<std::uint8_t>& p, float cx, float cy, float w, float h) {
    Count n;
    for (float y = cy - h / 2; y < cy + h / 2; y += 1 / kScale)
      for (float x = cx - w / 2; x < cx + w / 2; x += 1 / kScale) {
        Rgb a = UiDrawTest::At(p, x, y);
        if (a.r + a.g + a.b < 90) continue;
        ++n.lit;
        n.red += a.r > 2 * (a.g + a.b) ? 1 : 0;
        n.green += a.g > 2 * (a.r + a.b) ? 1 : 0;
      }
    return n;
  }

  runtime::World world_;
  engine::GameObject* canvas_ = nullptr;
};

TEST_F(WidgetDrawTest, ButtonsShowTheHoverAndPressedLooks) {
  engine::GameObject* play = Widget("Play", canvas_, {0, 0}, {300, 100});
  auto* button = play->AddComponent<engine::Button>();
  const runtime::ui::Viewport view{kWidth, kHeight, 1.f};
  const engine::Vec2 centre{kWidth / 2.f, kHeight / 2.f};
  auto shade = [](float k) { return static_cast<int>(255 * k + 0.5f); };

  ExpectNear(UiDrawTest::At(Frame(), -100, 0), {255, 255, 255}, "at rest");
  runtime::ui::PointerHover(world_, centre, view);
  int hover = shade(runtime::ui_draw::kHoverShade);
  ExpectNear(UiDrawTest::At(Frame(), -100, 0), {hover, hover, hover}, "under the mouse");
  runtime::ui::PointerDown(world_, 1, centre, view);
  int pressed = shade(runtime::ui_draw::kPressedShade);
  ExpectNear(UiDrawTest::At(Frame(), -100, 0), {pressed, pressed, pressed}, "held down");
  button->interactable = false;  // the disabled look wins
  int disabled = shade(runtime::ui_draw::kDisabledShade);
  ExpectNear(UiDrawTest::At(Frame(), -100, 0), {disabled, disabled, disabled}, "not interactable");
  button->interactable = true;
  runtime::ui::PointerUp(world_, 1, {0, 0}, view);
  runtime::ui::PointerHover(world_, {0, 0}, view);
  ExpectNear(UiDrawTest::At(Frame(), -100, 0), {255, 255, 255}, "let go away from it");
}

TEST_F(WidgetDrawTest, FillAmountCutsFromTheLeftAndScrollViewsClipTheirContent) {
  auto* bar = Widget("Bar", canvas_, {0, 200}, {400, 60}, {1, 0, 0, 1})->GetComponent<engine::Image>();
  const std::pair<float, std::pair<bool, bool>> fills[] = {
      {1, {true, true}}, {0.5f, {true, false}}, {0.1f, {true, false}}, {0, {false, false}}, {-3, {false, false}}};
  for (auto [amount, shown] : fills) {
    SCOPED_TRACE(amount);
    bar->fillAmount = amount;
    std::vector<std::uint8_t> frame = Frame();
    EXPECT_EQ(UiDrawTest::At(frame, -190, 200).r > 200, shown.first) << "left end";
    EXPECT_EQ(UiDrawTest::At(frame, 100, 200).r > 200, shown.second) << "right half";
  }

  // A list wider than its view shows only inside the view; the view's own parts are not cut.
  engine::GameObject* view = Widget("View", canvas_, {0, -100}, {200, 200}, {0, 0, 1, 1});
  view->AddComponent<engine::ScrollRect>();
  engine::GameObject* list = Widget("List", view, {0, 0}, {800, 100}, {0, 1, 0, 1});
  Widget("Deep", list, {350, 0}, {100, 100}, {1, 1, 0, 1});
  Widget("After", canvas_, {300, -100}, {100, 100}, {1, 0, 1, 1});  // beside the view, not in it
  std::vector<std::uint8_t> frame = Frame();
  ExpectNear(UiDrawTest::At(frame, -80, -100), {0, 255, 0}, "list inside the view");
  ExpectNear(UiDrawTest::At(frame, -150, -100), {0, 0, 0}, "list beyond the view");
  ExpectNear(UiDrawTest::At(frame, 0, -180), {0, 0, 255}, "the view itself");
  ExpectNear(UiDrawTest::At(frame, 300, -100), {255, 0, 255}, "a widget after the view");
  list->GetComponent<engine::RectTransform>()->anchoredPosition = {-300, 0};  // scrolled: the yellow one shows
  ExpectNear(UiDrawTest::At(Frame(), 50, -100), {255, 255, 0}, "scrolled into view");
}

TEST_F(WidgetDrawTest, SpritesComeFromProceduralTexturesOrPicturesInTheContentFolder) {
  struct Case {
    const char* texture;
    engine::Vec2 lit, dark;  // reference units from the centre of a 200 x 200 image
  };
  const Case cases[] = {
      {"circle", {0, 0}, {-95, 95}},
      {"ring", {0, 92}, {0, 0}},
      {"rounded", {0, 97}, {-98, -98}},
      {"vignette", {0, 0}, {-98, 98}},  // dark corners over the white below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    NewScene();
    if (std::string(c.texture) == "vignette") Widget("Under", canvas_, {0, 0}, {200, 200});
    SpriteWidget(c.texture);
    std::vector<std::uint8_t> frame = Frame();
    EXPECT_GT(UiDrawTest::At(frame, c.lit.x, c.lit.y).g, 200);
    Rgb dark = UiDrawTest::At(frame, c.dark.x, c.dark.y);
    EXPECT_LT(dark.g, 130) << "not filled where the shape is not";
  }
  // Light at the top, darker at the bottom.
  NewScene();
  SpriteWidget("gradient");
  std::vector<std::uint8_t> frame = Frame();
  EXPECT_GT(UiDrawTest::At(frame, 0, 90).g, UiDrawTest::At(frame, 0, -90).g + 100);

  // A picture file: left half red, right half blue.
  fs::path dir = fs::temp_directory_path() / ("outbreak_sprites_" + std::to_string(::getpid()));
  fs::create_directories(dir / "ui");
  std::vector<std::uint8_t> png(8 * 8 * 4, 255);
  for (int i = 0; i < 64; ++i) {
    bool left = i % 8 < 4;
    png[i * 4 + 0] = left ? 255 : 0;
    png[i * 4 + 1] = 0;
    png[i * 4 + 2] = left ? 0 : 255;
  }
  ASSERT_TRUE(runtime::render::WritePng(dir / "ui" / "halves.png", 8, 8, png));
  ui_->SetContentDir(dir);
  SpriteWidget("ui/halves.png");
  frame = Frame();
  ExpectNear(UiDrawTest::At(frame, -70, 0), {255, 0, 0}, "left of the picture");
  ExpectNear(UiDrawTest::At(frame, 70, 0), {0, 0, 255}, "right of the picture");
  fs::remove_all(dir);
}

TEST_F(WidgetDrawTest, ASpriteFileOutsideTheContentFolderOrMissingWarnsOnceAndDrawsPlain) {
  ui_->SetContentDir(fs::temp_directory_path());
  const std::pair<const char*, const char*> cases[] = {
      {"/etc/hostname", "give one inside the content folder"},
      {"../secrets.png", "'..' leaves the content folder"},
      {"ui/../../secrets.png", "'..' leaves the content folder"},
      {"no_such_sprite.png", "cannot be read"},
  };
  for (auto [texture, warning] : cases) {
    SCOPED_TRACE(texture);
    runtime::log::Clear();
    engine::Image* image = SpriteWidget(texture);
    image->color = {0, 1, 0, 1};
    Frame();
    std::vector<std::uint8_t> frame = Frame();
    ExpectNear(UiDrawTest::At(frame, 90, 90), {0, 255, 0}, "a plain rectangle");
    int lines = 0;
    for (const auto& line : runtime::log::Lines())
      lines += line.text.find(texture) != std::string::npos && line.text.find(warning) != std::string::npos;
    EXPECT_EQ(lines, 1);
    image->gameObject().SetActive(false);
  }
}

TEST_F(WidgetDrawTest, AFullScreenImageInAGroupFadesEverythingBeforeIt) {
  Widget("Play", canvas_, {0, 0}, {300, 100});
  engine::GameObject* fade = Widget("Fade", canvas_, {0, 0}, {0, 0}, {0, 0, 0, 1});
  auto* rect = fade->GetComponent<engine::RectTransform>();
  rect->anchorMin = {-10, -10};
  rect->anchorMax = {10, 10};
  auto* group = fade->AddComponent<engine::CanvasGroup>();
  const std::pair<float, int> cases[] = {{0, 255}, {0.5f, 128}, {1, 0}};
  for (auto [alpha, value] : cases) {
    group->alpha = alpha;
    ExpectNear(UiDrawTest::At(Frame(), 0, 0), {value, value, value}, "button under a fade at " + std::to_string(alpha));
  }
}

TEST_F(WidgetDrawTest, TextWrapsToItsRectangleAndTakesRichColoursAndSizes) {
  engine::GameObject* o = world_.CreateObject("Note", &canvas_->transform());
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->sizeDelta = {300, 400};
  auto* text = o->AddComponent<engine::Text>();
  text->alignment = engine::TextAnchor::UpperLeft;
  text->fontSize = 40;
  text->text = "walk to the police station and find the armoury";
  std::vector<std::uint8_t> frame = Frame();
  // Five or so lines down the rectangle, none past its right edge.
  EXPECT_GT(CountIn(frame, 0, 0, 300, 60).lit, 100) << "a line in the middle";
  EXPECT_EQ(CountIn(frame, 250, 150, 180, 100).lit, 0) << "right of the rectangle";

  text->richText = true;
  text->text = "<color=#ff0000>RED</color> and <color=lime>GREEN</color>";
  frame = Frame();
  Count plain = CountIn(frame, 0, 150, 300, 100);
  EXPECT_GT(plain.red, 30);
  EXPECT_GT(plain.green, 30);
  EXPECT_GT(plain.lit, plain.red + plain.green) << "the white between them";

  // A larger size and bold take more ink than the same letters plain.
  const std::pair<const char*, const char*> bigger[] = {{"<size=80>MM</size>", "MM"}, {"<b>MM</b>", "MM"}};
  for (auto [styled, base] : bigger) {
    text->text = base;
    int before = CountIn(Frame(), 0, 100, 300, 200).lit;
    text->text = styled;
    EXPECT_GT(CountIn(Frame(), 0, 100, 300, 200).lit, before * 1.2) << styled;
  }
}

TEST_F(WidgetDrawTest, TouchControlsShowOverTheirWidgetsFadedByTheirGroup) {
  engine::GameObject* hud = world_.CreateObject("Controls", &canvas_->transform());
  auto* group = hud->AddComponent<engine::CanvasGroup>();
  // The fire button's disc, below its label, over a white picture under the controls' object.
  runtime::sdl_input::TouchControl fire, jump;
  for (const auto& c : runtime::sdl_input::TouchControls()) {
    if (c.name == "Fire1") fire = c;
    if (c.name == "Jump") jump = c;
  }
  ASSERT_GT(fire.width, 0);
  ASSERT_GT(jump.width, 0);
  const float fx = fire.x + fire.width / 2, fy = fire.y + fire.height * 0.85f;
  const float jx = jump.x + jump.width / 2, jy = jump.y + jump.height * 0.85f;  // over the backdrop
  const float refX = (fx - kWidth / 2.f) / kScale, refY = (kHeight / 2.f - fy) / kScale;
  Widget("Artwork", hud, {refX, refY}, {20, 20});
  const engine::Vec2 knob = runtime::sdl_input::StickKnob();
  const Rgb white{255, 255, 255};

  // No TouchControls: the picture alone and nothing on the stick.
  std::vector<std::uint8_t> frame = Frame();
  ExpectNear(Pixel(frame, fx, fy), white, "the picture without controls");
  ExpectNear(Pixel(frame, knob.x, knob.y), {0, 0, 0}, "no stick without controls");
  ExpectNear(Pixel(frame, jx, jy), {0, 0, 0}, "no buttons without controls");

  hud->AddComponent<engine::TouchControls>();
  frame = Frame();
  const Rgb knobShown = Pixel(frame, knob.x, knob.y), jumpShown = Pixel(frame, jx, jy);
  EXPECT_LT(Pixel(frame, fx, fy).r, 200) << "the fire button over the picture";
  EXPECT_GT(knobShown.r, 100) << "the stick's knob";
  EXPECT_GT(jumpShown.r, 10) << "the jump button";

  // Over black, half the opacity is half the colour; the picture fades with them.
  group->alpha = 0.5f;
  frame = Frame();
  EXPECT_NEAR(Pixel(frame, knob.x, knob.y).r, knobShown.r / 2, 2) << "knob at half";
  EXPECT_NEAR(Pixel(frame, jx, jy).r, jumpShown.r / 2, 2) << "jump button at half";
  EXPECT_LT(Pixel(frame, fx, fy).r, 128 - 10) << "fire button over the half-faded picture";

  group->alpha = 0;
  frame = Frame();
  EXPECT_EQ(Pixel(frame, knob.x, knob.y).r, 0) << "knob at 0";
  EXPECT_EQ(Pixel(frame, jx, jy).r, 0) << "jump button at 0";

  // A widget after the controls' object goes over them.
  group->alpha = 1;
  Widget("Dialog", canvas_, {refX, refY}, {20, 20}, {0, 0, 1, 1});
  ExpectNear(Pixel(Frame(), fx, fy), {0, 0, 255}, "a dialog over the controls");
}

// Ten buttons of one look with their labels: the buttons' pieces share one call, the labels'
// words another, beside the backdrop's; each label still shows over its own button.
TEST_F(WidgetDrawTest, ButtonsOfOneLookAndTheirLabelsTakeAFewDrawCalls) {
  for (int i = 0; i < 10; ++i) {
    const engine::Vec2 at{i % 2 ? 250.f : -250.f, -240.f + 120.f * static_cast<float>(i / 2)};
    engine::GameObject* button = Widget("Button" + std::to_string(i), canvas_, at, {300, 80}, {1, 0, 0, 1});
    button->GetComponent<engine::Image>()->sprite = std::make_shared<engine::Sprite>();
    button->GetComponent<engine::Image>()->sprite->texture = "rounded";
    button->AddComponent<engine::Button>();
    engine::GameObject* label = world_.CreateObject("Label", &button->transform());
    label->AddComponent<engine::RectTransform>()->sizeDelta = {300, 80};
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 36;
    text->text = "Level " + std::to_string(i + 1);
  }
  const std::vector<std::uint8_t> frame = Frame();
  const runtime::ui_draw::UiDrawStats& stats = ui_->stats();
  EXPECT_GE(stats.quads, 1 + 10 * 9 + 10 * 2) << "the backdrop, nine pieces a button, two words a label";
  EXPECT_LE(stats.drawCalls, 3);
  for (float x : {-250.f, 250.f}) {
    const Count inside = CountIn(frame, x, 240, 280, 70);
    EXPECT_GT(inside.red, 1000) << "the top button at " << x;
    EXPECT_GT(inside.lit, inside.red + 50) << "its label over it";
  }
}

// Where quads overlap, the later one stays on top even when it could join an earlier batch of
// its texture: white, a circle over it, white again over the circle.
TEST_F(WidgetDrawTest, AQuadNeverJoinsABatchBeneathOneItOverlaps) {
  Widget("Under", canvas_, {-100, 0}, {200, 200}, {1, 0, 0, 1});
  SpriteWidget("circle")->color = {0, 1, 0, 1};
  Widget("Over", canvas_, {100, 0}, {200, 200}, {0, 0, 1, 1});
  const std::vector<std::uint8_t> frame = Frame();
  ExpectNear(UiDrawTest::At(frame, -150, 0), {255, 0, 0}, "the first, alone");
  ExpectNear(UiDrawTest::At(frame, -30, 0), {0, 255, 0}, "the circle over the first");
  ExpectNear(UiDrawTest::At(frame, 30, 0), {0, 0, 255}, "the last over the circle");
  EXPECT_EQ(ui_->stats().drawCalls, 3) << "the backdrop with the first, the circle, the last";
}

// Words past a full atlas page go on another, and a word too large for a page gets a texture of
// its own: either way it looks as it does on a fresh drawer's first page.
TEST_F(WidgetDrawTest, WordsBeyondOneAtlasPageAndTooLargeForOneLookTheSame) {
  auto text = [&](const std::string& name, engine::Vec2 at, engine::Vec2 size, int fontSize, const std::string& s) {
    engine::GameObject* o = world_.CreateObject(name, &canvas_->transform());
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    auto* t = o->AddComponent<engine::Text>();
    t->fontSize = fontSize;
    t->text = s;
    return t;
  };
  std::string many;
  for (int i = 0; i < 600; ++i) many += "w" + std::to_string(i) + " ";
  engine::Text* filler = text("Filler", {0, 0}, {1200, 700}, 60, many);
  filler->color = {0, 0, 0, 1};  // drawn, but unseen over the backdrop
  text("Small", {-300, 200}, {400, 200}, 80, "MM");
  text("Large", {0, -100}, {1280, 500}, 1900, "WW");
  auto ink = [&](const std::vector<std::uint8_t>& frame) {
    return std::pair(CountIn(frame, -300, 200, 400, 200).lit, CountIn(frame, 0, -100, 1280, 500).lit);
  };
  const auto crowded = ink(Frame());
  EXPECT_GE(ui_->stats().drawCalls, 3) << "the words on more than one page and the large one alone";

  filler->gameObject().SetActive(false);
  ui_ = std::make_unique<runtime::ui_draw::UiDrawer>(window_->es());
  const auto alone = ink(Frame());
  EXPECT_GT(alone.first, 100);
  EXPECT_GT(alone.second, 1000);
  EXPECT_EQ(crowded, alone);
}

}  // namespace
