/*
 * Keeps one advert component live per scene and routes its requests to two advert services. Start
 * claims the shared slot, then a coroutine brings up the mobile service, requests an interstitial,
 * and brings up the video service last. Interstitial requests use whichever service has something
 * ready. A rewarded video's result passes through HandleShowResult to one of two callbacks, which
 * the caller must install before asking for the video.
 */
#include "ads/ad_network_script.h"
#include "engine/registry.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/settings.h"

namespace ads {

namespace {

using engine::ads::Interstitial;
using engine::ads::ShowResult;

// A Ref, not a raw pointer: get() gives null once the component is destroyed, so nothing here has
// to clear the slot.
engine::Ref<AdNetworkScript> gInstance;

// Null gives "none": no interstitial has been requested yet, or the service handed none back. The
// return after the switch covers a value outside the listed states.
const char* StatusName(const Interstitial* i) {
  if (!i) return "none";
  switch (i->status()) {
    case Interstitial::Status::New:
      return "new";
    case Interstitial::Status::Loading:
      return "loading";
    case Interstitial::Status::Loaded:
      return "loaded";
    case Interstitial::Status::FailedToLoad:
      return "failed";
    case Interstitial::Status::Shown:
      return "shown";
  }
  return "none";
}

// Calls a copy: the callback may install another in its place while it runs.
void Call(const AdNetworkScript::RewardGiveToPlayerOvrin& callback) {
  // Calling an empty std::function throws std::bad_function_call, so an outcome for which nobody
  // installed a callback ends here.
  if (!callback) return;
  auto copy = callback;
  copy();
}

}  // namespace

AdNetworkScript* AdNetworkScript::instance() { return gInstance.get(); }

AdNetworkScript::AdNetworkScript()
    : ovrinPlacementID(engine::GameConfig::GetString("ads.ovrinPlacementID")),
      appID(engine::GameConfig::GetString("ads.appID")),
      interstitialADMobID(engine::GameConfig::GetString("ads.interstitialADMobID")),
      rewardedVideoADMobID(engine::GameConfig::GetString("ads.rewardedVideoADMobID")) {}

void AdNetworkScript::Start() {
  Singleton();
  // Singleton may have marked this object for destruction instead of claiming the slot. Without
  // this test a duplicate would initialise both services again.
  if (instance() != this) return;
  StartCoroutine(Initialize_SDKS());
}

// The first front to start keeps the slot; a later one destroys its whole game object, not just
// this component. Once the live front is gone instance() is null, and the next one to start takes
// over.
void AdNetworkScript::Singleton() {
  AdNetworkScript* current = instance();
  if (current && current != this) {
    engine::Log::Info(engine::Log::Str("AdNetworkScript '", name(), "': a front is already running; this one goes"));
    engine::Destroy(&gameObject());
    return;
  }
  gInstance = this;
}

// Spreads the start-up over about a second: the mobile service and its first interstitial after
// 0.5 s, the video service after another 0.5 s.
engine::Routine AdNetworkScript::Initialize_SDKS() {
  co_await engine::Seconds(0.5f);
  engine::ads::MobileAds().Initialize([] {});
  LoadInterstitialAdmob();
  co_await engine::Seconds(0.5f);
  engine::ads::VideoAds().Initialize(ovrinPlacementID);
}

void AdNetworkScript::LoadInterstitialAdmob() {
  interstitial = engine::ads::MobileAds().CreateInterstitial(interstitialADMobID);
  // The null stays stored; ShowInterstitialAdmob and StatusName both test for it.
  if (!interstitial) return;
  // Notifications may arrive after this front is gone (a scene change): they check first.
  engine::Ref<AdNetworkScript> self(this);
  interstitial->OnAdLoaded = [self] {
    if (auto* f = self.get()) f->HandleInterstitialLoaded();
  };
  interstitial->OnAdFailedToLoad = [self](const std::string& message) {
    if (auto* f = self.get()) f->HandleInterstitialFailedToLoad(message);
  };
  interstitial->OnAdOpening = [self] {
    if (auto* f = self.get()) f->HandleInterstitialOpened();
  };
  interstitial->OnAdClosed = [self] {
    if (auto* f = self.get()) f->HandleInterstitialClosed();
  };
  interstitial->OnAdLeavingApplication = [self] {
    if (auto* f = self.get()) f->HandleInterstitialLeftApplication();
  };
  // Comes after the handlers are attached, so that an outcome reported during this call still
  // reaches them.
  interstitial->LoadAd();
}

// Tries the video service's "init" placement first, then hands over to ShowInterstitialAdmob. With
// neither service ready, the call returns without showing anything.
void AdNetworkScript::ShowOvrinInterstitial() {
  engine::ads::VideoAdService& video = engine::ads::VideoAds();
  if (video.IsReady("init")) {
    video.Show("init");
  } else {
    ShowInterstitialAdmob();
  }
}

void AdNetworkScript::ShowInterstitialAdmob() {
  engine::Log::Info("Showing AdMob Interstitial");
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
    // Requests the next interstitial at once, so that it can load while this one is on screen. The
    // member now holds the new object, not the one being shown.
    LoadInterstitialAdmob();
    return;
  }
  engine::ads::VideoAdService& video = engine::ads::VideoAds();
  if (video.IsReady("init")) video.Show("init");
}

