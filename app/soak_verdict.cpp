/*
 * Judges an endurance run by comparing the peaks of an early window of minutes with those of a
 * late one. JudgeSoak first settles where start-up ends, then places both windows after it and has
 * HighestOf reduce each to its maxima. The result depends only on the arguments.
 */
#include "app/soak_verdict.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

struct Highest {
  std::size_t objects = 0;
  double residentMiB = 0;
};

// Over minutes first..last (1-based, inclusive).
Highest HighestOf(const std::vector<SoakMinute>& minutes, int first, int last, bool afterLoads) {
  Highest h;
  for (int m = first; m <= last; ++m) {
    // Minutes count from 1 and the vector from 0; the index is unchecked, so the caller must keep
    // the range within the run.
    const SoakMinute& s = minutes[static_cast<std::size_t>(m - 1)];
    h.objects = std::max(h.objects, afterLoads ? s.loadObjects : s.mostObjects);
    h.residentMiB = std::max(h.residentMiB, s.residentMiB);
  }
  return h;
}

}  // namespace

SoakVerdict JudgeSoak(const std::vector<SoakMinute>& minutes, bool judgeMemory) {
  SoakVerdict v;
  const int count = static_cast<int>(minutes.size());
  if (count < 3) {
    v.text = "too short to judge: at least 3 minutes are needed (minute 1 is start-up)";
    return v;
  }
  // The last start-up minute: 1, or the minute the first pass over the campaign ended.
  int startup = 1;
  bool memoryJudgeable = true;
  if (std::any_of(minutes.begin(), minutes.end(), [](const SoakMinute& m) { return m.campaigns >= 0; })) {
    const auto firstPass = std::find_if(minutes.begin(), minutes.end(), [](const SoakMinute& m) { return m.campaigns > 0; });
    // Two minutes must follow the pass, one for each window. A pass ending in minute 9 of 10
    // leaves one, so start-up stays at 1 and only objects decide.
    if (firstPass == minutes.end() || count - firstPass->minute < 2) {
      memoryJudgeable = false;  // still in the first pass: every mission's first load is start-up
    } else {
      startup = firstPass->minute;
    }
  }
  const int after = count - startup;
  // Fourteen minutes just fit 4 of baseline and 10 of tail without overlap. With start-up 1, 60
  // minutes compare 2-5 with 51-60, and 10 minutes compare 2-5 with 6-10.
  const int baselineEnd = after >= 14 ? startup + 4 : std::max(startup + 1, (count + startup - 1) / 2);
  const int tailStart = after >= 14 ? count - 9 : baselineEnd + 1;
  judgeMemory = judgeMemory && memoryJudgeable;
  // Chosen once for the whole run, so both windows compare the same kind of count.
  const bool afterLoads = std::any_of(minutes.begin(), minutes.end(), [](const SoakMinute& m) { return m.loadObjects > 0; });
  const Highest base = HighestOf(minutes, startup + 1, baselineEnd, afterLoads);
  const Highest tail = HighestOf(minutes, tailStart, count, afterLoads);
  const bool objectsFlat = tail.objects <= base.objects;
  const bool memoryFlat = tail.residentMiB <= base.residentMiB + kMemorySlackMiB;
  v.judged = true;
  v.flat = objectsFlat && (memoryFlat || !judgeMemory);
  char line[420];
  std::snprintf(line, sizeof line,
                "%s: minutes %d-%d against minutes %d-%d: most objects %s %zu against %zu (%s), resident set %.1f MiB "
                "against %.1f MiB (%s, %.0f MiB allowed)",
                v.flat ? "flat" : "GREW", tailStart, count, startup + 1, baselineEnd, afterLoads ? "after a load" : "in a frame", tail.objects, base.objects,
                objectsFlat ? "flat" : "grew", tail.residentMiB, base.residentMiB,
                !memoryJudgeable ? "not judged: the first pass over the campaign had not ended" : !judgeMemory ? "not judged" : memoryFlat ? "flat" : "grew",
                kMemorySlackMiB);
  v.text = line;
  return v;
}

}  // namespace app
