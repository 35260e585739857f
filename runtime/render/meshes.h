// The meshes the renderer makes itself: triangles with normals and texture coordinates, in the
// mesh's own space. Triangles are wound so that cross(b - a, c - a) points out of the shape.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace runtime::render {

struct Vertex {
  float px, py, pz, nx, ny, nz, u, v;
};

struct MeshData {
  std::vector<Vertex> vertices;  // three per triangle
  bool closed = true;            // no holes: its back faces can be left out
  bool worldUv = false;          // texture coordinates from the position in metres (boxes, planes)
};

// A named mesh ("Cube", "Sphere", ...; see MeshRenderer::mesh); empty vertices when unknown.
MeshData NamedMesh(const std::string& name);
bool IsMeshName(const std::string& name);

// Shapes for colliders.
MeshData BoxMesh();                               // 1 m box about the origin
MeshData RoundMesh(float radius, float cylinder);  // sphere, or capsule along y with `cylinder` between the halves
// One triangle with its face normal; UVs from the positions (`worldUv` meshes).
void AddTriangle(std::vector<Vertex>& out, engine::Vec3 a, engine::Vec3 b, engine::Vec3 c);

}  // namespace runtime::render
