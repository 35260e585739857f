#include "autoplay/choices.h"

#include <gtest/gtest.h>

namespace autoplay {
namespace {

using engine::Vec3;

std::vector<RoutePoint> Route(std::initializer_list<bool> shown) {
  std::vector<RoutePoint> points;
  float z = 0;
  for (const bool s : shown) points.push_back({"P" + std::to_string(points.size() + 1), {0, 0.08f, z += 5}, PointKind::Walk, s});
  return points;
}

TEST(AutoplayChoices, RouteHeadsOnWaitsForHiddenPointsAndEndsAtTheShownGoal) {
  struct Case {
    std::vector<RoutePoint> points;
    size_t done;
    bool goalShown;
    RouteChoice expected;
  } cases[] = {
      {Route({true, true, true}), 0, false, {0, false}},
      {Route({true, true, true}), 1, false, {1, false}},
      {Route({true, false, true}), 1, true, {1, true}},   // hidden: wait, even with the goal shown
      {Route({true, true, false}), 1, true, {1, false}},  // a later hidden point does not hold this one
      {Route({true, true}), 2, true, {2, false}},         // past the last: the goal
      {Route({true, true}), 2, false, {2, true}},         // the goal still hidden: wait
      {{}, 0, true, {0, false}},                          // no route: straight to the goal
      {{}, 0, false, {0, true}},
  };
  for (const Case& c : cases) {
    const RouteChoice got = HeadFor(c.points, c.done, c.goalShown);
    EXPECT_EQ(got.point, c.expected.point) << "done " << c.done << " of " << c.points.size();
    EXPECT_EQ(got.wait, c.expected.wait) << "done " << c.done << " of " << c.points.size();
  }
}

TEST(AutoplayChoices, RouteIsTakenUpAtTheNearestPointAndTagsNameTheArrival) {
  const std::vector<RoutePoint> points = Route({true, false, true, true});  // z = 5, 10, 15, 20
  EXPECT_EQ(StartingPoint(points, {0, 0, 0}), 0u);
  EXPECT_EQ(StartingPoint(points, {3, 0, 14}), 2u);  // a retry marker beside P3
  EXPECT_EQ(StartingPoint(points, {0, 9, 9}), 1u);   // height does not count, hidden or not
  EXPECT_EQ(StartingPoint(points, {0, 0, 99}), 3u);
  EXPECT_EQ(StartingPoint({}, {0, 0, 0}), 0u);
  EXPECT_TRUE(Reached({0, 0.08f, 5}, {1.1f, 1.0f, 5}));
  EXPECT_FALSE(Reached({0, 0.08f, 5}, {1.0f, 0.0f, 6}));
  // A fallen zombie on the point keeps the player's capsule off it: reached from farther.
  EXPECT_TRUE(Reached({0, 0.08f, 5}, {1.0f, 0.0f, 6}, {{0.3f, 0, 5}}));
  EXPECT_FALSE(Reached({0, 0.08f, 5}, {1.0f, 0.0f, 6}, {{3, 0, 5}}));
  EXPECT_FALSE(Reached({0, 0.08f, 5}, {2.0f, 0.0f, 7}, {{0.3f, 0, 5}}));
  EXPECT_EQ(KindOfTag("Use"), PointKind::Use);
  EXPECT_EQ(KindOfTag("Clear"), PointKind::Clear);
  EXPECT_EQ(KindOfTag("Untagged"), PointKind::Walk);
  EXPECT_EQ(KindOfTag("Player"), PointKind::Walk);
}

TEST(AutoplayChoices, StraightThroughAnOpenedDoorInsteadOfAPathThatStopsShortOrGoesRound) {
  struct Case {
    bool complete;
    float pathLength, straight;
    bool inSight;
    bool expected;
    const char* what;
  } cases[] = {
      {true, 6, 5, true, false, "a complete path about as long as the straight way is walked"},
      {false, 3, 5, true, true, "a path stopping short of a door opened since the mesh was built"},
      {false, 3, 5, false, false, "stopping short of a point behind a wall: the path gets nearer"},
      {true, 30, 5, true, true, "the long way round a gate opened since"},
      {true, 30, 5, false, false, "the long way round a wall"},
      {true, 20, 5, true, false, "a detour within twice the distance and 10 m"},
  };
  for (const Case& c : cases) EXPECT_EQ(GoStraight(c.complete, c.pathLength, c.straight, c.inSight), c.expected) << c.what;
}

TEST(AutoplayChoices, AUsePointIsReachedOnlyWhereTheUseKeyWorks) {
  // A fallen zombie beside the point lets a walk-through point count from farther; a door or a
  // button is used from right at the point whatever lies there, or the key goes out of reach
  // (a door's sensor is a ray out of its middle: a metre to the side it misses the player).
  const std::vector<Vec3> lying = {{-1.5f, 0, 5}};
  struct Case {
    PointKind kind;
    Vec3 position;
    std::vector<Vec3> lying;
    bool arrived;
  } cases[] = {
      {PointKind::Walk, {0, 0, 3}, lying, true},
      {PointKind::Clear, {0, 0, 3}, lying, true},
      {PointKind::Use, {0, 0, 3}, lying, false},
      {PointKind::Use, {0, 0, 4}, {}, false},   // a walk-through point's reach, still off the door
      {PointKind::Use, {0.8f, 0, 5}, {}, false},  // beside it
      {PointKind::Use, {0.2f, 0, 4.8f}, lying, true},
      {PointKind::Walk, {0, 0, 3}, {}, false},
      {PointKind::Walk, {0, 0, 4}, {}, true},
  };
  for (const Case& c : cases) {
    const RoutePoint point{"P1", {0, 0.08f, 5}, c.kind, true};
    EXPECT_EQ(Arrived(point, c.position, c.lying), c.arrived)
        << "kind " << static_cast<int>(c.kind) << " at z " << c.position.z << ", " << c.lying.size() << " lying";
  }
}

TEST(AutoplayChoices, APathStoppingAtAShutDoorIsBehindOnceNearerTheDestinationThanItsEnd) {
  // The mesh ends 0.9 m before a gate at z = 14.5; the point is past it at z = 16.8.
  const std::vector<Vec3> corners = {{2, 0, 10}, {2, 0, 13.6f}};
  const Vec3 destination{2, 0.08f, 16.8f};
  struct Case {
    bool partial;
    Vec3 position;
    bool past;
  } cases[] = {
      {true, {2, 0, 12}, false},      // short of the end: the path still leads
      {true, {2, 0, 13.4f}, false},   // within reach of the end, not beyond it
      {true, {2.1f, 0, 14.2f}, true},  // at the gate, beyond the mesh: straight on, not back
      {true, {1.5f, 5, 13.8f}, true},  // height does not count
      {false, {2.1f, 0, 14.2f}, false},  // a complete path is followed to its end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PastPartialPath(corners, c.partial, c.position, destination), c.past)
        << (c.partial ? "partial" : "complete") << " at z " << c.position.z;
  }
  EXPECT_FALSE(PastPartialPath({}, true, {2, 0, 14.2f}, destination));
}

TEST(AutoplayChoices, ASurvivorNearTheLineOfFireHoldsTheTrigger) {
  const Vec3 eye{0, 1.6f, 0};
  const Vec3 zombie{0, 1.4f, 10};
  struct Case {
    Vec3 survivor;  // at the feet
    bool holds;
  } cases[] = {
      {{0, 0, 5}, true},       // straight between
      {{0.5f, 0, 5}, true},    // beside the line, within a body's width
      {{2, 0, 5}, false},      // well to the side
      {{0, 0, -3}, false},     // behind the player
      {{0, 0, 10.5f}, true},   // right behind the zombie: a miss would hit her
      {{0, 0, 14}, false},     // far behind it
      {{0, 3, 5}, false},      // on a balcony over the line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SurvivorInLine(eye, zombie, {c.survivor}), c.holds)
        << c.survivor.x << " " << c.survivor.y << " " << c.survivor.z;
  }
  EXPECT_FALSE(SurvivorInLine(eye, zombie, {}));
}

TEST(AutoplayChoices, PickupsInRangeAndSightButNotAmongZombiesOrGivenUp) {
  const Vec3 at{0, 0, 0};
  struct Case {
    std::vector<PickupSighting> pickups;
    std::vector<Vec3> zombies;
    int chosen;
  } cases[] = {
      {{{{0, 0, 6}, true}, {{0, 0, 3}, true}}, {}, 1},     // the nearer
      {{{{0, 0, 6}, true}, {{0, 0, 3}, false}}, {}, 0},    // the nearer is behind a wall
      {{{{0, 0, 11}, true}}, {}, -1},                      // out of range
      {{{{0, 0, 3}, true, true}, {{0, 0, 8}, true}}, {}, 1},  // the nearer was tried already
      {{{{0, 0, 3}, true}, {{0, 0, 8}, true}}, {{1, 0, 3}, {-1, 0, 4}}, 1},  // a pack sits on it
      {{{{0, 0, 3}, true}}, {{1, 0, 3}}, 0},               // one zombie is no pack
      {{}, {}, -1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ChoosePickup(at, cases[i].pickups, cases[i].zombies), cases[i].chosen) << "case " << i;
  }
}

TEST(AutoplayChoices, WeaponForTheDistanceAndTheLauncherForAGroup) {
  auto slots = [](int pistol, int rifle, int shotgun) {
    return std::vector<SlotState>{{true, pistol}, {true, rifle}, {shotgun >= 0, std::max(shotgun, 0)}, {true, 6}};
  };
  struct Case {
    std::vector<SlotState> slots;
    float distance;
    int current;
    int chosen;
  } cases[] = {
      {slots(10, 30, 8), 3, kRifle, kShotgun},
      {slots(10, 30, 8), 12, kShotgun, kRifle},
      {slots(10, 0, 8), 12, kRifle, kPistol},      // the rifle is dry
      {slots(10, 30, 0), 3, kPistol, kRifle},      // the shotgun is dry
      {slots(10, 30, -1), 3, kPistol, kRifle},     // no shotgun at all
      {slots(0, 0, 8), 12, kRifle, kShotgun},      // far, but the only gun with rounds
      {slots(0, 0, 0), 3, kLauncher, -1},          // the launcher is never the answer for one zombie
      {slots(10, 30, 8), 7, kShotgun, kShotgun},   // between the ranges: the gun in hand stays
      {slots(10, 30, 8), 7, kRifle, kRifle},
      {slots(10, 30, 0), 7, kShotgun, kRifle},     // unless it is dry
      {slots(10, 30, 8), 7, kLauncher, kRifle},    // or the launcher, kept for groups
      {slots(10, 30, 8), 7, -1, kRifle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseWeapon(c.slots, c.distance, c.current), c.chosen) << c.distance << " m, in hand " << c.current;
  }

  const Vec3 at{0, 0, 0};
  EXPECT_EQ(GroupTarget(at, {{0, 0, 12}, {1, 0, 13}, {-1, 0, 12.5f}}), 0);
  EXPECT_EQ(GroupTarget(at, {{0, 0, 12}, {1, 0, 13}}), -1);                        // two are no group
  EXPECT_EQ(GroupTarget(at, {{0, 0, 6}, {1, 0, 6.5f}, {-1, 0, 6}}), -1);           // too close to him
  EXPECT_EQ(GroupTarget(at, {{0, 0, 24}, {1, 0, 24}, {-1, 0, 24}}), -1);           // too far
  EXPECT_EQ(GroupTarget(at, {{0, 0, 9}, {0, 0, 11}, {1, 0, 10}, {0, 0, 7.5f}}), -1);  // one of it is too close
  EXPECT_EQ(GroupTarget(at, {{20, 0, 0}, {0, 0, 12}, {1, 0, 13}, {-1, 0, 12.5f}, {0.5f, 0, 12}}), 1);
}

TEST(AutoplayChoices, ReloadWhenDryOrHalfEmptyWithNoZombieNear) {
  struct Case {
    int magazine, capacity, store;
    bool near, reload;
  } cases[] = {
      {0, 30, 60, true, true},    {10, 30, 60, true, false}, {10, 30, 60, false, true},
      {20, 30, 60, false, false}, {0, 30, 0, false, false},  {30, 30, 60, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShouldReload(c.magazine, c.capacity, c.store, c.near), c.reload)
        << c.magazine << "/" << c.capacity << " store " << c.store << " near " << c.near;
  }
}

}  // namespace
}  // namespace autoplay
