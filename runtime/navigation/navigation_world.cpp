#include "runtime/navigation/navigation_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/log.h"
#include "runtime/core/world.h"

#ifdef OUTBREAK_NAV_WITH_PHYSICS
#include "runtime/physics/static_geometry.h"
#endif

namespace runtime::navigation {

using engine::NavMeshAgent;
using engine::NavMeshPathStatus;
using engine::Vec3;

namespace {

constexpr int kMinCapacity = 128;

Vec3 ToVec(const float* v) { return {v[0], v[1], v[2]}; }

bool TargetPending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Distance along the corners the crowd last found; `exact` when they reach the end of the path.
float CornerDistance(const dtCrowdAgent& ag, bool& exact) {
  exact = false;
  if (ag.ncorners == 0) {
    exact = true;
    return dtVdist(ag.npos, ag.corridor.getTarget());
  }
  float d = dtVdist(ag.npos, &ag.cornerVerts[0]);
  for (int i = 1; i < ag.ncorners; ++i) d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
  exact = (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
  return d;
}

}  // namespace

NavigationWorld::NavigationWorld(World& world) : world_(world), settings_(NavSettings::FromConfig()) {
#ifdef OUTBREAK_NAV_WITH_PHYSICS
  source_ = [](World& w) { return physics::CollectStaticGeometry(w); };
#endif
  world_.AddSceneStartedHook([this] {
    // Something may have asked for the mesh during the scene's Start already. A scene without
    // agents builds its mesh only when a query first needs it (mesh()).
    if (!agents_.empty() && builtForScene_ != World::ScenesStarted()) Rebuild();
  });
  world_.pipeline().Hook(Phase::Navigation, "navigation", [this] { Simulate(world_.time().deltaTime); });
}

NavigationWorld::~NavigationWorld() {
  for (NavMeshAgent* a : agents_) {
    a->nav_ = nullptr;
    a->registered_ = false;
    a->crowdIndex_ = -1;
  }
  dtFreeCrowd(crowd_);
}

NavigationWorld* NavigationWorld::Current() {
  World* w = World::Current();
  return w ? &w->Extension<NavigationWorld>() : nullptr;
}

void NavigationWorld::SetGeometrySource(std::function<physics::TriangleSoup(World&)> source) {
  source_ = std::move(source);
}

void NavigationWorld::EnsureMesh() {
  if (builtForScene_ != World::ScenesStarted()) Rebuild();
}

BuiltNavMesh* NavigationWorld::mesh() {
  EnsureMesh();
  return mesh_.get();
}

void NavigationWorld::Rebuild() {
  builtForScene_ = World::ScenesStarted();
  for (NavMeshAgent* a : agents_) Unplace(*a);
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  mesh_.reset();
  physics::TriangleSoup soup;
  if (source_) soup = source_(world_);
  if (soup.triangles.empty()) return;  // a scene without static colliders has no mesh; not an error
  mesh_ = BuildNavMesh(soup, settings_);
  if (!mesh_) return;
  MakeCrowd(std::max<int>(kMinCapacity, static_cast<int>(agents_.size()) * 2));
}

void NavigationWorld::MakeCrowd(int capacity) {
  // Agents already walking keep where they are (their paths are asked for again); the others
  // start where their transforms are.
  std::vector<char> placed(agents_.size(), 0);
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* a = agents_[i];
    if (a->crowdIndex_ >= 0 && crowd_) {
      a->nextPosition_ = ToVec(crowd_->getAgent(a->crowdIndex_)->npos);
      placed[i] = 1;
    }
    a->crowdIndex_ = -1;
  }
  dtFreeCrowd(crowd_);
  crowd_ = dtAllocCrowd();
  capacity_ = capacity;
  if (!crowd_ || !InitCrowd(*crowd_, capacity, std::max(settings_.agentRadius, 1.f), mesh_->mesh())) {
    engine::Log::Error("Navigation: the agent crowd could not be made");
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return;
  }
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* a = agents_[i];
    if (a->isActiveAndEnabled()) Place(*a, placed[i] ? a->nextPosition_ : a->transform().position());
  }
}

void NavigationWorld::Add(NavMeshAgent& agent) {
  if (!agent.registered_) {
    agents_.push_back(&agent);
    agent.registered_ = true;
    agent.nav_ = this;
  }
  // During a scene load the mesh comes once the scene has started; the agent is placed then.
  if (crowd_ && builtForScene_ == World::ScenesStarted()) Place(agent, agent.transform().position());
}

void NavigationWorld::Remove(NavMeshAgent& agent) {
  Unplace(agent);
  std::erase(agents_, &agent);
  agent.registered_ = false;
  agent.nav_ = nullptr;
}

