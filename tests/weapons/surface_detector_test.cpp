// The surface lookup: triggers, characters, terrain layers and materials; the lower index wins.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "engine/render.h"
#include "tests/weapons/weapons_fixture.h"
#include "weapons/player_camera.h"
#include "weapons/surface_detector.h"

namespace {

using namespace weapons;
using engine::Vec3;

class SurfaceDetectorTest : public testing_weapons::WeaponsTest {
 protected:
  void SetUp() override {
    WeaponsTest::SetUp();
    brick = Named("Brick");
    metal = Named("Metal");
    glass = Named("Glass");
    Scene("Range", [this](runtime::World& w) {
      auto* detector = Put<SurfaceDetector>(w.CreateObject("Surfaces"));
      // Metal is listed twice: the lower index answers. Terrain layer 1 is dirt.
      detector->surfaces = {{"Concrete", {}, {0}}, {"Metal", {metal}, {}}, {"Brick", {brick, metal}, {}},
                            {"Dirt", {}, {1}}, {"Flesh", {}, {}}};
      Wall(w, "BrickWall", {0, 1, 10}, brick);
      Wall(w, "MetalWall", {5, 1, 10}, metal);
      Wall(w, "GlassWall", {10, 1, 10}, glass);  // in no entry
      Wall(w, "Bare", {15, 1, 10}, nullptr);
      // A trigger volume covering a brick wall.
      Wall(w, "BrickBehindTrigger", {20, 1, 10}, brick);
      auto* trigger = w.CreateObject("Trigger");
      trigger->transform().SetPosition({20, 1, 8});
      auto* box = Put<engine::BoxCollider>(trigger);
      box->isTrigger = true;
      box->size = {3, 3, 1};
      Put<engine::MeshRenderer>(trigger)->material = brick;
      // Zombies: a good surface index and a broken one.
      Character(w, "Zombie", {25, 1, 10}, 4);
      Character(w, "BrokenZombie", {30, 1, 10}, -1);
      // Terrain: the left half dirt (layer 1), the right half half-and-half (no layer above 0.5).
      auto data = std::make_shared<engine::TerrainData>();
      data->size = {20, 1, 20};
      data->resolution = 3;
      data->heights.assign(9, 0.f);
      data->layerCount = 2;
      data->weights = {0, 1, 0.5f, 0.5f, 0, 1, 0.5f, 0.5f};
      auto* ground = w.CreateObject("Ground");
      ground->transform().SetPosition({-10, -5, -10});
      Put<engine::TerrainCollider>(ground)->terrainData = data;
    });
    engine::Physics::SyncTransforms();
  }
  static std::shared_ptr<engine::Material> Named(const std::string& name) {
    auto m = std::make_shared<engine::Material>();
    m->SetAssetName(name);
    return m;
  }
  engine::GameObject* Wall(runtime::World& w, const std::string& name, Vec3 at, std::shared_ptr<engine::Material> m) {
    auto* o = w.CreateObject(name);
    o->transform().SetPosition(at);
    Put<engine::BoxCollider>(o)->size = {2, 2, 1};
    if (m) Put<engine::MeshRenderer>(o)->material = m;
    return o;
  }
  void Character(runtime::World& w, const std::string& name, Vec3 at, int surface) {
    auto* o = Wall(w, name, at, brick);
    Put<testing_weapons::StandInCharacter>(o)->surface = surface;
  }
  // The surface index of a ray straight ahead (+z) from x, or straight down at x, z.
  static int Ahead(float x) { return Lookup({x, 1, 0}, Vec3::forward()); }
  static int Down(float x, float z) { return Lookup({x, 10, z}, Vec3{0, -1, 0}); }
  static int Lookup(Vec3 from, Vec3 direction) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, direction, hit, 100.f, engine::Physics::kAllLayers,
                                  engine::QueryTriggerInteraction::Collide))
      return -99;
    return SurfaceDetector::GetSurfaceIndexByHit(hit);
  }
  std::shared_ptr<engine::Material> brick, metal, glass;
};

TEST_F(SurfaceDetectorTest, AnswersTheLowestEntryForWhatWasHit) {
  const std::pair<float, int> walls[] = {{0, 2}, {5, 1}, {10, -1}, {15, -1}, {20, -1}, {25, 4}};
  for (auto [x, index] : walls) EXPECT_EQ(Ahead(x), index) << "wall at x " << x;
  EXPECT_EQ(CountLines("out of range"), 0);
  // Terrain: layer 1 above 0.5 on the left half; nothing above 0.5 on the right falls through
  // to the (missing) material.
  EXPECT_EQ(Down(-5, -5), 3);
  EXPECT_EQ(Down(5, -5), -1);
}

TEST_F(SurfaceDetectorTest, ACharacterWithABadIndexLogsIt) {
  EXPECT_EQ(Ahead(30), -1);
  EXPECT_EQ(CountLines("Surface index for BrokenZombie out of range."), 1);
}

TEST_F(SurfaceDetectorTest, TheAimingRayStoresItsHit) {
  auto* rig = Make("CameraRig");
  auto* camera = Put<PlayerCamera>(rig);
  camera->hitMask = engine::Physics::kAllLayers;
  rig->transform().SetPosition({5, 1, 0});
  PlayerCamera::UpdateHit();
  EXPECT_TRUE(PlayerCamera::isHitted());
  EXPECT_EQ(camera->hitName(), "MetalWall");
  EXPECT_NEAR(PlayerCamera::hit().point.z, 9.5f, 1e-3f);
  rig->transform().SetEulerAngles({0, 180, 0});
  PlayerCamera::UpdateHit();
  EXPECT_FALSE(PlayerCamera::isHitted());
  // The shake turns the camera for 0.1 s, then puts it back.
  const engine::Quat rest = rig->transform().localRotation();
  PlayerCamera::ShakeOneShot(0.1f);
  EXPECT_TRUE(camera->isShaking());
  EXPECT_FLOAT_EQ(camera->shakeStrength(), 5.f);
  Seconds(0.2);
  EXPECT_FALSE(camera->isShaking());
  EXPECT_NEAR(engine::Angle(rig->transform().localRotation() * Vec3::forward(), rest * Vec3::forward()), 0.f, 1e-2f);
}

}  // namespace
