#include "frame/mission_progress.h"

#include <algorithm>

#include "engine/settings.h"
#include "frame/stored_index.h"

namespace frame {

namespace {
int StoredAtLeastZero(const char* key) { return std::max(engine::Settings::GetInt(key), 0); }
}  // namespace

int ReadMission(int count, std::string_view owner) {
  if (count > 0 && engine::Settings::GetInt(kMissionKey) == count) return count - 1;
  return ReadStoredIndex(kMissionKey, count, owner);
}

bool AllMissionsDone(int count) { return count > 0 && engine::Settings::GetInt(kMissionKey) >= count; }

void StoreMission(int index) {
  // The mark first: while it is absent it is read from the "Activity" about to be overwritten.
  const int reached = std::max(FurthestMission(), index);
  if (!engine::Settings::HasKey(kReachedKey) || engine::Settings::GetInt(kReachedKey) != reached) {
    engine::Settings::SetInt(kReachedKey, reached);
  }
  engine::Settings::SetInt(kMissionKey, index);
}

int FurthestMission() {
  const int activity = StoredAtLeastZero(kMissionKey);
  if (!engine::Settings::HasKey(kReachedKey)) return activity;
  return std::max(StoredAtLeastZero(kReachedKey), activity);
}

int LastOpenLevel(int count, std::string_view owner) {
  if (count <= 0) return -1;
  ReadMission(count, owner);
  // Both stored values are at least 0 and at most INT_MAX: their sum fits in a long long.
  const long long open = static_cast<long long>(FurthestMission()) + StoredAtLeastZero(kVideoUnlocksKey);
  return static_cast<int>(std::min<long long>(open, count - 1));
}

bool LevelCompleted(int index) { return index >= 0 && index < FurthestMission(); }

void AddVideoUnlock(int count) {
  // More unlocks than levels open nothing more; clamping first keeps the sum from overflowing.
  const int unlocks = std::min(StoredAtLeastZero(kVideoUnlocksKey), std::max(count - 1, 0));
  engine::Settings::SetInt(kVideoUnlocksKey, unlocks + 1);
}

}  // namespace frame
