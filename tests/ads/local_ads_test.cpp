// The local advert services: readiness, asynchronous delivery, and the pause of time and audio
// while an advert is on screen, which must be undone whatever the advert's result.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "ads_fixture.h"
#include "engine/ads.h"

using engine::ads::Interstitial;
using engine::ads::MobileAds;
using engine::ads::ShowResult;
using engine::ads::VideoAds;
using runtime::ads::AdConfig;
using testing_ads::AdsTest;

namespace {

// Drives the local advert services through MobileAds and VideoAds, one simulated frame at a time,
// and checks what reaches the callbacks, the counters, the log, the time scale and the audio
// pause. The order of calls matters: Begin sets the configuration, initialisation completes in a
// later frame, and an interstitial then needs LoadAd and one more frame before it can show. The
// services keep their state between calls, so the loops over cases call Begin again to start from
// fresh counters. The last two tests leave frames aside and read configurations from text and from
// a file.
class LocalAds : public AdsTest {
 protected:
  // Both networks initialised, as the front does it.
  void Initialise() {
    // The completion callback is empty because no test here reacts to it; the one frame below lets
    // both networks finish.
    MobileAds().Initialize([] {});
    VideoAds().Initialize("1234567");
    Frames(1);
  }
  std::shared_ptr<Interstitial> LoadedInterstitial() {
    auto ad = MobileAds().CreateInterstitial("ca-app-pub-0000000000000000/0000000000");
    // LoadAd only starts the load, and the outcome comes in the next frame. The advert returned is
    // loaded only if the network was initialised first and the configuration lets interstitials
    // load.
    ad->LoadAd();
    Frames(1);
    return ad;
  }
};

TEST_F(LocalAds, NothingIsReadyBeforeTheVideoNetworkHasInitialised) {
  EXPECT_FALSE(VideoAds().IsReady());
  EXPECT_FALSE(VideoAds().IsReady("init"));
  VideoAds().Initialize("1234567");
  // Initialisation completes in a later frame, not inside the call.
  EXPECT_FALSE(VideoAds().isInitialized());
  Frames(1);
  EXPECT_TRUE(VideoAds().isInitialized());
  EXPECT_TRUE(VideoAds().IsReady());
  EXPECT_TRUE(VideoAds().IsReady("init"));
  // A network that is up does not make an unknown placement name ready.
  EXPECT_FALSE(VideoAds().IsReady("someOtherPlacement"));
  EXPECT_TRUE(runtime::log::Contains("Video ads initialised with game id '1234567'"));
}

TEST_F(LocalAds, ReadinessFollowsTheConfiguration) {
  struct Case {
    void (*change)(AdConfig&);
    bool video, init, initialised;
  };
  // The rows change one switch at a time. videoReady governs the unnamed video and initReady the
  // "init" placement, so the second row expects false, true; initialises takes both down.
  const Case cases[] = {
      {[](AdConfig&) {}, true, true, true},
      {[](AdConfig& c) { c.videoReady = false; }, false, true, true},
      {[](AdConfig& c) { c.initReady = false; }, true, false, true},
      {[](AdConfig& c) { c.initialises = false; }, false, false, false},
  };
  for (const Case& c : cases) {
    Begin(With(c.change));
    Initialise();
    EXPECT_EQ(VideoAds().IsReady(), c.video);
    EXPECT_EQ(VideoAds().IsReady("init"), c.init);
    // Tells a placement that is not ready from a network that is not up: the second and third rows
    // still expect true here.
    EXPECT_EQ(runtime::ads::VideoInitialised(), c.initialised);
  }
  // A game id that is not a number never initialises.
  Begin({});
  VideoAds().Initialize("");
  Frames(1);
  EXPECT_FALSE(VideoAds().isInitialized());
  EXPECT_TRUE(runtime::log::Contains("game id '' is not a decimal number"));
}

TEST_F(LocalAds, AnInterstitialLoadsInALaterFrameAndReportsItsOutcome) {
  struct Case {
    void (*change)(AdConfig&);
    std::string adUnit;
    // Whether the test calls Initialize at all; AdConfig::initialises decides whether that call
    // succeeds. The last two rows use one each and expect different messages.
    bool initialise;
    std::optional<std::string> failure;  // none: loads
  };
  const std::string unit = "ca-app-pub-0000000000000000/0000000000";
  // In the fourth row the id has '~' where the valid one has '/', which is enough for the load to
  // be refused.
  const Case cases[] = {
      {[](AdConfig&) {}, unit, true, std::nullopt},
      {[](AdConfig& c) { c.interstitialLoads = false; }, unit, true, "no fill"},
      {[](AdConfig& c) {
         c.interstitialLoads = false;
         c.interstitialError = "network error";
       },
       unit, true, "network error"},
      {[](AdConfig&) {}, "ca-app-pub-0000000000000000~0000000000", true, "invalid ad-unit id"},
      {[](AdConfig&) {}, unit, false, "the mobile ad network is not initialised"},
      {[](AdConfig& c) { c.initialises = false; }, unit, true, "the mobile ad network failed to initialise"},
  };
  for (const Case& c : cases) {
    Begin(With(c.change));
    // No frame runs between this and LoadAd, so a load asked for while the network is still
    // initialising must settle in the same single frame.
    if (c.initialise) MobileAds().Initialize([] {});
    auto ad = MobileAds().CreateInterstitial(c.adUnit);
    std::vector<std::string> heard;
    ad->OnAdLoaded = [&] { heard.push_back("loaded"); };
    ad->OnAdFailedToLoad = [&](const std::string& m) { heard.push_back("failed: " + m); };
    ad->LoadAd();
    EXPECT_EQ(ad->status(), Interstitial::Status::Loading);
    EXPECT_TRUE(heard.empty()) << "delivered inside LoadAd";
    Frames(1);
    // An assertion that stops the test, because heard[0] is read next and would be out of range if
    // nothing had arrived.
    ASSERT_EQ(heard.size(), 1u) << c.adUnit;
    if (c.failure) {
      // Only the beginning of the message is fixed; the service may add details after it.
      EXPECT_THAT(heard[0], ::testing::StartsWith("failed: " + *c.failure));
      EXPECT_EQ(ad->status(), Interstitial::Status::FailedToLoad);
      EXPECT_EQ(Counts().interstitialsFailed, 1);
    } else {
      EXPECT_EQ(heard[0], "loaded");
      EXPECT_TRUE(ad->IsLoaded());
    }
    // Three more frames would bring out a second delivery of the same outcome.
    Frames(3);
    EXPECT_EQ(heard.size(), 1u);
  }
}

TEST_F(LocalAds, ADroppedInterstitialHearsNothingOfItsLoad) {
  MobileAds().Initialize([] {});
  bool heard = false;
  {
    // This is the only pointer the test holds, and it goes at the end of the block with the load
    // still pending. The pending load must not call back into an advert its owner has let go.
    auto ad = MobileAds().CreateInterstitial("ca-app-pub-0000000000000000/0000000000");
    ad->OnAdLoaded = [&] { heard = true; };
    ad->LoadAd();
  }
  Frames(2);
  EXPECT_FALSE(heard);
}

// Every kind of advert: pauses time and audio while on screen, for the configured unscaled
// seconds, and puts back the values from before, whatever the result.
TEST_F(LocalAds, EveryAdvertPausesTimeAndAudioAndRestoresThemWhenItCloses) {
  enum class Kind { Video, Placement, Interstitial };
  struct Case {
    Kind kind;
    // Checked for Kind::Video only; the placement and the interstitial hand no result to the test.
    ShowResult result;
    bool audioPausedBefore;
  };
  const Case cases[] = {
      {Kind::Video, ShowResult::Finished, false}, {Kind::Video, ShowResult::Skipped, false},
      {Kind::Video, ShowResult::Failed, false},   {Kind::Video, ShowResult::Failed, true},
      {Kind::Placement, ShowResult::Finished, false}, {Kind::Interstitial, ShowResult::Finished, false},
      {Kind::Interstitial, ShowResult::Finished, true},
  };
  for (const Case& c : cases) {
    AdConfig config;
    config.videoResult = c.result;
    // Half a second is 30 frames of 1/60 s, so the advert is still up after 29 and closes in the
    // 30th.
    config.showSeconds = 0.5;
    Begin(config);
    Initialise();
    auto ad = LoadedInterstitial();
    // 0.75 and not 1, so that putting back the earlier value can be told from a plain reset to 1.
    engine::Time::SetTimeScale(0.75f);
    engine::AudioListener::SetPause(c.audioPausedBefore);
    std::vector<std::string> heard;
    ad->OnAdOpening = [&] { heard.push_back("opening"); };
    ad->OnAdClosed = [&] { heard.push_back("closed"); };
    std::optional<ShowResult> result;
    switch (c.kind) {
      case Kind::Video:
        VideoAds().Show([&](ShowResult r) {
          // The pause is undone before the result arrives.
          EXPECT_FALSE(Paused());
          result = r;
        });
        break;
      case Kind::Placement:
        VideoAds().Show("init");
        break;
      case Kind::Interstitial:
        ad->Show();
        break;
    }
    // No frame has run since the advert was shown, so the pause must begin inside the call.
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(runtime::ads::OnScreen());
    Frames(29);  // 29/60 s: still on screen
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(result);
    Frames(1);
    EXPECT_FALSE(runtime::ads::OnScreen());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.75f);
    EXPECT_EQ(engine::AudioListener::pause(), c.audioPausedBefore);
    if (c.kind == Kind::Video) {
      ASSERT_TRUE(result);
      EXPECT_EQ(*result, c.result);
    }
    if (c.kind == Kind::Interstitial) {
      EXPECT_THAT(heard, ::testing::ElementsAre("opening", "closed"));
    }
  }
}

