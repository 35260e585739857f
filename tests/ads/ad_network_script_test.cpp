// The advert front: its set-up, which service an interstitial comes from, and the outcomes of a
// rewarded video.
#include <gmock/gmock.h>

#include "ads/ad_network_script.h"
#include "ads_fixture.h"
#include "engine/scene.h"

using ads::AdNetworkScript;
using engine::ads::ShowResult;
using runtime::ads::AdConfig;
using testing_ads::AdsTest;

namespace {

constexpr const char* kAdUnit = "ca-app-pub-0000000000000000/0000000000";

// Shared set-up for the tests below: it builds the "Ads" scene, runs the front's timed start and
// reads the interstitial state by its registered name.
class Front : public AdsTest {
 protected:
  // A scene "Ads" with `count` fronts, brought to life; returns the first.
  AdNetworkScript* StartScene(int count = 1) {
    // The lambda runs when the scene is loaded, after StartScene may have changed its arguments'
    // scope, so count is captured by value.
    source.scenes["Ads"] = [count](runtime::World& w) {
      for (int i = 1; i <= count; ++i) {
        auto* o = w.CreateObject("AdFront" + std::to_string(i));
        auto* f = static_cast<AdNetworkScript*>(
            w.AddComponent(*o, std::make_shared<AdNetworkScript>(), engine::HooksOf<AdNetworkScript>()));
        f->ovrinPlacementID = "1234567";
        f->interstitialADMobID = kAdUnit;
      }
    };
    EXPECT_TRUE(world.LoadSceneNow("Ads"));
    return engine::GameObject::Find("AdFront1")->GetComponent<AdNetworkScript>();
  }
  // A front whose set-up has run (both services initialised, the first interstitial loaded or
  // failed).
  AdNetworkScript* ReadyFront(const AdConfig& config) {
    // Tests that loop over cases call this again after changing the time scale and the audio
    // pause, so both go back to normal first; the set-up waits in game time and would stall at
    // scale 0.
    engine::Time::SetTimeScale(1);
    engine::AudioListener::SetPause(false);
    Begin(config);
    AdNetworkScript* front = StartScene();
    // Covers the two waits of half a second each, with 0.1 s to spare.
    Seconds(1.1);
    return front;
  }
  static std::string InterstitialState(AdNetworkScript* f) {
    // Goes through the type registry, so the state is compared as text such as "loaded" and no
    // accessor on the front is needed.
    const engine::TypeInfo* t = engine::TypeRegistry::Get().Find("AdNetworkScript");
    return engine::AsString(t->FindProperty("interstitial")->get(static_cast<engine::Component*>(f)));
  }
};

// The checks fall on both sides of each wait: at 0.45 s and 0.55 s for the mobile network, then at
// 0.95 s and 1.05 s for the video network.
TEST_F(Front, SetUpInitialisesTheMobileNetworkAfterHalfASecondAndTheVideoNetworkHalfASecondLater) {
  AdNetworkScript* front = StartScene();
  EXPECT_EQ(AdNetworkScript::instance(), front);
  EXPECT_EQ(InterstitialState(front), "none");
  Seconds(0.45);
  EXPECT_EQ(Counts().interstitialLoads, 0);
  Seconds(0.1);
  EXPECT_EQ(Counts().interstitialLoads, 1);
  EXPECT_TRUE(runtime::ads::MobileInitialised());
  EXPECT_EQ(InterstitialState(front), "loaded");
  EXPECT_EQ(CountLines("HandleInterstitialLoaded event received"), 1);
  EXPECT_FALSE(runtime::ads::VideoInitialised());
  Seconds(0.4);
  EXPECT_FALSE(runtime::ads::VideoInitialised());
  Seconds(0.1);
  EXPECT_TRUE(runtime::ads::VideoInitialised());
  EXPECT_TRUE(runtime::log::Contains("Video ads initialised with game id '1234567'"));
}

TEST_F(Front, TheSetUpWaitsInGameTime) {
  StartScene();
  // Stopped before the first wait has passed, so the 2 s that follow must not start a load; once
  // time runs again, the usual 1.1 s is enough.
  engine::Time::SetTimeScale(0);
  Seconds(2);
  EXPECT_EQ(Counts().interstitialLoads, 0);
  engine::Time::SetTimeScale(1);
  Seconds(1.1);
  EXPECT_TRUE(runtime::ads::VideoInitialised());
}

TEST_F(Front, ASecondFrontDestroysItsOwnObjectAndInitialisesNothing) {
  AdNetworkScript* first = StartScene(2);
  // One frame lets the second front remove its object.
  Frames(1);
  EXPECT_EQ(AdNetworkScript::instance(), first);
  EXPECT_EQ(engine::GameObject::Find("AdFront2"), nullptr);
  EXPECT_NE(engine::GameObject::Find("AdFront1"), nullptr);
  // Had the second front also run its set-up, there would be two loads by now.
  Seconds(1.1);
  EXPECT_EQ(Counts().interstitialLoads, 1);
}

// Runs the four combinations of the two flags through both show methods. Each method prefers its
// own service and falls back to the other; with neither available, nothing is shown.
TEST_F(Front, AnInterstitialComesFromThePreferredServiceThatHasOne) {
  enum class Shown { Mobile, Video, Nothing };
  struct Case {
    bool mobileLoaded, initReady;
    Shown admob, ovrin;  // ShowInterstitialAdmob, ShowOvrinInterstitial
  };
  const Case cases[] = {
      {true, true, Shown::Mobile, Shown::Video},
      {true, false, Shown::Mobile, Shown::Mobile},
      {false, true, Shown::Video, Shown::Video},
      {false, false, Shown::Nothing, Shown::Nothing},
  };
  for (const Case& c : cases) {
    for (bool admob : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "mobile loaded " << c.mobileLoaded << ", init ready " << c.initReady
                                        << (admob ? ", ShowInterstitialAdmob" : ", ShowOvrinInterstitial"));
      AdConfig config;
      config.interstitialLoads = c.mobileLoaded;
      config.initReady = c.initReady;
      AdNetworkScript* front = ReadyFront(config);
      // Drops the lines logged during set-up, so the counts below cover this one call.
      runtime::log::Clear();
      admob ? front->ShowInterstitialAdmob() : front->ShowOvrinInterstitial();
      Shown want = admob ? c.admob : c.ovrin;
      EXPECT_EQ(Counts().interstitialsShown, want == Shown::Mobile ? 1 : 0);
      EXPECT_EQ(Counts().placementsShown, want == Shown::Video ? 1 : 0);
      EXPECT_EQ(runtime::ads::OnScreen(), want != Shown::Nothing);
      // Showing the preloaded one starts loading the next at once.
      EXPECT_EQ(Counts().interstitialLoads, want == Shown::Mobile ? 2 : 1);
      if (want == Shown::Mobile) {
        EXPECT_EQ(InterstitialState(front), "loading");
      }
      // The line marks the attempt, not the outcome: ShowInterstitialAdmob logs it in all four
      // cases, even when nothing appears, and ShowOvrinInterstitial only when it falls back
      // because the video network is not ready.
      EXPECT_EQ(CountLines("Showing AdMob Interstitial"), admob || !c.initReady ? 1 : 0);
      // Lets the advert close by itself, after which the game must no longer be paused.
      Seconds(1.1);
      EXPECT_FALSE(Paused());
      if (want == Shown::Mobile) {
        EXPECT_EQ(CountLines("HandleInterstitialOpened event received"), 1);
        EXPECT_EQ(CountLines("HandleInterstitialClosed event received"), 1);
      }
    }
  }
}

