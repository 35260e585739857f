// 100 agents chasing a moving target on an arena with pillars: through the engine (components,
// transforms, the world's frame) against a bare dtCrowd::update with the same parameters on the
// same mesh. Both run the same 600 frames.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <memory>

#include "engine/navigation.h"
#include "engine/object.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/world.h"
#include "runtime/navigation/navigation_world.h"

namespace {

using engine::Vec3;

constexpr int kAgents = 100;
constexpr int kFrames = 600;
constexpr float kDt = 1.f / 60.f;

// The soup is three flat arrays: three floats a vertex, three indices a triangle and one layer a
// triangle.
runtime::physics::TriangleSoup ArenaSoup() {
  runtime::physics::TriangleSoup s;
  // Returns the new vertex's index: after the first, three floats are stored and 3 / 3 - 1 gives
  // 0.
  auto vertex = [&](float x, float y, float z) {
    s.vertices.insert(s.vertices.end(), {x, y, z});
    return static_cast<int>(s.vertices.size() / 3) - 1;
  };
  auto quad = [&](int a, int b, int c, int d) {
    // Split along the a-c diagonal into two triangles, so two layers go in to keep one entry a
    // triangle.
    s.triangles.insert(s.triangles.end(), {a, b, c, a, c, d});
    s.layers.insert(s.layers.end(), {0, 0});
  };
  // The order in which the four vertex calls run is unspecified, but each returns the index of its
  // own vertex, so the winding holds and the ground's normal points up.
  quad(vertex(-30, 0, -30), vertex(-30, 0, 30), vertex(30, 0, 30), vertex(30, 0, -30));
  // Pillars 2 x 2, 3 high, on a grid.
  for (int gx = -2; gx <= 2; ++gx) {
    for (int gz = -2; gz <= 2; ++gz) {
      // The middle cell stays open, leaving 24 pillars. The target's circle of radius 8 passes
      // inside the nearest ones, whose inner faces are at 9.
      if (gx == 0 && gz == 0) continue;
      float x = gx * 10.f, z = gz * 10.f;
      int v[8];
      // The bits of i choose the corner: bit 0 the x side, bit 1 bottom or top, bit 2 the z side.
      // i = 5 is (x + 1, 0, z + 1).
      for (int i = 0; i < 8; ++i) v[i] = vertex(x + (i & 1 ? 1 : -1), i & 2 ? 3.f : 0.f, z + (i & 4 ? 1 : -1));
      quad(v[2], v[6], v[7], v[3]);  // top, facing up
      quad(v[0], v[1], v[3], v[2]);
      quad(v[4], v[6], v[7], v[5]);
      quad(v[0], v[2], v[6], v[4]);
      quad(v[1], v[5], v[7], v[3]);
    }
  }
  return s;
}

// Depends on the frame number alone, so both benchmarks chase the same path: 0.5 rad/s at radius
// 8, about 5 radians over 600 frames.
Vec3 Target(int frame) {
  float a = frame * kDt * 0.5f;
  return {std::cos(a) * 8.f, 0, std::sin(a) * 8.f};
}

// Ten rows of ten, 5 apart: i = 37 is column 7, row 3, at (10, 0, -7.5). The 2.5 shift in z puts
// the rows between the pillars, not in them.
Vec3 Start(int i) { return {-25.f + (i % 10) * 5.f, 0, -25.f + (i / 10) * 5.f + 2.5f}; }

// Borrows both pointers and checks neither, so they must be set before the first world step.
class Chaser : public engine::Component {
 public:
  engine::NavMeshAgent* agent = nullptr;
  const engine::Transform* target = nullptr;
  void Update() override { agent->SetDestination(target->position()); }
};

void BM_EngineAgents(benchmark::State& state) {
  runtime::log::SetEcho(false);
  runtime::World world;
  world.MakeCurrent();
  auto soup = ArenaSoup();
  world.Extension<runtime::navigation::NavigationWorld>().SetGeometrySource([soup](runtime::World&) { return soup; });
  world.StartEmptyScene("Bench");
  auto* player = world.CreateObject("Player");
  for (int i = 0; i < kAgents; ++i) {
    auto* o = world.CreateObject("Zombie");
    o->transform().SetPosition(Start(i));
    auto* agent = o->AddComponent<engine::NavMeshAgent>();
    auto* chaser = o->AddComponent<Chaser>();
    chaser->agent = agent;
    chaser->target = &player->transform();
  }
  int frame = 0;
  for (auto _ : state) {
    player->transform().SetPosition(Target(frame++));
    world.Step(kDt);
  }
  state.SetLabel("engine");
}
// The count is fixed because the library would otherwise choose one for each benchmark, and the
// two would cover different lengths of the target's path.
BENCHMARK(BM_EngineAgents)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_BareCrowd(benchmark::State& state) {
  runtime::log::SetEcho(false);
  runtime::navigation::NavSettings settings;
  auto mesh = runtime::navigation::BuildNavMesh(ArenaSoup(), settings);
  dtCrowd* crowd = dtAllocCrowd();
  runtime::navigation::InitCrowd(*crowd, 2 * kAgents, std::max(settings.agentRadius, 1.f), mesh->mesh());
  dtCrowdAgentParams params;
  runtime::navigation::FillAgentParams(params, 0.5f, 2.f, 3.5f, 8.f);
  for (int i = 0; i < kAgents; ++i) {
    Vec3 p = Start(i);
    crowd->addAgent(&p.x, &params);
  }
  // Half extents: the search box reaches 2 either way in x and z, and 4 in y.
  const float ext[3] = {2, 4, 2};
  int frame = 0;
  for (auto _ : state) {
    Vec3 t = Target(frame++);
    dtPolyRef ref = 0;
    float nearest[3];
    mesh->query()->findNearestPoly(&t.x, ext, crowd->getFilter(0), &ref, nearest);
    // Agents were added to an empty crowd, so their slots are 0 to kAgents - 1 and the loop index
    // serves as the agent's index.
    for (int i = 0; i < kAgents; ++i) crowd->requestMoveTarget(i, ref, nearest);
    crowd->update(kDt, nullptr);
  }
  dtFreeCrowd(crowd);
  state.SetLabel("bare dtCrowd");
}
BENCHMARK(BM_BareCrowd)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
