// A bot that plays one of GP's missions as a player would: each frame it looks at the scene and
// answers the input a player would give (the movement stick, the mouse, fire, aim, reload). The
// program feeds that input to the engine; the bot never moves or turns anything itself.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/navigation.h"

namespace autoplay {

// One frame of a player's hands.
struct Controls {
  engine::Vec2 move;  // the "Horizontal" and "Vertical" axes
  engine::Vec2 look;  // the "Mouse X" and "Mouse Y" movement this frame
  bool fire = false;
  bool aim = false;
  bool reload = false;
  bool run = false;
};

enum class Outcome { Waiting, Playing, Completed, Failed };

class MissionBot {
 public:
  static constexpr float kRange = 15.f;        // zombies farther off are left to come closer
  static constexpr float kFireCone = 2.5f;     // degrees off the aim point at which it pulls the trigger
  static constexpr float kCornerReach = 0.6f;  // a path corner this close counts as reached
  static constexpr float kReplanSeconds = 0.5f;
  static constexpr float kDashDistance = 9.f;  // from the goal: runs for it
  static constexpr float kStuckSeconds = 1.5f; // without half a metre of progress: step aside
  static constexpr float kKeepAway = 5.f;      // runs past zombies closer than this, steering off them

  explicit MissionBot(int mission);  // 1-based, as /Missions/MissionN names it

  // The input for the coming frame, from the scene as the last frame left it.
  Controls Step();
  Outcome outcome() const { return outcome_; }
  int mission() const { return mission_; }
  float seconds() const;
  int shots() const { return shots_; }
  int damageTaken() const { return damageTaken_; }
  // "Mission 3: completed in 41.2 s, 57 shots, 30 damage taken" (or failed / not finished).
  std::string Summary() const;

 private:
  void Track();
  Controls Walk(engine::Vec3 position, engine::Vec3 forward, float sensitivity, const std::vector<engine::Vec3>& zombies);

  int mission_;
  std::string missionPath_;
  Outcome outcome_ = Outcome::Waiting;
  float startTime_ = 0;
  float endTime_ = 0;
  int shots_ = 0;
  int damageTaken_ = 0;
  int lastHealth_ = -1;
  int lastAmmo_ = -1;
  int lastWeapon_ = -1;
  bool fired_ = false;
  bool reloaded_ = false;
  float nextPlan_ = 0;
  // Unsticking: where it stood when last checked, and until when it steps aside.
  engine::Vec3 checkedAt_;
  float nextCheck_ = 0;
  float sidestepUntil_ = 0;
  float sidestep_ = 1;
  engine::NavMeshPath path_;
};

}  // namespace autoplay
