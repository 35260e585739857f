// Forward rendering with OpenGL 3.3 core / OpenGL ES 3.0: the frame's draws are placed in the
// world once, then each camera draws them in its own pass.
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "runtime/render/renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/effects.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "runtime/content/content_library.h"
#include "runtime/render/camera_pass.h"
#include "runtime/render/drawn_poses.h"
#include "runtime/render/mesh_cache.h"
#include "runtime/render/render_math.h"
#include "runtime/render/render_scene.h"
#include "runtime/render/texture_cache.h"

namespace runtime::render {
namespace {

using engine::Color;
namespace Log = engine::Log;
using engine::Quat;
using engine::Vec3;

// Objects without a MeshRenderer: a colour that tells what they are.
Color FallbackColor(const engine::GameObject& o) {
  // The tag decides before the layer does. The player's tag must match through CompareTag, while
  // the other two are found anywhere in the tag, so "ZombieBoss" counts.
  if (o.CompareTag("Player")) return {0.2f, 0.4f, 0.9f, 1};
  const std::string& tag = o.tag();
  if (tag.find("Enemy") != std::string::npos || tag.find("Zombie") != std::string::npos) return {0.35f, 0.6f, 0.25f, 1};
  static const Color byLayer[8] = {{0.6f, 0.6f, 0.6f, 1}, {0.7f, 0.55f, 0.35f, 1}, {0.5f, 0.5f, 0.55f, 1},
                                   {0.55f, 0.45f, 0.3f, 1}, {0.45f, 0.55f, 0.45f, 1}, {0.6f, 0.4f, 0.4f, 1},
                                   {0.4f, 0.45f, 0.6f, 1}, {0.65f, 0.6f, 0.45f, 1}};
  // The cast keeps the index within 0..7 even for a negative layer: -1 becomes 4294967295 and
  // picks entry 7, while layer 10 picks entry 2.
  return byLayer[static_cast<unsigned>(o.layer()) % 8];
}

std::vector<Vertex> MeshColliderTriangles(const engine::MeshCollider& mc) {
  const auto& verts = mc.meshVertices();
  const auto& tris = mc.meshTriangles();
  std::vector<Vertex> v;
  // Indices come in threes, and one or two left over at the end are ignored: five indices give one
  // triangle. A triangle with an index outside the vertices is skipped, and the rest are still
  // built.
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    int a = tris[i], b = tris[i + 1], c = tris[i + 2];
    int n = static_cast<int>(verts.size());
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    AddTriangle(v, verts[a], verts[b], verts[c]);
  }
  return v;
}

// The heights must hold resolution x resolution samples, which Shape checks first, because p
// indexes them unchecked. The samples span the whole size: with resolution 3 and size.x 10 the
// columns stand at 0, 5 and 10, and the 2 x 2 cells give 8 triangles.
std::vector<Vertex> TerrainTriangles(const engine::TerrainData& td) {
  const int res = td.resolution;
  std::vector<Vertex> v;
  auto p = [&](int x, int z) {
    return Vec3{td.size.x * x / (res - 1), td.heights[z * res + x] * td.size.y, td.size.z * z / (res - 1)};
  };
  for (int z = 0; z + 1 < res; ++z)
    for (int x = 0; x + 1 < res; ++x) {
      // The two halves of a cell share the diagonal from (x, z) to (x + 1, z + 1) and wind the
      // same way, so that on flat ground both face up.
      AddTriangle(v, p(x, z), p(x, z + 1), p(x + 1, z + 1));
      AddTriangle(v, p(x, z), p(x + 1, z + 1), p(x + 1, z));
    }
  return v;
}

// Places the meshes of one drawable in the world: its look's named mesh, its colliders' shapes,
// or a box the size of its transform.
class DrawList {
 public:
  DrawList(MeshCache& meshes, std::vector<SceneItem>& items, std::vector<SceneDraw>& draws)
      : meshes_(meshes), items_(items), draws_(draws) {}

