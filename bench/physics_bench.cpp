// The engine's closest-hit ray cast against a bare btCollisionWorld::rayTest on the same 1,000
// static boxes and the same rays. The engine path should add little beyond Bullet's own work.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/world.h"
#include "runtime/physics/physics_internal.h"

namespace {

using engine::Vec3;

constexpr int kBoxes = 1000;
constexpr float kRayLength = 100.f;

// Parallel arrays: centres[i] goes with sizes[i], and origins[r] with directions[r].
struct Layout {
  std::vector<Vec3> centres, sizes;
  std::vector<Vec3> origins, directions;
};

const Layout& Scene() {
  // Built once from a fixed seed, and braced lists evaluate left to right, so every benchmark here
  // gets the same boxes and rays.
  static const Layout layout = [] {
    Layout l;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50.f, 50.f), size(0.5f, 3.f), dir(-1.f, 1.f);
    for (int i = 0; i < kBoxes; ++i) {
      // Scaling y by 0.1 makes a flat slab, with centres within 50 of the origin in x and z but
      // within 5 in y.
      l.centres.push_back({pos(rng), pos(rng) * 0.1f, pos(rng)});
      l.sizes.push_back({size(rng), size(rng), size(rng)});
    }
    // 256 is a power of two, so the timed loops can wrap their ray index with a mask. Changing it
    // means changing the & 255 in each of them.
    for (int i = 0; i < 256; ++i) {
      l.origins.push_back({pos(rng), pos(rng) * 0.1f, pos(rng)});
      // Unit length matters: the bare tests multiply by kRayLength to find the ray's end, while
      // the engine takes the length as a separate argument.
      l.directions.push_back(Vec3{dir(rng), dir(rng) * 0.2f, dir(rng)}.normalized());
    }
    return l;
  }();
  return layout;
}

// The same boxes as static colliders of an engine world, its broadphase settled.
void FillWorld(runtime::World& world, const Layout& l) {
  world.MakeCurrent();
  world.StartEmptyScene("bench");
  for (int i = 0; i < kBoxes; ++i) {
    auto* o = world.CreateObject("Box");
    o->transform().SetPosition(l.centres[i]);
    o->AddComponent<engine::BoxCollider>()->size = l.sizes[i];
  }
  for (int i = 0; i < 10; ++i) world.Step(1.0 / 60.0);
}

void BM_EngineRaycast(benchmark::State& state) {
  runtime::log::SetEcho(false);
  runtime::World world;
  const Layout& l = Scene();
  FillWorld(world, l);
  size_t k = 0, hits = 0;
  engine::RaycastHit hit;
  for (auto _ : state) {
    // Cycles through the rays: k = 255 uses ray 255, k = 256 uses ray 0 again.
    size_t r = k++ & 255;
    hits += engine::Physics::Raycast(l.origins[r], l.directions[r], hit, kRayLength) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  // k has counted every ray cast, so this is the share that hit. Compare it with the same counter
  // in BM_RawRayTest to see whether both worlds answer alike.
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(k);
}
BENCHMARK(BM_EngineRaycast);


// Bare ray tests on the engine's own Bullet world: shows the two worlds' trees are alike.
void BM_RawOnEngineWorld(benchmark::State& state) {
  runtime::World world;
  const Layout& l = Scene();
  FillWorld(world, l);
  btCollisionWorld* cw = world.Extension<runtime::physics::PhysicsWorld>().collisionWorld();
  size_t k = 0;
  for (auto _ : state) {
    size_t r = k++ & 255;
    // Bullet takes a ray as two end points, so this conversion is part of the timed work.
    Vec3 a = l.origins[r], b = a + l.directions[r] * kRayLength;
    btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
    // Made anew for each ray because it holds the closest hit fraction so far; a reused one would
    // cut the next ray short at the previous hit.
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cw->rayTest(from, to, cb);
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
}
BENCHMARK(BM_RawOnEngineWorld);

void BM_RawRayTest(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  const Layout& l = Scene();
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (int i = 0; i < kBoxes; ++i) {
    // btBoxShape takes half extents, while the layout stores full sizes: an edge of 3 becomes 1.5.
    Vec3 h = l.sizes[i] * 0.5f;
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(l.centres[i].x, l.centres[i].y, l.centres[i].z)));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Group 1 is Bullet's default group and mask -1 accepts every group, so the ray callback's
    // default filter lets these boxes through.
    world.addCollisionObject(o.get(), 1, -1);
    objects.push_back(std::move(o));
  }
  // Ten passes, as many as FillWorld's steps: btDbvtBroadphase moves resting objects into its
  // fixed tree over successive passes, and the rays should meet a settled tree.
  for (int i = 0; i < 10; ++i) world.performDiscreteCollisionDetection();
  size_t k = 0, hits = 0;
  for (auto _ : state) {
    size_t r = k++ & 255;
    Vec3 a = l.origins[r], b = a + l.directions[r] * kRayLength;
    btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world.rayTest(from, to, cb);
    hits += cb.hasHit() ? 1 : 0;
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(k);
}
BENCHMARK(BM_RawRayTest);

}  // namespace
