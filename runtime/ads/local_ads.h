// The local advert services behind engine/ads.h: they behave as a configuration says (ready or
// not, a load that succeeds or fails, a video's result, how long an advert stays on screen), so
// the whole advert flow runs headless, in tests and in scenarios.
//
// Results and notifications are delivered on the main thread at the start of a later frame,
// never inside the call that asked for them; the services are driven by a frame hook of the
// world they were first used in (or were started on with Begin). While an advert is on screen
// the clock and the sound are held (engine::Time::Hold); when it closes, whatever its result,
// the time scale and sound pause are the ones the game set last.
//
// The configuration is content/ads.json (see content/README.md) and, in scenarios, the "ads"
// section of the file (tests/scenarios/README.md).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads.h"

namespace runtime {
class World;
}

namespace runtime::ads {

// Placement names of the video network.
inline constexpr const char* kDefaultPlacement = "rewardedVideo";
inline constexpr const char* kInitPlacement = "init";

struct AdConfig {
  bool initialises = true;        // "initialises": both networks' initialisation succeeds
  bool videoReady = true;         // "video_ready": the default (rewarded video) placement
  bool initReady = true;          // "init_ready": the "init" placement
  engine::ads::ShowResult videoResult = engine::ads::ShowResult::Finished;  // "video_result"
  bool interstitialLoads = true;  // "interstitial_loads"
  std::string interstitialError = "no fill";  // "interstitial_error": the message of a failed load
  double loadSeconds = 0.0;       // "load_seconds": unscaled seconds a load takes (0: the next frame)
  double showSeconds = 1.0;       // "show_seconds": unscaled seconds an advert stays on screen
};

// Reads the keys of a JSON object over `config`. Each bad key or value is one line in
// `problems` (naming the key) and leaves that value as it was; the good ones still apply.
// Returns false when the text is not a JSON object at all.
bool ReadConfig(const std::string& jsonText, AdConfig& config, std::vector<std::string>& problems);
// The defaults overlaid with the file; a missing file gives the defaults (one information
// line), a broken one the defaults with one warning line per problem, naming the file.
AdConfig LoadConfigFile(const std::filesystem::path& file);

// What the services did since they were started, for tests and scenario expectations.
struct AdCounts {
  int interstitialLoads = 0;    // loads started
  int interstitialsFailed = 0;  // loads that failed
  int interstitialsShown = 0;   // mobile-network interstitials shown
  int placementsShown = 0;      // video-network placements shown by name ("init")
  int videosShown = 0;          // rewarded videos (default placement) shown
};

// Fresh services for a run on `world`: nothing initialised, loading or on screen, counts at 0,
// this configuration. An advert still on screen from before lets go of its hold.
void Begin(World& world, const AdConfig& config);
// Changes the configuration from now on; what is loading or on screen keeps its course.
void Configure(const AdConfig& config);
const AdConfig& Config();
const AdCounts& Counts();
bool OnScreen();
bool VideoInitialised();
bool MobileInitialised();

}  // namespace runtime::ads
