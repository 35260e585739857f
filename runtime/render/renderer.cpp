// Forward rendering with OpenGL 3.3 core / OpenGL ES 3.0: one shader, one draw per shape.
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "runtime/render/renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/effects.h"
#include "engine/log.h"
#include "runtime/render/shader_program.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace runtime::render {
namespace {

using engine::Color;
namespace Log = engine::Log;
using engine::Quat;
using engine::Vec3;

// Column-major, as OpenGL takes it.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

Mat4 Trs(Vec3 p, Quat q, Vec3 s) {
  Vec3 x = q * Vec3::right() * s.x, y = q * Vec3::up() * s.y, z = q * Vec3::forward() * s.z;
  Mat4 r;
  float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
  std::copy(v, v + 16, r.m);
  return r;
}

// World to camera space for a camera at `p` turned by `q` (left-handed: it looks along +z).
Mat4 View(Vec3 p, Quat q) {
  Vec3 x = q * Vec3::right(), y = q * Vec3::up(), z = q * Vec3::forward();
  auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  Mat4 r;
  float v[16] = {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -dot(x, p), -dot(y, p), -dot(z, p), 1};
  std::copy(v, v + 16, r.m);
  return r;
}

// Camera space (+z ahead) to clip space with OpenGL's depth range.
Mat4 Perspective(float fovDegrees, float aspect, float nearZ, float farZ) {
  float f = 1.f / std::tan(fovDegrees * 3.14159265f / 360.f);
  Mat4 r;
  float v[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (farZ + nearZ) / (farZ - nearZ), 1,
                 0, 0, -2 * farZ * nearZ / (farZ - nearZ), 0};
  std::copy(v, v + 16, r.m);
  return r;
}

struct Vertex {
  float px, py, pz, nx, ny, nz;
};

void AddTri(std::vector<Vertex>& out, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 u = b - a, w = c - a;
  Vec3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
  float len = n.magnitude();
  if (len > 0) n = n * (1.f / len);
  for (Vec3 p : {a, b, c}) out.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
}

std::vector<Vertex> CubeMesh() {
  std::vector<Vertex> v;
  const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (Vec3 f : n) {
    // Two axes across the face.
    Vec3 u = std::abs(f.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 w{f.y * u.z - f.z * u.y, f.z * u.x - f.x * u.z, f.x * u.y - f.y * u.x};
    Vec3 c = f * 0.5f, a = u * 0.5f, b = w * 0.5f;
    Vec3 p0 = c - a - b, p1 = c + a - b, p2 = c + a + b, p3 = c - a + b;
    for (Vec3 p : {p0, p1, p2, p0, p2, p3}) v.push_back({p.x, p.y, p.z, f.x, f.y, f.z});
  }
  return v;
}

// A sphere of radius 1, or a capsule along y: two half spheres of radius `r` joined by a
// cylinder `cylinder` long.
std::vector<Vertex> RoundMesh(float r, float cylinder) {
  const int rings = 12, segments = 16;
  std::vector<Vertex> v;
  auto point = [&](int ring, int seg, Vec3& pos, Vec3& nor) {
    float theta = 3.14159265f * static_cast<float>(ring) / rings;  // from the top
    float phi = 2 * 3.14159265f * static_cast<float>(seg) / segments;
    nor = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    pos = nor * r;
    pos.y += (ring <= rings / 2 ? 0.5f : -0.5f) * cylinder;
  };
  auto push = [&](int ring, int seg) {
    Vec3 p, n;
    point(ring, seg, p, n);
    v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
  };
  for (int ring = 0; ring < rings; ++ring)
    for (int seg = 0; seg < segments; ++seg) {
      // Clockwise seen from outside, as the box's faces.
      push(ring, seg), push(ring + 1, seg + 1), push(ring + 1, seg);
      push(ring, seg), push(ring, seg + 1), push(ring + 1, seg + 1);
      if (ring == rings / 2 - 1 && cylinder > 0) {
        // The cylinder between the halves.
        Vec3 a, b, c, d, na, nc;
        point(ring + 1, seg, a, na);
        point(ring + 1, seg + 1, c, nc);
        b = a, d = c;
        b.y -= cylinder, d.y -= cylinder;
        for (auto [p, n] : {std::pair{a, na}, std::pair{d, nc}, std::pair{b, na}, std::pair{a, na},
                            std::pair{c, nc}, std::pair{d, nc}})
          v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
      }
    }
  return v;
}

const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
out vec3 vNormal;
void main() {
  vNormal = mat3(uModel) * aNormal;
  gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* kFragmentBody = R"(
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection;  // towards the light
uniform vec3 uLightColor;
uniform float uAmbient;
uniform float uUnlit;
out vec4 fragColor;
void main() {
  float diffuse = max(dot(normalize(vNormal), uLightDirection), 0.0);
  vec3 lit = uColor.rgb * (vec3(uAmbient) + uLightColor * diffuse);
  fragColor = vec4(mix(lit, uColor.rgb, uUnlit), uColor.a);
}
)";


struct MeshBuffer {
  GLuint vao = 0, vbo = 0;
  GLsizei count = 0;
  size_t sourceSize = 0;  // vertices + triangles of the collider it was made from
  bool used = false;
};

MeshBuffer Upload(const std::vector<Vertex>& v, bool dynamic = false) {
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
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  b.count = static_cast<GLsizei>(v.size());
  return b;
}

void Free(MeshBuffer& b) {
  if (b.vbo) glDeleteBuffers(1, &b.vbo);
  if (b.vao) glDeleteVertexArrays(1, &b.vao);
  b = {};
}

// Objects without a MeshRenderer: a colour that tells what they are.
Color FallbackColor(const engine::GameObject& o) {
  if (o.CompareTag("Player")) return {0.2f, 0.4f, 0.9f, 1};
  const std::string& tag = o.tag();
  if (tag.find("Enemy") != std::string::npos || tag.find("Zombie") != std::string::npos) return {0.35f, 0.6f, 0.25f, 1};
  static const Color byLayer[8] = {{0.6f, 0.6f, 0.6f, 1}, {0.7f, 0.55f, 0.35f, 1}, {0.5f, 0.5f, 0.55f, 1},
                                   {0.55f, 0.45f, 0.3f, 1}, {0.45f, 0.55f, 0.45f, 1}, {0.6f, 0.4f, 0.4f, 1},
                                   {0.4f, 0.45f, 0.6f, 1}, {0.65f, 0.6f, 0.45f, 1}};
  return byLayer[static_cast<unsigned>(o.layer()) % 8];
}

struct Draw {
  const MeshBuffer* mesh;
  Mat4 model;
  Color color;
  float distance;  // from the camera, for blending back to front
  bool closed;     // a shape of our own, wound clockwise seen from outside
};

}  // namespace

struct Renderer::Gpu {
  GLuint program = 0;
  GLint uViewProjection = -1, uModel = -1, uColor = -1, uLightDirection = -1, uLightColor = -1, uAmbient = -1,
        uUnlit = -1;
  MeshBuffer cube, sphere, particles;
  std::map<std::pair<int, int>, MeshBuffer> capsules;          // by radius:length ratio and direction
  std::unordered_map<const void*, MeshBuffer> colliderMeshes;  // mesh and terrain colliders
  ~Gpu() {
    Free(cube), Free(sphere), Free(particles);
    for (auto& [k, b] : capsules) Free(b);
    for (auto& [k, b] : colliderMeshes) Free(b);
    if (program) glDeleteProgram(program);
  }
};

Renderer::Renderer(bool es) : gpu_(std::make_unique<Gpu>()) {
  GLuint p = BuildProgram(es, kVertexBody, kFragmentBody, "Renderer");
  if (!p) return;
  Gpu& g = *gpu_;
  g.program = p;
  g.uViewProjection = glGetUniformLocation(p, "uViewProjection");
  g.uModel = glGetUniformLocation(p, "uModel");
  g.uColor = glGetUniformLocation(p, "uColor");
  g.uLightDirection = glGetUniformLocation(p, "uLightDirection");
  g.uLightColor = glGetUniformLocation(p, "uLightColor");
  g.uAmbient = glGetUniformLocation(p, "uAmbient");
  g.uUnlit = glGetUniformLocation(p, "uUnlit");
  g.cube = Upload(CubeMesh());
  g.sphere = Upload(RoundMesh(1.f, 0.f));
  g.particles = Upload({}, true);
  ok_ = true;
}

Renderer::~Renderer() = default;

void Renderer::Render(World& world, int width, int height) {
  stats_ = {};
  glViewport(0, 0, width, height);
  glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ok_ || width <= 0 || height <= 0) return;
  Gpu& g = *gpu_;
  World* previous = World::Current();
  world.MakeCurrent();

