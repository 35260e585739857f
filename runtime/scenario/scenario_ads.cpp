#include "runtime/scenario/scenario_ads.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "runtime/ads/local_ads.h"

namespace runtime::scenario {

namespace {

using json = nlohmann::json;

struct Counter {
  const char* name;
  bool isFlag;
  std::function<int()> read;
};

const std::vector<Counter>& Counters() {
  static const std::vector<Counter> counters = {
      {"interstitial_loads", false, [] { return ads::Counts().interstitialLoads; }},
      {"interstitials_failed", false, [] { return ads::Counts().interstitialsFailed; }},
      {"interstitials_shown", false, [] { return ads::Counts().interstitialsShown; }},
      {"placements_shown", false, [] { return ads::Counts().placementsShown; }},
      {"videos_shown", false, [] { return ads::Counts().videosShown; }},
      {"on_screen", true, [] { return ads::OnScreen() ? 1 : 0; }},
      {"video_initialised", true, [] { return ads::VideoInitialised() ? 1 : 0; }},
      {"mobile_initialised", true, [] { return ads::MobileInitialised() ? 1 : 0; }},
  };
  return counters;
}

std::string KnownNames() {
  std::string names;
  for (const auto& c : Counters()) names += (names.empty() ? "" : ", ") + std::string(c.name);
  return names;
}

}  // namespace

std::string ConfigureAds(const std::string& sectionJson) {
  ads::AdConfig config = ads::Config();
  std::vector<std::string> problems;
  if (!ads::ReadConfig(sectionJson, config, problems) || !problems.empty()) {
    return problems.empty() ? std::string("unreadable") : problems.front();
  }
  ads::Configure(config);
  return {};
}

std::vector<AdsCheck> CheckAds(const std::string& expectedJson) {
  std::vector<AdsCheck> out;
  json expected = json::parse(expectedJson, nullptr, false);
  if (!expected.is_object() || expected.empty()) {
    AdsCheck c;
    c.label = "ads";
    c.broken = true;
    c.expected = "an object of counter -> value, like {\"interstitials_shown\": 1}";
    c.found = expected.dump();
    out.push_back(c);
    return out;
  }
  for (auto& [key, value] : expected.items()) {
    AdsCheck c;
    c.label = "ads " + key;
    c.expected = value.dump();
    const Counter* counter = nullptr;
    for (const auto& k : Counters()) counter = counter ? counter : (key == k.name ? &k : nullptr);
    if (!counter) {
      c.broken = true;
      c.found = "no such counter (known: " + KnownNames() + ")";
    } else if (counter->isFlag ? !value.is_boolean() : !value.is_number_integer()) {
      c.broken = true;
      c.found = counter->isFlag ? "a value that is not true or false" : "a value that is not a whole number";
    } else {
      int found = counter->read();
      c.found = counter->isFlag ? (found ? "true" : "false") : std::to_string(found);
      c.ok = counter->isFlag ? value.get<bool>() == (found != 0) : value.get<long long>() == found;
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace runtime::scenario
