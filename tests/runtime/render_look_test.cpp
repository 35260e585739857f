// How objects look off screen: our named meshes, textures (our own and files), cameras with
// their masks, depths and clearing, and fog. Each test builds its own small scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/game_types.h"
#include "engine/effects.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "runtime/core/log_buffer.h"
#include "runtime/render/renderer.h"
#include "runtime/session/session.h"
#include "runtime/window/window.h"

#include "gl_driver_support.h"

namespace {

namespace fs = std::filesystem;
using engine::CameraClearFlags;
using engine::Color;
using engine::Vec3;
using runtime::render::Renderer;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kWeaponLayer = 8;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

int Difference(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class RenderLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_gl::OpenOffscreen(kWidth, kHeight, window_, renderer_);
    if (HasFatalFailure()) return;
    data_ = fs::temp_directory_path() / ("outbreak_render_look_test_" + std::to_string(::getpid()));
    // A content folder of our own, with one empty scene: texture files are looked for in it.
    fs::create_directories(data_ / "content" / "textures");
    fs::create_directories(data_ / "content" / "scenes");
    std::ofstream(data_ / "content" / "game.json") << R"({"first_scene": "Empty"})";
    std::ofstream(data_ / "content" / "scenes" / "Empty.json") << R"({"objects": []})";
    runtime::SessionOptions o;
    o.contentDir = data_ / "content";
    o.dataDir = data_ / "data";
    o.echoLog = false;
    session_ = std::make_unique<runtime::Session>(o, app::RegisterGameTypes);
    ASSERT_TRUE(session_->ok()) << session_->error();
    ASSERT_TRUE(session_->LoadScene("Empty"));
    runtime::log::Clear();
  }
  void TearDown() override {
    session_.reset();
    renderer_.reset();
    window_.reset();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  runtime::World& world() { return session_->world(); }

  // A camera at the origin looking along +z, clearing to black unless told otherwise.
  engine::Camera* AddCamera(const std::string& name, float depth = 0, int mask = -1,
                            CameraClearFlags clear = CameraClearFlags::SolidColor, Color background = {0, 0, 0, 1}) {
    engine::GameObject* o = world().CreateObject(name);
    auto* camera = o->AddComponent<engine::Camera>();
    camera->depth = depth;
    camera->cullingMask = mask;
    camera->clearFlags = clear;
    camera->backgroundColor = background;
    return camera;
  }
  engine::GameObject* AddLook(const std::string& name, Vec3 position, Vec3 scale, Color color,
                              const std::string& texture = "", int layer = 0) {
    engine::GameObject* o = world().CreateObject(name);
    o->transform().SetPosition(position);
    o->transform().SetLocalScale(scale);
    o->SetLayer(layer);
    auto* look = o->AddComponent<engine::MeshRenderer>();
    look->color = color;
    look->texture = texture;
    return o;
  }

  void Draw() {
    renderer_->Render(world(), kWidth, kHeight);
    pixels_ = renderer_->ReadPixels(kWidth, kHeight);
  }
  Rgb At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  Rgb Centre() const { return At(kWidth / 2, kHeight / 2); }
  // The widest spread of one channel over a square about the middle of the picture.
  int SpreadInMiddle(int half = 20) const {
    int lo = 255, hi = 0;
    for (int y = kHeight / 2 - half; y < kHeight / 2 + half; ++y)
      for (int x = kWidth / 2 - half; x < kWidth / 2 + half; ++x) {
        Rgb p = At(x, y);
        lo = std::min({lo, p.r, p.g, p.b});
        hi = std::max({hi, p.r, p.g, p.b});
      }
    return hi - lo;
  }
  int PixelsNot(Rgb background) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += Difference(At(x, y), background) > 6;
    return n;
  }
  static int Warnings(const std::string& needle) {
    int n = 0;
    for (const auto& line : runtime::log::Lines())
      n += line.level == runtime::LogLevel::Warning && line.text.find(needle) != std::string::npos;
    return n;
  }

