// The endurance run's figures and the rule that says whether they stayed flat.
//
// Start-up (first loads, caches, the allocator finding its size) is left out: minute 1, or, when the
// run counts passes over the campaign, every minute up to the one in which the first pass ended
// (each mission's first load brings its own meshes, cutscenes and navigation mesh). With S the
// last start-up minute, the baseline is minutes S+1 to S+4 and the tail the last 10 minutes; for
// runs with fewer than 14 minutes after start-up the baseline ends at max(S + 1, (M + S - 1) / 2) and
// the tail is every minute after it. A run that counts passes but ended none judges no memory. The run is
// flat when the tail's highest object count is no higher than the baseline's highest, and the
// tail's highest resident set is no higher than the baseline's highest plus kMemorySlackMiB (the
// allocator's own rounding: a leak grows past it within the hour, a heap page more does not).
// The object count compared is the one scene loads leave when the run measured it (a bot's play
// moves the peak with each fight; what outlives a load adds up there), else the peak.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace app {

struct SoakMinute {
  int minute = 0;               // 1, 2, ...
  std::size_t objects = 0;      // live objects at the minute's end
  std::size_t mostObjects = 0;  // the highest count seen in any frame of the minute
  std::size_t loadObjects = 0;  // the highest count a scene load left in the minute; 0: not measured
  double residentMiB = 0;       // resident set at the minute's end
  double meanFrameMs = 0;       // wall time per frame over the minute
  double worstFrameMs = 0;      // the longest frame of the minute
  int campaigns = -1;           // passes over the whole campaign ended by the minute's end; -1: not counted
};

inline constexpr double kMemorySlackMiB = 4.0;

struct SoakVerdict {
  bool judged = false;  // false when the run is too short to compare (under 3 minutes)
  bool flat = false;
  std::string text;  // one line: the windows compared and what grew
};

// With `judgeMemory` false the resident set is shown but does not decide.
SoakVerdict JudgeSoak(const std::vector<SoakMinute>& minutes, bool judgeMemory = true);

}  // namespace app
