// The single advert front: initialises both ad services when its scene starts, keeps one
// mobile-network interstitial loaded ahead, shows interstitials from whichever service has one
// and rewarded videos from the video network, and reports a video's outcome to the callbacks
// the asking component installed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ads.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"

namespace ads {

class AdNetworkScript : public engine::Component {
 public:
  // No arguments, no result; whoever asks for a rewarded video installs its own.
  using RewardGiveToPlayerOvrin = std::function<void()>;

  // The live front of the scene, or nullptr (none started yet, or it was destroyed).
  static AdNetworkScript* instance();

  // Account ids; filled from the game's configuration when the component is made.
  std::string ovrinPlacementID;
  std::string appID;
  std::string interstitialADMobID;
  std::string rewardedVideoADMobID;
  bool isLoaded = false;
  bool isLoadedVideo = false;
  std::shared_ptr<engine::ads::Interstitial> interstitial;
  RewardGiveToPlayerOvrin rewardGive_Delegate;
  RewardGiveToPlayerOvrin ovrinVideo_FailToLoad_Delegate;
  std::string testDevice_ID;

  AdNetworkScript();
  void Start() override;

  void ShowOvrinInterstitial();
  void ShowInterstitialAdmob();
  void ShowInterstitialFacebook();
  void ShowOvrinRewaredVideoAD();
  void HandleShowResult(engine::ads::ShowResult result);
  void RewardedVideoSuccess();
  void RewardedVideoFailure();

  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();

  static void Describe(engine::TypeBuilder<AdNetworkScript>& t);

 private:
  void Singleton();
  engine::Routine Initialize_SDKS();
  void LoadInterstitialAdmob();
};

}  // namespace ads
