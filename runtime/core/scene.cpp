/*
 * Free functions through which game code creates, destroys and searches objects and switches
 * scenes. Nearly all the work is passed to the current world; this layer adds the test for a
 * missing world, warnings for bad names and placement of new copies. Without a world, calls do
 * nothing or return null, false or empty text, except for the arrival and load counters, which are
 * asked of the World class itself.
 */
#include "engine/scene.h"

#include "engine/asset.h"
#include "engine/log.h"
#include "runtime/core/world.h"

namespace engine {

namespace {
runtime::World* W() { return runtime::World::Current(); }

// Passes null through, so a failed copy reaches the caller as null instead of being dereferenced.
GameObject* Place(GameObject* copy, Vec3 position, Quat rotation) {
  if (copy) copy->transform().SetPositionAndRotation(position, rotation);
  return copy;
}
}  // namespace

GameObject* Instantiate(const TemplateRef& original, Transform* parent) {
  if (!W()) return nullptr;
  if (original.empty()) {
    Log::Warning("Instantiate: the template reference is empty");
    return nullptr;
  }
  // A template is handed over by name; finding it is the world's job.
  return W()->InstantiateTemplate(original.name, parent);
}

GameObject* Instantiate(const TemplateRef& original, Vec3 position, Quat rotation, Transform* parent) {
  // Placed before it comes alive, so Awake sees where it stands.
  if (!W()) return nullptr;
  return Place(Instantiate(original, parent), position, rotation);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return W() ? W()->Clone(original, parent) : nullptr;
}

GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  return Place(Instantiate(original, parent), position, rotation);
}

// Looks up the template itself without copying it. Unlike Instantiate, an empty reference gives
// null with no warning, so it can serve as a test.
const GameObject* FindTemplate(const TemplateRef& original) {
  if (!W() || original.empty()) return nullptr;
  return W()->TemplateOriginal(original.name);
}

void Destroy(GameObject* object, float delay) {
  if (W()) W()->Destroy(object, delay);
}
void Destroy(Component* component, float delay) {
  if (W()) W()->Destroy(component, delay);
}

// Skips destroyed components. visit returns false to stop the whole search, not just the current
// object.
void VisitComponents(bool includeInactive, const std::function<bool(Component&)>& visit) {
  if (!W()) return;
  W()->VisitObjects(includeInactive, [&](GameObject& o) {
    // Returning true moves on to the next object; false would end the visit.
    if (!includeInactive && !o.activeInHierarchy()) return true;
    for (const auto& c : o.components()) {
      if (c->destroyed()) continue;
      if (!visit(*c)) return false;
    }
    return true;
  });
}

long SceneArrivals() { return runtime::World::SceneArrivals(); }
int WatchArrivals(bool (*matches)(const Component&)) { return runtime::World::WatchArrivals(matches); }
long ArrivalsOf(int watch) { return runtime::World::ArrivalsOf(watch); }

// A missing world and an unknown name both give null and the same warning.
std::shared_ptr<Asset> LoadAsset(const std::string& name) {
  auto a = W() ? W()->FindAsset(name) : nullptr;
  if (!a) Log::Warning(Log::Str("There is no asset named '", name, "'"));
  return a;
}

namespace SceneManager {
void LoadScene(const std::string& name) {
  if (W()) W()->RequestScene(name);
}
// The result is null when no world runs, so callers must test it before waiting on it.
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
  return W() ? W()->RequestSceneAsync(name) : nullptr;
}
std::string ActiveSceneName() { return W() ? W()->sceneName() : std::string(); }
long SceneLoadCount() { return runtime::World::ScenesStarted(); }
// A world without a scene source reports false for any name.
bool SceneExists(const std::string& name) {
  return W() && W()->sceneSource() && W()->sceneSource()->HasScene(name);
}
}  // namespace SceneManager

}  // namespace engine
