// NavMeshAgent and the NavMesh queries: thin calls into the world's navigation.
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cfloat>
#include <cmath>

#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/registry.h"
#include "runtime/navigation/navigation_world.h"

namespace engine {

using runtime::navigation::kWalkFlag;
using runtime::navigation::NavigationWorld;

namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// Sums the straight pieces between neighbouring corners: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 =
// 7. Starting at 1 makes an empty or single-corner path 0.
float NavMeshPath::length() const {
  float d = 0;
  for (size_t i = 1; i < corners.size(); ++i) d += Distance(corners[i - 1], corners[i]);
  return d;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!nav_ || !isActiveAndEnabled()) {
    Log::Warning(
        Log::Str("NavMeshAgent on '", gameObject().name(), "': SetDestination on an agent that is not active"));
    return false;
  }
  if (!Finite(target)) {
    Log::Warning(Log::Str("NavMeshAgent on '", gameObject().name(), "': destination is not a finite point; ignored"));
    return false;
  }
  // The returned mesh is ignored; the call is made for its effect and has to precede the
  // onNavMesh_ test.
  if (crowdIndex_ < 0) nav_->mesh();  // a mesh asked for before the scene finished starting
  if (!onNavMesh_) {
    Log::Warning(Log::Str("NavMeshAgent on '", gameObject().name(),
                          "': SetDestination on an agent that is not on a navigation mesh"));
    return false;
  }
  // The same destination again keeps the path it has or is getting.
  if ((hasPath_ || pathPending()) && (target - destination_).sqrMagnitude() < 1e-6f) return true;
  // While a path is pending, remainingDistance() hands back remaining_ as stored, so a stale value
  // is refreshed here, before the destination changes.
  if (remainingDirty_) {
    remaining_ = nav_->RemainingDistance(*this);
    remainingDirty_ = false;
  }
  destination_ = target;
  // Only records the request. A true result means the target was accepted, not that a path to it
  // exists.
  requested_ = true;
  return true;
}

// Gives the last stored distance while a path is pending and 0 without a path, so 0 alone does not
// prove arrival. Otherwise the distance is worked out once and reused until remainingDirty_ is set
// again.
float NavMeshAgent::remainingDistance() const {
  if (pathPending()) return remaining_;
  if (!hasPath_) return 0.f;
  if (remainingDirty_ && nav_) {
    remaining_ = nav_->RemainingDistance(*this);
    remainingDirty_ = false;
  }
  return remaining_;
}

// Unlike SetDestination, this does not require the agent to be on a mesh already.
bool NavMeshAgent::Warp(Vec3 position) {
  if (!nav_ || !isActiveAndEnabled()) {
    Log::Warning(Log::Str("NavMeshAgent on '", gameObject().name(), "': Warp on an agent that is not active"));
    return false;
  }
  if (!Finite(position)) {
    Log::Warning(Log::Str("NavMeshAgent on '", gameObject().name(), "': warp position is not a finite point; ignored"));
    return false;
  }
  return nav_->Warp(*this, position);
}

void NavMeshAgent::ResetPath() {
  if (nav_) nav_->ResetPath(*this);
}

void NavMeshAgent::OnEnable() {
  if (auto* nav = NavigationWorld::Current()) nav->Add(*this);
}

void NavMeshAgent::OnDisable() {
  if (nav_) {
    // The path is dropped first, while the agent is still registered.
    nav_->ResetPath(*this);
    nav_->Remove(*this);
  }
}

void NavMeshAgent::OnDestroy() {
  if (nav_) nav_->Remove(*this);
}

// Writing the destination property goes through SetDestination and its checks; the other Property
// entries have a getter only.
void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
  OUTBREAK_FIELDS(t, speed, angularSpeed, acceleration, stoppingDistance, autoBraking, isStopped, updatePosition,
                  updateRotation, radius, height)
      .Property("destination", &NavMeshAgent::SetDestination, &NavMeshAgent::destination)
      .Property("pathPending", &NavMeshAgent::pathPending)
      .Property("hasPath", &NavMeshAgent::hasPath)
      .Property("remainingDistance", &NavMeshAgent::remainingDistance)
      .Property("velocity", &NavMeshAgent::velocity)
      .Property("desiredVelocity", &NavMeshAgent::desiredVelocity)
      .Property("nextPosition", &NavMeshAgent::nextPosition)
      .Property("isOnNavMesh", &NavMeshAgent::isOnNavMesh)
      .Op("SetDestination", &NavMeshAgent::SetDestination)
      .Op("Warp", &NavMeshAgent::Warp)
      .Op("ResetPath", &NavMeshAgent::ResetPath)
      .Op("Stop", &NavMeshAgent::Stop)
      .Op("Resume", &NavMeshAgent::Resume);
}

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) { t.Op("BuildNavMesh", &NavMeshSurface::BuildNavMesh); }

