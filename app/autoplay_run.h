// `outbreak run --headless --autoplay`: the bot plays GP's missions in a session.
#pragma once

#include <iosfwd>

#include "runtime/session/session.h"

namespace app {

constexpr int kMissionCount = 7;

// Plays mission `first` (1-based), or with `all` every mission from it to the last, pressing the
// mission-complete panel's Next button between them. One line per mission on `out`; true when
// every mission played was completed.
bool Autoplay(runtime::Session& session, int first, bool all, std::ostream& out);

}  // namespace app
