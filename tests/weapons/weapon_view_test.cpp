// The held weapon's view: spread from the movement flags, the speed factor, no lurch when a view
// is enabled, the zoom and drop timings, a drop that cannot arrive, and the weapons manager's
// requests with no firearm in hand.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui.h"
#include "tests/weapons/weapons_fixture.h"
#include "weapons/brev_input_manager.h"
#include "weapons/firearms.h"
#include "weapons/first_person_controller.h"
#include "weapons/first_person_weapon_sway.h"
#include "weapons/player_camera.h"
#include "weapons/weapon_base.h"
#include "weapons/weapons_manager.h"

namespace {

using weapons::FirstPersonWeaponSway;

// The mover's and the input layer's flags, set by the test.
class FakeController : public weapons::FirstPersonController {
 public:
  // Writes the flags straight into the base class, so a test can pick a combination without
  // driving the player there. No check is made that they agree with each other.
  void Set(bool moving, bool running, bool crouched, bool grounded) {
    moving_ = moving;
    running_ = running;
    crouched_ = crouched;
    grounded_ = grounded;
  }
};

class FakeInput : public weapons::BrevInputManager {
 public:
  // Only the horizontal look is faked, since the turning case of the spread test is what uses it.
  void Look(float x) { lookHorizontal_ = x; }
};

class WeaponViewTest : public testing_weapons::WeaponsTest {
 protected:
  // A player with a camera, and a gun (dispersion 40) whose model carries the view; `setup`
  // configures the view before the scene starts.
  template <class Setup>
  void Build(Setup setup, bool withMover = true, engine::Vec3 cameraAngles = {}) {
    // Each call makes a new scene and overwrites the pointers below, so a test can build again for
    // its next case. Without a mover, `controller` and `input` are not assigned and must not be
    // used after that call.
    Scene("View", [&](runtime::World& w) {
      auto* player = w.CreateObject("Player");
      auto* character = Put<testing_weapons::StandInCharacter>(player);
      character->player = true;
      if (withMover) {
        controller = Put<FakeController>(player);
        input = Put<FakeInput>(player);
      }
      // The chain is Player, Camera, WeaponCamera, Gun, Model. The camera is turned before the
      // view is added, so the view starts out already facing `cameraAngles`.
      auto* cameraObject = w.CreateObject("Camera", &player->transform());
      cameraObject->transform().SetLocalEulerAngles(cameraAngles);
      auto* mainCamera = Put<engine::Camera>(cameraObject);
      auto* weaponCameraObject = w.CreateObject("WeaponCamera", &cameraObject->transform());
      auto* weaponCamera = Put<engine::Camera>(weaponCameraObject);
      auto* camera = Put<weapons::PlayerCamera>(cameraObject);
      // The zoom test reads the field of view of both cameras through these two references.
      camera->mainCamera.Reset(mainCamera);
      camera->secondCamera.Reset(weaponCamera);
      pivot = w.CreateObject("Gun", &weaponCameraObject->transform());
      pivot->transform().SetLocalPosition({0.15f, -0.2f, 0.3f});
      gun = Put<weapons::Firearms>(pivot);
      gun->dispersion = 40.f;
      auto* model = w.CreateObject("Model", &pivot->transform());
      view = Put<FirstPersonWeaponSway>(model);
      // Same numbers as the gun's own local position above; change the two together, so that the
      // pivot starts where the view is told it belongs.
      view->pivotPosition = {0.15f, -0.2f, 0.3f};
      // Runs last, so a test's settings win over the values given here.
      setup(*view);
    });
  }

