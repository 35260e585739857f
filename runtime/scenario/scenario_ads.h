// The scenario runner's view of the advert services: the "ads" section (of the file, or a step)
// that configures them and the "ads" expectation that reads what they did.
#pragma once

#include <string>
#include <vector>

namespace runtime::scenario {

// Applies the keys of a JSON object (see runtime/ads/local_ads.h) over the services' current
// configuration. Returns the first problem, or an empty text; on a problem nothing changes.
std::string ConfigureAds(const std::string& sectionJson);

struct AdsCheck {
  std::string label;  // "ads interstitials_shown"
  bool ok = false;
  bool broken = false;  // a mistake in the expectation itself
  std::string expected, found;
};

// One check per key of {"interstitials_shown": 1, "on_screen": false, ...}.
std::vector<AdsCheck> CheckAds(const std::string& expectedJson);

}  // namespace runtime::scenario
