/*
 * Turns lists of vertices into vertex arrays and hands out pointers to them by mesh name, capsule
 * proportions or collider key. A lookup that misses builds and uploads the mesh, then keeps it in
 * a map whose entries do not move, so a pointer holds until its entry is erased. Collider meshes
 * also follow the frame: BeginFrame clears their marks, OfCollider sets them and EndFrame frees
 * those left unmarked, so lookups belong between the two.
 */
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "runtime/render/mesh_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/object.h"

namespace runtime::render {
namespace {

namespace Log = engine::Log;

void Free(MeshBuffer& b) {
  if (b.vbo) glDeleteBuffers(1, &b.vbo);
  if (b.vao) glDeleteVertexArrays(1, &b.vao);
  // Zeroing the names makes a second Free do nothing and tells OfCollider that the entry needs
  // building.
  b = {};
}

MeshBuffer Upload(const MeshData& d) {
  MeshBuffer b = Upload(d.vertices);
  b.closed = d.closed;
  b.worldUv = d.worldUv;
  return b;
}

}  // namespace

MeshBuffer Upload(const std::vector<Vertex>& v, bool dynamic) {
  MeshBuffer b;
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
               dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  // The offsets follow Vertex's field order: normals start after 3 floats and texture coordinates
  // after 6, in a stride of 8.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(6 * sizeof(float)));
  // Per instance: four columns of the model matrix, three of the normal matrix, colour, size, texture rectangle.
  for (unsigned a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + kInstanceAttributes; ++a) {
    glEnableVertexAttribArray(a);
    // A divisor of 1 steps these once per instance. Their pointers are not set here, so a draw
    // must supply them first.
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  b.count = static_cast<GLsizei>(v.size());
  // A sphere about the middle of the vertices' box: enough to tell what the camera cannot see.
  if (!v.empty()) {
    engine::Vec3 lo{v[0].px, v[0].py, v[0].pz}, hi = lo;
    for (const Vertex& x : v) {
      lo = {std::min(lo.x, x.px), std::min(lo.y, x.py), std::min(lo.z, x.pz)};
      hi = {std::max(hi.x, x.px), std::max(hi.y, x.py), std::max(hi.z, x.pz)};
    }
    b.centre = (lo + hi) * 0.5f;
    // The farthest vertex sets the radius: a 1 m box gives about 0.87. With no vertices it stays
    // 0.
    for (const Vertex& x : v) b.radius = std::max(b.radius, (engine::Vec3{x.px, x.py, x.pz} - b.centre).magnitude());
  }
  return b;
}

std::string PathOf(const engine::GameObject& o) {
  std::string path;
  for (const engine::Transform* t = &o.transform(); t; t = t->parent()) path = "/" + t->gameObject().name() + path;
  return path;
}

MeshCache::MeshCache() {
  cube_ = Upload(BoxMesh());
  sphere_ = Upload(RoundMesh(1.f, 0.f));
}

MeshCache::~MeshCache() {
  Free(cube_), Free(sphere_);
  for (auto& [k, b] : named_) Free(b);
  for (auto& [k, b] : capsules_) Free(b);
  for (auto& [k, b] : colliderMeshes_) Free(b);
}

const MeshBuffer* MeshCache::Named(const std::string& name, const engine::GameObject& o) {
  auto it = named_.find(name);
  if (it == named_.end()) {
    if (!IsMeshName(name)) {
      if (warnedMeshes_.insert(PathOf(o) + "\n" + name).second)
        Log::Warning(Log::Str(PathOf(o), ": MeshRenderer.mesh: unknown mesh '", name,
                              "' (Cube, Sphere, Cylinder, Capsule, Quad, Plane, Crate, Door, Weapon, Character); drawn as a box"));
      // Nothing is stored in named_ for an unknown name, so it comes through here at each call and
      // only the set keeps the warning to one.
      return &cube_;
    }
    it = named_.emplace(name, Upload(NamedMesh(name))).first;
  }
  return &it->second;
}

const MeshBuffer* MeshCache::Capsule(float radius, float height) {
  // Unit radius; the length of the cylinder relative to it, in steps of 1/20.
  float cyl = std::max(0.f, height - 2 * radius) / std::max(radius, 1e-4f);
  int key = static_cast<int>(std::round(cyl * 20));
  auto it = capsules_.find(key);
  // Built from the rounded key, not from `cyl`, so the mesh does not depend on which capsule asked
  // first.
  if (it == capsules_.end()) it = capsules_.emplace(key, Upload(RoundMesh(1.f, key / 20.f))).first;
  return &it->second;
}

const MeshBuffer* MeshCache::OfCollider(const void* key, size_t sourceSize, const std::function<std::vector<Vertex>()>& build) {
  MeshBuffer& b = colliderMeshes_[key];
  // A new entry has no vertex array yet, so it is built here just like one whose size changed.
  if (!b.vao || b.sourceSize != sourceSize) {
    Free(b);
    b = Upload(build());
    b.sourceSize = sourceSize;
    b.worldUv = true;
  }
  b.used = true;
  return &b;
}

void MeshCache::BeginFrame() {
  for (auto& [k, b] : colliderMeshes_) b.used = false;
}

void MeshCache::EndFrame() {
  for (auto it = colliderMeshes_.begin(); it != colliderMeshes_.end();) {
    if (!it->second.used) {
      Free(it->second);
      // erase returns the next entry; stepping on from the erased one would be invalid.
      it = colliderMeshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace runtime::render
