// The window and renderer off screen: frames of the game's scenes read back and checked.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/game_types.h"
#include "engine/effects.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "runtime/render/renderer.h"
#include "runtime/session/session.h"
#include "runtime/window/window.h"

#include "gl_driver_support.h"

namespace {

namespace fs = std::filesystem;

using runtime::render::Renderer;

// The size goes to the window, each Render call and each ReadPixels call alike, so that the sample
// positions and the index sum in At agree with the buffer.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Channels are ints rather than bytes, so that the tests can subtract them and add two together
// without wrapping.
struct Rgb {
  int r, g, b;
};

// Each test gets its own window, renderer and session. A test that needs a scene loads it itself,
// changes objects, then calls Draw, which fills pixels_ for At to read. Changes made after a Draw
// do not show in At until the next one.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_gl::OpenOffscreen(kWidth, kHeight, window_, renderer_);
    // A failed ASSERT inside OpenOffscreen only leaves that helper, so SetUp has to stop here by
    // itself. The test body is then not run.
    if (HasFatalFailure()) return;
    // The process id keeps test processes that run side by side out of each other's folders.
    data_ = fs::temp_directory_path() / ("outbreak_render_test_" + std::to_string(::getpid()));
    runtime::SessionOptions o;
    o.contentDir = OUTBREAK_CONTENT_DIR;
    o.dataDir = data_;
    o.echoLog = false;
    session_ = std::make_unique<runtime::Session>(o, app::RegisterGameTypes);
    ASSERT_TRUE(session_->ok()) << session_->error();
  }
  // This also runs when SetUp stopped early: resetting a null pointer does nothing, and the
  // error_code form of remove_all reports failure without throwing. The renderer goes before the
  // window it was opened with.
  void TearDown() override {
    session_.reset();
    renderer_.reset();
    window_.reset();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  // Renders and copies the picture back at once, replacing pixels_ as a whole. The tests read the
  // renderer's stats after this too, so those describe the same frame.
  void Draw() {
    renderer_->Render(session_->world(), kWidth, kHeight);
    pixels_ = renderer_->ReadPixels(kWidth, kHeight);
  }
  Rgb At(int x, int y) const {
    // Four bytes a pixel, rows from the top: At(160, 175) starts at byte (175 * 320 + 160) * 4 =
    // 224640 of 230400. Nothing checks the range, so x must stay below kWidth and y below kHeight,
    // and a Draw must have come first.
    size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  // The colour a lit surface should have as bytes: 0.5 under light 0.8 gives 0.4 * 255 = 102.
  // Light that takes a channel past 1 is held at 255.
  static Rgb Expected(engine::Color c, float light) {
    auto ch = [&](float v) { return static_cast<int>(std::lround(std::min(v * light, 1.f) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b)};
  }
  // GP reduced to its ground under the sky: the level's dressing, the held weapon's camera and
  // the fog put away, so that the pictures show only what a test places.
  void BareGp() {
    // A path that is not found is skipped, so a scene without one of these objects still works.
    for (const char* path : {"/Env/Levels", "/Player/CameraRig/WeaponCamera"})
      if (engine::GameObject* o = engine::GameObject::Find(path)) o->SetActive(false);
    for (engine::RenderSettings* r : engine::FindObjectsOfType<engine::RenderSettings>()) r->SetEnabled(false);
  }
  // Gives GP's ground the colour the test looks for, and a box shape unless told not to (then
  // the renderer draws the transform's own box).
  engine::GameObject* GiveGroundALook(engine::Color color, bool withShape = true) {
    // Returns null if the scene has no ground, which callers must check before they draw.
    BareGp();
    engine::GameObject* ground = engine::GameObject::Find("/Env/Ground");
    if (!ground) return nullptr;
    if (!withShape) {
      // A stand-in of the same size and place with a look and no collider.
      engine::GameObject* slab = session_->world().CreateObject("GroundLook");
      slab->transform().SetPosition(ground->transform().position());
      // The slab has no parent, so the ground's world scale serves as its local one. Rotation is
      // not copied, so this holds for a ground that lies unturned.
      slab->transform().SetLocalScale(ground->transform().lossyScale());
      // Hidden only after its place and size are read; left on, it would fill the same space as
      // the slab.
      ground->SetActive(false);
      ground = slab;
    } else if (!ground->GetComponent<engine::BoxCollider>()) {
      ground->AddComponent<engine::BoxCollider>();
    }
    auto* look = ground->GetComponent<engine::MeshRenderer>();
    // A look the ground already has is reused, so that it is not drawn by two of them.
    if (!look) look = ground->AddComponent<engine::MeshRenderer>();
    look->color = color;
    // With a texture left on, the pixels would vary and not match one computed colour.
    look->texture.clear();
    // The scene's own lights off: the pictures are checked under the renderer's default sun.
    for (engine::Light* l : engine::FindObjectsOfType<engine::Light>()) l->SetEnabled(false);
    return ground;
  }

  std::unique_ptr<runtime::window::Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<runtime::Session> session_;
  fs::path data_;
  std::vector<std::uint8_t> pixels_;
};

// One step of leeway a channel, for rounding that differs between the driver and lround.
void ExpectNear(Rgb got, Rgb want, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, 1) << where;
  EXPECT_NEAR(got.g, want.g, 1) << where;
  EXPECT_NEAR(got.b, want.b, 1) << where;
}

const Rgb kSky = {static_cast<int>(std::lround(runtime::render::kSkyColor.r * 255)),
                  static_cast<int>(std::lround(runtime::render::kSkyColor.g * 255)),
                  static_cast<int>(std::lround(runtime::render::kSkyColor.b * 255))};

TEST_F(RenderTest, GpGroundIsLitBelowTheHorizonUnderSkyAbove) {
  ASSERT_TRUE(session_->LoadScene("GP"));
  session_->Frame();
  const engine::Color green{0.3f, 0.5f, 0.2f, 1};
  ASSERT_NE(GiveGroundALook(green), nullptr);

  // No light on in the scene: the default sun, seen on a floor facing straight up.
  Draw();
  engine::Vec3 d = runtime::render::kDefaultLightDirection;
  // The share of light a floor facing up receives: 0.8 times the cosine between up and the way
  // back to the light. Straight down gives 0.8, a 45 degree slant about 0.57. Dividing by the
  // magnitude lets the direction be of any length but zero.
  float sun = 0.8f * -d.y / d.magnitude();
  Rgb ground = Expected(green, runtime::render::kAmbient + sun);
  // A flat floor under a directional light has one colour throughout, so columns 80, 160 and 240
  // must all match.
  for (int x : {kWidth / 4, kWidth / 2, 3 * kWidth / 4}) {
    ExpectNear(At(x, kHeight - 5), ground, "ground, default sun, column " + std::to_string(x));
    ExpectNear(At(x, 5), kSky, "sky, column " + std::to_string(x));
  }
  EXPECT_GE(renderer_->stats().drawCalls, 1);
  // One box is 12 triangles, two for each of six faces.
  EXPECT_GE(renderer_->stats().triangles, 12);

  // A directional light of the scene's own, straight down at half strength, replaces the sun.
  engine::GameObject* sunObject = session_->world().CreateObject("Sun");
  // Turned to point straight down, the light meets the floor head on, so its intensity adds in
  // full: ambient + 0.5. It is made after GiveGroundALook, which switches off the lights that
  // exist when it is called.
  sunObject->transform().SetRotation(engine::Quat::Euler(90, 0, 0));
  auto* light = sunObject->AddComponent<engine::Light>();
  light->type = engine::LightType::Directional;
  light->intensity = 0.5f;
  Draw();
  ExpectNear(At(kWidth / 2, kHeight - 5), Expected(green, runtime::render::kAmbient + 0.5f), "ground, own light");
}

TEST_F(RenderTest, ALookWithoutAShapeIsABoxOfItsTransform) {
  ASSERT_TRUE(session_->LoadScene("GP"));
  session_->Frame();
  const engine::Color brown{0.5f, 0.35f, 0.2f, 1};
  ASSERT_NE(GiveGroundALook(brown, false), nullptr);
  Draw();
  engine::Vec3 d = runtime::render::kDefaultLightDirection;
  ExpectNear(At(kWidth / 2, kHeight - 5), Expected(brown, runtime::render::kAmbient + 0.8f * -d.y / d.magnitude()),
             "ground drawn from its scale");
  ExpectNear(At(kWidth / 2, 5), kSky, "sky");
}

TEST_F(RenderTest, HiddenAndCulledObjectsLeaveTheSky) {
  ASSERT_TRUE(session_->LoadScene("GP"));
  session_->Frame();
  engine::GameObject* ground = GiveGroundALook({0.3f, 0.5f, 0.2f, 1});
  ASSERT_NE(ground, nullptr);
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);

  // The ground's layer drawn only up to 0.5 m: its middle is farther than that.
  camera->layerCullDistances[ground->layer()] = 0.5f;
  Draw();
  ExpectNear(At(kWidth / 2, kHeight - 5), kSky, "ground beyond its layer's distance");
  EXPECT_GE(renderer_->stats().culled, 1);

  // The 0.5 m limit is taken away first, so that it cannot be what hides the ground in the second
  // picture.
  camera->layerCullDistances[ground->layer()] = 0;
  session_->world().SetEnabled(*ground->GetComponent<engine::MeshRenderer>(), false);
  Draw();
  ExpectNear(At(kWidth / 2, kHeight - 5), kSky, "ground with its renderer disabled");
}