  // Sets the members that Push reads, then pushes one mesh for a look or one or more for each
  // collider shown. The members must all be set before the first Push, since they carry over from
  // the previous drawable.
  void Add(const Drawable& d, const DrawnPoses& poses, unsigned texture) {
    engine::GameObject& o = *d.object;
    const engine::MeshRenderer* look = d.lookEnabled ? d.look : nullptr;
    const DrawnPose pose = poses.Of(o.transform());
    // Taken before the push_back, so it is the index of the item added next. The draws refer to
    // their item by this index, which stays right when the vector grows and moves its elements.
    item_ = items_.size();
    items_.push_back({o.layer(), pose.position});
    order_ = d.order;
    texture_ = texture;
    color_ = look ? look->drawnColor() : FallbackColor(o);
    transparent_ = look && look->drawnTransparent();
    // A scale of zero, below zero or too small to use counts as 1.
    textureScale_ = look && look->drawnTextureScale() > 1e-4f ? look->drawnTextureScale() : 1.f;
    scale_ = o.transform().lossyScale();
    sheet_ = look ? SheetFrame(look->sheetColumns, look->sheetRows, look->frame) : SheetFrame(1, 1, 0);
    world_ = Trs(pose.position, pose.rotation, scale_);
    // A named mesh replaces the collider shapes. A look without a mesh name gives a cube only if
    // there is no collider; otherwise the shapes below are drawn with that look's colour and
    // texture.
    if (look && (!look->mesh.empty() || !d.hasCollider)) {
      Push(look->mesh.empty() ? meshes_.cube() : meshes_.Named(look->mesh, o), Mat4{}, Vec3::one());
      return;
    }
    for (const DrawnCollider& c : d.colliders) {
      if (c.collider->isTrigger && !d.look) continue;  // trigger volumes are invisible unless given a look
      Shape(*c.collider, c.kind);
    }
  }

 private:
  // Appends one draw, with local applied before the object's own transform. The instance floats
  // are packed in a fixed order: model matrix at 0, normal matrix at 16, colour, size and texture
  // scale at 25, sheet frame at 33. Whatever reads them must keep to the same offsets.
  void Push(const MeshBuffer* mesh, const Mat4& local, Vec3 size) {
    const Mat4 model = world_ * local;
    SceneDraw d{mesh, texture_, transparent_, item_, order_, TransformPoint(model, mesh->centre),
                mesh->radius * LargestScale(model), {}};
    std::copy(model.m, model.m + 16, d.instance.begin());
    const auto normal = NormalMatrix(model);
    std::copy(normal.begin(), normal.end(), d.instance.begin() + 16);
    const Vec3 metres = engine::Scale(scale_, size);
    const float rest[8] = {color_.r, color_.g, color_.b, color_.a, metres.x, metres.y, metres.z, textureScale_};
    std::copy(rest, rest + 8, d.instance.begin() + 25);
    std::copy(sheet_.begin(), sheet_.end(), d.instance.begin() + 33);
    draws_.push_back(d);
  }

  // The kind must match the collider's real class, because the static_casts below check nothing.
  void Shape(engine::Collider& col, ShapeKind kind) {
    switch (kind) {
      case ShapeKind::Box: {
        auto& box = static_cast<engine::BoxCollider&>(col);
        Push(meshes_.cube(), Trs(box.center, Quat::identity(), box.size), box.size);
        break;
      }
      case ShapeKind::Sphere: {
        const float r = static_cast<engine::SphereCollider&>(col).radius;
        Push(meshes_.sphere(), Trs(col.center, Quat::identity(), {r, r, r}), {r, r, r});
        break;
      }
      case ShapeKind::Capsule:
      case ShapeKind::Character: {
        float radius = 0.5f, height = 2.f;
        Quat turn = Quat::identity();
        if (kind == ShapeKind::Capsule) {
          auto& c = static_cast<engine::CapsuleCollider&>(col);
          radius = c.radius, height = c.height;
          // The capsule stands along y unless turned: direction 0 lays it along x by a quarter
          // turn about z, and direction 2 along z by one about x. A character has no direction and
          // stays upright.
          if (c.direction == 0) turn = Quat::Euler(0, 0, 90);
          if (c.direction == 2) turn = Quat::Euler(90, 0, 0);
        } else {
          auto& cc = static_cast<engine::CharacterController&>(col);
          radius = cc.radius, height = cc.height;
        }
        // Keeps the shape from vanishing and leaves room for both round ends: radius 0.5 with
        // height 0.6 is drawn with height 1.
        radius = std::max(radius, 0.01f);
        height = std::max(height, 2 * radius);
        Push(meshes_.Capsule(radius, height), Trs(col.center, turn, {radius, radius, radius}), {radius, radius, radius});
        // A head on top, so that a character shows which way is up.
        const float head = radius * 0.6f;
        // The offset goes through turn, so the head sits at the end of a lying capsule too. With
        // radius 0.5 and height 2 the head's radius is 0.3 and its middle is 1.18 from the centre,
        // so it sinks a little into the cap that ends at 1.
        Push(meshes_.sphere(), Trs(col.center + turn * Vec3{0, height / 2 + head * 0.6f, 0}, Quat::identity(), {head, head, head}),
             {head, head, head});
        break;
      }
      case ShapeKind::Mesh: {
        auto& mc = static_cast<engine::MeshCollider&>(col);
        Push(meshes_.OfCollider(&mc, mc.meshVertices().size() * 7919 + mc.meshTriangles().size(),
                                [&] { return MeshColliderTriangles(mc); }),
             Mat4{}, Vec3::one());
        break;
      }
      case ShapeKind::Terrain: {
        auto& tc = static_cast<engine::TerrainCollider&>(col);
        if (!tc.terrainData) break;
        const engine::TerrainData& td = *tc.terrainData;
        // A cell needs two samples each way, and a height list of another length would make
        // TerrainTriangles read outside it, so such a terrain draws nothing.
        if (td.resolution < 2 || static_cast<int>(td.heights.size()) != td.resolution * td.resolution) break;
        Push(meshes_.OfCollider(&tc, td.heights.size() * 31 + static_cast<size_t>(td.size.x + td.size.y + td.size.z),
                                [&] { return TerrainTriangles(td); }),
             Mat4{}, Vec3::one());
        break;
      }
      case ShapeKind::None:
        break;
    }
  }