  std::unique_ptr<runtime::window::Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<runtime::Session> session_;
  fs::path data_;
  std::vector<std::uint8_t> pixels_;
};

TEST_F(RenderLookTest, TexturesShowAPatternAndPlainLooksStayFlat) {
  AddCamera("Camera");
  engine::GameObject* box = AddLook("Box", {0, 0, 3}, {3, 3, 1}, {1, 1, 1, 1});
  auto* look = box->GetComponent<engine::MeshRenderer>();
  Draw();
  EXPECT_LE(SpreadInMiddle(), 2) << "a plain box is one flat colour";
  const Rgb plain = Centre();

  for (const char* name : {"bricks", "concrete", "asphalt", "wood", "metal", "grass", "tiles", "crate", "checker"}) {
    look->texture = name;
    Draw();
    EXPECT_GT(SpreadInMiddle(), 12) << name << ": a flat picture";
  }
  // A see-through splat on a decal's square: where it is clear, what is behind shows.
  look->mesh = "Quad";
  look->texture = "blood";
  look->transparent = true;
  Draw();
  EXPECT_EQ(At(kWidth / 2 - 40, kHeight / 2 - 40), (Rgb{0, 0, 0})) << "the splat's clear corner";
  EXPECT_GT(Centre().r, 2 * Centre().g + 10) << "the splat's red middle";
  // Stuck flat on a white wall, it still shows.
  AddLook("Wall", {0, 0, 3.05f}, {6, 6, 0.1f}, {1, 1, 1, 1});
  Draw();
  EXPECT_GT(Centre().r, 2 * Centre().g + 10) << "the splat on the wall";
  EXPECT_GT(At(kWidth / 2 - 40, kHeight / 2 - 40).g, 100) << "the wall round it";
  world().SetActive(*engine::GameObject::Find("Wall"), false);
  look->transparent = false;

  // A file under the content folder: red on the left, blue on the right.
  std::vector<std::uint8_t> halves;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) halves.insert(halves.end(), {std::uint8_t(x < 4 ? 255 : 0), 0, std::uint8_t(x < 4 ? 0 : 255), 255});
  ASSERT_TRUE(runtime::render::WritePng(data_ / "content" / "textures" / "halves.png", 8, 8, halves));
  look->texture = "textures/halves.png";
  Draw();
  bool red = false, blue = false;
  for (int x = kWidth / 2 - 60; x < kWidth / 2 + 60; ++x) {
    Rgb p = At(x, kHeight / 2);
    red = red || (p.r > 60 && p.g < 10 && p.b < 10);
    blue = blue || (p.b > 60 && p.g < 10 && p.r < 10);
  }
  EXPECT_TRUE(red && blue) << "both halves of the file's picture";
  EXPECT_EQ(Warnings("MeshRenderer.texture"), 0);
  EXPECT_NE(plain, Centre());

  // Another content folder, told to a new renderer, is where files are looked for instead.
  renderer_ = std::make_unique<Renderer>(window_->es());
  renderer_->SetContentFolder(data_ / "elsewhere");
  Draw();
  EXPECT_EQ(Warnings("'textures/halves.png' cannot be read"), 1);
}

TEST_F(RenderLookTest, TexturesRepeatByTheMetreOnLongBoxes) {
  AddCamera("Camera");
  // A wall 8 m wide, 4 m off: it fills the view's width.
  engine::GameObject* wall = AddLook("Wall", {0, 0, 4}, {8, 8, 0.2f}, {1, 1, 1, 1}, "checker");
  auto changes = [&] {
    int n = 0;
    for (int x = 1; x < kWidth; ++x) n += Difference(At(x, kHeight / 2), At(x - 1, kHeight / 2)) > 100;
    return n;
  };
  Draw();
  const int metre = changes();  // a tile of two squares every metre
  wall->GetComponent<engine::MeshRenderer>()->textureScale = 4;
  Draw();
  const int fourMetres = changes();
  EXPECT_GE(metre, 8) << "one stretched tile over the wall";
  EXPECT_LE(fourMetres, metre / 3);
  EXPECT_GE(fourMetres, 1);
}

