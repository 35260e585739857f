#include "ads/banner_settings.h"

namespace ads {

namespace {
engine::Ref<CustomADS> gCustomAds;
}

void WinLoseAd::Describe(engine::TypeBuilder<WinLoseAd>& t) { t.Field("WinPanel", &WinLoseAd::WinPanel); }

CustomADS* CustomADS::instance() { return gCustomAds.get(); }

void CustomADS::Start() { gCustomAds = this; }

void CustomADS::CallCustomAds() {}

void CustomADS::Describe(engine::TypeBuilder<CustomADS>& t) {
  t.Property<bool>("instance", [](const CustomADS& c) { return CustomADS::instance() == &c; })
      .Field("Banner", &CustomADS::Banner)
      .Field("BannerPosition_Top", &CustomADS::BannerPosition_Top)
      .Field("BannerPosition_Bottom", &CustomADS::BannerPosition_Bottom)
      .Field("FacebookBannerPosition_Top", &CustomADS::FacebookBannerPosition_Top)
      .Field("FacebookBannerPosition_Bottom", &CustomADS::FacebookBannerPosition_Bottom)
      .Field("DeleteBanner", &CustomADS::DeleteBanner)
      .Field("LoadFacebookAds", &CustomADS::LoadFacebookAds)
      .Op("CallCustomAds", &CustomADS::CallCustomAds);
}

}  // namespace ads
