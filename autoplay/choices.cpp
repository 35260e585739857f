/*
 * Rules that work only from their arguments: nothing is remembered between calls, so the caller
 * carries what must last, such as the count of route points done and the slot in hand. On a route,
 * `StartingPoint` gives the first index, `HeadFor` turns it into a point or the goal, and
 * `Arrived` tells when the caller may count one further. Choices among pickups, slots or zombies
 * come back as an index into the list passed in, or -1, so that list must stay unchanged while the
 * index is used.
 */
#include "autoplay/choices.h"

#include <algorithm>
#include <cmath>

#include "autoplay/aim.h"

namespace autoplay {

using engine::Vec3;

PointKind KindOfTag(const std::string& tag) {
  if (tag == "Use") return PointKind::Use;
  if (tag == "Clear") return PointKind::Clear;
  return PointKind::Walk;
}

RouteChoice HeadFor(const std::vector<RoutePoint>& points, size_t done, bool goalShown) {
  if (done < points.size()) return {done, !points[done].shown};
  return {points.size(), !goalShown};
}

size_t StartingPoint(const std::vector<RoutePoint>& points, Vec3 position) {
  size_t best = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    // Strictly nearer, so of two equally near points the earlier wins and no route point is
    // skipped.
    if (GroundDistance(points[i].position, position) < GroundDistance(points[best].position, position)) best = i;
  }
  return best;
}

bool Reached(Vec3 point, Vec3 position, const std::vector<Vec3>& lying) {
  const bool covered =
      std::any_of(lying.begin(), lying.end(), [&](Vec3 l) { return GroundDistance(l, point) < kLyingKeepAway; });
  // With a body on the point itself the bot is steered about 1.8 m round it and might never get
  // within 1.2 m; 2.2 m lets it arrive.
  return GroundDistance(point, position) <= kPointReach + (covered ? 1.f : 0.f);
}

bool PastPartialPath(const std::vector<Vec3>& corners, bool partial, Vec3 position, Vec3 destination) {
  return partial && !corners.empty() && GroundDistance(position, destination) < GroundDistance(corners.back(), destination);
}

bool Arrived(const RoutePoint& point, Vec3 position, const std::vector<Vec3>& lying) {
  return point.kind == PointKind::Use ? GroundDistance(point.position, position) <= kUseReach
                                      : Reached(point.position, position, lying);
}

bool GoStraight(bool pathComplete, float pathLength, float straight, bool inSight) {
  // For a point 20 m off in sight, a complete path of 45 m is still followed and one of 55 m is
  // not.
  return inSight && (!pathComplete || pathLength > 2 * straight + 10);
}

bool SurvivorInLine(Vec3 eye, Vec3 aimPoint, const std::vector<Vec3>& survivors, float radius) {
  const Vec3 line = aimPoint - eye;
  const float length = line.magnitude();
  if (length < 1e-4f) return false;
  const Vec3 along = line * (1.f / length);
  for (const Vec3& s : survivors) {
    // A standing body: the nearest point of its upright axis to the line is what counts, so
    // aiming at a zombie's chest over a survivor's head is still refused.
    for (const float height : {0.3f, 0.9f, 1.5f}) {
      const Vec3 p{s.x, s.y + height, s.z};
      const float t = engine::Dot(p - eye, along);
      // `t` is metres along the line: bodies behind the eye are skipped, while one up to `radius`
      // beyond the aim point still counts.
      if (t <= 0 || t > length + radius) continue;
      if ((eye + along * t - p).magnitude() < radius) return true;
    }
  }
  return false;
}

int ChoosePickup(Vec3 position, const std::vector<PickupSighting>& pickups, const std::vector<Vec3>& zombies,
                 PickupRules rules) {
  int best = -1;
  // Starts as the range limit, then shrinks to the best distance so far, so one test serves both.
  float bestDistance = rules.range;
  for (size_t i = 0; i < pickups.size(); ++i) {
    const PickupSighting& p = pickups[i];
    if (!p.visible || p.givenUp) continue;
    const float d = (p.position - position).magnitude();
    if (d > bestDistance) continue;
    int pack = 0;
    for (const Vec3& z : zombies) pack += GroundDistance(z, p.position) < rules.packRadius ? 1 : 0;
    if (pack >= rules.packSize) continue;
    best = static_cast<int>(i);
    bestDistance = d;
  }
  return best;
}

int ChooseWeapon(const std::vector<SlotState>& slots, float distance, int current) {
  auto usable = [&](int slot) {
    const size_t s = static_cast<size_t>(slot);
    return slot >= 0 && s < slots.size() && slots[s].held && slots[s].rounds > 0;
  };
  // At 7 m a pistol with rounds stays in hand even if the rifle is loaded.
  if (current != kLauncher && usable(current) && distance >= kShotgunRange && distance <= kRifleRange) return current;
  static constexpr int kClose[] = {kShotgun, kRifle, kPistol};
  static constexpr int kFar[] = {kRifle, kPistol, kShotgun};
  for (const int slot : distance < kShotgunRange ? kClose : kFar) {
    if (usable(slot)) return slot;
  }
  return -1;
}

int GroupTarget(Vec3 position, const std::vector<Vec3>& zombies, GroupRules rules) {
  int best = -1;
  int bestCount = 0;
  auto inBand = [&](Vec3 z) {
    const float d = GroundDistance(z, position);
    return d >= rules.nearest && d <= rules.farthest;
  };
  for (size_t i = 0; i < zombies.size(); ++i) {
    if (!inBand(zombies[i])) continue;
    int count = 0;
    bool tooClose = false;
    for (const Vec3& other : zombies) {
      // The zombie itself is at distance 0 and counts, so a `count` of 3 needs two others.
      if (GroundDistance(other, zombies[i]) > rules.radius) continue;
      ++count;
      tooClose = tooClose || GroundDistance(other, position) < rules.nearest;
    }
    if (!tooClose && count >= rules.count && count > bestCount) {
      best = static_cast<int>(i);
      bestCount = count;
    }
  }
  return best;
}

bool ShouldReload(int inMagazine, int capacity, int inStore, bool zombieNear) {
  if (inStore <= 0 || inMagazine >= capacity) return false;
  // Doubling avoids rounding a halved odd capacity: 3 of 7 reloads (6 < 7), 4 of 7 does not.
  return inMagazine == 0 || (!zombieNear && inMagazine * 2 < capacity);
}

}  // namespace autoplay
