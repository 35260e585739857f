#include <gmock/gmock.h>

#include "engine/application.h"
#include "engine/time.h"
#include "frame/frame_types.h"
#include "frame/game_manager.h"
#include "frame/managed_init.h"
#include "frame/update_optimizer.h"
#include "../runtime/world_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace testing_world;
using frame::GameManager;

namespace {

// A manager that hands its Init to the dispatcher unless its flag is cleared.
class Manager : public engine::Component {
 public:
  bool InitFromGameManager = true;
  void Awake() override { frame::HandInitToGameManager(*this); }
  void Start() override { frame::InitIfSelfManaged(*this); }
  void Init() { Note(*this, "Init"); }
};

// Ticks through the dispatcher while enabled.
class Ticker : public engine::Component, public frame::UpdateOptimized<Ticker> {
 public:
  std::function<void(Ticker&)> onTick;
  void OnEnable() override { AddUpdate(); }
  void OnDisable() override { RemoveUpdate(); }
  void TickUpdate() override {
    Note(*this, "Tick");
    if (onTick) onTick(*this);
  }
};

class Dispatcher : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    frame::RegisterTypes();
  }
  // A scene built the way content builds one: everything created, then brought to life.
  template <class Build>
  void Scene(Build build) {
    source.scenes["GP"] = build;
    ASSERT_TRUE(world.LoadSceneNow("GP"));
  }
  static engine::Component* Put(runtime::World& w, const char* name, std::shared_ptr<engine::Component> c,
                                unsigned hooks = 0) {
    auto* o = w.CreateObject(name);
    return w.AddComponent(*o, std::move(c), hooks);
  }
};

TEST_F(Dispatcher, InitialisationListRunsOnceInRegistrationOrderBeforeTheFirstFrame) {
  Scene([](runtime::World& w) {
    Put(w, "GameManager", std::make_shared<GameManager>(), engine::HooksOf<GameManager>());
    Put(w, "UI", std::make_shared<Manager>());
    auto self = std::make_shared<Manager>();
    self->InitFromGameManager = false;
    Put(w, "SelfInit", self);
    Put(w, "Camera", std::make_shared<Manager>());
  });
  // Start order: the dispatcher first runs the list; the cleared one initialises itself.
  EXPECT_THAT(Take(), ElementsAre("UI.Init", "Camera.Init", "SelfInit.Init"));
  EXPECT_EQ(GameManager::Instance()->m_InitAllBehavior.size(), 2u);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());

  // A manager that comes alive later hands its Init to a list that has already run.
  auto* late = Make("Late");
  late->AddComponent<Manager>();
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(GameManager::Instance()->m_InitAllBehavior.size(), 3u);
}

TEST_F(Dispatcher, TickListFollowsEnableAndDisableAndCountsRegistrations) {
  Scene([](runtime::World& w) {
    Put(w, "GameManager", std::make_shared<GameManager>(), engine::HooksOf<GameManager>());
    Put(w, "A", std::make_shared<Ticker>());
    Put(w, "B", std::make_shared<Ticker>());
  });
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("A.Tick", "B.Tick"));
  auto* a = engine::GameObject::Find("A")->GetComponent<Ticker>();
  a->AddUpdate();  // a second registration ticks it twice
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("A.Tick", "B.Tick", "A.Tick"));
  a->RemoveUpdate();  // removes one of the two
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("A.Tick", "B.Tick"));
  a->SetEnabled(false);
  a->RemoveUpdate();  // not registered any more: nothing changes
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("B.Tick"));
  EXPECT_EQ(GameManager::Instance()->m_TickUpdate.size(), 1u);
}

// Registered twice, destroyed: OnDisable removes one entry, the other must not reach freed memory.
TEST_F(Dispatcher, ADestroyedParticipantIsNeverCalledAgain) {
  Scene([](runtime::World& w) {
    Put(w, "GameManager", std::make_shared<GameManager>(), engine::HooksOf<GameManager>());
    Put(w, "A", std::make_shared<Ticker>());
    Put(w, "B", std::make_shared<Ticker>());
  });
  engine::GameObject::Find("A")->GetComponent<Ticker>()->AddUpdate();
  engine::Destroy(engine::GameObject::Find("A"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("A.Tick", "B.Tick", "A.Tick"));  // destruction waits for the frame's end
  EXPECT_EQ(GameManager::Instance()->m_TickUpdate.size(), 1u);
  // Objects made now may take the freed address; the stale entry must not pass for theirs.
  for (int i = 0; i < 4; ++i) Make("A")->AddComponent<Ticker>();
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("B.Tick", "A.Tick", "A.Tick", "A.Tick", "A.Tick", "B.Tick", "A.Tick", "A.Tick",
                                  "A.Tick", "A.Tick"));
  EXPECT_EQ(GameManager::Instance()->m_TickUpdate.size(), 5u);
  EXPECT_EQ(GameManager::Instance()->m_TickUpdate.entries().size(), 5u);  // the dead entry is dropped
}

