/*
 * Keeps lists of what one world has to draw by listening to component events. The constructor adds
 * its hook and then replays Enabled for what is already active. Hear sends looks and colliders
 * through live_ and Refresh, which rebuilds the object's drawable, and the other kinds through
 * Track into plain lists. These hold raw pointers, so the Disabled and Destroyed events are what
 * takes a component out. Scene order is worked out at each query, not stored.
 */
#include "runtime/render/render_scene.h"

#include <algorithm>

#include "engine/effects.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace runtime::render {
namespace {

// The first match wins. A collider of another type gets None but still counts among the object's
// colliders.
ShapeKind KindOf(engine::Collider& c) {
  if (dynamic_cast<engine::BoxCollider*>(&c)) return ShapeKind::Box;
  if (dynamic_cast<engine::SphereCollider*>(&c)) return ShapeKind::Sphere;
  if (dynamic_cast<engine::CapsuleCollider*>(&c)) return ShapeKind::Capsule;
  if (dynamic_cast<engine::CharacterController*>(&c)) return ShapeKind::Character;
  if (dynamic_cast<engine::MeshCollider*>(&c)) return ShapeKind::Mesh;
  if (dynamic_cast<engine::TerrainCollider*>(&c)) return ShapeKind::Terrain;
  return ShapeKind::None;
}

// Where an object stands in scene order: its sibling index at each level from the root down.
std::vector<int> ScenePath(const engine::Transform& t) {
  std::vector<int> path;
  for (const engine::Transform* p = &t; p; p = p->parent()) path.push_back(p->GetSiblingIndex());
  // Root first, so that comparing two paths gives scene order: {0, 2} comes before its child {0,
  // 2, 1}, and both before {1}.
  std::reverse(path.begin(), path.end());
  return path;
}

bool BeforeInScene(const engine::Component* a, const engine::Component* b) {
  return ScenePath(a->transform()) < ScenePath(b->transform());
}

template <class T>
T* FirstInScene(const std::vector<T*>& list) {
  auto it = std::min_element(list.begin(), list.end(), BeforeInScene);
  return it == list.end() ? nullptr : *it;
}

}  // namespace

RenderScene::RenderScene(World& world) {
  // The hook keeps `this`, so the scene must stay at the same address for as long as the world may
  // call it.
  world.AddComponentHook([this](engine::Component& c, World::ComponentEvent e) { Hear(c, e); });
  // What is already running when the renderer first looks at this world.
  world.VisitObjects(false, [&](engine::GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const auto& c : o.components())
      if (c->isActiveAndEnabled()) Hear(*c, World::ComponentEvent::Enabled);
    Refresh(o);
    return true;
  });
}

template <class T>
void RenderScene::Track(std::vector<T*>& list, T* c, bool live) {
  auto it = std::find(list.begin(), list.end(), c);
  // Repeated events do no harm: a listed component is not added twice, and removing an absent one
  // does nothing.
  if (live && it == list.end()) list.push_back(c);
  if (!live && it != list.end()) list.erase(it);
}

void RenderScene::Hear(engine::Component& c, World::ComponentEvent e) {
  using Event = World::ComponentEvent;
  const bool live = e == Event::Enabled;
  const bool switched = e == Event::Enabled || e == Event::Disabled;
  // Looks and colliders refresh on other events too, without changing live_, because even a
  // disabled one affects the drawable.
  if (dynamic_cast<engine::MeshRenderer*>(&c) || dynamic_cast<engine::Collider*>(&c)) {
    if (live)
      live_.insert(&c);
    else if (switched || e == Event::Destroyed)
      live_.erase(&c);
    Refresh(c.gameObject());
  } else if (!switched && e != Event::Destroyed) {
    return;
  } else if (auto* cam = dynamic_cast<engine::Camera*>(&c)) {
    Track(cameras_, cam, live);
  } else if (auto* light = dynamic_cast<engine::Light*>(&c)) {
    Track(lights_, light, live);
  } else if (auto* rs = dynamic_cast<engine::RenderSettings*>(&c)) {
    Track(settings_, rs, live);
  } else if (auto* ps = dynamic_cast<engine::ParticleSystem*>(&c)) {
    Track(particles_, ps, live);
  }
}

void RenderScene::Refresh(engine::GameObject& o) {
  Drawable d;
  d.object = &o;
  for (const auto& c : o.components()) {
    // A destroyed component can still be in the object's list and must not count as its look or
    // collider.
    if (c->destroyed()) continue;
    if (auto* look = dynamic_cast<engine::MeshRenderer*>(c.get())) {
      if (!d.look) d.look = look;
    } else if (auto* col = dynamic_cast<engine::Collider*>(c.get())) {
      d.hasCollider = true;
      if (live_.count(col)) d.colliders.push_back({col, KindOf(*col)});
    }
  }
  d.lookEnabled = d.look && live_.count(d.look);
  // A look decides alone: when disabled it hides the shapes as well. Colliders are drawn only on
  // an object that has no look.
  const bool drawn = d.lookEnabled || (!d.look && !d.colliders.empty());
  auto it = index_.find(&o);
  if (it != index_.end()) {
    if (drawn) {
      // An update keeps the old place in the order; leaving and joining again gets a new one.
      d.order = drawables_[it->second].order;
      drawables_[it->second] = std::move(d);
      return;
    }
    // Out, by moving the last one into its place.
    const size_t i = it->second;
    index_.erase(it);
    // Removing entry 1 of 4 moves entry 3 into slot 1 and corrects its index. The last entry needs
    // no move. Positions in drawables_ therefore change, while `order` does not.
    if (i + 1 != drawables_.size()) {
      drawables_[i] = std::move(drawables_.back());
      index_[drawables_[i].object] = i;
    }
    drawables_.pop_back();
  } else if (drawn) {
    d.order = nextOrder_++;
    index_.emplace(&o, drawables_.size());
    drawables_.push_back(std::move(d));
  }
}

std::vector<engine::Camera*> RenderScene::Cameras() const {
  std::vector<engine::Camera*> cameras = cameras_;
  std::sort(cameras.begin(), cameras.end(), [](const engine::Camera* a, const engine::Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return BeforeInScene(a, b);
  });
  return cameras;
}

engine::Light* RenderScene::DirectionalLight() const {
  std::vector<engine::Light*> directional;
  for (engine::Light* l : lights_)
    if (l->type == engine::LightType::Directional) directional.push_back(l);
  return FirstInScene(directional);
}

engine::RenderSettings* RenderScene::Settings() const { return FirstInScene(settings_); }

}  // namespace runtime::render
