// The scene's static collision geometry as one triangle soup in world space, for building the
// navigation mesh. Triangles wind so that cross(v1 - v0, v2 - v0) points up on walkable ground.
#pragma once

#include <vector>

namespace runtime {
class World;
}

namespace runtime::physics {

struct TriangleSoup {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;   // three vertex indices per triangle
  // Per triangle: the layer of the collider it came from.
  std::vector<int> layers;
};

// Every enabled, non-trigger collider without a non-kinematic rigid body, on an active object.
TriangleSoup CollectStaticGeometry(World& world);

}  // namespace runtime::physics
