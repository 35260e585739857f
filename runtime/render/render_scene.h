// What the renderer draws in one world, kept up to date as components come and go rather than
// looked for every frame: the objects with a look or a visible shape, the cameras, the lights,
// the scene's render settings and the particle systems. It lives as an extension of the world
// and hears of each component's Awake, enable, disable and destruction from it.
//
//   RenderScene& scene = world.Extension<RenderScene>();
//   for (const Drawable& d : scene.drawables()) ...
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/core/world.h"

namespace engine {
class Camera;
class Collider;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
}  // namespace engine

namespace runtime::render {

// The shape a collider is drawn as, told once when it registers.
enum class ShapeKind { Box, Sphere, Capsule, Character, Mesh, Terrain, None };

struct DrawnCollider {
  engine::Collider* collider;
  ShapeKind kind;
};

// An object that may be drawn: its look (enabled or not: a disabled look hides the shapes too)
// and its enabled colliders.
struct Drawable {
  engine::GameObject* object = nullptr;
  engine::MeshRenderer* look = nullptr;
  bool lookEnabled = false;
  bool hasCollider = false;  // enabled or not
  std::vector<DrawnCollider> colliders;
  std::uint64_t order = 0;  // when it joined: ties in the sorted draws keep to it
};

class RenderScene {
 public:
  explicit RenderScene(World& world);

  const std::vector<Drawable>& drawables() const { return drawables_; }
  // Enabled cameras, lowest depth first, ties in scene order.
  std::vector<engine::Camera*> Cameras() const;
  // The first enabled directional light in scene order, and the first enabled render settings.
  engine::Light* DirectionalLight() const;
  engine::RenderSettings* Settings() const;
  const std::vector<engine::ParticleSystem*>& particleSystems() const { return particles_; }
  // Every enabled light, in the order they were enabled.
  const std::vector<engine::Light*>& lights() const { return lights_; }

 private:
  void Hear(engine::Component& c, World::ComponentEvent e);
  void Refresh(engine::GameObject& o);  // the object's drawable, from its components
  template <class T>
  void Track(std::vector<T*>& list, T* c, bool live);

  std::unordered_set<const engine::Component*> live_;  // enabled looks and colliders
  std::vector<Drawable> drawables_;
  std::unordered_map<const engine::GameObject*, size_t> index_;
  std::vector<engine::Camera*> cameras_;
  std::vector<engine::Light*> lights_;
  std::vector<engine::RenderSettings*> settings_;
  std::vector<engine::ParticleSystem*> particles_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace runtime::render
