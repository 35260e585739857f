// `outbreak run --headless --autoplay`: the bot plays GP's missions in a session.
#pragma once

#include <iosfwd>

#include "runtime/session/session.h"

namespace app {

constexpr int kMissionCount = 7;

struct AutoplayPlan {
  int first = 1;      // 1-based
  bool all = false;   // every mission from `first` to the last, pressing the complete panel's Next
  int failFirst = 0;  // this mission is first played to failure and retried through the rewarded video
};

// Plays the plan, one line per mission played on `out`; true when every mission ended completed.
bool Autoplay(runtime::Session& session, const AutoplayPlan& plan, std::ostream& out);

}  // namespace app
