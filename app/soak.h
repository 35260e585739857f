// `outbreak soak`: the bot plays GP's campaign over and over, headless at a fixed frame time, as
// fast as it goes, and prints a line of figures each simulated minute and a verdict at the end.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace app {

struct SoakOptions {
  std::filesystem::path contentDir;  // empty: found as for every command
  int minutes = 60;                  // of game time
  double missionSeconds = 360;       // a mission the bot has not completed by then is reported and left
  // Judge objects only: under the address sanitizer freed memory waits in its quarantine, so the
  // resident set grows by design there.
  bool ignoreMemory = false;
};

// 0 when the run stayed flat, 1 when it grew or could not start, as the program's exit status.
int RunSoak(const SoakOptions& options, std::ostream& out);

}  // namespace app
