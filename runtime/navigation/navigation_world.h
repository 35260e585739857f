// Per-world navigation: the scene's mesh (rebuilt whenever a scene starts), the Detour crowd that
// moves the agents once a frame, and the queries of engine::NavMesh.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/navigation.h"
#include "runtime/navigation/nav_mesh.h"

namespace runtime {
class World;
}

namespace runtime::navigation {

class NavigationWorld {
 public:
  explicit NavigationWorld(World& world);
  ~NavigationWorld();

  // Where the mesh's triangles come from: the physics' static colliders unless a test says so.
  // Takes effect at the next build.
  void SetGeometrySource(std::function<physics::TriangleSoup(World&)> source);
  void SetSettings(const NavSettings& settings) { settings_ = settings; }
  const NavSettings& settings() const { return settings_; }

  // Builds the mesh now and puts every agent on it again (their paths are asked for again).
  void Rebuild();
  // The current scene's mesh, built on first use; none when the scene has nothing walkable.
  BuiltNavMesh* mesh();
  dtCrowd* crowd() { return crowd_; }

  // One simulation step of every enabled agent.
  void Simulate(float dt);

  // For NavMeshAgent.
  void Add(engine::NavMeshAgent& agent);
  void Remove(engine::NavMeshAgent& agent);
  bool Warp(engine::NavMeshAgent& agent, engine::Vec3 position);
  void ResetPath(engine::NavMeshAgent& agent);
  float RemainingDistance(const engine::NavMeshAgent& agent) const;
  // True when `position` is within reach of the mesh; `nearest` is the closest mesh point.
  bool Nearest(engine::Vec3 position, engine::Vec3 halfExtents, engine::Vec3& nearest, unsigned& ref);

  // The navigation of the current world, made on first use; none without a current world.
  static NavigationWorld* Current();

 private:
  void EnsureMesh();
  void MakeCrowd(int capacity);
  void Place(engine::NavMeshAgent& agent, engine::Vec3 position);
  void Unplace(engine::NavMeshAgent& agent);
  void FollowTransform(engine::NavMeshAgent& agent);
  void ApplyParameters(engine::NavMeshAgent& agent);
  void ReadBack(engine::NavMeshAgent& agent, float dt);

  World& world_;
  std::function<physics::TriangleSoup(World&)> source_;
  NavSettings settings_;
  std::unique_ptr<BuiltNavMesh> mesh_;
  dtCrowd* crowd_ = nullptr;
  int capacity_ = 0;
  long builtForScene_ = -1;  // World::ScenesStarted() when the mesh was built
  std::vector<engine::NavMeshAgent*> agents_;
};

}  // namespace runtime::navigation
