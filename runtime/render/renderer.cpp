// Forward rendering with OpenGL 3.3 core / OpenGL ES 3.0: one shader, one draw per mesh, once
// per camera.
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "runtime/render/renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/effects.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "runtime/content/content_library.h"
#include "runtime/render/drawn_poses.h"
#include "runtime/render/meshes.h"
#include "runtime/render/shader_program.h"
#include "runtime/render/textures.h"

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

// The matrix that turns normals as `m` turns surfaces: the inverse transpose of its 3x3 part
// (its cofactors over the determinant), so non-uniform scales keep normals square to faces.
std::array<float, 9> NormalMatrix(const Mat4& m) {
  auto a = [&](int row, int col) { return m.m[col * 4 + row]; };
  std::array<float, 9> r{};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) {
      int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (col + 1) % 3, c1 = (col + 2) % 3;
      r[col * 3 + row] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
    }
  float det = a(0, 0) * r[0] + a(0, 1) * r[3] + a(0, 2) * r[6];
  if (std::abs(det) > 1e-12f)
    for (float& v : r) v /= det;
  return r;
}

const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec3 uCameraPosition;
uniform vec3 uSize;          // the mesh's units in metres along its axes
uniform float uWorldUv;      // 1: texture coordinates from the position in metres
uniform float uTextureScale; // metres per tile
out vec3 vNormal;
out vec2 vUv;
out vec3 vToCamera;
void main() {
  vNormal = uNormalMatrix * aNormal;
  // Boxes and planes: the face's two axes in metres, so that a long wall repeats its texture.
  vec3 p = aPosition * uSize;
  vec3 n = abs(aNormal);
  vec2 metres = n.x > n.y && n.x > n.z ? p.zy : (n.y > n.z ? p.xz : p.xy);
  vUv = mix(aUv, metres / uTextureScale, uWorldUv);
  vec4 world = uModel * vec4(aPosition, 1.0);
  // The length is taken per pixel: across a large triangle (a long road) it is far from linear.
  vToCamera = world.xyz - uCameraPosition;
  gl_Position = uViewProjection * world;
}
)";

const char* kFragmentBody = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vToCamera;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uAlphaCut;       // solid materials leave out the clear parts of their texture
uniform vec3 uLightDirection;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
uniform vec3 uFog;             // start, end, on
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 texel = texture(uTexture, vUv);
  if (texel.a < uAlphaCut) discard;
  vec4 base = uColor * texel;
  float diffuse = max(dot(normalize(vNormal), uLightDirection), 0.0);
  vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse);
  vec3 rgb = mix(lit, base.rgb, uUnlit);
  float fog = uFog.z * clamp((length(vToCamera) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(rgb, uFogColor, fog), base.a);
}
)";

// The sky behind everything: one triangle over the screen, coloured by how high each pixel looks.
const char* kSkyVertexBody = R"(
out vec2 vScreen;
void main() {
  vScreen = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  gl_Position = vec4(vScreen, 0.0, 1.0);
}
)";

const char* kSkyFragmentBody = R"(
in vec2 vScreen;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;  // half the view's width and height at 1 m
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(uForward + uRight * (vScreen.x * uTan.x) + uUp * (vScreen.y * uTan.y));
  // Even up to about 33 degrees, deepening above.
  fragColor = vec4(mix(uHorizon, uZenith, smoothstep(0.55, 1.0, dir.y)), 1.0);
}
)";

struct MeshBuffer {
  GLuint vao = 0, vbo = 0;
  GLsizei count = 0;
  size_t sourceSize = 0;  // vertices + triangles of the collider it was made from
  bool closed = false;    // no holes: back faces can be left out
  bool worldUv = false;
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
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  b.count = static_cast<GLsizei>(v.size());
  return b;
}

MeshBuffer Upload(const MeshData& d) {
  MeshBuffer b = Upload(d.vertices);
  b.closed = d.closed;
  b.worldUv = d.worldUv;
  return b;
}

void Free(MeshBuffer& b) {
  if (b.vbo) glDeleteBuffers(1, &b.vbo);
  if (b.vao) glDeleteVertexArrays(1, &b.vao);
  b = {};
}

