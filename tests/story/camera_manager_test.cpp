/*
 * Drives a camera manager through small purpose-built scenes and checks its startup, tick
 * registration, blend changes, controller lookup and shake playback. RigScene fills a world,
 * Cameras::Load hands it to the fixture's Scene and then fetches the manager through
 * CameraManager::Instance(), so the stored pointer is good until the next load. Tests that need
 * several variants reload inside a loop. Shakes builds on the same fixture and adds an animator to
 * both virtual cameras once the scene is up.
 */
#include "story/camera_manager.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "engine/animation.h"
#include "engine/camera_rig.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "frame/game_manager.h"
#include "story_fixture.h"

using engine::BlendMode;
using story::CameraManager;
using testing_story::Obj;
using testing_story::Put;
using testing_story::StoryTest;

namespace {

struct Options {
  bool selfInit = false;
  bool withGameManager = true;
};

// The rendering camera with its brain, two shots and the manager.
void RigScene(runtime::World& w, Options o) {
  if (o.withGameManager) Put<frame::GameManager>(w, "GameManager");
  engine::GameObject* render = Obj(w, "MainCamera");
  Put<engine::Camera>(w, render);
  auto* brain = Put<engine::CameraBrain>(w, render);
  auto* near = Put<engine::VirtualCamera>(w, "Near");
  // Near starts live because 10 beats Far's 5; raising Far to 20 later in a test is what forces a
  // camera change.
  near->priority = 10;
  auto* far = Put<engine::VirtualCamera>(w, "Far");
  far->priority = 5;
  // Far stands 40 units off while Near keeps its default position, so the brain's own position
  // tells which shot it has reached.
  far->transform().SetPosition({0, 0, 40});
  auto* manager = Put<CameraManager>(w, "CameraManager");
  manager->CameraBrain = brain;
  manager->MainCamera = near;
  manager->InitFromGameManager = !o.selfInit;
}

class Cameras : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    engine::RegisterCameraRigTypes();
  }
  void Load(Options o = {}) {
    Scene([o](runtime::World& w) { RigScene(w, o); });
    manager = CameraManager::Instance();
    ASSERT_NE(manager, nullptr);
  }
  // Counts by target address rather than asking whether one exists, so a double registration shows
  // up as 2 instead of passing as present.
  static size_t Entries(const frame::CallbackList& list, const void* target) {
    return static_cast<size_t>(std::count_if(list.entries().begin(), list.entries().end(),
                                             [&](const frame::Callback& c) { return c.target == target; }));
  }
  CameraManager* manager = nullptr;
};

TEST_F(Cameras, InitSetsTheCullTableWhetherTheDispatcherOrTheManagerRunsIt) {
  for (bool selfInit : {false, true}) {
    Load({.selfInit = selfInit});
    auto* gm = frame::GameManager::Instance();
    EXPECT_EQ(Entries(gm->m_InitAllBehavior, manager), selfInit ? 0u : 1u) << selfInit;
    ASSERT_TRUE(manager->camera) << selfInit;
    EXPECT_EQ(manager->camera.get(), manager->CameraBrain->GetComponent<engine::Camera>());
    EXPECT_EQ(manager->gameManager.get(), gm);
    std::vector<float> expected(32, 0.f);
    // The comparison covers the full table of 32 entries, 35 at index 11 and 0 elsewhere, so a
    // distance set on a wrong index fails too.
    expected[11] = 35.f;
    EXPECT_EQ(manager->camera->layerCullDistances, expected);
  }
}

TEST_F(Cameras, WithoutADispatcherADispatcherManagedManagerStaysUninitialised) {
  // With InitFromGameManager set and no GameManager to run the init, nothing fills camera in. The
  // self-init scene below does get its camera and just leaves gameManager empty.
  Load({.withGameManager = false});
  EXPECT_FALSE(manager->camera);
  Load({.selfInit = true, .withGameManager = false});
  EXPECT_TRUE(manager->camera);
  EXPECT_FALSE(manager->gameManager);
}

TEST_F(Cameras, EnablingAndDisablingAddsAndRemovesTheTickThoughItDoesNothing) {
  Load();
  auto& ticks = frame::GameManager::Instance()->m_TickUpdate;
  EXPECT_EQ(Entries(ticks, manager), 1u);
  manager->SetEnabled(false);
  EXPECT_EQ(Entries(ticks, manager), 0u);
  manager->gameObject().SetActive(true);
  manager->SetEnabled(true);
  EXPECT_EQ(Entries(ticks, manager), 1u);
  Frames(3);  // ticking changes nothing
  EXPECT_FALSE(manager->Target);
  EXPECT_FALSE(manager->focus);
}

TEST_F(Cameras, TheBlendWrittenDecidesTheNextChangeAndACutIgnoresItsTime) {
  struct Case {
    BlendMode::Style style;
    float time;
    bool blends;
  } cases[] = {
      {BlendMode::Style::Cut, 5.f, false},
      {BlendMode::Style::EaseInOut, 2.f, true},
      {BlendMode::Style::Linear, 0.5f, true},
  };
  for (const Case& c : cases) {
    Load();
    // This frame lets the brain settle on Near; without it the later switch to Far would be a
    // first pick rather than a change that can blend.
    Frames(1);
    engine::CameraBrain* brain = manager->CameraBrain.get();
    ASSERT_EQ(brain->ActiveVirtualCamera()->name(), "Near");
    manager->BlendModeChange(BlendMode(c.style, c.time));
    EXPECT_EQ(brain->defaultBlend.style, c.style);
    EXPECT_EQ(brain->defaultBlend.time, c.time);
    engine::GameObject::Find("Far")->GetComponent<engine::VirtualCamera>()->priority = 20;
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera()->name(), "Far");
    EXPECT_EQ(brain->IsBlending(), c.blends) << static_cast<int>(c.style);
    // On the first frame after a cut the brain already stands at Far's (0, 0, 40), in spite of the
    // 5 s written into the blend. A real blend is still under way then, so its position is not
    // pinned down.
    if (!c.blends) {
      EXPECT_EQ(brain->transform().position(), engine::Vec3(0, 0, 40));
    }
  }
}