TEST_F(Dispatcher, ADispatchRunsOverTheListAsItStoodWhenItBegan) {
  Scene([](runtime::World& w) {
    Put(w, "GameManager", std::make_shared<GameManager>(), engine::HooksOf<GameManager>());
    auto first = std::make_shared<Ticker>();
    Put(w, "First", first);
    Put(w, "Second", std::make_shared<Ticker>());
  });
  auto* first = engine::GameObject::Find("First")->GetComponent<Ticker>();
  auto* second = engine::GameObject::Find("Second")->GetComponent<Ticker>();
  // First unregisters itself and Second, and registers a newcomer, all mid-dispatch.
  Ticker* newcomer = nullptr;
  first->onTick = [&](Ticker& self) {
    self.RemoveUpdate();
    second->RemoveUpdate();
    auto* o = Make("Newcomer");
    newcomer = o->AddComponent<Ticker>();
    self.onTick = nullptr;
  };
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("First.Tick", "Second.Tick"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("Newcomer.Tick"));
  ASSERT_NE(newcomer, nullptr);
}

TEST_F(Dispatcher, OnlyTheDispatcherThatClaimedInstanceGetsRegistrations) {
  Scene([](runtime::World& w) {
    Put(w, "GM1", std::make_shared<GameManager>(), engine::HooksOf<GameManager>());
    Put(w, "GM2", std::make_shared<GameManager>(), engine::HooksOf<GameManager>());
    Put(w, "UI", std::make_shared<Manager>());
    Put(w, "T", std::make_shared<Ticker>());
  });
  auto* gm1 = engine::GameObject::Find("GM1")->GetComponent<GameManager>();
  auto* gm2 = engine::GameObject::Find("GM2")->GetComponent<GameManager>();
  EXPECT_EQ(GameManager::Instance(), gm1);
  EXPECT_EQ(gm1->m_TickUpdate.size(), 1u);
  EXPECT_EQ(gm1->m_InitAllBehavior.size(), 1u);
  EXPECT_TRUE(gm2->m_TickUpdate.empty());
  EXPECT_TRUE(gm2->m_InitAllBehavior.empty());
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("UI.Init", "T.Tick"));
}

TEST_F(Dispatcher, WithoutADispatcherRegistrationDoesNothingAndFlaggedManagersNeverInit) {
  Scene([](runtime::World& w) {
    Put(w, "UI", std::make_shared<Manager>());
    Put(w, "T", std::make_shared<Ticker>());
  });
  EXPECT_EQ(GameManager::Instance(), nullptr);
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
}

// A search that found none is remembered (zombies ask every frame), but only until a
// dispatcher could have come back: here one that was hidden when the claimed one went.
TEST_F(Dispatcher, ASearchThatFoundNoneGivesWayToADispatcherShownAgain) {
  Scene([](runtime::World& w) {
    Put(w, "GM1", std::make_shared<GameManager>(), engine::HooksOf<GameManager>());
    Put(w, "GM2", std::make_shared<GameManager>(), engine::HooksOf<GameManager>());
  });
  engine::GameObject* second = engine::GameObject::Find("GM2");
  second->SetActive(false);
  engine::Destroy(engine::GameObject::Find("GM1"));
  Frames(1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GameManager::Instance(), nullptr);
  second->SetActive(true);
  EXPECT_EQ(GameManager::Instance(), second->GetComponent<GameManager>());
}

TEST_F(Dispatcher, ReloadedSceneGetsANewInstance) {
  Scene([](runtime::World& w) { Put(w, "GameManager", std::make_shared<GameManager>(), engine::HooksOf<GameManager>()); });
  engine::Ref<GameManager> old = GameManager::Instance();
  ASSERT_TRUE(old);
  ASSERT_TRUE(world.LoadSceneNow("GP"));
  EXPECT_FALSE(old);
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_EQ(GameManager::Instance()->name(), "GameManager");
}

// Stands in for the player's input controller, which the dispatcher finds by its type name.
class ControllerInputManager : public engine::Component {};

TEST_F(Dispatcher, ServicesMoveThePlayerSetTimeScaleAndLog) {
  engine::TypeRegistry::Get().RegisterComponent<ControllerInputManager>("ControllerInputManager");
  Scene([](runtime::World& w) {
    auto* player = w.CreateObject("Player");
    player->transform().SetLocalScale({2, 2, 2});
    w.AddComponent(*player, std::make_shared<ControllerInputManager>(), 0);
    auto* marker = w.CreateObject("Marker");
    marker->transform().SetPosition({4, 5, 6});
    marker->transform().SetEulerAngles({0, 90, 0});
    auto gm = std::make_shared<GameManager>();
    gm->Player = &player->transform();
    Put(w, "GameManager", gm, engine::HooksOf<GameManager>());
  });
  GameManager* gm = GameManager::Instance();
  EXPECT_NE(gm->Controller.get(), nullptr);
  EXPECT_FALSE(gm->Mobile);
  gm->SetPlayerPosition(&engine::GameObject::Find("Marker")->transform());
  engine::Transform& p = engine::GameObject::Find("Player")->transform();
  EXPECT_EQ(p.position(), (engine::Vec3{4, 5, 6}));
  EXPECT_NEAR(p.eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(p.localScale(), (engine::Vec3{2, 2, 2}));

  EXPECT_TRUE(engine::CallOperation(gm->gameObject(), "GameManager", "TimeScale", 0.f));
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  gm->GoogleAnalytic("level_start 3");
  EXPECT_TRUE(runtime::log::Contains("INFO: level_start 3"));
  gm->SetControlls(true);
  gm->SetControlls(false);
  gm->SetPlayerPosition(nullptr);
  EXPECT_TRUE(runtime::log::Contains("SetPlayerPosition needs a target transform"));
}

}  // namespace
