// `outbreak soak`: plays GP's missions over and over, headless at a fixed frame time, as fast as
// it goes, and prints a line of figures each simulated minute and a verdict at the end.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace app {

struct SoakOptions {
  std::filesystem::path contentDir;  // empty: found as for every command
  int minutes = 60;                  // of game time
  double missionSeconds = 30;        // each mission played this long before it is completed
  double killEvery = 2;              // seconds between zombies killed
  // Judge objects only: under the address sanitizer freed memory waits in its quarantine, so the
  // resident set grows by design there.
  bool ignoreMemory = false;
};

// 0 when the run stayed flat, 1 when it grew or could not start, as the program's exit status.
int RunSoak(const SoakOptions& options, std::ostream& out);

}  // namespace app