GLuint UploadTexture(const Image& image) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // OpenGL's first row is the bottom one: v grows upwards, as the meshes' coordinates do.
  std::vector<std::uint8_t> rows(image.rgba.size());
  const size_t stride = static_cast<size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.rgba.begin() + static_cast<long>((image.height - 1 - y) * stride), stride,
                rows.begin() + static_cast<long>(y * stride));
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t;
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

std::string PathOf(const engine::GameObject& o) {
  std::string path;
  for (const engine::Transform* t = &o.transform(); t; t = t->parent()) path = "/" + t->gameObject().name() + path;
  return path;
}

// One object to draw, as every camera sees it.
struct Item {
  int layer;
  Vec3 position;
};

// One mesh of an item.
struct Draw {
  const MeshBuffer* mesh;
  Mat4 model;
  std::array<float, 9> normal;
  Color color;
  GLuint texture;
  Vec3 size;           // metres per mesh unit, for world-size texture coordinates
  float textureScale;
  bool transparent;
  size_t item;
};

// A point of view: a camera of the scene, or the default one.
struct Eye {
  Vec3 position{0, 1, -10};
  Quat rotation = Quat::identity();
  float fov = 60.f, nearZ = 0.3f, farZ = 1000.f;
  const std::vector<float>* cull = nullptr;
  int mask = -1;
  engine::CameraClearFlags clear = engine::CameraClearFlags::Skybox;
  Color background = kSkyColor;
};

}  // namespace

struct Renderer::Gpu {
  GLuint program = 0, skyProgram = 0, emptyVao = 0, white = 0;
  GLint uViewProjection = -1, uModel = -1, uNormalMatrix = -1, uCameraPosition = -1, uSize = -1, uWorldUv = -1, uTextureScale = -1,
        uColor = -1, uTexture = -1, uAlphaCut = -1, uLightDirection = -1, uLightColor = -1, uAmbient = -1,
        uUnlit = -1, uFog = -1, uFogColor = -1;
  GLint uSkyRight = -1, uSkyUp = -1, uSkyForward = -1, uSkyTan = -1, uSkyHorizon = -1, uSkyZenith = -1;
  MeshBuffer cube, sphere, particles;
  std::map<std::string, MeshBuffer> named;
  std::map<int, MeshBuffer> capsules;                          // by the cylinder's length per radius
  std::unordered_map<const void*, MeshBuffer> colliderMeshes;  // mesh and terrain colliders
  std::unordered_map<std::string, GLuint> textures;            // by name; 0: could not be made
  std::set<std::string> warnedMeshes;                          // object path + mesh name
  ~Gpu() {
    Free(cube), Free(sphere), Free(particles);
    for (auto& [k, b] : named) Free(b);
    for (auto& [k, b] : capsules) Free(b);
    for (auto& [k, b] : colliderMeshes) Free(b);
    for (auto& [k, t] : textures)
      if (t) glDeleteTextures(1, &t);
    if (white) glDeleteTextures(1, &white);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (program) glDeleteProgram(program);
    if (skyProgram) glDeleteProgram(skyProgram);
  }
};

