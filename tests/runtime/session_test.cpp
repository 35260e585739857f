#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/platform.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "runtime/core/input_state.h"
#include "runtime/core/log_buffer.h"
#include "runtime/session/session.h"

using ::testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

runtime::SessionOptions Options(const fs::path& dataDir) {
  runtime::SessionOptions o;
  o.contentDir = OUTBREAK_CONTENT_DIR;
  o.dataDir = dataDir;
  o.echoLog = false;
  return o;
}

// What a run finds when it starts.
struct Start {
  float timeScale;
  std::vector<int> draws;
  bool keyHeld;
  std::string stored;
  size_t logLines;
  int frameRate;
  bool soundHeld;
  float volume;
  bool operator==(const Start&) const = default;
};

// A run that leaves everything it can touch changed behind it.
Start RunAndDisturb(const fs::path& dataDir) {
  runtime::Session session(Options(dataDir));
  EXPECT_TRUE(session.ok()) << session.error();
  session.Frame();
  Start start{engine::Time::timeScale(),
              {engine::Random::Range(0, 1000), engine::Random::Range(0, 1000), engine::Random::Range(0, 1000)},
              engine::Input::GetKey(engine::KeyCode::W),
              engine::Settings::GetString("Left", "nothing"),
              runtime::log::Lines().size(),
              engine::Application::targetFrameRate(),
              engine::Time::soundHeld(),
              engine::AudioListener::volume()};
  engine::Time::SetTimeScale(0.25f);
  engine::Time::Hold();
  for (int i = 0; i < 5; ++i) engine::Random::Range(0, 1000);
  runtime::input::SetKey(engine::KeyCode::W, true);
  engine::Settings::SetString("Left", "behind");
  engine::Log::Warning("a run's own warning");
  engine::Application::SetTargetFrameRate(24);
  engine::AudioListener::SetVolume(0.2f);
  session.Frame();
  return start;
}

class SessionContext : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir = fs::temp_directory_path() / ("outbreak_session_test_" + std::to_string(::getpid()));
};

// Two runs one after the other in one process: the second starts as the first did, whatever
// the first left behind (time scale, holds, random sequence, input, stored settings, log,
// frame rate, volume), and the first's stored value is in its own data folder only.
TEST_F(SessionContext, TwoRunsInOneProcessShareNoState) {
  const Start first = RunAndDisturb(dir / "a");
  const Start second = RunAndDisturb(dir / "b");
  EXPECT_EQ(first, second);
  EXPECT_EQ(second.stored, "nothing");
  EXPECT_FALSE(second.keyHeld);
  // Outside any session, the process's own context is untouched by both.
  EXPECT_FALSE(runtime::log::Contains("a run's own warning"));
  EXPECT_EQ(engine::Settings::GetString("Left", "nothing"), "nothing");
  runtime::Session again(Options(dir / "a"));
  EXPECT_EQ(engine::Settings::GetString("Left"), "behind");
}

// The frame's phases as a session's world has them, hooked when the world is made.
TEST_F(SessionContext, TheSessionsWorldHasEveryPhaseHookedFromTheStart) {
  runtime::Session session(Options(dir));
  ASSERT_TRUE(session.ok()) << session.error();
  EXPECT_THAT(session.world().pipeline().Order(),
              ElementsAre("input: world", "services: adverts", "physics poses: physics", "animation: animation",
                          "cutscenes: cutscenes", "navigation: navigation", "starts: world", "fixed update: world", "physics: physics",
                          "physics events: physics", "starts after the fixed steps: world", "update: world",
                          "routines: world", "late update: world", "deferred: world", "audio: audio"));
}

}  // namespace
