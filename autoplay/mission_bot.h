// A bot that plays one of GP's missions as a player would: each frame it looks at the scene and
// answers the input a player would give (the movement stick, the mouse, fire, aim, reload, the
// use and weapon keys, Return for the dialogue, a tap on a shown button). The program feeds that
// input to the engine; the bot never moves or turns anything itself.
//
// It walks the mission's route (/Missions/MissionN/Route: its children in order; a hidden point
// is waited for, a point tagged "Use" gets the use key, one tagged "Clear" waits for the zombies
// near it to fall), then the goal once it is shown; without a route, straight for the goal.
#pragma once

#include <string>
#include <vector>

#include "autoplay/choices.h"
#include "engine/math.h"
#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace autoplay {

// One frame of a player's hands. The taps (use, next, weaponSlot, button) are one-frame presses.
struct Controls {
  engine::Vec2 move;  // the "Horizontal" and "Vertical" axes
  engine::Vec2 look;  // the "Mouse X" and "Mouse Y" movement this frame
  bool fire = false;
  bool aim = false;
  bool reload = false;
  bool run = false;
  bool use = false;         // E
  bool next = false;        // Return: the dialogue's continue key
  int weaponSlot = -1;      // 0..3: the number key of that slot
  engine::Ref<engine::Button> button;  // an on-screen button to tap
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
  static constexpr float kClearRadius = 30.f;  // a "Clear" point waits for the zombies within this
  static constexpr float kUnseenSeconds = 8.f;  // at a "Clear" point: none in range this long, it goes after them
  static constexpr float kReadingSeconds = 0.6f;  // a typed-out line is read before Return
  static constexpr float kUseAgainSeconds = 4.f;  // waiting after a "Use" point: the key again
  static constexpr float kMissionSeconds = 360.f; // of game time; longer counts as stuck

  // 1-based, as /Missions/MissionN names it. `toFail`: it plays to lose (stops fighting and lets
  // the zombies come), for the retry.
  explicit MissionBot(int mission, bool toFail = false);

  // The input for the coming frame, from the scene as the last frame left it.
  Controls Step();
  Outcome outcome() const { return outcome_; }
  int mission() const { return mission_; }
  float seconds() const;
  int shots() const { return shots_; }
  int damageTaken() const { return damageTaken_; }
  int pickups() const { return pickups_; }
  int doors() const { return doors_; }
  bool stuck() const { return stuck_; }
  // The route point (or "the goal") it was heading for.
  const std::string& headingFor() const { return heading_; }
  // "Mission 3: completed in 41.2 s, 57 shots, 30 damage taken, 3 pickups, 2 doors" (or failed,
  // failed (stuck heading for P4), not finished).
  std::string Summary() const;

 private:
  struct Perception;
  void Track();
  void CountPickupsAndDoors(engine::Vec3 position);
  bool ViewTaken();
  bool Converse(Controls& c);
  // Where to walk now along the route; false while it waits where it stands.
  std::vector<RoutePoint> Route() const;
  size_t RouteLength() const;
  bool Destination(const Perception& p, Controls& c, engine::Vec3& destination);
  bool Clearing(const Perception& p, engine::Vec3 point, engine::Vec3& destination);
  bool Fetch(const Perception& p, Controls& c, engine::Vec3& destination);
  bool Lose(const Perception& p, Controls& c, engine::Vec3& destination);
  void Arm(const Perception& p, int target, Controls& c);
  void Fight(const Perception& p, int target, bool dash, Controls& c);
  void Walk(const Perception& p, engine::Vec3 destination, bool toGoal, Controls& c);

  int mission_;
  bool toFail_;
  std::string missionPath_;
  Outcome outcome_ = Outcome::Waiting;
  bool stuck_ = false;
  float startTime_ = 0;
  float endTime_ = 0;
  int shots_ = 0;
  int damageTaken_ = 0;
  int pickups_ = 0;
  int doors_ = 0;
  int lastHealth_ = -1;
  int lastAmmo_ = -1;
  int lastWeapon_ = -1;
  bool fired_ = false;
  bool reloaded_ = false;
  bool tapped_ = false;  // a tap went out last frame: the next frame releases it

  // The route.
  bool routeTaken_ = false;  // the starting point has been chosen
  size_t done_ = 0;          // points before this one are behind
  float arrivedAt_ = -1;     // at the point being dealt with (Use, Clear), since
  bool usedHere_ = false;
  float lastFought_ = -1;    // at a "Clear" point: a zombie near it was last in range and sight
  bool clearing_ = false;    // zombies that can come are left near it
  float lastUse_ = -1;
  float nearUseSince_ = -1;  // within a walk-through point's reach of the "Use" point being approached
  bool waiting_ = false;     // for a hidden point or the hidden goal
  PointKind lastKind_ = PointKind::Walk;  // of the last point reached
  engine::Vec3 waitSpot_;
  bool hasWaitSpot_ = false;
  std::string heading_;

  // Dialogue: which line was seen typed out, and when Return goes.
  int lineKey_ = -1;
  float returnAt_ = -1;

  // Cutscenes: how long the view has been taken, so a camera left live by mistake cannot hold
  // the bot for ever.
  float viewTakenSince_ = -1;

  // Pickups: those it went for (since when, the use key pressed on them how often and when
  // last), and those within reach last frame.
  struct Tried {
    engine::Ref<engine::Component> pickup;
    float since;
    int uses;
    float usedAt;
  };
  std::vector<Tried> tried_;
  std::vector<engine::Ref<engine::Component>> inReach_;
  std::vector<std::pair<engine::Ref<engine::Component>, bool>> doorsSeen_;  // and whether open

  // Playing to lose: the last time it was hurt.
  float lastHurt_ = 0;

  // Walking.
  float nextPlan_ = 0;
  engine::Vec3 plannedFor_;
  engine::Vec3 checkedAt_;
  float nextCheck_ = 0;
  float sidestepUntil_ = 0;
  engine::Vec3 escape_;  // the way it steps while caught
  int caught_ = 0;  // times in a row it was caught
  engine::NavMeshPath path_;
};

}  // namespace autoplay
