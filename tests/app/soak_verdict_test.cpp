/*
 * Feeds made-up per-minute records of a run to JudgeSoak and checks whether it calls the run flat
 * or growing. Minutes builds a level run, and a lambda bends chosen fields of it to stage a leak,
 * a late start-up or a noisy peak. The tests cover the plain comparison of tail and baseline, then
 * what shifts it: memory left out, passes over the campaign, object counts taken after loads, and
 * a run too short to judge.
 */
#include "app/soak_verdict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace app {
namespace {

// `count` minutes of 1000 objects and 50 MiB, then `change` applied to each.
std::vector<SoakMinute> Minutes(int count, const std::function<void(SoakMinute&)>& change = {}) {
  // Minutes count from 1, and the change runs after the defaults are set, so it can read s.minute
  // and overwrite the rest. An empty function tests false and leaves the run level.
  std::vector<SoakMinute> minutes;
  for (int m = 1; m <= count; ++m) {
    SoakMinute s{.minute = m, .objects = 1000, .mostObjects = 1000, .residentMiB = 50, .meanFrameMs = 0.2};
    if (change) change(s);
    minutes.push_back(s);
  }
  return minutes;
}

TEST(SoakVerdict, JudgesTheTailAgainstTheMinutesAfterStartUp) {
  struct Case {
    const char* what;
    std::vector<SoakMinute> minutes;
    bool flat;
  };
  // Objects get no slack: 1001 against 1000 in minute 58 already fails. Memory does: 53 MiB
  // against 50 passes, while 0.1 MiB a minute reaches 56 by minute 60 and fails.
  const Case cases[] = {
      {"an hour level throughout", Minutes(60), true},
      {"start-up growth in minute 1 only",
       Minutes(60, [](SoakMinute& s) { if (s.minute == 1) { s.mostObjects = 200; s.residentMiB = 20; } }), true},
      {"one object more at the end", Minutes(60, [](SoakMinute& s) { if (s.minute == 58) s.mostObjects = 1001; }), false},
      {"objects leaking a few a minute", Minutes(60, [](SoakMinute& s) { s.mostObjects = 1000 + 3 * s.minute; }), false},
      {"memory within the allocator's slack", Minutes(60, [](SoakMinute& s) { if (s.minute > 30) s.residentMiB = 53; }), true},
      {"memory leaking 0.1 MiB a minute", Minutes(60, [](SoakMinute& s) { s.residentMiB = 50 + 0.1 * s.minute; }), false},
      {"a growth in minute 20 that is gone by the tail",
       Minutes(60, [](SoakMinute& s) { if (s.minute == 20) s.mostObjects = 5000; }), true},
      {"five minutes, the last one higher", Minutes(5, [](SoakMinute& s) { if (s.minute == 5) s.residentMiB = 60; }), false},
      {"five minutes level", Minutes(5), true},
  };
  for (const Case& c : cases) {
    SoakVerdict v = JudgeSoak(c.minutes);
    EXPECT_TRUE(v.judged) << c.what;
    EXPECT_EQ(v.flat, c.flat) << c.what << ": " << v.text;
  }
}

TEST(SoakVerdict, MemoryLeftOutOnlyWhenAsked) {
  // Memory climbs from 505 to 800 MiB while objects stay at 1000, so the second argument alone
  // turns the verdict. The object leak below shows that it drops only the memory check.
  auto growing = Minutes(60, [](SoakMinute& s) { s.residentMiB = 500 + 5.0 * s.minute; });
  EXPECT_FALSE(JudgeSoak(growing).flat);
  EXPECT_TRUE(JudgeSoak(growing, false).flat);
  auto objects = Minutes(60, [](SoakMinute& s) { s.mostObjects = 1000 + s.minute; });
  EXPECT_FALSE(JudgeSoak(objects, false).flat);
}

// Each mission's first load brings its own meshes and navigation mesh: with passes over the
// campaign counted, start-up lasts until the first pass ended.
TEST(SoakVerdict, StartUpLastsThroughTheFirstPassOverTheCampaign) {
  // The first pass ends in minute 15; memory climbs 1 MiB a minute until then.
  auto passes = [](SoakMinute& s) {
    // Integer division gives 0 passes up to minute 14, 1 from minute 15, 2 from minute 30 and 4 at
    // minute 60. Memory goes from 51 to 65 MiB and then stays.
    s.campaigns = s.minute < 15 ? 0 : s.minute / 15;
    s.residentMiB = 50 + std::min(s.minute, 15);
  };
  struct Case {
    const char* what;
    std::vector<SoakMinute> minutes;
    bool flat;
    bool memoryJudged;
  };
  // The second case adds 0.2 MiB a minute after minute 15, so memory ends at 74 MiB instead of 65.
  // The five-minute cases never complete a pass, so even a climb from 55 to 75 MiB leaves the
  // verdict flat.
  const Case cases[] = {
      {"growth during the first pass only", Minutes(60, passes), true, true},
      {"growth after the first pass",
       Minutes(60, [&](SoakMinute& s) { passes(s); s.residentMiB += 0.2 * std::max(0, s.minute - 15); }), false, true},
      {"five minutes inside the first pass: memory not judged",
       Minutes(5, [&](SoakMinute& s) { passes(s); s.residentMiB = 50 + 5 * s.minute; }), true, false},
      {"inside the first pass, objects still judged",
       Minutes(5, [&](SoakMinute& s) { passes(s); s.mostObjects = 1000 + s.minute; }), false, false},
  };
  for (const Case& c : cases) {
    const SoakVerdict v = JudgeSoak(c.minutes);
    EXPECT_TRUE(v.judged) << c.what;
    EXPECT_EQ(v.flat, c.flat) << c.what << ": " << v.text;
    // The judged flag stays true when only memory is left out, so the verdict's text is what tells
    // the two apart.
    EXPECT_EQ(v.text.find("not judged") == std::string::npos, c.memoryJudged) << c.what << ": " << v.text;
  }
}

// A bot's play moves the peak with every fight; what a scene load leaves is the same each time
// unless something outlives the loads.
TEST(SoakVerdict, WithCountsAfterLoadsThoseDecideNotThePeak) {
  auto loaded = [](std::size_t (*after)(int minute)) {
    return Minutes(60, [after](SoakMinute& s) {
      // Fights of every size, the tail's the biggest.
      s.mostObjects = 1050 + static_cast<std::size_t>(s.minute % 7) + (s.minute > 50 ? 10 : 0);
      // The peak reaches at most 1056 up to minute 50 but 1066 in minute 55, so a verdict resting
      // on peaks would fail the level case.
      s.loadObjects = after(s.minute);
    });
  };
  struct Case {
    const char* what;
    std::vector<SoakMinute> minutes;
    bool flat;
  };
  const Case cases[] = {
      {"loads level, peaks above the baseline's", loaded([](int) -> std::size_t { return 1000; }), true},
      {"one object more after the loads of the tail", loaded([](int m) -> std::size_t { return m > 55 ? 1001 : 1000; }), false},
      {"an object outliving every load", loaded([](int m) -> std::size_t { return 1000 + m; }), false},
      {"start-up loads smaller", loaded([](int m) -> std::size_t { return m == 1 ? 900 : 1000; }), true},
  };
  for (const Case& c : cases) {
    SoakVerdict v = JudgeSoak(c.minutes);
    EXPECT_TRUE(v.judged) << c.what;
    EXPECT_EQ(v.flat, c.flat) << c.what << ": " << v.text;
  }
}

TEST(SoakVerdict, ARunTooShortIsNotCalledFlat) {
  // An empty run must be handled too, and an unjudged run must not pass as flat. Three minutes is
  // the shortest run that gets a verdict.
  for (int count : {0, 1, 2}) {
    SoakVerdict v = JudgeSoak(Minutes(count));
    EXPECT_FALSE(v.judged) << count;
    EXPECT_FALSE(v.flat) << count;
  }
  EXPECT_TRUE(JudgeSoak(Minutes(3)).judged);
}

}  // namespace
}  // namespace app