TEST_F(RenderTest, ArenaFrameShowsTheScene) {
  ASSERT_TRUE(session_->LoadScene("Arena"));
  session_->RunFrames(3);
  Draw();
  std::set<int> colours;
  int notSky = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) {
      Rgb p = At(x, y);
      // Packs the three channels into one number, so that the set counts distinct colours.
      colours.insert(p.r << 16 | p.g << 8 | p.b);
      if (std::abs(p.r - kSky.r) + std::abs(p.g - kSky.g) + std::abs(p.b - kSky.b) > 6) ++notSky;
    }
  EXPECT_GT(colours.size(), 4u) << "a flat picture";
  // Every second pixel each way makes 160 * 90 = 14400 samples, of which more than 1440 must
  // differ from the sky.
  EXPECT_GT(notSky, (kWidth / 2) * (kHeight / 2) / 10) << "hardly anything drawn";
  EXPECT_GT(renderer_->stats().drawCalls, 5);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrame) {
  ASSERT_TRUE(session_->LoadScene("Arena"));
  session_->Frame();
  Draw();
  fs::path file = data_ / "shot.png";
  ASSERT_TRUE(renderer_->SaveScreenshot(file, kWidth, kHeight));
  std::ifstream in(file, std::ios::binary);
  char head[8] = {};
  in.read(head, 8);
  // A PNG begins with a byte that is not text, then these three letters. The buffer starts zeroed,
  // so a file too short to hold them fails the comparison.
  EXPECT_EQ(std::string(head + 1, 3), "PNG");
  EXPECT_GT(fs::file_size(file), 100u);

  // An unwritable place fails with a log line, no crash.
  EXPECT_FALSE(renderer_->SaveScreenshot(data_ / "no" / "such" / "dir.png", kWidth, kHeight));
}

