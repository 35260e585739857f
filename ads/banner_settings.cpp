/*
 * Describes two advert settings components to the type registry and remembers which CustomADS
 * started last.
 */
#include "ads/banner_settings.h"
#include "engine/registry.h"

namespace ads {

namespace {
engine::Ref<CustomADS> gCustomAds;
}

void WinLoseAd::Describe(engine::TypeBuilder<WinLoseAd>& t) { OUTBREAK_FIELDS(t, WinPanel); }

CustomADS* CustomADS::instance() { return gCustomAds.get(); }

// A later start replaces the earlier one here, and both objects live on, unlike AdNetworkScript,
// where the newcomer is destroyed.
void CustomADS::Start() { gCustomAds = this; }

void CustomADS::CallCustomAds() {}

void CustomADS::Describe(engine::TypeBuilder<CustomADS>& t) {
  OUTBREAK_FIELDS(t, Banner, BannerPosition_Top, BannerPosition_Bottom, FacebookBannerPosition_Top,
                  FacebookBannerPosition_Bottom, DeleteBanner, LoadFacebookAds)
      .Property<bool>("instance", [](const CustomADS& c) { return CustomADS::instance() == &c; })
      .Op("CallCustomAds", &CustomADS::CallCustomAds);
}

}  // namespace ads