TEST_F(RenderLookTest, BadTextureNamesWarnOnceAndDrawThePlainColour) {
  AddCamera("Camera");
  engine::GameObject* box = AddLook("Box", {0, 0, 3}, {3, 3, 1}, {0.9f, 0.6f, 0.3f, 1});
  auto* look = box->GetComponent<engine::MeshRenderer>();
  Draw();
  const Rgb plain = Centre();
  const char* names[] = {"../outside.png", "textures/../../outside.png", "/etc/hostname", "no_such_texture",
                         "textures/missing.png"};
  for (const char* name : names) {
    look->texture = name;
    AddLook("Twin", {5, 0, 3}, {1, 1, 1}, {1, 1, 1, 1}, name);  // a second user of the name
    Draw();
    Draw();
    EXPECT_EQ(Warnings(std::string("'") + name + "'"), 1) << name;
    EXPECT_EQ(Centre(), plain) << name;
  }
  EXPECT_FALSE(fs::exists(data_ / "outside.png"));
  EXPECT_EQ(Warnings("/Box: MeshRenderer.texture"), 5) << "each warning names the object and the field";
}

TEST_F(RenderLookTest, EveryNamedMeshDraws) {
  engine::Camera* camera = AddCamera("Camera");
  camera->transform().SetPosition({0, 1.5f, 0});
  camera->transform().SetRotation(engine::Quat::Euler(20, 0, 0));  // looking down a little
  struct Case {
    const char* name;
    Vec3 scale;
    long minTriangles;
  };
  const Case cases[] = {{"Cube", {1, 1, 1}, 12},        {"Sphere", {1, 1, 1}, 100},  {"Cylinder", {1, 1, 1}, 40},
                        {"Capsule", {1, 1, 1}, 100},    {"Quad", {1, 1, 1}, 2},      {"Plane", {0.2f, 1, 0.2f}, 2},
                        {"Crate", {1, 1, 1}, 13},       {"Door", {1, 2, 0.1f}, 13},  {"Weapon", {3, 3, 3}, 13},
                        {"Character", {1, 1, 1}, 100}};
  engine::GameObject* thing = AddLook("Thing", {0, 0.5f, 4}, {1, 1, 1}, {0.9f, 0.9f, 0.9f, 1});
  auto* look = thing->GetComponent<engine::MeshRenderer>();
  for (const Case& c : cases) {
    look->mesh = c.name;
    // The weapon side on.
    thing->transform().SetRotation(engine::Quat::Euler(0, std::string(c.name) == "Weapon" ? 90.f : 0.f, 0));
    thing->transform().SetLocalScale(c.scale);
    Draw();
    EXPECT_GT(PixelsNot({0, 0, 0}), 150) << c.name << ": hardly drawn";
    EXPECT_GE(renderer_->stats().triangles, c.minTriangles) << c.name;
    EXPECT_EQ(renderer_->stats().drawCalls, 1) << c.name;
  }
  EXPECT_EQ(Warnings("MeshRenderer.mesh"), 0);

  // An unknown name: one warning naming the object and the field, and a box.
  look->mesh = "Teapot";
  thing->transform().SetLocalScale({1, 1, 1});
  Draw();
  Draw();
  EXPECT_EQ(Warnings("/Thing: MeshRenderer.mesh: unknown mesh 'Teapot'"), 1);
  EXPECT_EQ(renderer_->stats().triangles, 12);
  EXPECT_GT(PixelsNot({0, 0, 0}), 150);
}

