// The runtime's world: owns the loaded scene's objects, drives the lifecycle and the frame loop,
// runs routines and keeps time. One world is current at a time; the engine/ functions act on it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/asset.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "runtime/core/address_set.h"
#include "runtime/core/frame_pipeline.h"

namespace runtime {

class Context;

// Where scenes, templates and assets come from (the content library, or a test).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool HasScene(const std::string& name) const = 0;
  virtual std::vector<std::string> SceneNames() const = 0;
  // Creates the scene's objects in `world` (which is in building mode). False when the scene has
  // errors; they are logged with file, object and field, and nothing of it is left in the world.
  virtual bool BuildScene(const std::string& name, class World& world) = 0;
  // Builds the stored original of a template (see World::CreateTemplateObject); none if unknown.
  virtual engine::GameObject* BuildTemplate(const std::string& name, World& world) = 0;
  virtual std::shared_ptr<engine::Asset> FindAsset(const std::string& name) = 0;
};

struct TimeState {
  double time = 0, unscaledTime = 0, fixedTime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0, smoothDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.f;  // the game's own; holds > 0 stops the clock beside it
  int holds = 0;
  float maximumDeltaTime = 1.f / 3.f;
  long frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that engine/ calls act on: the current context's last one made current, or none.
  static World* Current();
  void MakeCurrent();

  void SetSceneSource(SceneSource* source) { source_ = source; }
  SceneSource* sceneSource() const { return source_; }

  // Replaces the scene at once: tears the old one down, builds the new one, runs Awake and
  // OnEnable for every object in scene order, then Start. False (old scene kept) on failure.
  bool LoadSceneNow(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }
  // Scenes started by any world of this process.
  static long ScenesStarted();
  // Components woken or enabled and objects shown, by any world.
  static long SceneArrivals();
  // Objects renamed, reparented or destroyed, by any world: a path found below a root holds
  // while this stands still.
  static long HierarchyChanges();
  static void NoteHierarchyChange();
  // Layers set on existing objects, by any world: a copy of an object's layer holds while this
  // stands still.
  static long LayerChanges();
  static void NoteLayerChange();
  // Arrivals of the components a watch matches, plus switches of the current world.
  static int WatchArrivals(bool (*matches)(const engine::Component&));
  static long ArrivalsOf(int watch);
  // Requests made through engine::SceneManager, carried out at the end of the frame.
  void RequestScene(const std::string& name);
  std::shared_ptr<engine::AsyncOperation> RequestSceneAsync(const std::string& name);
  // Starts an empty scene with this name (tests, tools).
  void StartEmptyScene(const std::string& name);

  // Objects. While building, new objects and components wait for FinishBuilding() to come alive.
  engine::GameObject* CreateObject(const std::string& name, engine::Transform* parent = nullptr);
  // Stored originals of templates: never active, never found, never run.
  engine::GameObject* CreateTemplateObject(const std::string& name, engine::Transform* parent = nullptr);
  engine::Component* AddComponent(engine::GameObject& object, std::shared_ptr<engine::Component> component,
                                  unsigned hooks);
  void BeginBuilding();
  void FinishBuilding();      // Awake/OnEnable in scene order, then Start for all
  void AbandonBuilding();     // drops everything made since BeginBuilding
  bool building() const { return building_; }

  engine::GameObject* Clone(const engine::GameObject& original, engine::Transform* parent);
  engine::GameObject* InstantiateTemplate(const std::string& name, engine::Transform* parent);
  // The stored original, built on first use; none if unknown.
  engine::GameObject* TemplateOriginal(const std::string& name);
  std::shared_ptr<engine::Asset> FindAsset(const std::string& name);

  void Destroy(engine::GameObject* object, float delay);
  void Destroy(engine::Component* component, float delay);
  void SetActive(engine::GameObject& object, bool active);
  void SetEnabled(engine::Component& component, bool enabled);
  void SetParent(engine::Transform& child, engine::Transform* parent);

  // Scene order: roots in order, each object before its children.
  const std::vector<engine::Transform*>& roots() const { return roots_; }
  void VisitObjects(bool includeInactive, const std::function<bool(engine::GameObject&)>& visit) const;
  size_t objectCount() const { return objects_.size(); }