Renderer::Renderer(bool es) : gpu_(std::make_unique<Gpu>()) {
  GLuint p = BuildProgram(es, kVertexBody, kFragmentBody, "Renderer");
  if (!p) return;
  Gpu& g = *gpu_;
  g.program = p;
  g.skyProgram = BuildProgram(es, kSkyVertexBody, kSkyFragmentBody, "Renderer sky");
  if (!g.skyProgram) return;
  g.uViewProjection = glGetUniformLocation(p, "uViewProjection");
  g.uModel = glGetUniformLocation(p, "uModel");
  g.uNormalMatrix = glGetUniformLocation(p, "uNormalMatrix");
  g.uCameraPosition = glGetUniformLocation(p, "uCameraPosition");
  g.uSize = glGetUniformLocation(p, "uSize");
  g.uWorldUv = glGetUniformLocation(p, "uWorldUv");
  g.uTextureScale = glGetUniformLocation(p, "uTextureScale");
  g.uColor = glGetUniformLocation(p, "uColor");
  g.uTexture = glGetUniformLocation(p, "uTexture");
  g.uAlphaCut = glGetUniformLocation(p, "uAlphaCut");
  g.uLightDirection = glGetUniformLocation(p, "uLightDirection");
  g.uLightColor = glGetUniformLocation(p, "uLightColor");
  g.uAmbient = glGetUniformLocation(p, "uAmbient");
  g.uUnlit = glGetUniformLocation(p, "uUnlit");
  g.uFog = glGetUniformLocation(p, "uFog");
  g.uFogColor = glGetUniformLocation(p, "uFogColor");
  GLuint s = g.skyProgram;
  g.uSkyRight = glGetUniformLocation(s, "uRight");
  g.uSkyUp = glGetUniformLocation(s, "uUp");
  g.uSkyForward = glGetUniformLocation(s, "uForward");
  g.uSkyTan = glGetUniformLocation(s, "uTan");
  g.uSkyHorizon = glGetUniformLocation(s, "uHorizon");
  g.uSkyZenith = glGetUniformLocation(s, "uZenith");
  glGenVertexArrays(1, &g.emptyVao);
  g.cube = Upload(BoxMesh());
  g.sphere = Upload(RoundMesh(1.f, 0.f));
  g.particles = Upload({}, true);
  g.white = UploadTexture({1, 1, {255, 255, 255, 255}});
  ok_ = true;
}

Renderer::~Renderer() = default;