TEST_F(Front, WhileTheNextInterstitialLoadsTheVideoNetworkStandsIn) {
  AdConfig config;
  // Loading takes longer than showing, which leaves a stretch where the first advert is gone and
  // the next is not ready.
  config.loadSeconds = 2;
  config.showSeconds = 0.5;
  AdNetworkScript* front = ReadyFront(config);
  // The first load starts at 0.5 s and ends at 2.5 s; ReadyFront stops at 1.1 s, so this reaches
  // 3.1 s.
  Seconds(2);  // the first load is through
  front->ShowInterstitialAdmob();
  // The advert closes after 0.5 s, while the load begun at the show still has about 1.4 s to go.
  Seconds(0.6);
  ASSERT_FALSE(runtime::ads::OnScreen());
  EXPECT_EQ(InterstitialState(front), "loading");
  front->ShowInterstitialAdmob();
  EXPECT_EQ(Counts().interstitialsShown, 1);
  EXPECT_EQ(Counts().placementsShown, 1);
}

TEST_F(Front, AFailedLoadIsLoggedAndNotRetried) {
  AdConfig config;
  config.interstitialLoads = false;
  config.interstitialError = "no fill";
  // Shorter than the 0.2 s between the attempts below, so each advert is over before the next is
  // asked for.
  config.showSeconds = 0.1;
  AdNetworkScript* front = ReadyFront(config);
  EXPECT_TRUE(runtime::log::Contains("HandleInterstitialFailedToLoad event received with message: no fill"));
  EXPECT_EQ(InterstitialState(front), "failed");
  for (int i = 0; i < 3; ++i) {
    front->ShowInterstitialAdmob();
    Seconds(0.2);
  }
  // Still the one load from the set-up: three show attempts started no other, and the video
  // network served all three.
  EXPECT_EQ(Counts().interstitialLoads, 1);
  EXPECT_EQ(Counts().placementsShown, 3);
}

// Adds callbacks that store the value of PlayerWatchedVideo at the moment they run, which shows
// that the setting is written before the callback is called.
class RewardedVideo : public Front {
 protected:
  void Install(AdNetworkScript* f) {
    f->rewardGive_Delegate = [this] { rewards.push_back(engine::Settings::GetInt("PlayerWatchedVideo")); };
    f->ovrinVideo_FailToLoad_Delegate = [this] { failures.push_back(engine::Settings::GetInt("PlayerWatchedVideo")); };
  }
  std::vector<int> rewards, failures;  // the stored setting as each callback saw it
};

