// Mission progress in the stored settings. "Activity" is the mission to play (the level
// selection writes the chosen one, a completed mission the next); "ActivityReached" keeps the
// furthest mission reached apart from it, so that replaying a lower level never locks again what
// was earned. A store from before the mark existed starts it from "Activity".
#pragma once

#include <string_view>

namespace frame {

inline constexpr const char* kMissionKey = "Activity";
inline constexpr const char* kReachedKey = "ActivityReached";
inline constexpr const char* kVideoUnlocksKey = "Unlocked_Activity";

// The mission to play among `count`. "Activity" one past the last mission means every mission
// is done and reads as the last one without a warning; anything else outside is read clamped,
// with a warning naming `owner`.
int ReadMission(int count, std::string_view owner);
// True when the stored "Activity" lies past the last of `count` missions: all are done.
bool AllMissionsDone(int count);
// Stores "Activity" := `index` and raises the furthest mark to it.
void StoreMission(int index);
// The furthest mission reached: the mark, and never less than "Activity"; at least 0.
int FurthestMission();
// The last level open in a selection of `count` levels (count > 0): the furthest mission reached
// plus one level per video unlock, within 0..count - 1. A stored "Activity" outside the levels
// is reported as ReadMission does.
int LastOpenLevel(int count, std::string_view owner);
// A level below the furthest mission reached has been completed.
bool LevelCompleted(int index);
// One more video unlock; the counter stays within 1..count (count > 0).
void AddVideoUnlock(int count);

}  // namespace frame