void Renderer::Render(World& world, int width, int height) {
  stats_ = {};
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ok_ || width <= 0 || height <= 0) return;
  Gpu& g = *gpu_;
  World* previous = World::Current();
  world.MakeCurrent();
  std::filesystem::path contentFolder = contentFolder_;
  if (contentFolder.empty())
    if (auto* library = dynamic_cast<content::ContentLibrary*>(world.sceneSource())) contentFolder = library->dir();

  // What the scene holds: the light, the air, the cameras, the shapes and the particles.
  Vec3 lightDir = kDefaultLightDirection;
  Color lightColor{1, 1, 1, 1};
  float intensity = 0.8f;
  bool haveLight = false;
  const engine::RenderSettings* settings = nullptr;
  std::vector<engine::Camera*> cameras;
  std::vector<engine::ParticleSystem*> systems;
  struct Shape {
    engine::GameObject* object;
    engine::Collider* collider;  // none: the look's own mesh
    engine::MeshRenderer* renderer;
  };
  std::vector<Shape> shapes;
  world.VisitObjects(false, [&](engine::GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    auto* mr = o.GetComponent<engine::MeshRenderer>();
    const bool look = mr && mr->enabledSelf();
    for (const auto& c : o.components()) {
      if (auto* light = dynamic_cast<engine::Light*>(c.get())) {
        if (!haveLight && light->enabledSelf() && light->type == engine::LightType::Directional) {
          haveLight = true;
          lightDir = light->transform().forward();
          lightColor = light->color;
          intensity = light->intensity;
        }
      } else if (auto* cam = dynamic_cast<engine::Camera*>(c.get())) {
        if (cam->enabledSelf()) cameras.push_back(cam);
      } else if (auto* rs = dynamic_cast<engine::RenderSettings*>(c.get())) {
        if (!settings && rs->enabledSelf()) settings = rs;
      } else if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c.get())) {
        if (ps->enabledSelf() && ps->particleCount() > 0) systems.push_back(ps);
      } else if (auto* col = dynamic_cast<engine::Collider*>(c.get())) {
        if (!col->enabledSelf() || (mr && !look)) continue;
        if (col->isTrigger && !mr) continue;  // trigger volumes are invisible unless given a look
        if (look && !mr->mesh.empty()) continue;  // a named mesh stands for the shapes
        shapes.push_back({&o, col, mr});
      }
    }
    // A look without a shape (scenery with no physics), or a named mesh.
    if (look && (!mr->mesh.empty() || !o.GetComponent<engine::Collider>())) shapes.push_back({&o, nullptr, mr});
    return true;
  });
  float len = lightDir.magnitude();
  Vec3 toLight = len > 0 ? lightDir * (-1.f / len) : Vec3::up();
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });

  auto capsule = [&](float radius, float height) -> const MeshBuffer* {
    // Unit radius; the length of the cylinder relative to it, in steps of 1/20.
    float cyl = std::max(0.f, height - 2 * radius) / std::max(radius, 1e-4f);
    int key = static_cast<int>(std::round(cyl * 20));
    auto it = g.capsules.find(key);
    if (it == g.capsules.end()) it = g.capsules.emplace(key, Upload(RoundMesh(1.f, key / 20.f))).first;
    return &it->second;
  };
  for (auto& [k, b] : g.colliderMeshes) b.used = false;
  auto colliderMesh = [&](const void* key, size_t sourceSize, const std::function<std::vector<Vertex>()>& build) {
    MeshBuffer& b = g.colliderMeshes[key];
    if (!b.vao || b.sourceSize != sourceSize) {
      Free(b);
      b = Upload(build());
      b.sourceSize = sourceSize;
      b.worldUv = true;
    }
    b.used = true;
    return &b;
  };
  auto namedMesh = [&](const std::string& name, const engine::GameObject& o) -> const MeshBuffer* {
    auto it = g.named.find(name);
    if (it == g.named.end()) {
      if (!IsMeshName(name)) {
        if (g.warnedMeshes.insert(PathOf(o) + "\n" + name).second)
          Log::Warning(Log::Str(PathOf(o), ": MeshRenderer.mesh: unknown mesh '", name,
                                "' (Cube, Sphere, Cylinder, Capsule, Quad, Plane, Crate, Door, Weapon, Character); drawn as a box"));
        return &g.cube;
      }
      it = g.named.emplace(name, Upload(NamedMesh(name))).first;
    }
    return &it->second;
  };
  auto texture = [&](const engine::MeshRenderer* mr) -> GLuint {
    if (!mr || mr->texture.empty()) return g.white;
    const std::string& name = mr->texture;
    auto it = g.textures.find(name);
    if (it != g.textures.end()) return it->second ? it->second : g.white;
    Image image = ProceduralTexture(name);
    std::string why;
    if (image.empty()) {
      if (contentFolder.empty()) {
        why = "not a texture of ours and there is no content folder to look in";
      } else if (std::filesystem::path file = FileInFolder(contentFolder, name, why); !file.empty()) {
        image = LoadImageFile(file, why);
      }
    }
    GLuint t = image.empty() ? 0 : UploadTexture(image);
    if (!t)
      Log::Warning(Log::Str(PathOf(mr->gameObject()), ": MeshRenderer.texture: '", name, "' ", why,
                            "; drawn in its plain colour"));
    g.textures.emplace(name, t);
    return t ? t : g.white;
  };

  // Every shape's meshes, placed in the world once for all the cameras.
  const DrawnPoses drawn(world);
  std::vector<Item> items;
  std::vector<Draw> draws;
  for (const Shape& s : shapes) {
    engine::GameObject& o = *s.object;
    engine::Transform& t = o.transform();
    const size_t item = items.size();
    const DrawnPose pose = drawn.Of(t);
    items.push_back({o.layer(), pose.position});
    const Color color = s.renderer ? s.renderer->color : FallbackColor(o);
    const bool transparent = s.renderer && s.renderer->transparent;
    const GLuint tex = texture(s.renderer);
    const float textureScale = s.renderer && s.renderer->textureScale > 1e-4f ? s.renderer->textureScale : 1.f;
    const Vec3 scale = t.lossyScale();
    const Mat4 world = Trs(pose.position, pose.rotation, scale);
    auto add = [&](const MeshBuffer* mesh, const Mat4& local, Vec3 size) {
      const Mat4 model = world * local;
      draws.push_back({mesh, model, NormalMatrix(model), color, tex, engine::Scale(scale, size), textureScale, transparent, item});
    };
    if (!s.collider) {
      add(s.renderer->mesh.empty() ? &g.cube : namedMesh(s.renderer->mesh, o), Mat4{}, Vec3::one());
      continue;
    }
    engine::Collider& col = *s.collider;
    if (auto* box = dynamic_cast<engine::BoxCollider*>(&col)) {
      add(&g.cube, Trs(box->center, Quat::identity(), box->size), box->size);
    } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(&col)) {
      float r = sphere->radius;
      add(&g.sphere, Trs(sphere->center, Quat::identity(), {r, r, r}), {r, r, r});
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
      add(capsule(radius, height), Trs(col.center, turn, {radius, radius, radius}), {radius, radius, radius});
      // A head on top, so that a character shows which way is up.
      float head = radius * 0.6f;
      add(&g.sphere, Trs(col.center + turn * Vec3{0, height / 2 + head * 0.6f, 0}, Quat::identity(), {head, head, head}),
          {head, head, head});
    } else if (auto* mc = dynamic_cast<engine::MeshCollider*>(&col)) {
      const auto& verts = mc->meshVertices();
      const auto& tris = mc->meshTriangles();
      add(colliderMesh(mc, verts.size() * 7919 + tris.size(), [&] {
            std::vector<Vertex> v;
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
              int a = tris[i], b = tris[i + 1], c = tris[i + 2];
              int n = static_cast<int>(verts.size());
              if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
              AddTriangle(v, verts[a], verts[b], verts[c]);
            }
            return v;
          }),
          Mat4{}, Vec3::one());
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
                AddTriangle(v, p(x, z), p(x, z + 1), p(x + 1, z + 1));
                AddTriangle(v, p(x, z), p(x + 1, z + 1), p(x + 1, z));
              }
            return v;
          }),
          Mat4{}, Vec3::one());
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

  // The points of view: the scene's cameras, or the default one.
  std::vector<Eye> eyes;
  for (engine::Camera* cam : cameras) {
    Eye e;
    const DrawnPose pose = drawn.Of(cam->transform());
    e.position = pose.position;
    e.rotation = pose.rotation;
    e.fov = std::clamp(cam->fieldOfView, 1.f, 179.f);
    e.nearZ = std::max(cam->nearClipPlane, 0.001f);
    e.farZ = std::max(cam->farClipPlane, e.nearZ + 0.01f);
    e.cull = &cam->layerCullDistances;
    e.mask = cam->cullingMask;
    e.clear = cam->clearFlags;
    e.background = cam->backgroundColor;
    eyes.push_back(e);
  }
  if (eyes.empty()) eyes.emplace_back();

  const Color ambient = settings ? settings->ambientLight : Color{kAmbient, kAmbient, kAmbient, 1};
  const Color fogColor = settings ? settings->fogColor : kSkyColor;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  std::vector<Vertex> quads;
  std::vector<char> visible(items.size());
  std::vector<const Draw*> opaque, blended;

  auto issue = [&](const Draw& d) {
    glUniformMatrix4fv(g.uModel, 1, GL_FALSE, d.model.m);
    glUniformMatrix3fv(g.uNormalMatrix, 1, GL_FALSE, d.normal.data());
    glUniform4f(g.uColor, d.color.r, d.color.g, d.color.b, d.color.a);
    glUniform3f(g.uSize, d.size.x, d.size.y, d.size.z);
    glUniform1f(g.uWorldUv, d.mesh->worldUv ? 1.f : 0.f);
    glUniform1f(g.uTextureScale, d.textureScale);
    glBindTexture(GL_TEXTURE_2D, d.texture);
    glBindVertexArray(d.mesh->vao);
    glDrawArrays(GL_TRIANGLES, 0, d.mesh->count);
    ++stats_.drawCalls;
    stats_.triangles += d.mesh->count / 3;
  };

  for (const Eye& eye : eyes) {
    ++stats_.cameras;
    auto sees = [&](int layer) { return layer >= 0 && layer < 32 && (static_cast<unsigned>(eye.mask) >> layer & 1u); };
    const Vec3 forward = eye.rotation * Vec3::forward(), right = eye.rotation * Vec3::right(), up = eye.rotation * Vec3::up();
    const float tanY = std::tan(eye.fov * 3.14159265f / 360.f);

    // Clearing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    switch (eye.clear) {
      case engine::CameraClearFlags::Skybox:
        glDisable(GL_DEPTH_TEST);
        glUseProgram(g.skyProgram);
        glUniform3f(g.uSkyRight, right.x, right.y, right.z);
        glUniform3f(g.uSkyUp, up.x, up.y, up.z);
        glUniform3f(g.uSkyForward, forward.x, forward.y, forward.z);
        glUniform2f(g.uSkyTan, tanY * aspect, tanY);
        glUniform3f(g.uSkyHorizon, kSkyColor.r, kSkyColor.g, kSkyColor.b);
        glUniform3f(g.uSkyZenith, kZenithColor.r, kZenithColor.g, kZenithColor.b);
        glBindVertexArray(g.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case engine::CameraClearFlags::SolidColor:
        glClearColor(eye.background.r, eye.background.g, eye.background.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case engine::CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case engine::CameraClearFlags::Nothing:
        break;
    }

    // What this camera sees: its layers, each up to its cull distance.
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      visible[i] = false;
      if (!sees(it.layer)) continue;
      const float distance = (it.position - eye.position).magnitude();
      const auto* cull = eye.cull;
      if (cull && it.layer < static_cast<int>(cull->size()) && (*cull)[it.layer] > 0 && distance > (*cull)[it.layer]) {
        ++stats_.culled;
        continue;
      }
      visible[i] = true;
      ++stats_.objects;
    }
    opaque.clear(), blended.clear();
    for (const Draw& d : draws)
      if (visible[d.item]) (d.transparent ? blended : opaque).push_back(&d);

    const Mat4 viewProjection = Perspective(eye.fov, aspect, eye.nearZ, eye.farZ) * View(eye.position, eye.rotation);
    glUseProgram(g.program);
    glUniformMatrix4fv(g.uViewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform3f(g.uCameraPosition, eye.position.x, eye.position.y, eye.position.z);
    glUniform3f(g.uLightDirection, toLight.x, toLight.y, toLight.z);
    glUniform3f(g.uLightColor, lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity);
    glUniform3f(g.uAmbient, ambient.r, ambient.g, ambient.b);
    glUniform1f(g.uUnlit, 0.f);
    glUniform1f(g.uAlphaCut, 0.5f);
    if (settings && settings->fog)
      glUniform3f(g.uFog, settings->fogStartDistance, settings->fogEndDistance, 1.f);
    else
      glUniform3f(g.uFog, 0.f, 1.f, 0.f);
    glUniform3f(g.uFogColor, fogColor.r, fogColor.g, fogColor.b);
    glUniform1i(g.uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // colliders' triangles come in either winding
    for (const Draw* d : opaque) issue(*d);

    // Particles: camera-facing quads around their emitter, each at a place of its own.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUniform1f(g.uUnlit, 1.f);
    glUniform1f(g.uAlphaCut, 0.f);
    const Vec3 back = -forward;
    for (engine::ParticleSystem* ps : systems) {
      if (!sees(ps->gameObject().layer())) continue;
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
        for (Vec3 p : {a, b, d, a, d, e}) quads.push_back({p.x, p.y, p.z, back.x, back.y, back.z, 0, 0});
      }
      if (quads.empty()) continue;
      glBindBuffer(GL_ARRAY_BUFFER, g.particles.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Vertex)), quads.data(), GL_DYNAMIC_DRAW);
      g.particles.count = static_cast<GLsizei>(quads.size());
      issue({&g.particles, Mat4{}, NormalMatrix(Mat4{}), ps->startColor, g.white, Vec3::one(), 1.f, true, 0});
      stats_.particles += count;
    }
    glUniform1f(g.uUnlit, 0.f);

    // See-through materials last, farthest first.
    auto distance = [&](const Draw* d) { return (items[d->item].position - eye.position).magnitude(); };
    std::stable_sort(blended.begin(), blended.end(),
                     [&](const Draw* a, const Draw* b) { return distance(a) > distance(b); });
    // Only the near side of a closed see-through shape, or its far side would show through it.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Decals lie on walls: pulled a little towards the camera so that they win the depth test.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    for (const Draw* d : blended) {
      if (d->mesh->closed) glEnable(GL_CULL_FACE);
      issue(*d);
      glDisable(GL_CULL_FACE);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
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
