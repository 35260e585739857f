// The two advert services the game shows adverts from. On a phone they are the vendors'
// libraries; here and in tests they are local services with the same behaviour. While an advert
// is on screen the game's clock and sound are held (engine/time.h); when it closes, whatever its
// result, the time scale and sound pause are what the game itself last set.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine::ads {

enum class ShowResult { Failed, Skipped, Finished };

// The video ad network: interstitial and rewarded placements under a game id.
class VideoAdService {
 public:
  virtual ~VideoAdService() = default;
  virtual void Initialize(const std::string& gameId) = 0;
  virtual bool isInitialized() const = 0;
  virtual bool IsReady(const std::string& placement) = 0;
  virtual void Show(const std::string& placement) = 0;
  // The default placement (rewarded video).
  virtual bool IsReady() = 0;
  // Shows the default placement; `result` is called on the main thread once it closes.
  virtual void Show(std::function<void(ShowResult)> result) = 0;
};

// An interstitial of the mobile ad network, for one ad-unit id. Its notifications arrive on the
// main thread inside a later frame, never inside the call that caused them.
class Interstitial {
 public:
  // New -> Loading -> Loaded or FailedToLoad; Loaded -> Shown (an interstitial shows once).
  enum class Status { New, Loading, Loaded, FailedToLoad, Shown };

  virtual ~Interstitial() = default;
  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;
  std::function<void()> OnAdLeavingApplication;
  // Starts loading with a request that carries no targeting options.
  virtual void LoadAd() = 0;
  virtual bool IsLoaded() const = 0;
  virtual Status status() const = 0;
  virtual void Show() = 0;
};

class MobileAdService {
 public:
  virtual ~MobileAdService() = default;
  virtual void Initialize(std::function<void()> done) = 0;
  virtual std::shared_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) = 0;
};

VideoAdService& VideoAds();
MobileAdService& MobileAds();

}  // namespace engine::ads