  // Routines.
  engine::RoutineHandle StartRoutine(engine::Component& owner, const std::string& name, engine::Routine routine,
                                     bool isInvoke = false);
  void StopRoutines(engine::Component& owner, const std::string* name, bool invokesOnly);
  void StopRoutine(engine::RoutineHandle handle);
  bool IsRunning(engine::RoutineHandle handle) const;
  bool IsInvoking(const engine::Component& owner, const std::string& operation) const;

  // One frame of `unscaledDelta` seconds: the phases of kFramePhases in order.
  void Step(double unscaledDelta);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  long frame() const { return time_.frameCount; }

  // The frame's phases; subsystems hook into theirs when they are made (frame_pipeline.h).
  FramePipeline& pipeline() { return pipeline_; }
  // Work once a scene has been built and brought to life (the navigation mesh).
  void AddSceneStartedHook(std::function<void()> hook) { sceneStartedHooks_.push_back(std::move(hook)); }

  // What became of a component, told to subsystems that keep their own lists of components (the
  // renderer's drawables), after the component's own handler ran.
  enum class ComponentEvent { Awoken, Enabled, Disabled, Destroyed };
  using ComponentHook = std::function<void(engine::Component&, ComponentEvent)>;
  void AddComponentHook(ComponentHook hook) { componentHooks_.push_back(std::move(hook)); }