void NavigationWorld::Place(NavMeshAgent& a, Vec3 position) {
  if (!crowd_) return;
  if (a.crowdIndex_ >= 0) crowd_->removeAgent(a.crowdIndex_);
  dtCrowdAgentParams params;
  FillAgentParams(params, a.radius, a.height, a.speed, a.acceleration);
  const float pos[3] = {position.x, position.y, position.z};
  int idx = crowd_->addAgent(pos, &params);
  if (idx < 0) {
    MakeCrowd(capacity_ * 2);  // places this agent too
    return;
  }
  a.crowdIndex_ = idx;
  const dtCrowdAgent* ag = crowd_->getAgent(idx);
  a.onNavMesh_ = ag->state != DT_CROWDAGENT_STATE_INVALID;
  a.nextPosition_ = ToVec(ag->npos);
  a.lastWritten_ = a.transform().position();
  a.velocity_ = a.desiredVelocity_ = Vec3{};
  // A path it had (a rebuilt mesh) is asked for again.
  if (a.hasPath_ || a.planning_) a.requested_ = true;
  a.planning_ = false;
}

void NavigationWorld::Unplace(NavMeshAgent& a) {
  if (a.crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
  a.onNavMesh_ = false;
  a.velocity_ = a.desiredVelocity_ = Vec3{};
}

bool NavigationWorld::Nearest(Vec3 position, Vec3 halfExtents, Vec3& nearest, unsigned& ref) {
  EnsureMesh();
  if (!mesh_) return false;
  const float pos[3] = {position.x, position.y, position.z};
  const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  dtQueryFilter filter;
  filter.setIncludeFlags(kWalkFlag);
  dtPolyRef r = 0;
  float out[3];
  if (dtStatusFailed(mesh_->query()->findNearestPoly(pos, ext, &filter, &r, out)) || r == 0) return false;
  nearest = ToVec(out);
  ref = r;
  return true;
}

bool NavigationWorld::Warp(NavMeshAgent& a, Vec3 position) {
  EnsureMesh();
  Vec3 nearest;
  unsigned ref = 0;
  const float reach = std::max(2.f, a.radius * 4);
  if (!crowd_ || !Nearest(position, {reach, std::max(4.f, a.height * 2), reach}, nearest, ref)) {
    engine::Log::Warning(engine::Log::Str("NavMeshAgent on '", a.gameObject().name(),
                                          "': no navigation mesh near the warp position; not warped"));
    return false;
  }
  a.requested_ = a.planning_ = a.hasPath_ = false;
  a.remaining_ = 0;
  a.remainingDirty_ = false;
  a.pathStatus_ = NavMeshPathStatus::PathInvalid;
  Place(a, nearest);
  if (a.updatePosition) {
    a.transform().SetPosition(a.nextPosition_);
    a.lastWritten_ = a.nextPosition_;
  }
  return a.onNavMesh_;
}

void NavigationWorld::ResetPath(NavMeshAgent& a) {
  if (a.crowdIndex_ >= 0 && crowd_) crowd_->resetMoveTarget(a.crowdIndex_);
  a.requested_ = a.planning_ = a.hasPath_ = false;
  a.remaining_ = 0;
  a.remainingDirty_ = false;
  a.pathStatus_ = NavMeshPathStatus::PathInvalid;
}

float NavigationWorld::RemainingDistance(const NavMeshAgent& a) const {
  if (a.crowdIndex_ < 0 || !crowd_ || !mesh_) return a.remaining_;
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  bool exact = false;
  float d = CornerDistance(*ag, exact);
  if (exact) return d;
  // The end lies beyond the corners the crowd looks at: walk the whole corridor.
  constexpr int kMax = 256;
  float verts[kMax * 3];
  int n = 0;
  mesh_->query()->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                   ag->corridor.getPathCount(), verts, nullptr, nullptr, &n, kMax);
  d = 0;
  for (int i = 1; i < n; ++i) d += dtVdist(&verts[(i - 1) * 3], &verts[i * 3]);
  return n > 0 ? d + dtVdist(ag->npos, verts) : d;
}

void NavigationWorld::FollowTransform(NavMeshAgent& a) {
  // Someone else moved the transform (a body pulling its agent back): the agent goes along,
  // keeping its path.
  Vec3 p = a.transform().position();
  if ((p - a.lastWritten_).sqrMagnitude() < 1e-8f) return;
  a.lastWritten_ = p;
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  const float pos[3] = {p.x, p.y, p.z};
  bool moved = ag->state == DT_CROWDAGENT_STATE_WALKING &&
               ag->corridor.movePosition(pos, mesh_->query(), crowd_->getFilter(0));
  if (moved) {
    dtVcopy(ag->npos, ag->corridor.getPos());
    const float dx = ag->npos[0] - p.x, dz = ag->npos[2] - p.z;
    if (dx * dx + dz * dz < 0.01f) {
      a.nextPosition_ = ToVec(ag->npos);
      return;
    }
  }
  // Blocked along the surface or off it: put it down where the transform is.
  const bool wanted = a.hasPath_ || a.planning_ || a.requested_;
  Place(a, p);
  if (wanted) a.requested_ = true;
}