TEST_F(RenderLookTest, TheWeaponCameraDrawsTheGunOverANearerWall) {
  // The main camera leaves out the weapon's layer; the weapon camera draws only it, after
  // clearing the depth the scene left.
  engine::Camera* main = AddCamera("Main", 0, ~(1 << kWeaponLayer), CameraClearFlags::Skybox);
  main->gameObject().SetTag("MainCamera");
  engine::Camera* weapon = AddCamera("WeaponCamera", 1, 1 << kWeaponLayer, CameraClearFlags::Depth);
  AddLook("Wall", {0, 0, 1}, {6, 6, 0.1f}, {1, 0, 0, 1});
  engine::GameObject* gun = AddLook("Gun", {0, 0, 2}, {0.5f, 0.5f, 0.5f}, {0, 1, 0, 1}, "", kWeaponLayer);
  auto* sparks = gun->AddComponent<engine::ParticleSystem>();
  sparks->rateOverTime = 0;
  sparks->Emit(10);
  Draw();
  EXPECT_GT(Centre().g, 100) << "the gun over the wall";
  EXPECT_LT(Centre().r, 10);
  EXPECT_EQ(renderer_->stats().cameras, 2);
  EXPECT_EQ(renderer_->stats().objects, 2) << "each object drawn by one camera";
  EXPECT_EQ(renderer_->stats().particles, 10) << "the gun's particles by the weapon camera only";

  // Without the depth cleared, the wall hides it.
  weapon->clearFlags = CameraClearFlags::Nothing;
  Draw();
  EXPECT_GT(Centre().r, 100);
  EXPECT_LT(Centre().g, 10);

  // The main camera alone does not draw the weapon's layer, even with no wall in front.
  world().SetEnabled(*weapon, false);
  world().SetActive(*engine::GameObject::Find("Wall"), false);
  Draw();
  EXPECT_EQ(renderer_->stats().cameras, 1);
  EXPECT_EQ(renderer_->stats().objects, 0);
  EXPECT_EQ(renderer_->stats().particles, 0);
  const Color sky = runtime::render::kSkyColor;
  EXPECT_LE(Difference(Centre(), {int(std::lround(sky.r * 255)), int(std::lround(sky.g * 255)), int(std::lround(sky.b * 255))}), 3)
      << "sky where the gun would be";
}

TEST_F(RenderLookTest, CamerasDrawInDepthOrderEachWithItsMask) {
  // Two boxes on different layers, left and right.
  AddLook("Left", {-1.5f, 0, 4}, {1, 1, 1}, {1, 1, 1, 1}, "", 0);
  AddLook("Right", {1.5f, 0, 4}, {1, 1, 1}, {1, 1, 1, 1}, "", 3);
  engine::Camera* a = AddCamera("A", 0, ~(1 << 3), CameraClearFlags::SolidColor, {1, 0, 0, 1});
  engine::Camera* b = AddCamera("B", 1, -1, CameraClearFlags::SolidColor, {0, 0, 1, 1});
  const int left = kWidth / 2 - 48, right = kWidth / 2 + 48;
  auto background = [&] { return At(kWidth / 2, 5); };
  Draw();
  EXPECT_EQ(background(), (Rgb{0, 0, 255})) << "B, deeper, drawn last";
  EXPECT_GT(Difference(At(right, kHeight / 2), {0, 0, 255}), 100) << "B sees layer 3";
  EXPECT_EQ(renderer_->stats().objects, 3);

  b->depth = -1;
  Draw();
  EXPECT_EQ(background(), (Rgb{255, 0, 0})) << "A drawn last";
  EXPECT_GT(Difference(At(left, kHeight / 2), {255, 0, 0}), 100) << "A sees layer 0";
  EXPECT_EQ(At(right, kHeight / 2), (Rgb{255, 0, 0})) << "A's mask leaves out layer 3";

  // Equal depths: scene order, so B (made later) ends on top.
  b->depth = a->depth;
  Draw();
  EXPECT_EQ(background(), (Rgb{0, 0, 255}));
  EXPECT_EQ(renderer_->stats().cameras, 2);
  EXPECT_EQ(renderer_->stats().drawCalls, 2) << "A's box, then B's two boxes in one instanced call";
}

