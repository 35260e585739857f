// The bot's pure choices beyond aiming: where along the mission's route to head, whether a shot
// would endanger a survivor, which pickup to fetch, which weapon suits the distance and when a
// group is worth a grenade.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace autoplay {

// What a route point asks for on arrival, from its tag.
enum class PointKind { Walk, Use, Clear };
PointKind KindOfTag(const std::string& tag);

struct RoutePoint {
  std::string name;
  engine::Vec3 position;
  PointKind kind = PointKind::Walk;
  bool shown = true;  // a hidden point is where the story has not opened the way yet
};

// The point to head for when the points before `done` are behind the bot: that point, or past
// the last one (index == size) the goal. A hidden point, or the goal while it is hidden, means
// waiting where it stands.
struct RouteChoice {
  size_t point = 0;
  bool wait = false;
};
RouteChoice HeadFor(const std::vector<RoutePoint>& points, size_t done, bool goalShown);

// Where the route is taken up at the start (and after a retry): the point nearest to the bot on
// the ground plane; 0 for an empty route.
size_t StartingPoint(const std::vector<RoutePoint>& points, engine::Vec3 position);

// A point this close on the ground plane is reached; one with something lying by it (a fallen
// zombie within `kLyingKeepAway` of it, which the bot walks round that far off) from a body's
// width farther.
constexpr float kPointReach = 1.2f;
constexpr float kLyingKeepAway = 1.8f;
bool Reached(engine::Vec3 point, engine::Vec3 position, const std::vector<engine::Vec3>& lying = {});
// A route point on arrival: as above, but a "Use" point only from close by, whatever lies beside
// it: a door's sensor looks straight out from its middle, so the use key works only in front of it.
constexpr float kUseReach = 0.35f;
bool Arrived(const RoutePoint& point, engine::Vec3 position, const std::vector<engine::Vec3>& lying);

// A path that stops short of the destination (the mesh ends at a door that was shut when it was
// built) is behind the bot once it is nearer the destination than the path's end, on the ground
// plane: from there it walks straight on instead of back to that end.
bool PastPartialPath(const std::vector<engine::Vec3>& corners, bool partial, engine::Vec3 position,
                     engine::Vec3 destination);

// Straight for the point (true) rather than along the mesh's path to it: the way is in sight and
// the path stops short of the point (a door or gate shut when the mesh was built, open now) or goes
// a long way round (more than twice the straight distance and 10 m).
bool GoStraight(bool pathComplete, float pathLength, float straight, bool inSight);

// True when a survivor stands near the line from the eye to the aim point (within `radius` of
// it, between the two): the trigger is held.
bool SurvivorInLine(engine::Vec3 eye, engine::Vec3 aimPoint, const std::vector<engine::Vec3>& survivors,
                    float radius = 0.8f);

struct PickupSighting {
  engine::Vec3 position;
  bool visible = false;  // nothing solid between the eye and it
  bool givenUp = false;  // tried already without taking it (full health, a full store)
};
struct PickupRules {
  float range = 10.f;      // farther ones are left
  float packRadius = 4.f;  // a pickup with zombies this close to it ...
  int packSize = 2;        // ... this many or more, is left
};
// The nearest pickup worth fetching; -1 when there is none.
int ChoosePickup(engine::Vec3 position, const std::vector<PickupSighting>& pickups,
                 const std::vector<engine::Vec3>& zombies, PickupRules rules = {});

// The player's weapon slots as the bot reads them: 0 pistol, 1 rifle, 2 shotgun, 3 launcher.
constexpr int kPistol = 0, kRifle = 1, kShotgun = 2, kLauncher = 3;
struct SlotState {
  bool held = false;  // the player has it
  int rounds = 0;     // in the magazine and in store
};
constexpr float kShotgunRange = 5.f;  // closer than this the shotgun is the best gun
constexpr float kRifleRange = 10.f;   // farther than this the rifle or the pistol
// The slot of the best gun with rounds for a target `distance` away (the launcher is kept for
// groups); -1 when none has rounds. Between the two ranges the gun in hand (`current`) is kept
// while it has rounds: a change takes time, and a zombie walking across a single threshold would
// have it change back and forth without a shot.
int ChooseWeapon(const std::vector<SlotState>& slots, float distance, int current = -1);

// A zombie at the heart of a group worth a grenade: at least `count` zombies within `radius` of
// it, all of them between `nearest` and `farthest` from the bot (a blast too close hurts him too).
// Its index, or -1.
struct GroupRules {
  float nearest = 8.f;
  float farthest = 20.f;
  float radius = 4.f;
  int count = 3;
};
int GroupTarget(engine::Vec3 position, const std::vector<engine::Vec3>& zombies, GroupRules rules = {});

// Reload now: the magazine is empty, or no zombie is near and it is below half, with rounds in store.
bool ShouldReload(int inMagazine, int capacity, int inStore, bool zombieNear);

}  // namespace autoplay
