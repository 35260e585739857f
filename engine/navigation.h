// Navigation: the navigation mesh built from the scene's static colliders when the scene starts,
// queries on it, and agents that walk it. Agents are simulated once a frame, before the fixed
// steps and Update; a destination set in one frame is planned in the next.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace runtime::navigation {
class NavigationWorld;
}

namespace engine {

template <class T>
class TypeBuilder;

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshHit {
  bool hit = false;
  Vec3 position;        // the nearest point on the mesh (SamplePosition), or where a ray stopped
  float distance = 0;   // from the query's start to `position`
  Vec3 normal;          // of the mesh edge a ray hit
};

struct NavMeshPath {
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  std::vector<Vec3> corners;  // start, turning points, end
  float length() const;
};

// Queries on the current scene's navigation mesh. Without a mesh they answer "no hit".
namespace NavMesh {
// The nearest mesh point within `maxDistance` of `position`; hit false when there is none.
NavMeshHit SamplePosition(Vec3 position, float maxDistance);
// A path over the mesh; false (status PathInvalid) when either end is off the mesh. A target on a
// part of the mesh that cannot be reached gives a partial path to the closest reachable point.
bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path);
// Walks a straight line over the mesh surface from `from` towards `to`; true when an edge of the
// mesh is hit before `to` (hit.position is where it stopped).
bool Raycast(Vec3 from, Vec3 to, NavMeshHit& hit);
// Builds the mesh again from the static colliders active now: for geometry switched on or off
// after the scene started (a level brought up by a mission). Agents stay where they are and ask
// for their paths again.
void Rebuild();
}  // namespace NavMesh

// Lets content rebuild the mesh from an event list, after it has switched geometry.
class NavMeshSurface : public Component {
 public:
  void BuildNavMesh() { NavMesh::Rebuild(); }
  static void Describe(TypeBuilder<NavMeshSurface>& t);
};

// An agent on the navigation mesh. It plans paths, steers around other agents and moves its own
// transform (updatePosition) and turns it (updateRotation). A disabled agent is not simulated.
class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;           // top speed, units per second
  float angularSpeed = 120.f;   // degrees per second when turning the transform
  float acceleration = 8.f;     // units per second squared, speeding up and braking
  float stoppingDistance = 0.f; // stops once this close to the end of the path
  bool autoBraking = true;      // slows down in time to stop at the end instead of running past it
  bool isStopped = false;       // halts the agent on its path; the path stays
  bool updatePosition = true;
  bool updateRotation = true;
  float radius = 0.5f;
  float height = 2.f;

  Vec3 destination() const { return destination_; }
  // Asks for a path to `target` (planned at the next simulation; pathPending until then). The
  // same destination again keeps the path it has. False, with a warning, when the agent is not
  // on the mesh.
  bool SetDestination(Vec3 target);
  bool pathPending() const { return requested_ || planning_; }
  bool hasPath() const { return hasPath_; }
  NavMeshPathStatus pathStatus() const { return pathStatus_; }
  // Length of the path still ahead; 0 with no path, the last value while a new one is pending.
  float remainingDistance() const;
  Vec3 velocity() const { return velocity_; }
  // What the steering wants, avoidance of other agents included.
  Vec3 desiredVelocity() const { return desiredVelocity_; }
  // Where the simulation has the agent; the transform follows it while updatePosition is on,
  // and moving that transform from outside moves the agent along, keeping its path.
  Vec3 nextPosition() const { return nextPosition_; }
  bool isOnNavMesh() const { return onNavMesh_; }
  // Puts the agent on the nearest mesh point to `position` and clears its path; false when no
  // mesh point is near.
  bool Warp(Vec3 position);
  void ResetPath();
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<NavMeshAgent>& t);

 private:
  friend class runtime::navigation::NavigationWorld;
  Vec3 destination_;
  Vec3 nextPosition_;
  Vec3 velocity_;
  Vec3 desiredVelocity_;
  Vec3 lastWritten_;            // transform position the simulation last wrote
  bool requested_ = false;      // a destination waits for the next simulation
  bool planning_ = false;       // the crowd is still searching
  bool hasPath_ = false;
  bool onNavMesh_ = false;
  bool registered_ = false;
  NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
  mutable float remaining_ = 0;
  mutable bool remainingDirty_ = false;
  int crowdIndex_ = -1;
  runtime::navigation::NavigationWorld* nav_ = nullptr;
};

// Registers NavMeshAgent and NavMeshSurface.
void RegisterNavigationTypes();

}  // namespace engine
