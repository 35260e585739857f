// Platform facilities: which addresses are opened (and how), quality clamping, the game's
// configuration values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "runtime/core/log_buffer.h"
#include "runtime/platform/platform_state.h"

namespace {

namespace fs = std::filesystem;

// Drives the engine's platform calls through a fixture that resets the shared platform state and
// log, then puts in an opener that records addresses instead of launching anything. Tests compare
// the return value, the recorded addresses and the log lines. Two tests take the recorder out
// again, so that what OpenURL does depends on the environment variables they set up. The
// configuration tests extend the same fixture with a temporary directory, where one file is
// rewritten and loaded again for each step.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::log::SetEcho(false);
    runtime::log::Clear();
    runtime::platform::ResetState();
    runtime::platform::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // The recorder captures this fixture by pointer, so it has to go before the fixture does; a
  // later open would otherwise push into a destroyed vector.
  void TearDown() override { runtime::platform::SetUrlOpener({}); }
  std::vector<std::string> opened;
};

TEST_F(PlatformTest, OpensOnlyWebAddressesAndHandsThemOverWhole) {
  struct Case {
    std::string url;
    bool accepted;
  };
  const Case cases[] = {
      {"http://ok.example/path", true},
      {"https://play.example/store?id=com.game&hl=en", true},
      {"HTTPS://ok.example", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://x y", false},
      {"; rm -rf /", false},
      {"https://ok.example/$(reboot)\n", false},
      {"https://ok.example/\tx", false},
      {"https://", false},
      {"http:///etc/passwd", false},
      {"ftp://files.example", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Both records start empty for each case, because the checks expect exactly one address or
    // exactly one log line.
    opened.clear();
    runtime::log::Clear();
    EXPECT_EQ(engine::Platform::OpenURL(c.url), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(opened, std::vector<std::string>{c.url});
      EXPECT_TRUE(runtime::log::Contains("INFO: Opening URL " + c.url));
    } else {
      EXPECT_TRUE(opened.empty());
      // An assertion that stops the test, since the next line indexes the first entry.
      ASSERT_EQ(runtime::log::Lines().size(), 1u);
      EXPECT_EQ(runtime::log::Lines()[0].level, runtime::LogLevel::Warning);
    }
  }
  // A refused address cannot write a line of its own into the log.
  runtime::log::Clear();
  engine::Platform::OpenURL("x\nINFO: Opening URL https://evil.example");
  // The log holds the newline as the four characters \x0a, so the forged INFO text stays inside
  // the line of the refusal.
  EXPECT_TRUE(runtime::log::Contains("x\\x0aINFO"));
}

TEST_F(PlatformTest, HeadlessOpeningOnlyLogs) {
  runtime::platform::SetUrlOpener({});
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Copied before the variables are removed, as getenv's pointers need not stay valid after that.
  // The pointers themselves are later tested only for null, so a variable that was unset stays
  // unset.
  std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  // With no display to open on, an acceptable address still returns true.
  EXPECT_TRUE(engine::Platform::OpenURL("https://ok.example"));
  EXPECT_TRUE(runtime::log::Contains("Opening URL https://ok.example"));
  if (display) ::setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (wayland) ::setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

// Saves an environment variable and puts it back.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    // Tells an unset variable from one set to an empty string, so the destructor removes the first
    // and restores the second.
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvVar() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass string
  // literals.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST_F(PlatformTest, OnADesktopTheBrowserGetsTheAddressAsOneArgumentWithoutAShell) {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/outbreak-browser-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  fs::path dir = pattern;
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << (dir / "args.tmp").string() << "\"\n"
           << "mv \"" << (dir / "args.tmp").string() << "\" \"" << (dir / "args").string() << "\"\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  // The test's directory comes first, so its xdg-open is found before an installed one; the old
  // path stays behind it for the script's mv.
  EnvVar path("PATH", dir.string() + ":" + std::getenv("PATH"));
  EnvVar display("DISPLAY", ":99");
  runtime::platform::SetUrlOpener({});

  // ${IFS} gives a shell its space without putting one in the address, which would be refused. If
  // a shell read this text, touch would create the file "ran".
  const std::string url = "https://ok.example/a;b$(touch${IFS}" + (dir / "ran").string() + ")&c=`id`";
  ASSERT_TRUE(engine::Platform::OpenURL(url));
  // The script may finish after OpenURL returns, so this polls every 10 ms, 500 times at most:
  // about five seconds.
  for (int i = 0; i < 500 && !fs::exists(dir / "args"); ++i) ::usleep(10000);
  std::ifstream in(dir / "args");
  std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(args, "1|" + url + "|");
  EXPECT_FALSE(fs::exists(dir / "ran"));
  fs::remove_all(dir);
}

TEST_F(PlatformTest, QualityLevelsAreClampedWithAWarning) {
  EXPECT_EQ(engine::QualitySettings::levelCount(), 6);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
  // Six levels give the range 0 to 5, so 6 becomes 5 and -1 becomes 0. The warning is expected
  // exactly when the level asked for differs from the one set.
  const std::pair<int, int> cases[] = {{0, 0}, {5, 5}, {2, 2}, {6, 5}, {-1, 0}, {1000, 5}};
  for (auto [asked, got] : cases) {
    runtime::log::Clear();
    engine::QualitySettings::SetQualityLevel(asked);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), got) << asked;
    EXPECT_EQ(runtime::log::Contains("WARNING: Quality level"), asked != got) << asked;
  }
}