  MeshCache& meshes_;
  std::vector<SceneItem>& items_;
  std::vector<SceneDraw>& draws_;
  size_t item_ = 0;
  std::uint64_t order_ = 0;
  unsigned texture_ = 0;
  Color color_;
  bool transparent_ = false;
  float textureScale_ = 1.f;
  std::array<float, 4> sheet_{};
  Vec3 scale_;
  Mat4 world_;
};

}  // namespace

// Holds the objects that work with GL and the lists that Render refills each frame, out of sight
// of the header.
struct Renderer::Gpu {
  explicit Gpu(bool es) : pass(es) {}
  CameraPass pass;
  MeshCache meshes;
  TextureCache textures;
  // Kept between frames so that a frame makes no new allocations.
  std::vector<SceneItem> items;
  std::vector<SceneDraw> draws;
  std::vector<Eye> eyes;
  std::vector<engine::ParticleSystem*> systems;
  std::vector<PointLight> points;
};

// When the camera pass is not ok the renderer still exists, but Render does no more than clear the
// picture.
Renderer::Renderer(bool es) : gpu_(std::make_unique<Gpu>(es)) { ok_ = gpu_->pass.ok(); }

// Defined here because unique_ptr needs the complete Gpu to delete it. The GL context must still
// be current, as the texture cache deletes its textures on the way out.
Renderer::~Renderer() = default;