void RegisterNavigationTypes() {
  TypeRegistry::Get().RegisterComponent<NavMeshAgent>("NavMeshAgent");
  TypeRegistry::Get().RegisterComponent<NavMeshSurface>("NavMeshSurface");
}

namespace NavMesh {

namespace {
// Built afresh for each call from the current world. query stays null without a world or a mesh,
// so callers test it before Nearest, which dereferences it.
struct Query {
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  Query() {
    filter.setIncludeFlags(kWalkFlag);
    if (auto* nav = NavigationWorld::Current()) {
      if (auto* mesh = nav->mesh()) query = mesh->query();
    }
  }
  // Returns 0 both when the search fails and when no walkable polygon is within ext; use out only
  // with a nonzero result.
  dtPolyRef Nearest(Vec3 p, const float* ext, float* out) {
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, out))) return 0;
    return ref;
  }
};
// Half sizes of the search box: an end 3 units above the floor still finds it, one 3 units out
// sideways from the mesh does not.
constexpr float kEndReach[3] = {2.f, 4.f, 2.f};
}  // namespace

NavMeshHit SamplePosition(Vec3 position, float maxDistance) {
  NavMeshHit hit;
  Query q;
  // Written as a negated comparison so that NaN is refused too.
  if (!q.query || !(maxDistance > 0)) return hit;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  float out[3];
  if (!q.Nearest(position, ext, out)) return hit;
  Vec3 p{out[0], out[1], out[2]};
  float d = Distance(p, position);
  // The search box reaches past the radius at its corners: with maxDistance 1, a point offset by
  // (0.8, 0, 0.8) is about 1.13 away and is rejected.
  if (d > maxDistance) return hit;
  hit.hit = true;
  hit.position = p;
  hit.distance = d;
  return hit;
}

bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) {
  // Cleared first, so a failed call leaves no corners from an earlier path.
  path = NavMeshPath{};
  Query q;
  if (!q.query) return false;
  float start[3], end[3];
  dtPolyRef startRef = q.Nearest(from, kEndReach, start), endRef = q.Nearest(to, kEndReach, end);
  if (!startRef || !endRef) return false;
  constexpr int kMax = 256;
  dtPolyRef polys[kMax];
  int n = 0;
  if (dtStatusFailed(q.query->findPath(startRef, endRef, start, end, &q.filter, polys, &n, kMax)) || n == 0)
    return false;
  // findPath stops at the polygon nearest the goal when it cannot reach it, or when kMax polygons
  // are full. Either way the last polygon is not endRef.
  const bool partial = polys[n - 1] != endRef;
  // Moves the end onto the last polygon reached, so the corners finish there and not at the
  // unreachable goal.
  if (partial) q.query->closestPointOnPoly(polys[n - 1], end, end, nullptr);
  float verts[kMax * 3];
  int nv = 0;
  q.query->findStraightPath(start, end, polys, n, verts, nullptr, nullptr, &nv, kMax);
  for (int i = 0; i < nv; ++i) path.corners.push_back({verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]});
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

// True means a mesh edge blocks the way. False covers both a clear run, with hit.position set to
// the target, and a failed query, with hit left at its defaults.
bool Raycast(Vec3 from, Vec3 to, NavMeshHit& hit) {
  hit = NavMeshHit{};
  Query q;
  if (!q.query) return false;
  float start[3];
  dtPolyRef startRef = q.Nearest(from, kEndReach, start);
  if (!startRef) return false;
  float t = 0, normal[3] = {0, 0, 0};
  dtPolyRef polys[64];
  int n = 0;
  if (dtStatusFailed(q.query->raycast(startRef, start, &to.x, &q.filter, &t, normal, polys, &n, 64))) return false;
  // Detour reports FLT_MAX when the ray reaches its end without meeting a wall.
  if (t == FLT_MAX) {
    hit.position = to;
    hit.distance = Distance(from, to);
    return false;
  }
  Vec3 s{start[0], start[1], start[2]};
  hit.hit = true;
  // t is the fraction of the way from the snapped start: from (0,0,0) to (10,0,0) with t 0.25 the
  // hit is at (2.5,0,0), distance 2.5.
  hit.position = s + (to - s) * t;
  hit.distance = Distance(s, hit.position);
  hit.normal = {normal[0], normal[1], normal[2]};
  return true;
}

// Does nothing without a current navigation world.
void Rebuild() {
  if (auto* nav = NavigationWorld::Current()) nav->Rebuild();
}

}  // namespace NavMesh
}  // namespace engine