TEST_F(RewardedVideo, NoVideoReadyFailsAtOnceWithTheCallbackInstalledAtThatMoment) {
  AdConfig config;
  config.videoReady = false;
  AdNetworkScript* front = ReadyFront(config);
  // Starts at 1, so the 0 seen by the failure callback must have been written by this call.
  engine::Settings::SetInt("PlayerWatchedVideo", 1);
  bool earlier = false;
  front->ovrinVideo_FailToLoad_Delegate = [&] { earlier = true; };
  // Replaces the callback set just above; only the one in place when the video is asked for may
  // run.
  Install(front);
  front->ShowOvrinRewaredVideoAD();
  EXPECT_THAT(failures, ::testing::ElementsAre(0));  // before returning
  EXPECT_FALSE(earlier);
  EXPECT_TRUE(rewards.empty());
  EXPECT_EQ(Counts().videosShown, 0);
  EXPECT_FALSE(Paused());
}

// Crosses the three results with a running and a paused game. A video pauses the game while it
// shows, and afterwards the values from before must return, not fixed defaults.
TEST_F(RewardedVideo, SkippedCountsAsWatchedAndEveryResultLeavesTimeAndAudioAsTheGameSetThem) {
  struct Case {
    ShowResult result;
    bool gamePaused;  // time scale 0 and audio paused before (the pause panel)
    bool rewarded;
    float timeAfter;
    bool audioPausedAfter;
  };
  const Case cases[] = {
      {ShowResult::Finished, false, true, 0.5f, false}, {ShowResult::Skipped, false, true, 0.5f, false},
      {ShowResult::Failed, false, false, 0.5f, false},  {ShowResult::Finished, true, true, 0.f, true},
      {ShowResult::Skipped, true, true, 0.f, true},     {ShowResult::Failed, true, false, 0.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "result " << static_cast<int>(c.result) << ", game paused " << c.gamePaused);
    AdConfig config;
    config.videoResult = c.result;
    AdNetworkScript* front = ReadyFront(config);
    // The vectors belong to the fixture and carry over between cases, so they are emptied for each
    // one.
    rewards.clear();
    failures.clear();
    Install(front);
    // 0.5 is neither stopped nor normal speed, so a reset to 1 instead of the former scale would
    // be noticed.
    engine::Time::SetTimeScale(c.gamePaused ? 0.f : 0.5f);
    engine::AudioListener::SetPause(c.gamePaused);
    front->ShowOvrinRewaredVideoAD();
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(rewards.empty() && failures.empty()) << "the result came inside the call";
    Seconds(1.05);
    EXPECT_EQ(Counts().videosShown, 1);
    // A reward is recorded as 1 and a failure as 0, and exactly one of the two lists gets an
    // entry.
    EXPECT_EQ(rewards, c.rewarded ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(failures, c.rewarded ? std::vector<int>{} : std::vector<int>{0});
    EXPECT_EQ(engine::Settings::GetInt("PlayerWatchedVideo"), c.rewarded ? 1 : 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.timeAfter);
    EXPECT_EQ(engine::AudioListener::pause(), c.audioPausedAfter);
  }
}

// Calls the outcome methods with no callback installed: they must still store the setting and must
// not fail on the empty callbacks.
TEST_F(RewardedVideo, WithoutCallbacksOnlyTheStoredSettingChanges) {
  AdNetworkScript* front = ReadyFront({});
  front->RewardedVideoSuccess();
  EXPECT_EQ(engine::Settings::GetInt("PlayerWatchedVideo"), 1);
  front->RewardedVideoFailure();
  EXPECT_EQ(engine::Settings::GetInt("PlayerWatchedVideo"), 0);
  // Calls the operation by its registered name with the result as text. The setting was 0 just
  // before, so the 1 below comes from "skipped" counting as watched.
  EXPECT_TRUE(engine::CallOperation(*front, "HandleShowResult", std::string("skipped")));
  EXPECT_EQ(engine::Settings::GetInt("PlayerWatchedVideo"), 1);
}

TEST_F(RewardedVideo, AResultAfterTheFrontIsGoneReachesNobodyAndTheGameRunsOn) {
  AdNetworkScript* front = ReadyFront({});
  Install(front);
  front->ShowOvrinRewaredVideoAD();
  // Destroyed while the video is still on screen, so its result arrives with no front left to take
  // it.
  engine::Destroy(&front->gameObject());
  Frames(1);
  EXPECT_EQ(AdNetworkScript::instance(), nullptr);
  Seconds(1.1);
  EXPECT_TRUE(rewards.empty());
  // The pause must end even though the front that asked for the video is gone; otherwise the game
  // would stay stopped.
  EXPECT_FALSE(Paused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

}  // namespace