TEST_F(PlatformTest, ScreenAndVolumeKeepWhatWasSetAndRefuseNonsense) {
  EXPECT_EQ(engine::Screen::width(), 1280);
  EXPECT_EQ(engine::Screen::height(), 720);
  EXPECT_FALSE(engine::Screen::fullScreen());
  engine::Screen::SetResolution(1920, 1080, true);
  EXPECT_TRUE(runtime::log::Contains("Screen resolution set to 1920x1080"));
  // A zero width refuses the whole call: the width stays 1920 and the false flag is not taken
  // either.
  engine::Screen::SetResolution(0, 1080, false);
  EXPECT_EQ(engine::Screen::width(), 1920);
  EXPECT_TRUE(engine::Screen::fullScreen());

  engine::AudioListener::SetVolume(0.25f);
  // NaN compares false with everything, so it has no place in a range; the earlier 0.25 must stay,
  // whereas 3 is pulled down to 1.
  engine::AudioListener::SetVolume(std::nanf(""));
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
  engine::AudioListener::SetVolume(3.f);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.f);
  engine::AudioListener::SetPause(true);

  runtime::platform::ResetState();
  EXPECT_EQ(engine::Screen::width(), 1280);
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.f);
}

class GameConfigTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    char pattern[] = "/tmp/outbreak-config-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    fs::remove_all(dir);
    PlatformTest::TearDown();
  }
  fs::path Write(const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before the path is returned. Each call replaces the previous text.
    std::ofstream(dir / "game.json") << text;
    return dir / "game.json";
  }
  fs::path dir;
};

TEST_F(GameConfigTest, ReadsNestedKeysAndFallsBack) {
  runtime::platform::LoadGameConfig(Write(R"({"first_scene": "Splash", "config": {
    "ads": {"interstitialADMobID": "ca-app-pub-1/2", "retries": 3},
    "storeURL": "https://store.example/game", "list": [1, 2]}})"));
  EXPECT_EQ(engine::GameConfig::GetString("ads.interstitialADMobID"), "ca-app-pub-1/2");
  EXPECT_EQ(engine::GameConfig::GetString("storeURL"), "https://store.example/game");
  EXPECT_EQ(engine::GameConfig::GetString("ads.retries"), "3");
  // In turn: a missing leaf, an object, a step below a string, an empty step, an empty key and an
  // array. Each must give the fallback.
  for (const char* absent : {"ads.missing", "ads", "storeURL.x", "ads..interstitialADMobID", "", "list"}) {
    EXPECT_EQ(engine::GameConfig::GetString(absent, "fallback"), "fallback") << absent;
  }
  EXPECT_TRUE(runtime::log::Contains("'ads' is not a single value"));

  runtime::platform::SetGameConfigValue("ads.gameId", "42");
  EXPECT_EQ(engine::GameConfig::GetString("ads.gameId"), "42");
  EXPECT_EQ(engine::GameConfig::GetString("ads.interstitialADMobID"), "ca-app-pub-1/2");
}

TEST_F(GameConfigTest, ALaterFileReplacesTheValuesAndABrokenOneLeavesNone) {
  runtime::platform::LoadGameConfig(Write(R"({"config": {"storeURL": "https://a.example"}})"));
  // Loading replaces the values as a whole and does not merge, so storeURL from the first file is
  // gone.
  runtime::platform::LoadGameConfig(Write(R"({"config": {"other": "x"}})"));
  EXPECT_EQ(engine::GameConfig::GetString("storeURL", "none"), "none");

  runtime::log::Clear();
  runtime::platform::LoadGameConfig(Write(R"({"config": {"other": )"));
  EXPECT_EQ(engine::GameConfig::GetString("other", "none"), "none");
  EXPECT_TRUE(runtime::log::Contains("game.json' is not a JSON object"));
  runtime::platform::LoadGameConfig(Write(R"({"config": "ads"})"));
  EXPECT_TRUE(runtime::log::Contains("\"config\" is not an object"));
  runtime::platform::LoadGameConfig(dir / "missing.json");
  EXPECT_EQ(engine::GameConfig::GetString("other", "none"), "none");
}

}  // namespace