  // The camera.
  Vec3 camPos{0, 1, -10};
  Quat camRot = Quat::identity();
  float fov = 60.f, nearZ = 0.3f, farZ = 1000.f;
  const std::vector<float>* cull = nullptr;
  if (engine::Camera* cam = engine::Camera::main()) {
    camPos = cam->transform().position();
    camRot = cam->transform().rotation();
    fov = std::clamp(cam->fieldOfView, 1.f, 179.f);
    nearZ = std::max(cam->nearClipPlane, 0.001f);
    farZ = std::max(cam->farClipPlane, nearZ + 0.01f);
    cull = &cam->layerCullDistances;
  }
  const Mat4 viewProjection =
      Perspective(fov, static_cast<float>(width) / static_cast<float>(height), nearZ, farZ) * View(camPos, camRot);

  // The light: the first directional light that shines, else the sun of the default sky.
  Vec3 lightDir = kDefaultLightDirection;
  Color lightColor{1, 1, 1, 1};
  float intensity = 0.8f;
  bool haveLight = false;
  std::vector<engine::ParticleSystem*> systems;
  struct Shape {
    engine::Collider* collider;
    engine::MeshRenderer* renderer;
  };
  std::vector<Shape> shapes;
  world.VisitObjects(false, [&](engine::GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const auto& c : o.components()) {
      if (auto* light = dynamic_cast<engine::Light*>(c.get())) {
        if (!haveLight && light->enabledSelf() && light->type == engine::LightType::Directional) {
          haveLight = true;
          lightDir = light->transform().forward();
          lightColor = light->color;
          intensity = light->intensity;
        }
      } else if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c.get())) {
        if (ps->enabledSelf() && ps->particleCount() > 0) systems.push_back(ps);
      } else if (auto* col = dynamic_cast<engine::Collider*>(c.get())) {
        if (!col->enabledSelf()) continue;
        auto* mr = o.GetComponent<engine::MeshRenderer>();
        if (mr && !mr->enabledSelf()) continue;
        if (col->isTrigger && !mr) continue;  // trigger volumes are invisible unless given a look
        shapes.push_back({col, mr});
      }
    }
    // A look without a shape (scenery with no physics): a box the size of its transform.
    if (auto* mr = o.GetComponent<engine::MeshRenderer>(); mr && mr->enabledSelf() && !o.GetComponent<engine::Collider>())
      shapes.push_back({nullptr, mr});
    return true;
  });
  float len = lightDir.magnitude();
  Vec3 toLight = len > 0 ? lightDir * (-1.f / len) : Vec3::up();

  glUseProgram(g.program);
  glUniformMatrix4fv(g.uViewProjection, 1, GL_FALSE, viewProjection.m);
  glUniform3f(g.uLightDirection, toLight.x, toLight.y, toLight.z);
  glUniform3f(g.uLightColor, lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity);
  glUniform1f(g.uAmbient, kAmbient);
  glUniform1f(g.uUnlit, 0.f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // colliders' triangles come in either winding
  glDisable(GL_BLEND);

  for (auto& [k, b] : g.colliderMeshes) b.used = false;
  std::vector<Draw> opaque, blended;
  auto capsule = [&](float radius, float height) -> const MeshBuffer* {
    // Unit radius; the length of the cylinder relative to it, in steps of 1/20.
    float cyl = std::max(0.f, height - 2 * radius) / std::max(radius, 1e-4f);
    int key = static_cast<int>(std::round(cyl * 20));
    auto it = g.capsules.find({key, 0});
    if (it == g.capsules.end()) it = g.capsules.emplace(std::pair{key, 0}, Upload(RoundMesh(1.f, key / 20.f))).first;
    return &it->second;
  };
  auto colliderMesh = [&](const void* key, size_t sourceSize, const std::function<std::vector<Vertex>()>& build) {
    MeshBuffer& b = g.colliderMeshes[key];
    if (!b.vao || b.sourceSize != sourceSize) {
      Free(b);
      b = Upload(build());
      b.sourceSize = sourceSize;
    }
    b.used = true;
    return &b;
  };

  for (const Shape& s : shapes) {
    engine::GameObject& o = s.collider ? s.collider->gameObject() : s.renderer->gameObject();
    engine::Transform& t = o.transform();
    Vec3 pos = t.position();
    float distance = (pos - camPos).magnitude();
    int layer = o.layer();
    if (cull && layer >= 0 && layer < static_cast<int>(cull->size()) && (*cull)[layer] > 0 &&
        distance > (*cull)[layer]) {
      ++stats_.culled;
      continue;
    }
    Color color = s.renderer ? s.renderer->color : FallbackColor(o);
    bool transparent = s.renderer && s.renderer->transparent;
    const Mat4 world = Trs(pos, t.rotation(), t.lossyScale());
    auto add = [&](const MeshBuffer* mesh, const Mat4& local) {
      Draw d{mesh, world * local, color, distance, mesh == &g.cube || mesh == &g.sphere || mesh->sourceSize == 0};
      (transparent ? blended : opaque).push_back(d);
    };
    if (!s.collider) {
      add(&g.cube, Mat4{});
      continue;
    }
    engine::Collider& col = *s.collider;
    if (auto* box = dynamic_cast<engine::BoxCollider*>(&col)) {
      add(&g.cube, Trs(box->center, Quat::identity(), box->size));
    } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(&col)) {
      float r = sphere->radius;
      add(&g.sphere, Trs(sphere->center, Quat::identity(), {r, r, r}));
    } else if (dynamic_cast<engine::CapsuleCollider*>(&col) || dynamic_cast<engine::CharacterController*>(&col)) {
      float radius = 0.5f, height = 2.f;
      Quat turn = Quat::identity();
      if (auto* c = dynamic_cast<engine::CapsuleCollider*>(&col)) {
        radius = c->radius, height = c->height;
        if (c->direction == 0) turn = Quat::Euler(0, 0, 90);
        if (c->direction == 2) turn = Quat::Euler(90, 0, 0);
      } else {
        auto* cc = static_cast<engine::CharacterController*>(&col);
        radius = cc->radius, height = cc->height;
      }
      radius = std::max(radius, 0.01f);
      height = std::max(height, 2 * radius);
      add(capsule(radius, height), Trs(col.center, turn, {radius, radius, radius}));
      // A head on top, so that a character shows which way is up.
      float head = radius * 0.6f;
      add(&g.sphere, Trs(col.center + turn * Vec3{0, height / 2 + head * 0.6f, 0}, Quat::identity(), {head, head, head}));
    } else if (auto* mc = dynamic_cast<engine::MeshCollider*>(&col)) {
      const auto& verts = mc->meshVertices();
      const auto& tris = mc->meshTriangles();
      add(colliderMesh(mc, verts.size() * 7919 + tris.size(), [&] {
            std::vector<Vertex> v;
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
              int a = tris[i], b = tris[i + 1], c = tris[i + 2];
              int n = static_cast<int>(verts.size());
              if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
              AddTri(v, verts[a], verts[b], verts[c]);
            }
            return v;
          }),
          Mat4{});
    } else if (auto* tc = dynamic_cast<engine::TerrainCollider*>(&col)) {
      if (!tc->terrainData) continue;
      const engine::TerrainData& td = *tc->terrainData;
      int res = td.resolution;
      if (res < 2 || static_cast<int>(td.heights.size()) != res * res) continue;
      add(colliderMesh(tc, td.heights.size() * 31 + static_cast<size_t>(td.size.x + td.size.y + td.size.z), [&] {
            std::vector<Vertex> v;
            auto p = [&](int x, int z) {
              return Vec3{td.size.x * x / (res - 1), td.heights[z * res + x] * td.size.y, td.size.z * z / (res - 1)};
            };
            for (int z = 0; z + 1 < res; ++z)
              for (int x = 0; x + 1 < res; ++x) {
                AddTri(v, p(x, z), p(x, z + 1), p(x + 1, z + 1));
                AddTri(v, p(x, z), p(x + 1, z + 1), p(x + 1, z));
              }
            return v;
          }),
          Mat4{});
    }
  }
  for (auto it = g.colliderMeshes.begin(); it != g.colliderMeshes.end();) {
    if (!it->second.used) {
      Free(it->second);
      it = g.colliderMeshes.erase(it);
    } else {
      ++it;
    }
  }

  std::unordered_set<const void*> drawnObjects;
  auto issue = [&](const Draw& d) {
    glUniformMatrix4fv(g.uModel, 1, GL_FALSE, d.model.m);
    glUniform4f(g.uColor, d.color.r, d.color.g, d.color.b, d.color.a);
    glBindVertexArray(d.mesh->vao);
    glDrawArrays(GL_TRIANGLES, 0, d.mesh->count);
    ++stats_.drawCalls;
    stats_.triangles += d.mesh->count / 3;
  };
  for (const Draw& d : opaque) issue(d);

  // Particles: camera-facing quads around their emitter, each at a place of its own.
  std::vector<Vertex> quads;
  Vec3 right = camRot * Vec3::right(), up = camRot * Vec3::up(), back = camRot * Vec3::back();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glUniform1f(g.uUnlit, 1.f);
  for (engine::ParticleSystem* ps : systems) {
    quads.clear();
    Vec3 origin = ps->transform().position();
    int count = std::min(ps->particleCount(), std::max(ps->maxParticles, 0));
    for (int i = 0; i < count; ++i) {
      // A fixed spread per index: the simulation keeps ages, not places.
      unsigned h = static_cast<unsigned>(i) * 2654435761u;
      float fx = static_cast<float>(h & 1023) / 1023.f - 0.5f, fz = static_cast<float>((h >> 10) & 1023) / 1023.f - 0.5f;
      float fy = static_cast<float>((h >> 20) & 1023) / 1023.f;
      Vec3 c = origin + Vec3{fx * 0.6f, fy * 0.8f, fz * 0.6f};
      float s = 0.06f;
      Vec3 a = c - right * s - up * s, b = c + right * s - up * s, d = c + right * s + up * s, e = c - right * s + up * s;
      for (Vec3 p : {a, b, d, a, d, e}) quads.push_back({p.x, p.y, p.z, back.x, back.y, back.z});
    }
    if (quads.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, g.particles.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Vertex)), quads.data(), GL_DYNAMIC_DRAW);
    g.particles.count = static_cast<GLsizei>(quads.size());
    Color pc = ps->startColor;
    issue({&g.particles, Mat4{}, pc, 0, false});
    stats_.particles += count;
  }
  glUniform1f(g.uUnlit, 0.f);

  // See-through materials last, farthest first.
  std::sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
  // Only the near side of a see-through shape, or its far side would show through it.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  for (const Draw& d : blended) {
    if (d.closed) glEnable(GL_CULL_FACE);
    issue(d);
    glDisable(GL_CULL_FACE);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  stats_.objects = static_cast<int>(shapes.size()) - stats_.culled;
  glBindVertexArray(0);
  glUseProgram(0);

  if (overlay_) {
    glDisable(GL_DEPTH_TEST);
    overlay_(world, width, height);
    glEnable(GL_DEPTH_TEST);
  }
  if (previous) previous->MakeCurrent();
}

std::vector<std::uint8_t> Renderer::ReadPixels(int width, int height) const {
  std::vector<std::uint8_t> rows(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
  if (rows.empty()) return rows;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // OpenGL's first row is the bottom one.
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rows.begin() + y * stride, rows.begin() + (y + 1) * stride, rows.begin() + (height - 1 - y) * stride);
  for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // a screenshot is opaque
  return rows;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file, int width, int height) const {
  return WritePng(file, width, height, ReadPixels(width, height));
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    Log::Error(Log::Str("Screenshot ", file.string(), ": no picture to write"));
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error(Log::Str("Screenshot ", file.string(), ": could not write the file"));
    return false;
  }
  Log::Info(Log::Str("Screenshot written to ", file.string(), " (", width, "x", height, ")"));
  return true;
}

}  // namespace runtime::render