TEST_F(RenderLookTest, FogFadesFarObjectsToItsColour) {
  AddCamera("Camera");
  AddLook("Near", {-2, 0, 6}, {2, 2, 2}, {1, 1, 1, 1});
  AddLook("Far", {20, 0, 60}, {30, 20, 2}, {1, 1, 1, 1});
  engine::GameObject* air = world().CreateObject("Air");
  auto* settings = air->AddComponent<engine::RenderSettings>();
  settings->fog = true;
  settings->fogColor = {0, 1, 0, 1};
  settings->fogStartDistance = 10;
  settings->fogEndDistance = 40;
  Draw();
  const int nearX = kWidth / 2 - 60, farX = kWidth / 2 + 50;
  EXPECT_EQ(At(farX, kHeight / 2), (Rgb{0, 255, 0})) << "beyond the fog's end";
  EXPECT_GT(At(nearX, kHeight / 2).r, 100) << "before the fog's start";
  EXPECT_LT(At(nearX, kHeight / 2).g - At(nearX, kHeight / 2).r, 2);

  settings->fog = false;
  Draw();
  EXPECT_GT(At(farX, kHeight / 2).r, 100) << "no fog";

  // Fog goes by each pixel's distance, not by the corners of a triangle: a road 400 m long seen
  // from just above it, reaching far behind the camera, is clear at the camera's feet.
  settings->fog = true;
  for (const char* name : {"Near", "Far"}) engine::GameObject::Find(name)->SetActive(false);
  AddLook("Road", {0, -1.5f, 100}, {20, 1, 400}, {1, 1, 1, 1});
  Draw();
  Rgb feet = At(kWidth / 2, kHeight - 3);
  EXPECT_GT(feet.r, 100) << "the road just ahead is not fogged";
}

// A decal on a wall: coplanar with it yet drawn over it, showing the sheet frame it is given,
// and gone once its colour has faded out.
TEST_F(RenderLookTest, DecalsShowTheirSheetFrameOverTheWallAndFadeOut) {
  AddCamera("Camera");
  AddLook("Wall", {0, 0, 5}, {10, 10, 0.2f}, {0.8f, 0.1f, 0.1f, 1});
  engine::GameObject* mark = AddLook("Decal", {0, 0, 4.9f}, {2, 2, 1}, {1, 1, 1, 1}, "checker");
  auto* look = mark->GetComponent<engine::MeshRenderer>();
  look->mesh = "Quad";
  look->transparent = true;
  look->sheetColumns = 2;
  look->sheetRows = 2;
  Draw();
  const Rgb dark = Centre();  // frame 0: the checker's dark square
  look->frame = 1;
  Draw();
  const Rgb light = Centre();  // frame 1: its white one
  EXPECT_GT(light.g, dark.g + 80) << "two frames of one sheet look different";
  EXPECT_GT(light.g, 150) << "the decal wins the depth test against the wall it lies on";
  EXPECT_LT(SpreadInMiddle(10), 12) << "one frame fills the quad";
  look->sheetColumns = look->sheetRows = 0;  // no frames: the whole sheet
  Draw();
  EXPECT_GT(SpreadInMiddle(10), 80);
  look->color.a = 0;  // faded out
  Draw();
  const Rgb wall = Centre();
  EXPECT_GT(wall.r, 3 * wall.g) << "the wall shows through";
}

