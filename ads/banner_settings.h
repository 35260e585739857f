// Advert settings that scenes carry for end-of-level panels and banners; the game shows no
// banner and nothing reads these flags.
#pragma once

#include "engine/object.h"
#include "engine/fwd.h"

namespace ads {

class WinLoseAd : public engine::Component {
 public:
  bool WinPanel = false;

  static void Describe(engine::TypeBuilder<WinLoseAd>& t);
};

class CustomADS : public engine::Component {
 public:
  // The last one that started, or nullptr.
  static CustomADS* instance();

  bool Banner = false;
  bool BannerPosition_Top = false;
  bool BannerPosition_Bottom = false;
  // The second banner service.
  bool FacebookBannerPosition_Top = false;
  bool FacebookBannerPosition_Bottom = false;
  bool DeleteBanner = false;
  bool LoadFacebookAds = false;

  void Start() override;
  void CallCustomAds();

  static void Describe(engine::TypeBuilder<CustomADS>& t);
};

}  // namespace ads