void AdNetworkScript::ShowInterstitialFacebook() {}

void AdNetworkScript::ShowOvrinRewaredVideoAD() {
  engine::ads::VideoAdService& video = engine::ads::VideoAds();
  if (!video.IsReady()) {
    // Runs the failure callback before this method returns. A caller must therefore set its own
    // state first, as WatchVideomechanism::check0 does with videoOn.
    RewardedVideoFailure();
    return;
  }
  // The result may come after this front is gone.
  engine::Ref<AdNetworkScript> self(this);
  video.Show([self](ShowResult result) {
    if (auto* f = self.get()) f->HandleShowResult(result);
  });
}

// Skipped shares the path of Finished, so the reward callback runs for both; Failed alone leads to
// the failure callback.
void AdNetworkScript::HandleShowResult(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      RewardedVideoFailure();
      break;
    case ShowResult::Skipped:
    case ShowResult::Finished:
      RewardedVideoSuccess();
      break;
  }
}

void AdNetworkScript::RewardedVideoSuccess() {
  // Stored before the callback runs, so that a callback which reads the setting or loads a scene
  // already finds 1.
  engine::Settings::SetInt("PlayerWatchedVideo", 1);
  // Time and sound come back with the advert's hold; setting them here would un-pause a game
  // that the player paused.
  Call(rewardGive_Delegate);
}

// Reached directly when no video is ready, and through HandleShowResult when one fails. Writing 0
// replaces the 1 of an earlier success, so the setting tells of the latest outcome.
void AdNetworkScript::RewardedVideoFailure() {
  engine::Settings::SetInt("PlayerWatchedVideo", 0);
  Call(ovrinVideo_FailToLoad_Delegate);
}

// Like the four handlers after it, this only logs. Readiness is read from the interstitial itself
// when an advert is asked for, so no show depends on a handler having run.
void AdNetworkScript::HandleInterstitialLoaded() { engine::Log::Info("HandleInterstitialLoaded event received"); }

void AdNetworkScript::HandleInterstitialFailedToLoad(const std::string& message) {
  engine::Log::Info("HandleInterstitialFailedToLoad event received with message: " + message);
}

void AdNetworkScript::HandleInterstitialOpened() { engine::Log::Info("HandleInterstitialOpened event received"); }

void AdNetworkScript::HandleInterstitialClosed() { engine::Log::Info("HandleInterstitialClosed event received"); }

void AdNetworkScript::HandleInterstitialLeftApplication() {
  engine::Log::Info("HandleInterstitialLeftApplication event received");
}

// The interstitial and the callbacks are described through getters: the first as its status text,
// the others as whether one is installed. "instance" is true just for the component that holds the
// slot.
void AdNetworkScript::Describe(engine::TypeBuilder<AdNetworkScript>& t) {
  OUTBREAK_FIELDS(t, ovrinPlacementID, appID, interstitialADMobID, rewardedVideoADMobID, isLoaded, isLoadedVideo,
                  testDevice_ID)
      .Property<bool>("instance", [](const AdNetworkScript& a) { return AdNetworkScript::instance() == &a; })
      // "none", "new", "loading", "loaded", "failed" or "shown".
      .Property<std::string>("interstitial",
                             [](const AdNetworkScript& a) { return std::string(StatusName(a.interstitial.get())); })
      .Property<bool>("rewardGive_Delegate",
                      [](const AdNetworkScript& a) { return static_cast<bool>(a.rewardGive_Delegate); })
      .Property<bool>("ovrinVideo_FailToLoad_Delegate",
                      [](const AdNetworkScript& a) { return static_cast<bool>(a.ovrinVideo_FailToLoad_Delegate); })
      .Op("ShowOvrinInterstitial", &AdNetworkScript::ShowOvrinInterstitial)
      .Op("ShowInterstitialAdmob", &AdNetworkScript::ShowInterstitialAdmob)
      .Op("ShowInterstitialFacebook", &AdNetworkScript::ShowInterstitialFacebook)
      .Op("ShowOvrinRewaredVideoAD", &AdNetworkScript::ShowOvrinRewaredVideoAD)
      .Op("HandleShowResult", &AdNetworkScript::HandleShowResult)
      .Op("RewardedVideoSuccess", &AdNetworkScript::RewardedVideoSuccess)
      .Op("RewardedVideoFailure", &AdNetworkScript::RewardedVideoFailure)
      .Op("HandleInterstitialLoaded", &AdNetworkScript::HandleInterstitialLoaded)
      .Op("HandleInterstitialFailedToLoad", &AdNetworkScript::HandleInterstitialFailedToLoad)
      .Op("HandleInterstitialOpened", &AdNetworkScript::HandleInterstitialOpened)
      .Op("HandleInterstitialClosed", &AdNetworkScript::HandleInterstitialClosed)
      .Op("HandleInterstitialLeftApplication", &AdNetworkScript::HandleInterstitialLeftApplication);
}

}  // namespace ads