// Stands in for the locomotion code's input controller, which is found by its registered name.
class FakeControllerInput : public engine::Component {};

TEST_F(Cameras, InitFindsThePlayersInputControllerAndLeavesItEmptyWithoutOne) {
  engine::TypeRegistry::Get().RegisterComponent<FakeControllerInput>("ControllerInputManager");
  for (bool withController : {false, true}) {
    Scene([&](runtime::World& w) {
      RigScene(w, {});
      engine::GameObject* player = Obj(w, "Player");
      if (withController) Put<FakeControllerInput>(w, player);
      // RigScene does not hand back its GameManager, so the roots are searched for it. Player has
      // to be set here, inside the builder, to be in place when the manager initialises.
      for (engine::Transform* root : w.roots()) {
        if (auto* gm = root->gameObject().GetComponent<frame::GameManager>()) gm->Player = &player->transform();
      }
    });
    manager = CameraManager::Instance();
    engine::Component* found = manager->Controller.get();
    EXPECT_EQ(found != nullptr, withController);
    if (found) {
      EXPECT_EQ(found->name(), "Player");
    }
  }
}

TEST_F(Cameras, InstanceFallsBackToTheSceneWhenTheCachedManagerIsGone) {
  Load();
  // Kept for its address alone: the object behind it is gone after the second Load, so it must not
  // be dereferenced.
  CameraManager* first = manager;
  Load();  // a new scene: the old manager was destroyed with it
  EXPECT_NE(manager, first);
  EXPECT_EQ(manager->name(), "CameraManager");
  engine::CallOperation(*manager, "SetTarget", engine::Ref<engine::GameObject>(engine::GameObject::Find("Far")));
  EXPECT_EQ(manager->Target.get(), &engine::GameObject::Find("Far")->transform());
}

}  // namespace

namespace {

// A shake player: the hit shake sits on a layer of its own, so layer lookup matters.
std::shared_ptr<engine::AnimatorController> ShakeController() {
  auto controller = std::make_shared<engine::AnimatorController>();
  engine::AnimatorControllerLayer base;
  base.name = "Base";
  base.states.push_back({"Idle", nullptr, 1.f, ""});
  engine::AnimatorControllerLayer shake;
  shake.name = "Shake";
  shake.states.push_back({"Still", nullptr, 1.f, ""});
  shake.states.push_back({"HitCamera", nullptr, 1.f, ""});
  // Shake lands at index 1, the layer Shaking() reads. HitCamera exists on that layer alone, so
  // looking it up on layer 0 would find nothing.
  controller->layers = {base, shake};
  return controller;
}

class Shakes : public Cameras {
 protected:
  void SetUp() override {
    Cameras::SetUp();
    engine::RegisterAnimationTypes();
    Load();
    // The animators are added after Load and not yet handed to the manager, so its list is empty
    // when a test begins.
    for (const char* name : {"Near", "Far"}) {
      auto* a = engine::GameObject::Find(name)->AddComponent<engine::Animator>();
      a->SetController(ShakeController());
      animators.push_back(a);
    }
  }
  static std::string Shaking(engine::Animator* a) { return a->GetCurrentAnimatorStateInfo(1).name; }
  std::vector<engine::Animator*> animators;
};

TEST_F(Shakes, EachAnimatorIsListedOnceAndShakesOnItsHitLayer) {
  manager->Shake();  // nothing listed: nothing happens
  EXPECT_EQ(Shaking(animators[0]), "Still");
  manager->AddCameraAnimator(animators[0]);
  // The same animator again, this time by way of its object: the manager resolves it to the
  // component and drops the duplicate, leaving 2 entries after three additions.
  engine::CallOperation(*manager, "AddCameraAnimator", engine::Ref<engine::GameObject>(&animators[0]->gameObject()));
  manager->AddCameraAnimator(animators[1]);
  ASSERT_EQ(manager->CameraAnimators.size(), 2u);
  EXPECT_EQ(manager->CameraAnimators[0].get(), animators[0]);
  manager->Shake();
  EXPECT_EQ(Shaking(animators[0]), "HitCamera");
  EXPECT_EQ(Shaking(animators[1]), "HitCamera");
  EXPECT_FALSE(animators[0]->IsInTransition(1));  // a jump, not a cross-fade
  EXPECT_EQ(animators[0]->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

TEST_F(Shakes, ADestroyedShakePlayerStaysListedAndIsSkipped) {
  manager->AddCameraAnimator(animators[0]);
  manager->AddCameraAnimator(animators[1]);
  engine::Destroy(&animators[0]->gameObject());
  Frames(1);
  manager->Shake();
  EXPECT_EQ(manager->CameraAnimators.size(), 2u);
  EXPECT_EQ(Shaking(animators[1]), "HitCamera");
  engine::CallOperation(*manager, "AddCameraAnimator", engine::Ref<engine::GameObject>(engine::GameObject::Find("MainCamera")));
  EXPECT_EQ(CountLines("'MainCamera' has no Animator"), 1);
}

}  // namespace
