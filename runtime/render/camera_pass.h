// One camera's pass over the frame's draws: clearing (sky, colour or depth), the layers of its
// mask up to their cull distances, what lies outside its view left out, the solid draws sorted by
// mesh and texture with each run of one mesh and texture drawn instanced in one call, decals
// (see-through flat meshes) by mesh and texture the same way, particles (an instanced call per
// system), then the other see-through draws farthest first. Lit by the sun, the
// ambient light and the nearest point lights. Needs the OpenGL context current.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/ui.h"
#include "runtime/render/mesh_cache.h"
#include "runtime/render/renderer.h"

namespace engine {
class ParticleSystem;
}

namespace runtime::render {

// A point of view: a camera of the scene, or the default one.
struct Eye {
  engine::Vec3 position{0, 1, -10};
  engine::Quat rotation = engine::Quat::identity();
  float fov = 60.f, nearZ = 0.3f, farZ = 1000.f;
  const std::vector<float>* cull = nullptr;
  int mask = -1;
  engine::CameraClearFlags clear = engine::CameraClearFlags::Skybox;
  engine::Color background = kSkyColor;
};

// A point light of the scene: its colour is times its intensity.
struct PointLight {
  engine::Vec3 position;
  engine::Color color;
  float range;
};
// How many point lights shine on one camera's pass at once: the nearest to it.
inline constexpr int kMaxPointLights = 8;

// The light and air of the frame.
struct Lighting {
  engine::Vec3 toLight = engine::Vec3::up();
  engine::Color light{1, 1, 1, 1};  // times its intensity
  engine::Color ambient{kAmbient, kAmbient, kAmbient, 1};
  bool fog = false;
  float fogStart = 0, fogEnd = 1;
  engine::Color fogColor = kSkyColor;
  const std::vector<PointLight>* points = nullptr;  // every enabled one
};

// One object of the frame, as every camera sees it.
struct SceneItem {
  int layer;
  engine::Vec3 position;
};

// One mesh of an item, placed in the world.
struct SceneDraw {
  const MeshBuffer* mesh;
  unsigned texture;
  bool transparent;
  size_t item;
  std::uint64_t order;  // ties in the sorted draws keep to it
  engine::Vec3 centre;  // the sphere round it in the world
  float radius;
  std::array<float, kInstanceFloats> instance;
};

class CameraPass {
 public:
  explicit CameraPass(bool es);
  ~CameraPass();
  CameraPass(const CameraPass&) = delete;
  CameraPass& operator=(const CameraPass&) = delete;
  bool ok() const { return program_ && skyProgram_; }

  void Draw(const Eye& eye, float aspect, const Lighting& lighting, const std::vector<SceneItem>& items,
            const std::vector<SceneDraw>& draws, const std::vector<engine::ParticleSystem*>& systems, MeshCache& meshes,
            unsigned particleTexture, FrameStats& stats);

 private:
  struct Call {
    const MeshBuffer* mesh;
    unsigned texture;
    int first, count;  // instances
  };
  void Clear(const Eye& eye, float aspect);
  void SetPointLights(const Eye& eye, const Lighting& lighting);
  // Adds the draws as calls, one per run of the same mesh and texture.
  void Batch(const std::vector<const SceneDraw*>& draws, std::vector<Call>& calls);
  void Issue(const Call& call, MeshCache& meshes, FrameStats& stats);

  unsigned program_ = 0, skyProgram_ = 0, emptyVao_ = 0, instances_ = 0;
  int uViewProjection_ = -1, uCameraPosition_ = -1, uWorldUv_ = -1, uTexture_ = -1, uAlphaCut_ = -1,
      uLightDirection_ = -1, uLightColor_ = -1, uAmbient_ = -1, uUnlit_ = -1, uFog_ = -1, uFogColor_ = -1,
      uPointCount_ = -1, uPointPosition_ = -1, uPointColor_ = -1;
  int uSkyRight_ = -1, uSkyUp_ = -1, uSkyForward_ = -1, uSkyTan_ = -1, uSkyHorizon_ = -1, uSkyZenith_ = -1;
  // Kept between passes so that a frame makes no new allocations.
  std::vector<char> visible_;
  std::vector<const SceneDraw*> opaque_, decals_, blended_;
  std::vector<std::pair<const MeshBuffer*, unsigned>> pairs_;
  std::vector<float> staged_;
  std::vector<Call> solidCalls_, decalCalls_, particleCalls_, blendedCalls_;
  std::vector<PointLight> nearest_;
};

}  // namespace runtime::render
