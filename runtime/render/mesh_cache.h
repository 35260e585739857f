// The meshes on the GPU, made on first use and kept for the renderer's life: the box and sphere
// that colliders are drawn with, capsules by their proportions, our named meshes, and the meshes
// of mesh and terrain colliders (remade when their source changes, freed when no longer drawn).
// Needs the OpenGL context current.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "runtime/render/meshes.h"

namespace engine {
class GameObject;
}

namespace runtime::render {

struct MeshBuffer {
  unsigned vao = 0, vbo = 0;
  int count = 0;           // vertices
  size_t sourceSize = 0;   // vertices + triangles of the collider it was made from
  bool closed = false;     // no holes: back faces can be left out
  bool worldUv = false;
  bool used = false;
  engine::Vec3 centre;     // a sphere round the mesh, in its own units
  float radius = 0;
};

// The per-instance inputs of the scene's shader: model matrix, normal matrix, colour, size in
// metres per unit and metres per texture tile, the texture's offset and scale (a sheet's frame).
// They follow the mesh's own three.
inline constexpr int kInstanceFloats = 16 + 9 + 4 + 4 + 4;
inline constexpr int kInstanceAttributes = 4 + 3 + 3;
inline constexpr unsigned kFirstInstanceAttribute = 3;

class MeshCache {
 public:
  MeshCache();
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  const MeshBuffer* cube() const { return &cube_; }
  const MeshBuffer* sphere() const { return &sphere_; }
  // A named mesh; an unknown name warns once per object and gives the box.
  const MeshBuffer* Named(const std::string& name, const engine::GameObject& object);
  const MeshBuffer* Capsule(float radius, float height);
  // The mesh of a mesh or terrain collider `key`, made again when `sourceSize` changes.
  const MeshBuffer* OfCollider(const void* key, size_t sourceSize, const std::function<std::vector<Vertex>()>& build);

  // Around one frame: collider meshes not asked for in between are freed at its end.
  void BeginFrame();
  void EndFrame();

 private:
  MeshBuffer cube_, sphere_;
  std::map<std::string, MeshBuffer> named_;
  std::map<int, MeshBuffer> capsules_;                          // by the cylinder's length per radius
  std::unordered_map<const void*, MeshBuffer> colliderMeshes_;  // mesh and terrain colliders
  std::set<std::string> warnedMeshes_;                          // object path + mesh name
};

// The object's path from the root ("/Level/Wall"), for warnings.
std::string PathOf(const engine::GameObject& o);

// Uploads vertices into the current array buffer's place in a new vertex array.
MeshBuffer Upload(const std::vector<Vertex>& v, bool dynamic = false);

}  // namespace runtime::render