  // State a runtime subsystem keeps per world (the physics world, the navigation mesh), made on
  // first use and dropped after the scene when the world goes.
  template <class T>
  T& Extension() {
    if (void* cached = CachedExtension(ExtensionId<T>())) return *static_cast<T*>(cached);
    auto& slot = extensions_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>(*this);
    CacheExtension(ExtensionId<T>(), slot.get());
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  T* FindExtension() {
    if (void* cached = CachedExtension(ExtensionId<T>())) return static_cast<T*>(cached);
    auto it = extensions_.find(std::type_index(typeid(T)));
    if (it == extensions_.end()) return nullptr;
    CacheExtension(ExtensionId<T>(), it->second.get());
    return static_cast<T*>(it->second.get());
  }

 private:
  struct RoutineRec;
  struct DelayedDestroy {
    engine::Ref<engine::Object> target;
    bool isComponent;
    double at;
  };

  engine::GameObject* MakeObject(const std::string& name, engine::Transform* parent, bool asTemplate);
  void ActivateTree(engine::GameObject& object);    // Awake/OnEnable where now active
  void DeactivateTree(engine::GameObject& object);  // OnDisable where no longer active
  void AwakeAndEnable(engine::Component& c);
  void Disable(engine::Component& c);
  // Runs OnEnable or OnDisable with its object marked as switching, so that showing or hiding
  // that object (or one above it) from inside waits until the handler has returned.
  void RunSwitchHandler(engine::Component& c, void (engine::Component::*handler)());
  bool SwitchingBelow(const engine::GameObject& object) const;
  void DeferActive(engine::GameObject& object, bool active);
  void SettleDeferredActive();
  void RunPendingStarts();
  void ResumeRoutine(RoutineRec& r);
  bool WaitEnded(RoutineRec& r);
  RoutineRec* FindRoutine(engine::RoutineHandle handle) const;
  void EndRoutine(RoutineRec& r);  // stops it now, or once it suspends when it is running
  void MarkFinished(RoutineRec& r);  // keeps its owner's count of unfinished routines
  void FailRoutine(RoutineRec& r, std::exception_ptr error);
  // Takes the routines that `done` picks out of the list and frees their slots.
  void DropRoutines(const std::function<bool(const RoutineRec&)>& done);
  void RunRoutines();
  void RunUpdates(std::vector<engine::Component*>& list, void (engine::Component::*handler)());
  // The batches' handlers of a phase, after its per-component ones.
  void RunBatches(void (*engine::ComponentBatch::*handler)(std::span<engine::Component* const>));
  void EndOfFrame();
  void DestroyNow(engine::GameObject& object);
  // Destroys these root trees and takes them out of the roots in one pass.
  void DestroyRoots(const std::vector<engine::Transform*>& roots);
  // Runs `destroy`, then takes the roots it destroyed out of the root list in one pass.
  void SweepRoots(const std::function<void()>& destroy);
  void DestroyComponentNow(engine::Component& component);
  void Compact();
  void TearDownScene();
  void SwitchScene(const std::string& name);
  void AdvanceAsyncLoad();
  void Detach(engine::Transform& t);

  Context* context_;  // the run this world belongs to
  SceneSource* source_ = nullptr;
  std::string sceneName_;
  bool building_ = false;
  size_t buildMark_ = 0;

  std::vector<std::shared_ptr<engine::GameObject>> objects_;
  std::vector<std::shared_ptr<engine::GameObject>> templateObjects_;
  std::map<std::string, engine::GameObject*> templates_;
  std::vector<engine::Transform*> roots_;
  std::uint64_t nextOrder_ = 1;

  std::vector<engine::Component*> updates_, lateUpdates_, fixedUpdates_;
  std::vector<engine::Component*> pendingStart_;
  // Instances of batch-stepped types, per batch in the order they were added; `stepped` is the
  // list handed to a handler (those added while it runs wait for the next step, as in RunUpdates).
  struct Batch {
    const engine::ComponentBatch* handlers;
    std::vector<engine::Component*> members, stepped;
  };
  std::vector<std::unique_ptr<Batch>> batches_;
  void EraseDeadMembers();
  bool listsDirty_ = false;
  bool componentsDirty_ = false;  // a component was destroyed without its object
  // What was destroyed since the lists were last compacted, looked up by address there;
  // `deadUntracked_`: something went without being noted (a scene build dropped), so the
  // next compaction reads each entry instead.
  AddressSet deadComponents_, deadObjects_;
  std::vector<engine::GameObject*> loneOwners_;  // of the components destroyed without their object
  bool deadUntracked_ = false;
  bool sweepingRoots_ = false;
  AddressSet sweptRoots_;  // the roots a sweep destroyed, left in roots_ until its end

  // Re-entrant activation: objects whose enable or disable handlers are running (innermost
  // last), the changes of active state they asked for, and while those are made, the objects
  // already changed that way (a further change of theirs would only switch back and forth).
  struct DeferredActive {
    engine::Ref<engine::GameObject> target;
    bool active;
  };
  std::vector<engine::GameObject*> switching_;
  std::vector<DeferredActive> deferredActive_;
  std::vector<engine::GameObject*> settled_;
  std::vector<engine::GameObject*> warnedSwitching_;
  bool settling_ = false;

  // Routines in the order they started; the table finds one from its handle.
  std::vector<std::unique_ptr<RoutineRec>> routines_;
  struct RoutineSlot {
    RoutineRec* routine = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<RoutineSlot> routineSlots_;
  std::vector<std::uint32_t> freeRoutineSlots_;

  std::vector<engine::GameObject*> destroyQueue_;
  std::vector<engine::Component*> destroyComponentQueue_;
  std::vector<DelayedDestroy> delayed_;

  std::string pendingScene_;
  std::shared_ptr<engine::AsyncOperation> pendingAsync_;
  std::string pendingAsyncScene_;

  FramePipeline pipeline_;
  std::vector<std::function<void()>> sceneStartedHooks_;
  std::map<std::type_index, std::shared_ptr<void>> extensions_;
  // The extensions by a number per type: hot paths (every ray cast) ask for theirs, and the
  // map's type comparison is a string compare.
  std::vector<void*> extensionCache_;
  static std::size_t NextExtensionId();
  template <class T>
  static std::size_t ExtensionId() {
    static const std::size_t id = NextExtensionId();
    return id;
  }
  void* CachedExtension(std::size_t id) const { return id < extensionCache_.size() ? extensionCache_[id] : nullptr; }
  void CacheExtension(std::size_t id, void* extension) {
    if (id >= extensionCache_.size()) extensionCache_.resize(id + 1, nullptr);
    extensionCache_[id] = extension;
  }
  std::vector<ComponentHook> componentHooks_;
  static void NoteArrival(const engine::Component& c);
  void NoteShown(engine::GameObject& object);
  void Tell(engine::Component& c, ComponentEvent e) {
    if (e == ComponentEvent::Awoken || e == ComponentEvent::Enabled) NoteArrival(c);
    for (auto& hook : componentHooks_) hook(c, e);
  }
  TimeState time_;
};

}  // namespace runtime
