// The user interface drawn over a frame off screen: the main menu's buttons and text, the
// disabled look, and groups fading their widgets.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/game_types.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "runtime/render/renderer.h"
#include "runtime/scenario/session.h"
#include "runtime/ui_draw/ui_draw.h"
#include "runtime/window/window.h"

#include "gl_driver_support.h"

namespace {

namespace fs = std::filesystem;

using testing_gl::KeepDriversLoaded;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr float kScale = kHeight / runtime::ui_draw::kReferenceHeight;

struct Rgb {
  int r, g, b;
};

class UiDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  void SetUp() override {
    window_ = std::make_unique<runtime::window::Window>(
        runtime::window::WindowOptions{.width = kWidth, .height = kHeight, .hidden = true});
    ASSERT_TRUE(window_->ok()) << window_->error();
    KeepDriversLoaded();
    renderer_ = std::make_unique<runtime::render::Renderer>(window_->es());
    ASSERT_TRUE(renderer_->ok());
    ui_ = std::make_unique<runtime::ui_draw::UiDrawer>(window_->es());
    ASSERT_TRUE(ui_->ok());
    data_ = fs::temp_directory_path() / ("outbreak_ui_draw_test_" + std::to_string(::getpid()));
    runtime::SessionOptions o;
    o.contentDir = OUTBREAK_CONTENT_DIR;
    o.dataDir = data_;
    o.echoLog = false;
    session_ = std::make_unique<runtime::Session>(o, app::RegisterGameTypes);
    ASSERT_TRUE(session_->ok()) << session_->error();
    ASSERT_TRUE(session_->LoadScene("MainMenu"));
    session_->Frame();
    // The scene alone: what the widgets are drawn over.
    background_ = Draw(false);
  }
  void TearDown() override {
    session_.reset();
    ui_.reset();
    renderer_.reset();
    window_.reset();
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
  static Rgb At(const std::vector<std::uint8_t>& p, float refX, float refY) {
    int x = static_cast<int>(kWidth / 2 + refX * kScale);
    int y = static_cast<int>(kHeight / 2 - refY * kScale);
    size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
    return {p[i], p[i + 1], p[i + 2]};
  }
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

  std::unique_ptr<runtime::window::Window> window_;
  std::unique_ptr<runtime::render::Renderer> renderer_;
  std::unique_ptr<runtime::ui_draw::UiDrawer> ui_;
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

}  // namespace
