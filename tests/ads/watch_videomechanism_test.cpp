// The retry offer of the failure screen, on top of a real advert front and local services.
#include <gmock/gmock.h>

#include "ads/ad_network_script.h"
#include "ads/watch_videomechanism.h"
#include "ads_fixture.h"
#include "engine/scene.h"

using ads::AdNetworkScript;
using ads::WatchVideomechanism;
using engine::ads::ShowResult;
using runtime::ads::AdConfig;
using testing_ads::AdsTest;

namespace {

// Plays the retry offer from a tap on check0 to its end, with a real AdNetworkScript in the scene
// and the local services behind it. StartScene configures the services, loads the failure scene
// and lets the front set itself up; the test then taps and lets time pass. A finished or skipped
// video sets PlayerWatchedVideo and pos to 1 and loads GP. A failed or absent one shows NoAd, and
// FailedPanel takes its place one game second later.
class RetryOffer : public AdsTest {
 protected:
  // The failure screen with its notice and panel (both hidden), and a front unless told not to.
  WatchVideomechanism* StartScene(const AdConfig& config, bool withFront = true) {
    // Must come before the scene loads, because the front sets itself up against these services in
    // the frames that follow.
    Begin(config);
    // An empty scene is enough: the tests only ask whether it became the active one.
    source.scenes["GP"] = [](runtime::World&) {};
    // withFront is captured by value because the builder is stored in the scene source and
    // outlives this call.
    source.scenes["Failed"] = [withFront](runtime::World& w) {
      if (withFront) {
        auto* o = w.CreateObject("AdFront");
        auto* f = static_cast<AdNetworkScript*>(
            w.AddComponent(*o, std::make_shared<AdNetworkScript>(), engine::HooksOf<AdNetworkScript>()));
        f->ovrinPlacementID = "1234567";
        f->interstitialADMobID = "ca-app-pub-0000000000000000/0000000000";
      }
      auto* screen = w.CreateObject("FailScreen");
      auto* notice = w.CreateObject("NoAd", &screen->transform());
      auto* panel = w.CreateObject("FailedPanel", &screen->transform());
      notice->SetActive(false);
      panel->SetActive(false);
      auto* offer = static_cast<WatchVideomechanism*>(
          w.AddComponent(*screen, std::make_shared<WatchVideomechanism>(), engine::HooksOf<WatchVideomechanism>()));
      // The offer gets direct pointers because both objects are hidden, and Find would not see
      // them.
      offer->noAdAvialbel = notice;
      offer->failedPanel = panel;
    };
    EXPECT_TRUE(world.LoadSceneNow("Failed"));
    Seconds(1.1);  // the front's set-up
    return engine::GameObject::Find("FailScreen")->GetComponent<WatchVideomechanism>();
  }
  static bool Showing(const char* path) {
    engine::GameObject* o = engine::GameObject::Find(std::string("FailScreen/") + path);
    return o != nullptr;  // Find sees only active objects
  }
};

TEST_F(RetryOffer, TheScreenClearsTheRetryMarkerBeforeItsFirstFrame) {
  // The value a watched video leaves behind. The log line below shows the screen read it before
  // setting it to 0.
  engine::Settings::SetInt("pos", 1);
  StartScene({});
  EXPECT_TRUE(runtime::log::Contains("pos: 1"));
  EXPECT_EQ(engine::Settings::GetInt("pos"), 0);
}

TEST_F(RetryOffer, NoVideoShowsTheNoticeAtOnceAndTheFailurePanelOneGameSecondLater) {
  AdConfig config;
  config.videoReady = false;
  WatchVideomechanism* offer = StartScene(config);
  offer->check0();
  EXPECT_TRUE(Showing("NoAd"));
  EXPECT_FALSE(Showing("FailedPanel"));
  EXPECT_EQ(engine::Settings::GetInt("PlayerWatchedVideo"), 0);
  // Game time: while the time scale is 0 the panel waits.
  engine::Time::SetTimeScale(0);
  Seconds(3);
  EXPECT_TRUE(Showing("NoAd"));
  EXPECT_FALSE(Showing("FailedPanel"));
  engine::Time::SetTimeScale(1);
  // The 3 s at scale 0 counted for nothing. The two waits around the one-second mark, 0.95 s and
  // then 1.05 s in total, show that the panel comes neither early nor late.
  Seconds(0.95);
  EXPECT_FALSE(Showing("FailedPanel"));
  Seconds(0.1);
  EXPECT_FALSE(Showing("NoAd"));
  EXPECT_TRUE(Showing("FailedPanel"));
  EXPECT_EQ(engine::Settings::GetInt("pos"), 0);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Failed");
}

TEST_F(RetryOffer, AVideoThatFailsWhilePlayingEndsTheSameWay) {
  AdConfig config;
  config.videoResult = ShowResult::Failed;
  WatchVideomechanism* offer = StartScene(config);
  offer->check0();
  EXPECT_FALSE(Showing("NoAd"));  // the video plays first
  // The video takes its default 1.0 s and the notice another game second, so each wait of 1.05 s
  // passes one of the two.
  Seconds(1.05);
  EXPECT_TRUE(Showing("NoAd"));
  Seconds(1.05);
  EXPECT_TRUE(Showing("FailedPanel"));
  EXPECT_EQ(engine::Settings::GetInt("pos"), 0);
  EXPECT_FALSE(Paused());
}

TEST_F(RetryOffer, ASecondTapWhileTheVideoPlaysIsIgnored) {
  AdConfig config;
  config.videoResult = ShowResult::Failed;
  WatchVideomechanism* offer = StartScene(config);
  offer->check0();
  Frames(1);
  offer->check0();
  EXPECT_EQ(Counts().videosShown, 1);
  // The counter alone would stay at 1 even if the services had refused a second request. The
  // missing log line shows that the tap never got that far.
  EXPECT_FALSE(runtime::log::Contains("already on screen"));
  Seconds(1.05);
  EXPECT_TRUE(Showing("NoAd"));
  offer->check0();  // the result has come: the button works again
  EXPECT_EQ(Counts().videosShown, 2);
}

TEST_F(RetryOffer, AWatchedOrSkippedVideoReloadsTheGameplaySceneAtTheRetryPosition) {
  // Skipping earns the retry just as watching to the end does; only a failed video leads to the
  // notice.
  for (ShowResult result : {ShowResult::Finished, ShowResult::Skipped}) {
    AdConfig config;
    config.videoResult = result;
    WatchVideomechanism* offer = StartScene(config);
    offer->check0();
    Seconds(1.05);
    EXPECT_EQ(engine::Settings::GetInt("PlayerWatchedVideo"), 1);
    EXPECT_EQ(engine::Settings::GetInt("pos"), 1);
    // The settings are written first; these frames give the scene change time to happen.
    Frames(10);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GP");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(engine::AudioListener::pause());
  }
}

TEST_F(RetryOffer, WithoutAFrontTheNoticeAndPanelStillCome) {
  WatchVideomechanism* offer = StartScene({}, false);
  offer->check0();
  // With no front to ask, the notice comes inside check0, and the panel follows after the usual
  // second.
  EXPECT_TRUE(Showing("NoAd"));
  EXPECT_TRUE(runtime::log::Contains("no AdNetworkScript is running"));
  Seconds(1.05);
  EXPECT_TRUE(Showing("FailedPanel"));
}

TEST_F(RetryOffer, TheFrontsCallbacksOutliveTheScreenHarmlessly) {
  AdConfig config;
  config.videoReady = false;
  WatchVideomechanism* offer = StartScene(config);
  offer->check0();
  // Destroyed while the notice is up, before its second has passed, so both the front's callbacks
  // and the pending panel outlive the screen.
  engine::Destroy(&offer->gameObject());
  Frames(1);
  AdNetworkScript* front = AdNetworkScript::instance();
  ASSERT_NE(front, nullptr);
  EXPECT_TRUE(static_cast<bool>(front->ovrinVideo_FailToLoad_Delegate));
  front->ShowOvrinRewaredVideoAD();  // reaches the destroyed screen's callback
  // With a living screen a success would load GP; here the active scene must stay as it is.
  front->RewardedVideoSuccess();
  // Longer than the second the panel would have waited, so a leftover timer would have run out.
  Seconds(1.1);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Failed");
}

}  // namespace