// Many decals of two sheets, alternating along a wall so that their distances interleave: one
// call per sheet, still over the wall, still hidden by a solid thing in front of them, and
// still seen through a see-through pane before them.
TEST_F(RenderLookTest, DecalsOfOneSheetAreOneCallWhateverTheirDistances) {
  AddCamera("Camera");
  AddLook("Wall", {0, 0, 5}, {10, 10, 0.2f}, {0.8f, 0.1f, 0.1f, 1});
  for (int i = 0; i < 24; ++i) {
    engine::GameObject* mark = AddLook("Mark" + std::to_string(i), {-3.45f + 0.3f * i, 0, 4.9f}, {0.28f, 0.28f, 1},
                                       {1, 1, 1, 1}, i % 2 ? "checker" : "blood");
    auto* look = mark->GetComponent<engine::MeshRenderer>();
    look->mesh = "Quad";
    look->transparent = true;
    look->sheetColumns = look->sheetRows = 2;
    look->frame = 1;  // the checker's white square
  }
  Draw();
  EXPECT_EQ(renderer_->stats().drawCalls, 3) << "the wall, then a call per sheet";
  EXPECT_EQ(renderer_->stats().drawCalls, renderer_->stats().pairs);
  const Rgb onWall = At(kWidth / 2 - 5, kHeight / 2);  // a checker mark left of the middle
  EXPECT_GT(onWall.g, 150) << "the marks are drawn over the wall";

  AddLook("Post", {0.15f, 0, 3}, {0.1f, 3, 0.1f}, {0, 0.9f, 0, 1});
  AddLook("Pane", {-1.5f, 0, 3}, {1, 1, 0.05f}, {0, 0, 1, 0.5f})->GetComponent<engine::MeshRenderer>()->transparent = true;
  Draw();
  const Rgb paned = At(kWidth / 2 - 81, kHeight / 2);  // a checker mark behind the pane
  EXPECT_GT(paned.b, paned.g + 40) << "the pane is drawn over the mark";
  EXPECT_GT(paned.g, 60) << "the mark shows through the pane";
  const Rgb post = At(kWidth / 2 + 8, kHeight / 2);
  EXPECT_GT(post.g, 3 * post.r) << "the solid post hides the marks behind it";
  EXPECT_LT(post.b, 40);
  EXPECT_EQ(renderer_->stats().drawCalls, 4) << "the wall and post, two sheets, the pane";
}

// A point light brightens the wall near it and adds to the sun and ambient light; beyond its
// range, and once it is off, the wall is as before.
TEST_F(RenderLookTest, PointLightsBrightenWhatIsNearThem) {
  AddCamera("Camera");
  AddLook("Wall", {0, 0, 5}, {20, 20, 0.2f}, {0.6f, 0.6f, 0.6f, 1});
  Draw();
  const Rgb centre = Centre(), side = At(5, kHeight / 2);
  engine::GameObject* flash = world().CreateObject("MuzzleLight");
  flash->transform().SetPosition({0, 0, 4.f});
  auto* light = flash->AddComponent<engine::Light>();
  light->type = engine::LightType::Point;
  light->color = {1, 0.8f, 0.5f, 1};
  light->intensity = 2;
  light->range = 3;
  Draw();
  EXPECT_GT(Centre().r, centre.r + 60) << "lit by the light in front of it";
  EXPECT_GT(Centre().r - centre.r, Centre().b - centre.b) << "in the light's colour";
  EXPECT_LE(Difference(At(5, kHeight / 2), side), 3) << "out of its range";
  // More than one at once: a second light lights the left side too.
  engine::GameObject* second = world().CreateObject("Lamp");
  second->transform().SetPosition({-3.5f, 0, 4.f});
  auto* lamp = second->AddComponent<engine::Light>();
  lamp->type = engine::LightType::Point;
  lamp->intensity = 2;
  lamp->range = 3;
  const Rgb leftBefore = At(kWidth / 4, kHeight / 2);
  Draw();
  EXPECT_GT(At(kWidth / 4, kHeight / 2).g, leftBefore.g + 40);
  light->SetEnabled(false);
  lamp->SetEnabled(false);
  Draw();
  EXPECT_LE(Difference(Centre(), centre), 3) << "off: no light";
}

