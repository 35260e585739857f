// The colliders' shapes in Bullet: which parameters make a shape, and building it.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/physics.h"
#include "runtime/physics/collider_state.h"

// Mesh vertices and terrain heights reach Bullet as raw float pointers, which a double-precision
// build would misread.
static_assert(sizeof(btScalar) == sizeof(float), "the shapes hand float arrays to Bullet");

namespace runtime::physics {

using engine::Collider;
using engine::Vec3;
using engine::Quat;

ColliderState::ColliderState() = default;
// The Bullet object goes before the shape and mesh data it points at.
ColliderState::~ColliderState() { object.reset(); }

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 En(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
// Normalised so that rounding gathered in Bullet does not reach the engine's rotations.
Quat En(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.normalized(); }

// Bullet has no trigger type; an object that reports contacts without responding to them plays
// that part.
bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// The first matching type wins. ShapeKey and BuildShape static_cast on the strength of this
// answer, so st.kind has to agree with the collider's real type.
ShapeKind KindOf(const Collider& c) {
  if (dynamic_cast<const engine::CharacterController*>(&c)) return ShapeKind::Controller;
  if (dynamic_cast<const engine::BoxCollider*>(&c)) return ShapeKind::Box;
  if (dynamic_cast<const engine::SphereCollider*>(&c)) return ShapeKind::Sphere;
  if (dynamic_cast<const engine::CapsuleCollider*>(&c)) return ShapeKind::Capsule;
  if (dynamic_cast<const engine::MeshCollider*>(&c)) return ShapeKind::Mesh;
  if (dynamic_cast<const engine::TerrainCollider*>(&c)) return ShapeKind::Terrain;
  return ShapeKind::None;
}

// Packs the values a shape depends on into one comparable array: scale, centre and trigger flag in
// slots 0 to 6, the kind's own values from 7 on. Unused slots stay 0. A new parameter read by
// BuildShape needs a slot here, or a change to it would not show in the key.
std::array<float, 12> ShapeKey(const ColliderState& st) {
  const Collider& c = *st.collider;
  Vec3 s = Abs(c.transform().lossyScale());
  std::array<float, 12> k{s.x, s.y, s.z, c.center.x, c.center.y, c.center.z, c.isTrigger ? 1.f : 0.f};
  // A float holds whole numbers exactly up to 2^24, so the address is cut to its low 24 bits; more
  // bits would be rounded away.
  auto id = [](const void* p) { return static_cast<float>(reinterpret_cast<std::uintptr_t>(p) & 0xffffff); };
  switch (st.kind) {
    case ShapeKind::Box: {
      auto* b = static_cast<const engine::BoxCollider*>(&c);
    k[7] = b->size.x, k[8] = b->size.y, k[9] = b->size.z;
    break;
    }
    case ShapeKind::Sphere: {
      auto* sp = static_cast<const engine::SphereCollider*>(&c);
    k[7] = sp->radius;
    break;
    }
    case ShapeKind::Controller: {
      auto* cc = static_cast<const engine::CharacterController*>(&c);
    k[7] = cc->radius, k[8] = cc->height;
    break;
    }
    case ShapeKind::Capsule: {
      auto* ca = static_cast<const engine::CapsuleCollider*>(&c);
    k[7] = ca->radius, k[8] = ca->height, k[9] = static_cast<float>(ca->direction);
    break;
    }
    case ShapeKind::Mesh: {
      auto* m = static_cast<const engine::MeshCollider*>(&c);
    k[7] = static_cast<float>(m->meshVertices().size()), k[8] = static_cast<float>(m->meshTriangles().size());
    k[9] = m->convex ? 1.f : 0.f, k[10] = id(m->sharedMesh.get());
    break;
    }
    case ShapeKind::Terrain: {
      auto* t = static_cast<const engine::TerrainCollider*>(&c);
    k[7] = id(t->terrainData.get());
    if (t->terrainData) {
      k[8] = t->terrainData->size.x, k[9] = t->terrainData->size.y, k[10] = t->terrainData->size.z;
      k[11] = static_cast<float>(t->terrainData->heights.size());
    }
    break;
    }
    case ShapeKind::None: break;
  }
  return k;
}

bool BuildShape(ColliderState& st, bool dynamicBody, bool warn) {
  Collider& c = *st.collider;
  Vec3 s = Abs(c.transform().lossyScale());
  // The old shape goes before the vertex array, because a triangle mesh shape points into it.
  st.shape.reset();
  st.meshArray.reset();
  st.offset = engine::Scale(c.center, s);
  st.isTerrain = st.isMesh = false;
  const std::string& who = c.gameObject().name();
  if (st.kind == ShapeKind::Box) {
    auto* b = static_cast<engine::BoxCollider*>(&c);
    // Bullet wants half extents: a size of 2 at scale 3 gives 3.
    Vec3 h = engine::Scale(Abs(b->size), s) * 0.5f;
    st.shape = std::make_unique<btBoxShape>(Bt(h));
  } else if (st.kind == ShapeKind::Sphere) {
    auto* sp = static_cast<engine::SphereCollider*>(&c);
    // A sphere has to stay round, so the largest axis scales it: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    st.shape = std::make_unique<btSphereShape>(std::fabs(sp->radius) * std::max({s.x, s.y, s.z}));
  } else if (st.kind == ShapeKind::Controller) {
    auto* cc = static_cast<engine::CharacterController*>(&c);
    float r = std::fabs(cc->radius) * std::max(s.x, s.z);
    float h = std::fabs(cc->height) * s.y;
    // Bullet's capsule height covers the cylinder without its two caps. Height 2 with radius 0.5
    // leaves 1; a capsule shorter than its diameter gets 0 and acts as a sphere.
    st.shape = std::make_unique<btCapsuleShape>(r, std::max(0.f, h - 2 * r));
  } else if (st.kind == ShapeKind::Capsule) {
    auto* ca = static_cast<engine::CapsuleCollider*>(&c);
    int d = engine::math::Clamp(ca->direction, 0, 2);
    float axisScale = d == 0 ? s.x : d == 1 ? s.y : s.z;
    // The capsule's length follows the scale of its own axis, its radius the larger scale of the
    // two axes across it.
    float other = d == 0 ? std::max(s.y, s.z) : d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::fabs(ca->radius) * other;
    float cyl = std::max(0.f, std::fabs(ca->height) * axisScale - 2 * r);
    if (d == 0) st.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
    else if (d == 1) st.shape = std::make_unique<btCapsuleShape>(r, cyl);
    else st.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
  } else if (st.kind == ShapeKind::Mesh) {
    auto* m = static_cast<engine::MeshCollider*>(&c);
    const auto& verts = m->meshVertices();
    const auto& tris = m->meshTriangles();
    st.meshVertices.clear();
    for (Vec3 v : verts) st.meshVertices.insert(st.meshVertices.end(), {v.x * s.x, v.y * s.y, v.z * s.z});
    // Bullet's triangle mesh shape is meant for objects that do not move, so a mesh on a dynamic
    // body falls back to its hull.
    bool convex = m->convex || dynamicBody;
    if (convex) {
      if (verts.empty()) {
        if (warn) engine::Log::Warning(engine::Log::Str("MeshCollider on '", who, "': no vertices"));
        return false;
      }
      if (!m->convex) if (warn) engine::Log::Warning(engine::Log::Str("MeshCollider on '", who, "': a dynamic body uses the convex hull of its mesh"));
      auto hull = std::make_unique<btConvexHullShape>(st.meshVertices.data(), static_cast<int>(verts.size()), 3 * sizeof(float));
      st.shape = std::move(hull);
    } else {
      st.meshIndices.clear();
      // One or two indices left over at the end do not form a triangle and are ignored.
      for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], d = tris[i + 2];
        int n = static_cast<int>(verts.size());
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) {
          if (warn) engine::Log::Warning(engine::Log::Str("MeshCollider on '", who, "': triangle ", i / 3, " has an index out of range"));
          // The zero triangle has no area. Dropping it would shift the later ones, and the
          // triangleIndex of a ray hit would no longer match the mesh's own list.
          st.meshIndices.insert(st.meshIndices.end(), {0, 0, 0});  // keeps triangle numbering
          continue;
        }
        st.meshIndices.insert(st.meshIndices.end(), {a, b, d});
      }
      if (st.meshIndices.empty()) {
        if (warn) engine::Log::Warning(engine::Log::Str("MeshCollider on '", who, "': no triangles"));
        return false;
      }
      // Stores pointers and copies nothing, so meshIndices and meshVertices must not be resized
      // while this shape is in use.
      st.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(st.meshIndices.size() / 3), st.meshIndices.data(), 3 * sizeof(int),
          static_cast<int>(verts.size()), st.meshVertices.data(), 3 * sizeof(float));
      st.shape = std::make_unique<btBvhTriangleMeshShape>(st.meshArray.get(), true);
      // Set for triangle meshes but not for hulls, whose hits therefore carry no triangle index.
      st.isMesh = true;
    }
  } else if (st.kind == ShapeKind::Terrain) {
    auto* t = static_cast<engine::TerrainCollider*>(&c);
    const engine::TerrainData* data = t->terrainData.get();
    if (!data) {
      if (warn) engine::Log::Warning(engine::Log::Str("TerrainCollider on '", who, "': no terrainData"));
      return false;
    }
    int res = data->resolution;
    if (res < 2 || static_cast<int>(data->heights.size()) != res * res) {
      if (warn) engine::Log::Warning(engine::Log::Str("TerrainCollider on '", who, "': terrainData '", data->assetName(),
                                            "' needs resolution >= 2 and resolution^2 heights"));
      return false;
    }
    // The heightfield shape keeps a pointer to the samples, so the scaled copy lives in `st`
    // beside it.
    st.heights.resize(data->heights.size());
    // Starting the wrong way round lets the first sample set both bounds.
    float lo = kFar, hi = -kFar;
    for (size_t i = 0; i < data->heights.size(); ++i) {
      st.heights[i] = data->heights[i] * data->size.y;
      lo = std::min(lo, st.heights[i]);
      hi = std::max(hi, st.heights[i]);
    }
    // Flat ground would give a field of no height, so its bounds are held at least 1e-4 apart.
    if (hi - lo < 1e-4f) hi = lo + 1e-4f;
    auto hf = std::make_unique<btHeightfieldTerrainShape>(res, res, st.heights.data(), lo, hi, 1, false);
    // `res` samples span res - 1 cells: a size of 100 with 101 samples gives a spacing of 1. Y
    // stays 1 because the samples already carry size.y.
    hf->setLocalScaling(btVector3(data->size.x / (res - 1), 1, data->size.z / (res - 1)));
    st.shape = std::move(hf);
    // Bullet centres the field on its bounding box.
    st.offset = st.offset + Vec3{data->size.x * 0.5f, (lo + hi) * 0.5f, data->size.z * 0.5f};
    st.isTerrain = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace runtime::physics