void Renderer::Render(World& world, int width, int height) {
  // Reset before the early return below, so that a frame which draws nothing reports zeros.
  stats_ = {};
  glViewport(0, 0, width, height);
  // glClear leaves the depth buffer alone while depth writing is off, so it is switched on first.
  glDepthMask(GL_TRUE);
  glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The screen is already cleared to the sky colour at this point. Leaving here also skips the
  // overlay, and keeps a height of zero out of the aspect ratio below.
  if (!ok_ || width <= 0 || height <= 0) return;
  Gpu& g = *gpu_;
  // The world that was current is put back at the end, so a return added in between would have to
  // restore it as well.
  World* previous = World::Current();
  world.MakeCurrent();
  // A folder set by the caller wins. The library's folder goes into a local copy and not into the
  // member, so it is looked up again for whichever world is drawn next.
  std::filesystem::path contentFolder = contentFolder_;
  if (contentFolder.empty())
    if (auto* library = dynamic_cast<content::ContentLibrary*>(world.sceneSource())) contentFolder = library->dir();
  const RenderScene& scene = world.Extension<RenderScene>();

  // The light and the air.
  Lighting lighting;
  Vec3 lightDir = kDefaultLightDirection;
  Color lightColor{1, 1, 1, 1};
  float intensity = 0.8f;
  if (const engine::Light* light = scene.DirectionalLight()) {
    lightDir = light->transform().forward();
    lightColor = light->color;
    intensity = light->intensity;
  }
  // The light's direction is where it shines, so it is turned round and brought to length 1. The
  // default (0.3, -1, 0.4) has length 1.118 and gives about (-0.27, 0.89, -0.36); a zero direction
  // becomes straight up instead of a division by zero.
  const float len = lightDir.magnitude();
  lighting.toLight = len > 0 ? lightDir * (-1.f / len) : Vec3::up();
  lighting.light = {lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity, 1};
  // Without settings in the scene, the ambient and fog values stay as Lighting initialises them.
  if (const engine::RenderSettings* settings = scene.Settings()) {
    lighting.ambient = settings->ambientLight;
    lighting.fogColor = settings->fogColor;
    lighting.fog = settings->fog;
    lighting.fogStart = settings->fogStartDistance;
    lighting.fogEnd = settings->fogEndDistance;
  }

  // Every drawable's meshes, placed in the world once for all the cameras.
  const DrawnPoses poses(world);
  g.points.clear();
  // Lights with no range or no intensity are left out here. The colour is multiplied by the
  // intensity now, as with the directional light, so the passes receive one value.
  for (const engine::Light* l : scene.lights())
    if (l->type == engine::LightType::Point && l->range > 0 && l->intensity > 0)
      g.points.push_back({poses.Of(l->transform()).position,
                          {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1}, l->range});
  lighting.points = &g.points;
  g.items.clear(), g.draws.clear();
  g.meshes.BeginFrame();
  DrawList list(g.meshes, g.items, g.draws);
  // A disabled look is passed as null, which yields the white texture, in step with Add using the
  // fallback colour for it. The draws keep plain pointers to the meshes, which must therefore last
  // until the final camera pass below.
  for (const Drawable& d : scene.drawables()) list.Add(d, poses, g.textures.Of(d.lookEnabled ? d.look : nullptr, contentFolder));
  g.meshes.EndFrame();
  g.systems.clear();
  for (engine::ParticleSystem* ps : scene.particleSystems())
    if (ps->particleCount() > 0) g.systems.push_back(ps);

  // The points of view: the scene's cameras, or the default one.
  g.eyes.clear();
  for (engine::Camera* cam : scene.Cameras()) {
    Eye e;
    const DrawnPose pose = poses.Of(cam->transform());
    e.position = pose.position;
    e.rotation = pose.rotation;
    // A field of view of 180 degrees or more has no perspective projection, and the far plane must
    // lie beyond the near one: near 0.3 with far 0.1 gives far 0.31.
    e.fov = std::clamp(cam->fieldOfView, 1.f, 179.f);
    e.nearZ = std::max(cam->nearClipPlane, 0.001f);
    e.farZ = std::max(cam->farClipPlane, e.nearZ + 0.01f);
    // Points into the camera and copies nothing, so the camera must outlive the passes below.
    e.cull = &cam->layerCullDistances;
    e.mask = cam->cullingMask;
    e.clear = cam->clearFlags;
    e.background = cam->backgroundColor;
    g.eyes.push_back(e);
  }
  // With no camera, a single Eye with its default values draws the scene.
  if (g.eyes.empty()) g.eyes.emplace_back();

  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  for (const Eye& eye : g.eyes) g.pass.Draw(eye, aspect, lighting, g.items, g.draws, g.systems, g.meshes, g.textures.particle(), stats_);
  // Leaves no vertex array or program bound for the overlay to disturb.
  glBindVertexArray(0);
  glUseProgram(0);

  // Runs once a frame, over the result of all the cameras, while the drawn world is still the
  // current one.
  if (overlay_) {
    glDisable(GL_DEPTH_TEST);
    overlay_(world, width, height);
    glEnable(GL_DEPTH_TEST);
  }
  if (previous) previous->MakeCurrent();
}
std::vector<std::uint8_t> Renderer::ReadPixels(int width, int height) const {
  // Negative sizes count as 0 before the multiplication, so they give an empty result and not a
  // huge allocation.
  std::vector<std::uint8_t> rows(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
  if (rows.empty()) return rows;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // OpenGL's first row is the bottom one.
  const size_t stride = static_cast<size_t>(width) * 4;
  // Swaps rows from the outside in. With height 5, rows 0 and 4 then 1 and 3 change places, and
  // row 2 stays where it is.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rows.begin() + y * stride, rows.begin() + (y + 1) * stride, rows.begin() + (height - 1 - y) * stride);
  for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // a screenshot is opaque
  return rows;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file, int width, int height) const {
  // Needs no size check of its own: for a bad size ReadPixels returns an empty buffer, which
  // WritePng logs and refuses.
  return WritePng(file, width, height, ReadPixels(width, height));
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // The buffer may be larger than the picture, in which case the extra bytes are ignored, but not
  // smaller. The size_t cast keeps the product from overflowing int.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    Log::Error(Log::Str("Screenshot ", file.string(), ": no picture to write"));
    return false;
  }
  // stbi_write_png returns 0 on failure; its last argument is the length of a row in bytes.
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error(Log::Str("Screenshot ", file.string(), ": could not write the file"));
    return false;
  }
  Log::Info(Log::Str("Screenshot written to ", file.string(), " (", width, "x", height, ")"));
  return true;
}

}  // namespace runtime::render
