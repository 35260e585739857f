// Building a Detour navigation mesh from triangles, and the mesh with its query object.
#pragma once

#include <memory>

#include "runtime/physics/static_geometry.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
struct dtCrowdAgentParams;

namespace runtime::navigation {

struct NavSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.f;
  float maxClimb = 0.4f;
  float maxSlope = 45.f;  // degrees
  float cellSize = 0.2f;
  float cellHeight = 0.2f;
  // The defaults above, overridden by "navigation.<name>" values of the game's configuration.
  static NavSettings FromConfig();
};

// Flags on every walkable polygon; the query filters include them.
constexpr unsigned short kWalkFlag = 1;

class BuiltNavMesh {
 public:
  BuiltNavMesh(dtNavMesh* mesh, dtNavMeshQuery* query, int polygons);
  ~BuiltNavMesh();
  BuiltNavMesh(const BuiltNavMesh&) = delete;
  BuiltNavMesh& operator=(const BuiltNavMesh&) = delete;
  dtNavMesh* mesh() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }
  int polygons() const { return polygons_; }

 private:
  dtNavMesh* mesh_;
  dtNavMeshQuery* query_;
  int polygons_;
};

// None (with a logged line) when the soup is empty or nothing is walkable.
std::unique_ptr<BuiltNavMesh> BuildNavMesh(const physics::TriangleSoup& soup, const NavSettings& settings);

// The crowd set-up every agent uses: obstacle avoidance qualities and the agent parameters, shared
// with the benchmark so both sides run the same crowd.
bool InitCrowd(dtCrowd& crowd, int maxAgents, float maxAgentRadius, dtNavMesh* mesh);
void FillAgentParams(dtCrowdAgentParams& params, float radius, float height, float speed, float acceleration);

}  // namespace runtime::navigation
