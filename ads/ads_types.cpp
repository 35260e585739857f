/*
 * Enters the advert components and the video result enum in the type registry; RegisterGameTypes
 * calls it along with the other modules.
 */
#include "ads/ads_types.h"

#include "ads/ad_network_script.h"
#include "ads/banner_settings.h"
#include "ads/watch_videomechanism.h"
#include "engine/registry.h"

namespace ads {

void RegisterTypes() {
  auto& registry = engine::TypeRegistry::Get();
  // Event lists and scenarios hand a video's outcome over by these names.
  registry.RegisterEnum<engine::ads::ShowResult>("ShowResult", {{"failed", engine::ads::ShowResult::Failed},
                                                                {"skipped", engine::ads::ShowResult::Skipped},
                                                                {"finished", engine::ads::ShowResult::Finished}});
  // The string is the registered name and is independent of the C++ class name, so renaming the
  // class must not change it by accident.
  registry.RegisterComponent<AdNetworkScript>("AdNetworkScript");
  registry.RegisterComponent<WatchVideomechanism>("WatchVideomechanism");
  registry.RegisterComponent<WinLoseAd>("WinLoseAd");
  registry.RegisterComponent<CustomADS>("CustomADS");
}

}  // namespace ads