TEST_F(RenderTest, ParticlesAreBillboardsOfTheirCountAndSeeThroughLooksBlend) {
  ASSERT_TRUE(session_->LoadScene("GP"));
  session_->Frame();
  BareGp();
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  engine::Vec3 ahead = camera->transform().position() + camera->transform().forward() * 2.f;

  engine::GameObject* sparks = session_->world().CreateObject("Sparks");
  sparks->transform().SetPosition(ahead - engine::Vec3{0, 0.4f, 0});
  auto* ps = sparks->AddComponent<engine::ParticleSystem>();
  ps->rateOverTime = 0;
  ps->startColor = {1, 0, 0, 1};
  ps->Emit(40);
  Draw();
  // This alone would pass if both counts were zero; the count of red pixels below rules that out.
  EXPECT_EQ(renderer_->stats().particles, ps->particleCount());
  int red = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (Rgb p = At(x, y); p.r > 240 && p.g < 15 && p.b < 15) ++red;
  EXPECT_GT(red, 20) << "particles drawn in their start colour";
  // Clears the sparks, so that none of them can colour the pixels sampled from here on.
  ps->StopAndClear();

  // A half see-through pane over the sky shows half of each: first drawn solid, then see-through.
  engine::GameObject* pane = session_->world().CreateObject("Pane");
  pane->transform().SetPosition(ahead + engine::Vec3{0, 0.6f, 0});
  pane->transform().SetRotation(camera->transform().rotation());
  pane->transform().SetLocalScale({3, 1, 0.01f});
  auto* look = pane->AddComponent<engine::MeshRenderer>();
  look->color = {1, 1, 1, 1};
  const int x = kWidth / 2, y = kHeight / 2 - kHeight / 10;
  Draw();
  // Taking the solid colour from a picture saves working out the light on the pane. At alpha 0.5 a
  // solid 200 over a sky of 100 must give 150; the half lost in whole-number division is within
  // ExpectNear's leeway.
  Rgb solid = At(x, y);
  look->color.a = 0.5f;
  look->transparent = true;
  Draw();
  ExpectNear(At(x, y), {(solid.r + kSky.r) / 2, (solid.g + kSky.g) / 2, (solid.b + kSky.b) / 2}, "half see-through pane");

  // The same for a round shape (its far half must not show through either).
  session_->world().SetActive(*pane, false);
  engine::GameObject* ball = session_->world().CreateObject("Ball");
  ball->transform().SetPosition(ahead + engine::Vec3{0, 0.6f, 0});
  ball->AddComponent<engine::SphereCollider>()->radius = 0.4f;
  auto* ballLook = ball->AddComponent<engine::MeshRenderer>();
  const int ballY = kHeight / 4;  // its middle
  Draw();
  // The same comparison would catch the far half being blended too: with both halves at 200 over a
  // sky of 100, the result would be 175 instead of 150.
  solid = At(x, ballY);
  ballLook->color.a = 0.5f;
  ballLook->transparent = true;
  Draw();
  ExpectNear(At(x, ballY), {(solid.r + kSky.r) / 2, (solid.g + kSky.g) / 2, (solid.b + kSky.b) / 2}, "half see-through ball");
}

