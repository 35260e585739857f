// Where a program finds the game's content, and the checks of content that the content library
// does not read itself.
#pragma once

#include <filesystem>
#include <vector>

#include "runtime/content/content_library.h"

namespace runtime::session {

// The running program's own file (from /proc/self/exe); empty when it cannot be told.
std::filesystem::path ExecutablePath();

// Where the content is: `override` when given; else a `content` folder beside the executable (an
// installed game); else the nearest `content/game.json` walking up from the executable's folder
// (a build in any folder of the source tree); else the source tree the program was built from.
std::filesystem::path FindContentDir(const std::filesystem::path& override);

// Problems of the content's ads.json (read by the advert services, not the content library), as
// `outbreak check` lists them; none when there is no such file.
std::vector<content::Problem> CheckAdsConfig(const std::filesystem::path& contentDir);

}  // namespace runtime::session

namespace runtime {
using session::CheckAdsConfig;
using session::ExecutablePath;
using session::FindContentDir;
}  // namespace runtime
