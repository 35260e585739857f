// A scene for the enemies' components on a navigation mesh laid out by the test: a 40 x 40 floor
// with a wall across the middle (x -6..6, z -0.5..0.5). The zombie's body is moved by a stand-in
// locomotion that walks it along the move it is given, as the walk animation's root motion would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "enemies/enemies_types.h"
#include "engine/animation.h"
#include "engine/navigation.h"
#include "engine/time.h"
#include "frame/frame_types.h"
#include "frame/locomotion.h"
#include "runtime/navigation/navigation_world.h"
#include "tests/runtime/world_fixture.h"

namespace testing_enemies {

// Writes down every move and walks the body along it at `groundSpeed` per unit of move.
class WalkingBody : public engine::Component, public frame::ILocomotion {
 public:
  float groundSpeed = 3.f;
  std::vector<engine::Vec3> moves;
  void Move(engine::Vec3 move, bool jump) override {
    moves.push_back(move);
    if (jump) jumps++;
    const engine::Vec3 m = engine::ClampMagnitude(move, 1.f);
    transform().Translate(engine::Vec3{m.x, 0, m.z} * (groundSpeed * engine::Time::deltaTime()));
  }
  int jumps = 0;
};

inline runtime::physics::TriangleSoup ArenaFloor() {
  runtime::physics::TriangleSoup s;
  auto vertex = [&](float x, float y, float z) {
    s.vertices.insert(s.vertices.end(), {x, y, z});
    return static_cast<int>(s.vertices.size() / 3) - 1;
  };
  auto tri = [&](int a, int b, int c) {
    s.triangles.insert(s.triangles.end(), {a, b, c});
    s.layers.push_back(0);
  };
  auto floor = [&](float x0, float z0, float x1, float z1, float y) {
    int a = vertex(x0, y, z0), b = vertex(x0, y, z1), c = vertex(x1, y, z1), d = vertex(x1, y, z0);
    tri(a, b, c);
    tri(a, c, d);
  };
  floor(-20, -20, 20, 20, 0);
  // The wall: its top and four sides.
  const engine::Vec3 lo{-6, 0, -0.5f}, hi{6, 2, 0.5f};
  floor(lo.x, lo.z, hi.x, hi.z, hi.y);
  int v[8];
  for (int i = 0; i < 8; ++i) v[i] = vertex(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
  const int sides[4][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (auto& q : sides) {
    tri(v[q[0]], v[q[1]], v[q[2]]);
    tri(v[q[0]], v[q[2]], v[q[3]]);
  }
  return s;
}

class EnemiesTest : public testing_world::WorldTest, public testing_world::SceneBuilding {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterNavigationTypes();
    engine::RegisterAnimationTypes();
    frame::RegisterTypes();
    enemies::RegisterTypes();
    world.Extension<runtime::navigation::NavigationWorld>().SetGeometrySource(
        [](runtime::World&) { return ArenaFloor(); });
  }
  // Frames until `done` holds or `seconds` have passed; whether it held.
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
};

}  // namespace testing_enemies