// A muzzle-flash burst: its particles drawn in one call where it fires, in their colour.
TEST_F(RenderLookTest, AParticleBurstIsDrawnInOneCall) {
  AddCamera("Camera");
  engine::GameObject* muzzle = world().CreateObject("Muzzle");
  muzzle->transform().SetPosition({0, 0, 3});
  muzzle->SetActive(false);  // set up before it first runs
  auto* flash = muzzle->AddComponent<engine::ParticleSystem>();
  flash->playOnAwake = false;
  flash->loop = false;
  flash->rateOverTime = 0;
  flash->burstCount = 12;
  flash->startLifetime = 0.1f;
  flash->startSize = 0.3f;
  flash->startColor = {1, 0.9f, 0.2f, 1};
  muzzle->SetActive(true);
  Draw();
  EXPECT_EQ(PixelsNot({0, 0, 0}), 0);
  flash->Play();
  Draw();
  EXPECT_EQ(renderer_->stats().particles, 12);
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
  int bright = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (Rgb p = At(x, y); p.r > 240 && p.g > 200 && p.b < 80) ++bright;
  EXPECT_GT(bright, 100) << "a burst of bright particles";
}

}  // namespace

TEST_F(RenderLookTest, DrawCallsAreOnePerVisibleMeshAndTextureAndFollowWhatIsEnabled) {
  AddCamera("Camera");
  // Twelve plain boxes in a row across the view, each its own colour, red on the left and blue
  // on the right; eight brick cylinders behind them; five boxes behind the camera.
  std::vector<engine::GameObject*> boxes, cylinders;
  for (int i = 0; i < 12; ++i) {
    const float t = static_cast<float>(i) / 11.f;
    boxes.push_back(AddLook("Box" + std::to_string(i), {-3.3f + 0.6f * i, 0, 5}, {0.5f, 0.5f, 0.5f}, {1 - t, 0, t, 1}));
  }
  for (int i = 0; i < 8; ++i) {
    engine::GameObject* c = AddLook("Cylinder" + std::to_string(i), {-3.5f + i, 1.2f, 8}, {0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}, "bricks");
    c->GetComponent<engine::MeshRenderer>()->mesh = "Cylinder";
    cylinders.push_back(c);
  }
  for (int i = 0; i < 5; ++i) AddLook("Behind" + std::to_string(i), {i * 1.f, 0, -5}, {1, 1, 1}, {0, 1, 0, 1});
  Draw();
  const auto& stats = renderer_->stats();
  EXPECT_EQ(stats.drawCalls, 2) << "one call per mesh and texture seen";
  EXPECT_EQ(stats.objects, 20);
  EXPECT_EQ(stats.outsideView, 5);
  // Drawn in one call, each box keeps its own colour.
  const Rgb left = At(kWidth / 2 - 111, kHeight / 2), right = At(kWidth / 2 + 111, kHeight / 2);
  EXPECT_GT(left.r, 100) << "the left box red";
  EXPECT_LT(left.b, 40);
  EXPECT_GT(right.b, 100) << "the right box blue";
  EXPECT_LT(right.r, 40);

  // A look disabled, an object hidden, one destroyed: each leaves the draws; a new one joins them.
  world().SetEnabled(*boxes[0]->GetComponent<engine::MeshRenderer>(), false);
  world().SetActive(*boxes[1], false);
  world().Destroy(boxes[2], 0);
  boxes.erase(boxes.begin() + 2);
  for (engine::GameObject* c : cylinders) world().SetActive(*c, false);
  session_->Frame();
  engine::GameObject* extra = AddLook("Extra", {0, -1.2f, 5}, {0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}, "metal");
  Draw();
  EXPECT_EQ(stats.drawCalls, 2) << "the boxes, and the new metal box";
  EXPECT_EQ(stats.objects, 10);
  EXPECT_LE(Difference(At(kWidth / 2 - 111, kHeight / 2), {0, 0, 0}), 3) << "the disabled box's place is empty";
  world().SetActive(*extra, false);
  for (engine::GameObject* b : boxes)
    if (b->activeSelf()) world().SetActive(*b, false);
  Draw();
  EXPECT_EQ(stats.drawCalls, 0);
  EXPECT_EQ(stats.objects, 0);
  world().SetActive(*cylinders[3], true);
  Draw();
  EXPECT_EQ(stats.drawCalls, 1) << "shown again";
  EXPECT_EQ(stats.objects, 1);
}
