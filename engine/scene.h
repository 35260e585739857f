// The loaded scene: making and destroying objects, finding them, switching scenes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

// A template that content defines (a zombie, a projectile, a hit effect), named by content.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

// Copies are named after the original followed by "(Clone)". The copy's Awake and OnEnable run
// inside this call; its Start comes before its first Update. Returns none (with a warning) for
// an unknown template.
GameObject* Instantiate(const TemplateRef& original, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);

// The stored original of a template, for reading its authored values; it never runs. None for
// an empty or unknown reference.
const GameObject* FindTemplate(const TemplateRef& original);

// Destruction happens at the end of the frame, or once `delay` seconds of scaled time passed.
void Destroy(GameObject* object, float delay = 0.f);
void Destroy(Component* component, float delay = 0.f);

// Visits components of every object in scene order; stop by returning false.
void VisitComponents(bool includeInactive, const std::function<bool(Component&)>& visit);

// First component of type T on an active object, in scene order.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  VisitComponents(includeInactive, [&](Component& c) {
    found = ComponentCast<T>(&c);
    return found == nullptr;
  });
  return found;
}

// Moves whenever a component wakes or is enabled or an object is shown, in any world of the
// process (it never goes back): a search of the scene that found nothing holds while it stays.
long SceneArrivals();

// The same count for the components that pass `matches` only (and whenever another world becomes
// current), so that a search for one type holds while components of other types come and go.
// Watches are few (one per type looked for) and live for the process; each arrival is tested
// against every watch.
int WatchArrivals(bool (*matches)(const Component&));
long ArrivalsOf(int watch);

template <class T>
long SceneArrivalsOf() {
  static const int watch = WatchArrivals([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  return ArrivalsOf(watch);
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  VisitComponents(includeInactive, [&](Component& c) {
    if (auto* t = ComponentCast<T>(&c)) out.push_back(t);
    return true;
  });
  return out;
}

namespace SceneManager {

// Switches at the end of the current frame. An unknown or broken scene is logged and ignored.
void LoadScene(const std::string& name);
// Progress rises over several frames to 0.9; then the operation is done and the new scene
// replaces the old at the end of that frame. Returns none for an unknown scene.
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
std::string ActiveSceneName();
// How many scenes this process has started so far; tells one start of a scene from the next.
long SceneLoadCount();
bool SceneExists(const std::string& name);

}  // namespace SceneManager
}  // namespace engine