void NavigationWorld::ApplyParameters(NavMeshAgent& a) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  float top = a.isStopped ? 0.f : std::max(0.f, a.speed);
  bool nearEnd = false;
  if (top > 0 && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    bool exact = false;
    const float d = CornerDistance(*ag, exact);
    if (exact) {
      const float left = d - std::max(0.f, a.stoppingDistance);
      if (left <= 0 || d < 0.01f) {
        top = 0;
      } else if (a.autoBraking) {
        // Slow down so that braking at `acceleration` ends at the stopping distance.
        top = std::min(top, std::sqrt(2.f * std::max(a.acceleration, 0.01f) * left));
      }
    }
    // Detour slows every agent within two radii of the end by itself; undo that, the speed set
    // here already says how fast to go. So close to the end, avoidance (which shies away from
    // the walls around the goal and samples coarsely at the raised speed) would keep it from
    // arriving; the corridor still keeps it on the mesh.
    const float slow = ag->params.radius * 2;
    const float flat = dtVdist2D(ag->npos, ag->corridor.getTarget());
    nearEnd = slow > 0 && flat < slow;
    if (top > 0 && nearEnd) top *= slow / std::max(flat, 0.01f * slow);
  }
  dtCrowdAgentParams params;
  FillAgentParams(params, a.radius, a.height, top, std::max(0.f, a.acceleration));
  if (nearEnd) params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
  crowd_->updateAgentParameters(a.crowdIndex_, &params);
}

void NavigationWorld::ReadBack(NavMeshAgent& a, float dt) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  // The raised top speed near the end can let avoidance pick a little more than `speed`.
  const float top = std::max(0.f, a.speed), v = dtVlen(ag->vel);
  if (v > top) dtVscale(ag->vel, ag->vel, top / v);
  a.onNavMesh_ = ag->state != DT_CROWDAGENT_STATE_INVALID;
  a.planning_ = TargetPending(ag->targetState);
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    a.hasPath_ = true;
    a.pathStatus_ = ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    a.remainingDirty_ = true;
  } else if (!a.planning_) {
    a.hasPath_ = false;
    a.remaining_ = 0;
    a.remainingDirty_ = false;
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) a.pathStatus_ = NavMeshPathStatus::PathInvalid;
  }
  Vec3 next = ToVec(ag->npos);
  a.velocity_ = ToVec(ag->vel);
  a.desiredVelocity_ = ToVec(ag->nvel);
  const bool moved = (next - a.nextPosition_).sqrMagnitude() > 1e-12f;
  a.nextPosition_ = next;
  if (a.updatePosition && moved) {
    a.transform().SetPosition(next);
    a.lastWritten_ = next;
  }
  if (a.updateRotation && dt > 0) {
    Vec3 flat{a.velocity_.x, 0, a.velocity_.z};
    if (flat.sqrMagnitude() > 0.01f) {
      auto& t = a.transform();
      t.SetRotation(engine::RotateTowards(t.rotation(), engine::Quat::LookRotation(flat), a.angularSpeed * dt));
    }
  }
}

void NavigationWorld::Simulate(float dt) {
  if (agents_.empty()) return;
  EnsureMesh();
  if (!crowd_) return;
  // Many agents chasing one target ask for the same point: look it up once.
  bool haveLast = false;
  Vec3 lastAsked, lastExtents, lastNearest;
  unsigned lastRef = 0;
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    if (a->updatePosition) FollowTransform(*a);
    if (a->crowdIndex_ < 0) continue;
    if (a->requested_) {
      a->requested_ = false;
      const float reach = std::max(2.f, a->radius * 4);
      const Vec3 extents{reach, std::max(4.f, a->height * 2), reach};
      if (!haveLast || !(lastAsked == a->destination_) || !(lastExtents == extents)) {
        lastAsked = a->destination_;
        lastExtents = extents;
        lastRef = 0;
        haveLast = true;
        if (!Nearest(lastAsked, extents, lastNearest, lastRef)) lastRef = 0;
      }
      Vec3 nearest = lastNearest;
      const unsigned ref = lastRef;
      if (ref != 0 &&
          crowd_->requestMoveTarget(a->crowdIndex_, ref, &nearest.x)) {
        a->planning_ = true;
      } else {
        // Nowhere near the mesh: no path.
        crowd_->resetMoveTarget(a->crowdIndex_);
        a->planning_ = a->hasPath_ = false;
        a->remaining_ = 0;
        a->remainingDirty_ = false;
        a->pathStatus_ = NavMeshPathStatus::PathInvalid;
      }
    }
    ApplyParameters(*a);
  }
  if (dt > 0) crowd_->update(dt, nullptr);
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ >= 0) ReadBack(*a, dt);
  }
}

}  // namespace runtime::navigation
