#include "runtime/navigation/nav_mesh.h"

#include <DetourCrowd.h>
#include <DetourProximityGrid.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <new>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform.h"

namespace runtime::navigation {

namespace {

void ReadSetting(const char* name, float& value) {
  std::string text = engine::GameConfig::GetString(std::string("navigation.") + name);
  if (text.empty()) return;
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v <= 0) {
    engine::Log::Warning(engine::Log::Str("Game config 'navigation.", name, "' is not a positive number: '", text,
                                          "'; using ", value));
    return;
  }
  value = v;
}

// Frees every intermediate Recast product however the build ends.
struct RecastParts {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastParts() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

std::unique_ptr<BuiltNavMesh> Fail(const char* step) {
  engine::Log::Warning(engine::Log::Str("Navigation mesh: ", step, "; the scene has no navigation mesh"));
  return nullptr;
}

}  // namespace

NavSettings NavSettings::FromConfig() {
  NavSettings s;
  ReadSetting("agentRadius", s.agentRadius);
  ReadSetting("agentHeight", s.agentHeight);
  ReadSetting("maxClimb", s.maxClimb);
  ReadSetting("maxSlope", s.maxSlope);
  ReadSetting("cellSize", s.cellSize);
  ReadSetting("cellHeight", s.cellHeight);
  return s;
}

BuiltNavMesh::BuiltNavMesh(dtNavMesh* mesh, dtNavMeshQuery* query, int polygons)
    : mesh_(mesh), query_(query), polygons_(polygons) {}

BuiltNavMesh::~BuiltNavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<BuiltNavMesh> BuildNavMesh(const physics::TriangleSoup& soup, const NavSettings& s) {
  const int nv = static_cast<int>(soup.vertices.size() / 3);
  const int nt = static_cast<int>(soup.triangles.size() / 3);
  if (nv == 0 || nt == 0) return Fail("no static geometry");
  for (int index : soup.triangles) {
    if (index < 0 || index >= nv) return Fail("a triangle names a vertex that does not exist");
  }

  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(soup.vertices.data(), nv, cfg.bmin, cfg.bmax);
  // Recast puts a surface on the top of the cell it falls in, up to one cell height above it.
  // Starting the grid just under one cell below the lowest point puts floors at whole cell
  // heights from it (0, 1, 2 ... with the default cells) exactly where they are.
  cfg.bmin[1] -= cfg.ch * 0.999f;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  RecastParts p;
  p.solid = rcAllocHeightfield();
  if (!p.solid || !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail("height field could not be made");
  std::vector<unsigned char> areas(nt, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.vertices.data(), nv, soup.triangles.data(), nt,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, soup.vertices.data(), nv, soup.triangles.data(), areas.data(), nt, *p.solid,
                            cfg.walkableClimb))
    return Fail("rasterizing failed");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);

  p.chf = rcAllocCompactHeightfield();
  if (!p.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.chf))
    return Fail("compact height field failed");
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.chf)) return Fail("eroding by the agent radius failed");
  if (!rcBuildDistanceField(&ctx, *p.chf)) return Fail("distance field failed");
  if (!rcBuildRegions(&ctx, *p.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail("regions failed");
  p.cset = rcAllocContourSet();
  if (!p.cset || !rcBuildContours(&ctx, *p.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.cset))
    return Fail("contours failed");
  p.pmesh = rcAllocPolyMesh();
  if (!p.pmesh || !rcBuildPolyMesh(&ctx, *p.cset, cfg.maxVertsPerPoly, *p.pmesh)) return Fail("polygons failed");
  p.dmesh = rcAllocPolyMeshDetail();
  if (!p.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *p.pmesh, *p.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *p.dmesh))
    return Fail("detail mesh failed");
  if (p.pmesh->npolys == 0) return Fail("nothing is walkable");
  // Recast leaves the flags empty; a query filter matches nothing without them.
  for (int i = 0; i < p.pmesh->npolys; ++i) {
    if (p.pmesh->areas[i] == RC_WALKABLE_AREA) p.pmesh->flags[i] = kWalkFlag;
  }

  dtNavMeshCreateParams params{};
  params.verts = p.pmesh->verts;
  params.vertCount = p.pmesh->nverts;
  params.polys = p.pmesh->polys;
  params.polyAreas = p.pmesh->areas;
  params.polyFlags = p.pmesh->flags;
  params.polyCount = p.pmesh->npolys;
  params.nvp = p.pmesh->nvp;
  params.detailMeshes = p.dmesh->meshes;
  params.detailVerts = p.dmesh->verts;
  params.detailVertsCount = p.dmesh->nverts;
  params.detailTris = p.dmesh->tris;
  params.detailTriCount = p.dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, p.pmesh->bmin);
  rcVcopy(params.bmax, p.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail("Detour mesh data failed (too many vertices?)");

  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(mesh);
    return Fail("Detour mesh init failed");
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, 2048))) {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    return Fail("Detour query init failed");
  }
  return std::make_unique<BuiltNavMesh>(mesh, query, p.pmesh->npolys);
}

bool InitCrowd(dtCrowd& crowd, int maxAgents, float maxAgentRadius, dtNavMesh* mesh) {
  if (!crowd.init(maxAgents, maxAgentRadius, mesh)) return false;
  // Detour's neighbour grid has cells of three agent radii; cells of two keep the neighbour
  // query (the collision range of FillAgentParams) to fewer agents it then has to reject. An
  // agent still covers at most 2 x 2 cells, so the grid's pool of four items per agent holds.
  // Detour has no setter for it and its init does not free what an earlier init allocated, so the
  // grid is made anew in its own storage (the crowd still frees it as usual).
  auto* grid = const_cast<dtProximityGrid*>(crowd.getGrid());
  grid->~dtProximityGrid();
  new (grid) dtProximityGrid();
  if (!grid->init(maxAgents * 4, maxAgentRadius * 2.f)) return false;
  // Four avoidance qualities, low to high; agents use the highest.
  dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
  params.velBias = 0.5f;
  const unsigned char qualities[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};  // divs, rings, depth
  for (int i = 0; i < 4; ++i) {
    params.adaptiveDivs = qualities[i][0];
    params.adaptiveRings = qualities[i][1];
    params.adaptiveDepth = qualities[i][2];
    crowd.setObstacleAvoidanceParams(i, &params);
  }
  crowd.getEditableFilter(0)->setIncludeFlags(kWalkFlag);
  return true;
}

void FillAgentParams(dtCrowdAgentParams& p, float radius, float height, float speed, float acceleration) {
  p = dtCrowdAgentParams{};
  // Detour needs a positive size; speeds below zero mean standing still.
  radius = std::isfinite(radius) ? std::max(radius, 0.01f) : 0.5f;
  p.radius = radius;
  p.height = std::isfinite(height) ? std::max(height, 0.01f) : 2.f;
  p.maxAcceleration = std::isfinite(acceleration) ? std::max(acceleration, 0.f) : 0.f;
  p.maxSpeed = std::isfinite(speed) ? std::max(speed, 0.f) : 0.f;
  // Avoidance takes the six nearest neighbours; in a crowd they stand well inside eight radii,
  // and a shorter range bounds the grid query however densely the crowd bunches.
  p.collisionQueryRange = radius * 8.f;
  p.pathOptimizationRange = radius * 30.f;
  p.separationWeight = 2.f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 3;
  p.queryFilterType = 0;
}

}  // namespace runtime::navigation