// SDL copies the event into its queue, so the local may go out of scope. Nothing happens until the
// test calls PumpEvents.
void PushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  SDL_PushEvent(&e);
}

TEST_F(RenderTest, LosingFocusPausesTimeAndSoundUntilItComesBack) {
  ASSERT_TRUE(session_->LoadScene("Arena"));
  // A scale other than 1 tells restoring the old value apart from merely resetting to normal
  // speed.
  engine::Time::SetTimeScale(0.5f);  // the game's own slow motion must survive the pause
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_FALSE(window_->active());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_TRUE(engine::AudioListener::pause());

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_TRUE(window_->active());
  // Comparing floats exactly is fine here: 0.5 has an exact binary form and should come back
  // unchanged.
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_FALSE(engine::AudioListener::pause());

  // A minimised window pauses the same way; closing it ends the pump.
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  // False is how the pump tells its caller to stop; the pauses above still return true.
  EXPECT_FALSE(window_->PumpEvents());
}

TEST_F(RenderTest, ResolutionFollowsTheGame) {
  engine::Screen::SetResolution(200, 100, false);
  // The size is checked only after the events are pumped, not straight after the request.
  EXPECT_TRUE(window_->PumpEvents());
  EXPECT_EQ(window_->width(), 200);
  EXPECT_EQ(window_->height(), 100);
}

}  // namespace