  // Raw pointers into the scene of the latest Build; a later Build replaces them.
  FakeController* controller = nullptr;
  FakeInput* input = nullptr;
  engine::GameObject* pivot = nullptr;
  weapons::Firearms* gun = nullptr;
  FirstPersonWeaponSway* view = nullptr;
};

auto NoSway = [](FirstPersonWeaponSway& v) { v.useSway = false; };

TEST_F(WeaponViewTest, NoViewReadsNeutral) {
  // An empty scene leaves no view to answer, so the static queries must give their defaults: a
  // speed factor of 1 and false for the rest.
  Scene("Empty", [](runtime::World&) {});
  EXPECT_EQ(FirstPersonWeaponSway::instance(), nullptr);
  EXPECT_FLOAT_EQ(FirstPersonWeaponSway::moveSpeed(), 1.f);
  EXPECT_FALSE(FirstPersonWeaponSway::isPlaying());
  EXPECT_FALSE(FirstPersonWeaponSway::isChanging());
  EXPECT_FALSE(FirstPersonWeaponSway::ironsightZoomed());

  // A view without a clip player plays nothing.
  Build(NoSway);
  Frames(2);
  EXPECT_EQ(FirstPersonWeaponSway::instance(), view);
  EXPECT_FALSE(FirstPersonWeaponSway::isPlaying());
}

// Checks the settled spread as a multiple of the gun's 40: walking gives 40 * 1.85 = 74, and
// turning with a look of 0.5 adds 0.4 to the multiplier, giving 90. Crouching scales the walking
// value by 0.55: 1.85 * 0.55 = 1.0175, or 40.7.
TEST_F(WeaponViewTest, SpreadFollowsTheMovementFlags) {
  struct Case {
    const char* what;
    bool moving, running, crouched, grounded;
    float look;
    float multiplier;
  } cases[] = {
      {"at rest", false, false, false, true, 0, 1.f},
      {"walking", true, false, false, true, 0, 1.85f},
      {"walking and turning", true, false, false, true, 0.5f, 2.25f},
      {"running", true, true, false, true, 0, 3.0f},
      {"in the air", false, false, false, false, 0, 2.15f},
      {"walking crouched", true, false, true, true, 0, 1.0175f},
  };
  for (const Case& c : cases) {
    // A new gun for each case, so the spread starts from 40 again and is not carried over from the
    // case before.
    Build(NoSway);
    controller->Set(c.moving, c.running, c.crouched, c.grounded);
    input->Look(c.look);
    // The spread is compared only after 120 frames, which leaves it time to settle within 0.01 of
    // its target.
    Frames(120);
    EXPECT_NEAR(gun->dispersion, 40.f * c.multiplier, 0.01f) << c.what;
  }
  // With no mover in the scene (a test stand) the player counts as standing.
  Build(NoSway, false);
  Frames(120);
  EXPECT_NEAR(gun->dispersion, 40.f, 0.01f);
}

// The factor counts only while sway is on: the same 0.7 reads as 1 once `useSway` is false.
TEST_F(WeaponViewTest, SpeedFactorComesFromTheEnabledView) {
  Build([](FirstPersonWeaponSway& v) { v.fpMoveSpeed = 0.7f; });
  EXPECT_FLOAT_EQ(FirstPersonWeaponSway::moveSpeed(), 0.7f);
  Build([](FirstPersonWeaponSway& v) {
    v.fpMoveSpeed = 0.7f;
    v.useSway = false;
  });
  EXPECT_FLOAT_EQ(FirstPersonWeaponSway::moveSpeed(), 1.f);
}

TEST_F(WeaponViewTest, EnablingTheViewTurnedAwayGivesNoLurch) {
  // The view already looks 90 degrees to the side when the weapon comes into hand.
  Build([](FirstPersonWeaponSway&) {}, true, {0, 90, 0});
  Frames(3);
  // Sway is left at its default here and turns the pivot, not the model. Taking the initial 90
  // degrees as a look movement would swing the pivot away from identity.
  EXPECT_LT(engine::Angle(pivot->transform().localRotation(), engine::Quat::identity()), 0.5f);
}

// The parameter is the frame time in seconds.
class WeaponViewTiming : public WeaponViewTest, public testing::WithParamInterface<double> {};

// The timings are counted in frames, not seconds: about 23 frames of zoom last 0.38 s at 60 fps
// and 0.77 s at 30 fps. Scaling the smoothing by frame time would break this test at one of the
// rates.
TEST_P(WeaponViewTiming, ZoomAndDropTakeTheSameFramesAtAnyRate) {
  const double dt = GetParam();
  Build([](FirstPersonWeaponSway& v) {
    v.useSway = false;
    v.zoomPos = {0, -0.15f, 0.25f};
    v.dropoutRotation = {60, 0, 0};
  });
  Frames(3, dt);
  view->HoldAim(true);
  int zoom = 0;
  // The cap of 200 keeps a zoom that never finishes from hanging the test; the count then fails
  // the check below.
  for (; !FirstPersonWeaponSway::ironsightZoomed() && zoom < 200; ++zoom) Frames(1, dt);
  EXPECT_NEAR(zoom, 23, 2);
  auto* main = weapons::PlayerCamera::Instance()->mainCamera.get();
  auto* second = weapons::PlayerCamera::Instance()->secondCamera.get();
  // By the time the zoom is reported as done, both cameras must have reached their final field of
  // view, not just come near it.
  EXPECT_FLOAT_EQ(main->fieldOfView, 40.f);
  EXPECT_FLOAT_EQ(second->fieldOfView, 40.f);

  view->HoldAim(false);
  // Sixty frames, well over the 23 of the zoom, let the aim return before the drop is timed.
  for (int i = 0; i < 60; ++i) Frames(1, dt);
  view->DropoutAnimation();
  int drop = 0;
  for (; FirstPersonWeaponSway::isChanging() && drop < 200; ++drop) Frames(1, dt);
  EXPECT_NEAR(drop, 27, 2);
}

INSTANTIATE_TEST_SUITE_P(Rates, WeaponViewTiming, testing::Values(1.0 / 60.0, 1.0 / 30.0));

TEST_F(WeaponViewTest, ADropThatCannotArriveEndsAtItsPose) {
  // Pitched past 90 degrees the pose reads back as another triple of angles and never matches.
  Build([](FirstPersonWeaponSway& v) { v.dropoutRotation = {120, 0, 0}; });
  Frames(2);
  view->DropoutAnimation();
  int frames = 0;
  for (; FirstPersonWeaponSway::isChanging() && frames < 400; ++frames) Frames(1);
  EXPECT_FALSE(FirstPersonWeaponSway::isChanging());
  // The limit on a drop's length grows with its smoothing; one more frame is allowed for the count
  // in this loop.
  EXPECT_LE(frames, FirstPersonWeaponSway::kDropFramesPerSmoothing * view->dropoutSmoothing + 1);
  // Compares rotations rather than angle triples, so it holds however the pose reads back.
  EXPECT_LT(engine::Angle(view->transform().localRotation(), engine::Quat::Euler(120, 0, 0)), 0.01f);
}

// The knife has two firing modes on purpose: with a single one the index could not move, and the
// last check would pass even if the request reached the weapon.
TEST_F(WeaponViewTest, FiremodeAndAmmotypeNeedAFirearm) {
  weapons::WeaponBase* knife = nullptr;
  Scene("Melee", [&](runtime::World& w) {
    auto* player = w.CreateObject("Player");
    Put<testing_weapons::StandInCharacter>(player)->player = true;
    auto* manager = Put<weapons::WeaponsManager>(player);
    knife = Put<weapons::WeaponBase>(w.CreateObject("Knife", &player->transform()));
    knife->firingModes = {weapons::EFiringMode::Single, weapons::EFiringMode::Triple};
    manager->weapons.push_back({true, weapons::EWeaponType::Standart, knife, {}});
  });
  Frames(1);
  // No weapon at all first, then a melee weapon: neither request changes anything.
  weapons::WeaponsManager::Instance()->SetCurrentWeapon(nullptr, -1);
  weapons::WeaponsManager::SwitchFiremode();
  weapons::WeaponsManager::SwitchAmmotype();
  weapons::WeaponsManager::Instance()->TakeWeapon(0);
  // Stops here if the knife is not in hand, as the checks below would then prove nothing.
  ASSERT_TRUE(weapons::WeaponsManager::isMelee());
  // Read after the knife is taken, so only the two requests can account for a difference.
  const int mode = knife->firingModeIndex;
  weapons::WeaponsManager::SwitchFiremode();
  weapons::WeaponsManager::SwitchAmmotype();
  EXPECT_EQ(knife->firingModeIndex, mode);
}

}  // namespace
