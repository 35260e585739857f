// World-space triangles of the scene's static colliders, for the navigation mesh.
#include "runtime/physics/static_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics.h"
#include "runtime/core/world.h"

namespace runtime::physics {

using engine::Vec3;

namespace {

// Appends shapes to a soup owned by the caller. `layer` is stamped on each triangle added, so it
// has to be set before a collider's geometry.
struct Builder {
  TriangleSoup& soup;
  int layer = 0;
  // Returns the new vertex's index, counted in vertices and not in floats.
  int Vertex(Vec3 v) {
    soup.vertices.insert(soup.vertices.end(), {v.x, v.y, v.z});
    return static_cast<int>(soup.vertices.size() / 3) - 1;
  }
  // Pushes to both lists together, which keeps layers[i] belonging to triangle i.
  void Triangle(int a, int b, int c) {
    soup.triangles.insert(soup.triangles.end(), {a, b, c});
    soup.layers.push_back(layer);
  }
  // A box given by its centre and three half axes; faces wound outwards (tops face up).
  void Box(Vec3 centre, Vec3 ax, Vec3 ay, Vec3 az) {
    std::array<int, 8> idx;
    std::array<Vec3, 8> p;
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the sign on each axis: corner 5, binary 101, is +ax, -ay, +az.
      p[i] = centre + ax * ((i & 1) ? 1.f : -1.f) + ay * ((i & 2) ? 1.f : -1.f) + az * ((i & 4) ? 1.f : -1.f);
      idx[i] = Vertex(p[i]);
    }
    // Each face: four corners in a ring, and its outward direction.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    const Vec3 out[6] = {-ax, ax, -ay, ay, -az, az};
    for (int f = 0; f < 6; ++f) {
      int a = faces[f][0], b = faces[f][1], c = faces[f][2], d = faces[f][3];
      // The rings are not all wound the same way, so each is checked against its outward
      // direction. For the top ring 2, 3, 7 with unit axes the cross product is (0, -4, 0),
      // against +ay, so it is flipped and faces up.
      bool flip = engine::Dot(engine::Cross(p[b] - p[a], p[c] - p[a]), out[f]) < 0;
      if (flip) {
        Triangle(idx[a], idx[c], idx[b]);
        Triangle(idx[a], idx[d], idx[c]);
      } else {
        Triangle(idx[a], idx[b], idx[c]);
        Triangle(idx[a], idx[c], idx[d]);
      }
    }
  }
};

}  // namespace

TriangleSoup CollectStaticGeometry(World& world) {
  TriangleSoup soup;
  Builder b{soup};
  world.VisitObjects(false, [&](engine::GameObject& object) {
    for (auto* c : object.GetComponents<engine::Collider>()) {
      if (!c->isActiveAndEnabled() || c->isTrigger) continue;
      if (dynamic_cast<engine::CharacterController*>(c)) continue;
      // A collider on an enabled, non-kinematic body can be pushed around and is left out. One on
      // a kinematic or disabled body counts as static.
      if (auto* rb = c->attachedRigidbody(); rb && rb->isActiveAndEnabled() && !rb->isKinematic) continue;
      b.layer = object.layer();
      engine::Transform& t = c->transform();
      Vec3 s = t.lossyScale();
      Vec3 centre = t.TransformPoint(c->center);
      if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
        // The scale keeps its sign here. A negative half axis only swaps opposite corners, and Box
        // still winds the faces outwards.
        Vec3 h = engine::Scale(box->size, s) * 0.5f;
        b.Box(centre, t.right() * h.x, t.up() * h.y, t.forward() * h.z);
      } else if (auto* mesh = dynamic_cast<engine::MeshCollider*>(c)) {
        const auto& verts = mesh->meshVertices();
        const auto& tris = mesh->meshTriangles();
        // The mesh's indices start at 0, so they are shifted past what the soup already holds:
        // with 8 vertices present, triangle 0, 1, 2 becomes 8, 9, 10.
        int base = static_cast<int>(soup.vertices.size() / 3);
        for (Vec3 v : verts) b.Vertex(t.TransformPoint(v));
        int n = static_cast<int>(verts.size());
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
          // A bad triangle can simply be left out, as nothing here relies on the mesh's numbering,
          // unlike in BuildShape.
          if (tris[i] < 0 || tris[i + 1] < 0 || tris[i + 2] < 0 || tris[i] >= n || tris[i + 1] >= n || tris[i + 2] >= n) continue;
          b.Triangle(base + tris[i], base + tris[i + 1], base + tris[i + 2]);
        }
      } else if (auto* terrain = dynamic_cast<engine::TerrainCollider*>(c)) {
        const engine::TerrainData* d = terrain->terrainData.get();
        if (!d || d->resolution < 2 || static_cast<int>(d->heights.size()) != d->resolution * d->resolution) continue;
        int res = d->resolution;
        // Terrain is placed by position and centre alone; the object's rotation and scale play no
        // part.
        Vec3 origin = t.position() + c->center;
        int base = static_cast<int>(soup.vertices.size() / 3);
        for (int z = 0; z < res; ++z) {
          for (int x = 0; x < res; ++x) {
            b.Vertex(origin + Vec3{d->size.x * x / (res - 1), d->heights[z * res + x] * d->size.y, d->size.z * z / (res - 1)});
          }
        }
        // Two triangles per cell, so 3 by 3 samples give 4 cells and 8 triangles.
        for (int z = 0; z + 1 < res; ++z) {
          for (int x = 0; x + 1 < res; ++x) {
            int v00 = base + z * res + x, v10 = v00 + 1, v01 = v00 + res, v11 = v01 + 1;
            // The edge along +z comes first and the one along +x second; their cross product
            // points to +y, which is the upward winding that walkable ground needs.
            b.Triangle(v00, v01, v10);
            b.Triangle(v10, v01, v11);
          }
        }
      } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(c)) {
        // Round shapes block the mesh as their bounding boxes.
        float r = sphere->radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        // World axes will do, since a sphere looks the same however it is turned.
        b.Box(centre, Vec3{r, 0, 0}, Vec3{0, r, 0}, Vec3{0, 0, r});
      } else if (auto* cap = dynamic_cast<engine::CapsuleCollider*>(c)) {
        // Half extents of the box round the capsule. Radius 0.5 and height 2 along y give (0.5, 1,
        // 0.5); the radius is the least any side can be, as the caps reach that far.
        Vec3 h{cap->radius, cap->radius, cap->radius};
        if (cap->direction == 0) h.x = std::max(cap->radius, cap->height * 0.5f);
        else if (cap->direction == 2) h.z = std::max(cap->radius, cap->height * 0.5f);
        else h.y = std::max(cap->radius, cap->height * 0.5f);
        h = engine::Scale(h, s);
        b.Box(centre, t.right() * h.x, t.up() * h.y, t.forward() * h.z);
      }
    }
    return true;
  });
  return soup;
}

}  // namespace runtime::physics
