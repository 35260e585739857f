/*
 * Loads scenes through the engine's scene manager in a world whose source offers two scenes, and
 * checks when the switch happens and what progress is reported on the way. The fixture starts in
 * "Menu", which holds a component whose routine starts a load and samples its progress. That
 * component belongs to the old scene and disappears with it, so the tests copy what they need
 * before the switch.
 */
#include <gmock/gmock.h>

#include "engine/time.h"
#include "world_fixture.h"

using namespace testing_world;

namespace {

class Loader : public engine::Component {
 public:
  std::shared_ptr<engine::AsyncOperation> op;
  std::vector<float> seen;
  engine::Routine Load(std::string scene) {
    op = engine::SceneManager::LoadSceneAsync(scene);
    // The first sample is taken inside the starting call, before any frame has run. A refused load
    // gives a null op and ends the routine without samples.
    while (op && !op->isDone()) {
      seen.push_back(op->progress());
      co_await engine::NextFrame();
    }
  }
};

class SceneLoading : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    source.scenes["Menu"] = [](runtime::World& w) {
      auto* o = w.CreateObject("Menu");
      w.AddComponent(*o, std::make_shared<Loader>(), engine::HooksOf<Loader>());
    };
    source.scenes["GP"] = [](runtime::World& w) { w.CreateObject("Level"); };
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
  }
  Loader* loader() { return engine::FindObjectOfType<Loader>(); }
};

TEST_F(SceneLoading, AsyncProgressRisesToNinetyThenTheSceneSwitches) {
  engine::Ref<Loader> l = loader();
  l->StartCoroutine(l->Load("GP"));
  // This copy of the shared pointer keeps the operation readable after the switch has destroyed
  // the Loader that held the other one.
  auto op = l->op;
  ASSERT_TRUE(op);
  int frames = 0;
  while (engine::SceneManager::ActiveSceneName() == "Menu" && frames < 20) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GP");
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_FALSE(l);  // the old scene went with its objects
  EXPECT_NE(engine::GameObject::Find("Level"), nullptr);
  EXPECT_EQ(frames, 5);
}

TEST_F(SceneLoading, ProgressSeenByTheLoadingRoutine) {
  Loader* l = loader();
  l->StartCoroutine(l->Load("GP"));
  std::vector<float> seen;
  // Stops one frame short of the switch, which comes in the fifth, because l would dangle after
  // it. One sample from the starting call plus four from the frames makes the five expected below.
  for (int i = 0; i < 4; ++i) {
    Frames(1);
    seen = l->seen;
  }
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_FLOAT_EQ(seen[0], 0.f);
  EXPECT_NEAR(seen[4], 0.9f, 1e-6);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
}

TEST_F(SceneLoading, HeldActivationStopsAtNinety) {
  // Nothing awaits this operation: the frames alone advance it, and the flag can be changed at any
  // point before activation.
  auto op = engine::SceneManager::LoadSceneAsync("GP");
  op->allowSceneActivation = false;
  Frames(20);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  EXPECT_NEAR(op->progress(), 0.9f, 1e-6);
  EXPECT_FALSE(op->isDone());
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GP");
}

TEST_F(SceneLoading, ImmediateLoadSwitchesAtTheEndOfTheFrameAndUnknownScenesAreRefused) {
  engine::SceneManager::LoadScene("GP");
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  Frames(1);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GP");

  EXPECT_EQ(engine::SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  engine::SceneManager::LoadScene("Nowhere");
  Frames(1);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GP");
  EXPECT_TRUE(runtime::log::Contains("Scene 'Nowhere' couldn't be loaded: it does not exist. Scenes: GP, Menu"));
}

TEST_F(SceneLoading, TimeScaleSurvivesASceneChange) {
  engine::Time::SetTimeScale(0.f);
  ASSERT_TRUE(world.LoadSceneNow("GP"));
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

}  // namespace