TEST_F(LocalAds, ATimeScaleTheGameSetsWhileAnAdvertShowsIsKept) {
  Initialise();
  VideoAds().Show([](ShowResult) {});
  engine::Time::SetTimeScale(1);  // a scene load sets it while the video plays
  // showSeconds defaults to 1.0, so 1.1 s runs past the close. The scale set in between must
  // survive it, while the audio is unpaused again.
  Seconds(1.1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(engine::AudioListener::pause());
}

TEST_F(LocalAds, ShowingWhatIsNotReadyOrWhileAnAdvertIsOnScreenShowsNothing) {
  std::optional<ShowResult> result;
  VideoAds().Show([&](ShowResult r) { result = r; });  // not initialised
  EXPECT_FALSE(result) << "delivered inside Show";
  EXPECT_FALSE(Paused());
  Frames(1);
  // An empty optional is not equal to Failed, so this also fails if no result was delivered.
  EXPECT_EQ(result, ShowResult::Failed);

  Initialise();
  auto ad = LoadedInterstitial();
  // The interstitial takes the screen, and both requests after it must be refused. The placement
  // has no callback here, so only its counter can show that.
  ad->Show();
  VideoAds().Show("init");
  // Clears the Failed left from the first part, so that the next one must be newly delivered.
  result.reset();
  VideoAds().Show([&](ShowResult r) { result = r; });
  Frames(1);
  EXPECT_EQ(result, ShowResult::Failed);
  EXPECT_EQ(Counts().interstitialsShown, 1);
  EXPECT_EQ(Counts().placementsShown, 0);
  EXPECT_EQ(Counts().videosShown, 0);
  Seconds(1);
  EXPECT_FALSE(Paused());
  // An interstitial shows once.
  EXPECT_FALSE(ad->IsLoaded());
  ad->Show();
  EXPECT_EQ(Counts().interstitialsShown, 1);
  EXPECT_FALSE(Paused());
}

TEST_F(LocalAds, ANewWorldStartsTheServicesAfresh) {
  Initialise();
  VideoAds().Show([](ShowResult) {});
  ASSERT_TRUE(engine::AudioListener::pause());
  {
    // The first world still has a video on screen. Neither that advert, its audio pause nor its
    // count may carry over into the new world.
    runtime::World other;
    other.MakeCurrent();
    EXPECT_FALSE(VideoAds().IsReady());  // first use in the new world
    EXPECT_FALSE(runtime::ads::OnScreen());
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_EQ(Counts().videosShown, 0);
  }
  // `other` has been destroyed by now, so the fixture's own world has to become the current one
  // again.
  world.MakeCurrent();
}

TEST_F(LocalAds, TheConfigurationReadsKnownKeysAndReportsTheRest) {
  AdConfig config;
  std::vector<std::string> problems;
  // Each value differs from its default, so each check below proves that its key was read.
  ASSERT_TRUE(runtime::ads::ReadConfig(
      R"({"video_ready": false, "video_result": "skipped", "init_ready": false, "interstitial_loads": false,
          "interstitial_error": "timeout", "show_seconds": 2.5, "initialises": false})",
      config, problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_FALSE(config.videoReady);
  EXPECT_EQ(config.videoResult, ShowResult::Skipped);
  EXPECT_FALSE(config.initReady);
  EXPECT_FALSE(config.interstitialLoads);
  EXPECT_EQ(config.interstitialError, "timeout");
  EXPECT_DOUBLE_EQ(config.showSeconds, 2.5);
  EXPECT_FALSE(config.initialises);

  // Bad values leave what was there and name the key; good ones still apply.
  AdConfig other;
  problems.clear();
  ASSERT_TRUE(runtime::ads::ReadConfig(
      R"({"video_ready": "yes", "video_result": "aborted", "show_seconds": -1, "colour": 3, "init_ready": false})",
      other, problems));
  // One problem per bad key: a string for a boolean, an unknown result, a negative duration and an
  // unknown key. ReadConfig still returns true, because the text itself is a JSON object.
  EXPECT_EQ(problems.size(), 4u);
  EXPECT_TRUE(other.videoReady);
  EXPECT_EQ(other.videoResult, ShowResult::Finished);
  EXPECT_DOUBLE_EQ(other.showSeconds, 1.0);
  EXPECT_FALSE(other.initReady);
  for (const char* key : {"video_ready", "video_result", "show_seconds", "colour"}) {
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr(key)));
  }
  problems.clear();
  // False is for text that is no JSON object: an array, although it parses, and text that does not
  // parse.
  EXPECT_FALSE(runtime::ads::ReadConfig("[1, 2]", other, problems));
  EXPECT_FALSE(runtime::ads::ReadConfig("{broken", other, problems));
}

TEST_F(LocalAds, AConfigurationFileThatIsMissingOrBrokenGivesTheDefaults) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("outbreak-ads-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  AdConfig missing = runtime::ads::LoadConfigFile(dir / "ads.json");
  EXPECT_TRUE(missing.videoReady);
  EXPECT_TRUE(runtime::log::Contains("Ad services: no "));

  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // loaded.
  std::ofstream(dir / "ads.json") << R"({"video_ready": false, "show_seconds": "long"})";
  AdConfig partial = runtime::ads::LoadConfigFile(dir / "ads.json");
  EXPECT_FALSE(partial.videoReady);
  EXPECT_DOUBLE_EQ(partial.showSeconds, 1.0);
  EXPECT_TRUE(runtime::log::Contains("ads.json: 'show_seconds' must be"));

  std::ofstream(dir / "ads.json") << "{not json";
  // The file before this one said false, so true here shows that nothing of it was kept.
  EXPECT_TRUE(runtime::ads::LoadConfigFile(dir / "ads.json").videoReady);
  fs::remove_all(dir);
}

}  // namespace
