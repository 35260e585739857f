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
  const int baselineEnd = count >= 15 ? 5 : std::max(2, count / 2);
  const int tailStart = count >= 15 ? count - 9 : baselineEnd + 1;
  const bool afterLoads = std::any_of(minutes.begin(), minutes.end(), [](const SoakMinute& m) { return m.loadObjects > 0; });
  const Highest base = HighestOf(minutes, 2, baselineEnd, afterLoads);
  const Highest tail = HighestOf(minutes, tailStart, count, afterLoads);
  const bool objectsFlat = tail.objects <= base.objects;
  const bool memoryFlat = tail.residentMiB <= base.residentMiB + kMemorySlackMiB;
  v.judged = true;
  v.flat = objectsFlat && (memoryFlat || !judgeMemory);
  char line[360];
  std::snprintf(line, sizeof line,
                "%s: minutes %d-%d against minutes 2-%d: most objects %s %zu against %zu (%s), resident set %.1f MiB "
                "against %.1f MiB (%s, %.0f MiB allowed)",
                v.flat ? "flat" : "GREW", tailStart, count, baselineEnd, afterLoads ? "after a load" : "in a frame", tail.objects, base.objects,
                objectsFlat ? "flat" : "grew", tail.residentMiB, base.residentMiB, !judgeMemory ? "not judged" : memoryFlat ? "flat" : "grew",
                kMemorySlackMiB);
  v.text = line;
  return v;
}

}  // namespace app
