/*
 * Owns the objects of the running scene and moves them through their lives, from building over
 * Awake, Start and updates to destruction. Step computes the frame's time and runs the pipeline
 * phases, into which the constructor has hooked starts, updates, routines and the end-of-frame
 * work. Game code may ask for changes in the middle of a frame, so Destroy and scene requests are
 * queued until EndOfFrame. Destroyed things are first flagged, and their memory goes when Compact
 * has taken them out of the raw-pointer lists. While building_ is set, Awake and OnEnable are held
 * back.
 */
#include "runtime/core/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_set>

#include "engine/event_list.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "runtime/core/context.h"
#include "runtime/core/input_state.h"
#include "runtime/core/value_codec.h"

using engine::Component;
using engine::GameObject;
using engine::Transform;

namespace runtime {

namespace {

// How far an asynchronous scene load gets per frame before it reaches 0.9.
constexpr float kAsyncStep = 0.225f;

// Visits an object before its children. An earlier call may have hidden or destroyed a later
// object, so ActivateTree tests for that in its callback.
void ForEachInTree(GameObject& root, const std::function<void(GameObject&)>& fn) {
  fn(root);
  // Copy: handlers may reparent or create children.
  std::vector<Transform*> children = root.transform().children();
  for (Transform* c : children) ForEachInTree(c->gameObject(), fn);
}

// Visits children before their parent, for shutting down: a parent is still intact while what
// hangs below it goes.
void ForEachInTreeChildrenFirst(GameObject& root, const std::function<void(GameObject&)>& fn) {
  std::vector<Transform*> children = root.transform().children();
  for (Transform* c : children) ForEachInTreeChildrenFirst(c->gameObject(), fn);
  fn(root);
}

}  // namespace

// One started coroutine. handle is its frame, empty once destroyed; running is true while it
// executes, when the frame must not be destroyed; stopped asks for its end at the next suspension;
// finished means it no longer counts for the owner. The record stays in routines_ until
// DropRoutines removes it.
struct World::RoutineRec {
  std::uint32_t slot = 0;
  Component* owner = nullptr;
  std::string name;
  bool isInvoke = false;
  engine::Routine::Handle handle;
  engine::Wait wait;
  long waitFrame = 0;
  double target = 0;
  bool running = false;
  bool stopped = false;
  bool finished = false;
};

// The first world of a context becomes the current one; a later one has to wait for MakeCurrent,
// which Step calls.
World::World() : context_(&Context::Current()) {
  if (context_->world == nullptr) MakeCurrent();
  // The world's own work in the frame; subsystems add theirs in the phases between.
  pipeline_.Hook(Phase::Input, "world", [this] {
    input::BeginFrame();
    AdvanceAsyncLoad();
  });
  pipeline_.Hook(Phase::Starts, "world", [this] { RunPendingStarts(); });
  pipeline_.Hook(Phase::FixedUpdate, "world", [this] {
    RunUpdates(fixedUpdates_, &Component::FixedUpdate);
    RunBatches(&engine::ComponentBatch::fixedUpdate);
  });
  // A second pass over the starts, for components that appeared during the fixed steps, so that
  // they are started before Update.
  pipeline_.Hook(Phase::LateStarts, "world", [this] { RunPendingStarts(); });
  pipeline_.Hook(Phase::Update, "world", [this] {
    RunUpdates(updates_, &Component::Update);
    RunBatches(&engine::ComponentBatch::update);
  });
  pipeline_.Hook(Phase::Routines, "world", [this] { RunRoutines(); });
  pipeline_.Hook(Phase::LateUpdate, "world", [this] { RunUpdates(lateUpdates_, &Component::LateUpdate); });
  pipeline_.Hook(Phase::Deferred, "world", [this] { EndOfFrame(); });
}

std::size_t World::NextExtensionId() {
  // The counter is shared by all worlds of the process, and being atomic it gives two threads
  // different ids.
  static std::atomic<std::size_t> next{0};
  return next++;
}

World::~World() {
  // The scene goes first, while the extensions and templates that its OnDisable and OnDestroy
  // handlers may use still exist.
  TearDownScene();
  for (auto& r : routines_) {
    if (r->handle) r->handle.destroy();
  }
  routines_.clear();
  templateObjects_.clear();
  extensionCache_.clear();  // what the extensions' own teardown asks for comes from the map
  extensions_.clear();
  // Another world may have become current since, and its pointer must stay.
  if (context_->world == this) context_->world = nullptr;
}

World* World::Current() { return Context::Current().world; }

long World::ScenesStarted() { return Context::Current().scenesStarted; }

namespace {
// Process-wide and never reset, so that a search made in one world is never taken for another's.
long gArrivals = 0;
long gHierarchyChanges = 0;
long gLayerChanges = 0;
long gWorldSwitches = 0;
// A filter, and how many counted components have passed it since it was registered.
struct ArrivalWatch {
  bool (*matches)(const Component&);
  long count = 0;
};
std::vector<ArrivalWatch> gWatches;
void CountWatched(const Component& c) {
  for (ArrivalWatch& w : gWatches) {
    if (w.matches(c)) ++w.count;
  }
}
}  // namespace
long World::SceneArrivals() { return gArrivals; }
long World::HierarchyChanges() { return gHierarchyChanges; }
void World::NoteHierarchyChange() { ++gHierarchyChanges; }
long World::LayerChanges() { return gLayerChanges; }
void World::NoteLayerChange() { ++gLayerChanges; }
// Returns the watch's index in gWatches, which stays valid because watches are not removed.
int World::WatchArrivals(bool (*matches)(const Component&)) {
  gWatches.push_back({matches});
  return static_cast<int>(gWatches.size()) - 1;
}
long World::ArrivalsOf(int watch) {
  const bool known = watch >= 0 && watch < static_cast<int>(gWatches.size());
  // World switches are added so that the number also changes when another world becomes current.
  // An unknown watch falls back to the count of all arrivals.
  return (known ? gWatches[static_cast<size_t>(watch)].count : gArrivals) + gWorldSwitches;
}
void World::NoteArrival(const Component& c) {
  ++gArrivals;
  CountWatched(c);
}
// A shown object brings back every component below it, enabled or not (searches find both).
void World::NoteShown(GameObject& object) {
  // One arrival in the total for the whole tree, while the watches count each matching component.
  ++gArrivals;
  ForEachInTreeChildrenFirst(object, [&](GameObject& o) {
    for (const auto& c : o.components_) CountWatched(*c);
  });
}
void World::MakeCurrent() {
  // Counts real changes only: Step calls this every frame, and ArrivalsOf would otherwise differ
  // each time.
  if (context_->world != this) ++gWorldSwitches;
  context_->world = this;
}

// ---------------------------------------------------------------- objects

GameObject* World::MakeObject(const std::string& name, Transform* parent, bool asTemplate) {
  auto obj = std::make_shared<GameObject>(GameObject::Key{});
  obj->name_ = name;
  obj->world_ = this;
  // A child made under a template is itself a template, whatever the caller asked for.
  obj->template_ = asTemplate || (parent && parent->gameObject().isTemplate());
  auto transform = std::make_shared<Transform>();
  transform->owner_ = obj.get();
  transform->transform_ = transform.get();
  transform->order_ = nextOrder_++;
  obj->transform_ = transform.get();
  // The transform is component 0, which is why the lifecycle loops start at 1. componentTypes_
  // runs parallel to components_, index for index.
  obj->components_.push_back(transform);
  obj->componentTypes_.push_back(&typeid(Transform));
  // Taken before the shared pointer is moved into a list.
  GameObject* raw = obj.get();
  // Templates go to a list of their own and stay out of objects_ and roots_, so scene visits and
  // teardown do not reach them.
  if (raw->template_) {
    templateObjects_.push_back(std::move(obj));
  } else {
    // The object's index in objects_, which lets Compact remove it without a search; whoever moves
    // an entry must update it.
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
  }
  if (parent) {
    transform->parent_ = parent;
    parent->children_.push_back(transform.get());
  } else if (!raw->template_) {
    roots_.push_back(transform.get());
  }
  return raw;
}

GameObject* World::CreateObject(const std::string& name, Transform* parent) {
  GameObject* obj = MakeObject(name, parent, false);
  // A new object has no components yet; its transform needs no lifecycle.
  obj->transform_->awoken_ = true;
  obj->transform_->started_ = true;
  obj->transform_->live_ = obj->activeInHierarchy();
  return obj;
}

GameObject* World::CreateTemplateObject(const std::string& name, Transform* parent) {
  GameObject* obj = MakeObject(name, parent, true);
  obj->transform_->awoken_ = true;
  obj->transform_->started_ = true;
  return obj;
}

// Attaches the component, files it under the hooks it uses and, outside building, awakens it if
// the object is active. Awake and OnEnable may thus have run before this returns.
Component* World::AddComponent(GameObject& object, std::shared_ptr<Component> component, unsigned hooks) {
  if (!component) return nullptr;
  Component* c = component.get();
  c->owner_ = &object;
  c->transform_ = object.transform_;
  c->hooks_ = hooks;
  c->order_ = nextOrder_++;
  object.componentTypes_.push_back(&typeid(*c));
  object.components_.push_back(std::move(component));
  ++object.componentsVersion_;
  // A template's component is a pattern for Clone and gets no updates or events.
  if (object.isTemplate()) return c;
  if (const engine::ComponentBatch* handlers = c->batch()) {
    // Batches are told apart by the address of their handler table, so components that return the
    // same table share one.
    auto it = std::find_if(batches_.begin(), batches_.end(), [&](const auto& b) { return b->handlers == handlers; });
    if (it == batches_.end()) it = batches_.insert(batches_.end(), std::make_unique<Batch>(Batch{handlers, {}, {}}));
    (*it)->members.push_back(c);
    // What the batch handles is taken out of the local hooks, or the component would be run twice.
    // hooks_ keeps the full set.
    if (handlers->update) hooks &= ~unsigned{engine::kHookUpdate};
    if (handlers->fixedUpdate) hooks &= ~unsigned{engine::kHookFixedUpdate};
  }
  if (hooks & engine::kHookUpdate) updates_.push_back(c);
  if (hooks & engine::kHookLateUpdate) lateUpdates_.push_back(c);
  if (hooks & engine::kHookFixedUpdate) fixedUpdates_.push_back(c);
  if (!building_ && object.activeInHierarchy()) AwakeAndEnable(*c);
  return c;
}

void World::BeginBuilding() {
  building_ = true;
  // New objects are appended to objects_, so those from this index on are the ones being built.
  // The mark holds as long as nothing compacts the list in between.
  buildMark_ = objects_.size();
}

void World::FinishBuilding() {
  building_ = false;
  // Awake and OnEnable in scene order for what was built, then Start for all.
  std::unordered_set<GameObject*> built;
  // Built objects may hang below older parents, so the visit covers the whole scene and this set
  // picks them out.
  for (size_t i = buildMark_; i < objects_.size(); ++i) built.insert(objects_[i].get());
  std::vector<GameObject*> order;
  order.reserve(built.size());
  // The order is collected before anything is awoken, because handlers can change the hierarchy
  // that is being walked.
  VisitObjects(true, [&](GameObject& o) {
    if (built.count(&o)) order.push_back(&o);
    return true;
  });
  for (GameObject* o : order) {
    o->transform_->awoken_ = true;
    o->transform_->started_ = true;
  }
  for (GameObject* o : order) {
    // An earlier handler may have destroyed or hidden this object. A hidden one is awoken later,
    // by ActivateTree.
    if (o->destroyQueued_ || !o->activeInHierarchy()) continue;
    o->transform_->live_ = true;
    // By index, since Awake may add components to the same object. AddComponent has awoken those
    // already, and the awoken_ test passes over them.
    for (size_t i = 1; i < o->components_.size(); ++i) {
      if (!o->activeInHierarchy()) break;
      Component& c = *o->components_[i];
      if (!c.awoken_) AwakeAndEnable(c);
    }
  }
  RunPendingStarts();
}

// Takes back what was built since BeginBuilding. No events are sent, since they were held back
// during the build.
void World::AbandonBuilding() {
  building_ = false;
  // Holds the objects until the function ends, so the sweeps below can still read their flags.
  std::vector<std::shared_ptr<GameObject>> dropped(objects_.begin() + static_cast<long>(buildMark_), objects_.end());
  // Only the tail goes, so the slot_ of an older object still matches its index.
  objects_.resize(buildMark_);
  // Marked first, then swept out of every list in one pass each: erasing one by one made
  // dropping a large scene quadratic.
  std::vector<Transform*> parents;  // older objects that got built children
  if (!dropped.empty()) {
    NoteHierarchyChange();
    // Their memory goes with `dropped`: an address noted as destroyed may come back as another's.
    deadUntracked_ = true;
  }
  for (auto& o : dropped) {
    for (auto& c : o->components_) c->destroyed_ = true;
    o->destroyed_ = true;
  }
  for (auto& o : dropped) {
    Transform* parent = o->transform_->parent_;
    if (parent && !parent->gameObject().destroyed()) parents.push_back(parent);
  }
  auto gone = [](const Transform* t) { return t->gameObject().destroyed(); };
  // Sorted and made unique so that a parent's children are swept once, however many of them were
  // built.
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (Transform* p : parents) std::erase_if(p->children_, gone);
  std::erase_if(roots_, gone);
  auto dead = [](const Component* c) { return c->destroyed(); };
  std::erase_if(updates_, dead);
  std::erase_if(lateUpdates_, dead);
  std::erase_if(fixedUpdates_, dead);
  EraseDeadMembers();
}

// Visits parents before children, in root and sibling order. visit returns false to end the whole
// walk, and that false travels up through the levels. It must not change the hierarchy, as the
// lists are iterated in place.
void World::VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit) const {
  std::function<bool(Transform*)> walk = [&](Transform* t) {
    GameObject& o = t->gameObject();
    // Skips the whole branch but goes on with its siblings.
    if (o.destroyed()) return true;
    if (!includeInactive && !o.activeSelf()) return true;  // nothing below is active either
    if (!visit(o)) return false;
    for (Transform* c : t->children_) {
      if (!walk(c)) return false;
    }
    return true;
  };
  for (Transform* r : roots_) {
    if (!walk(r)) return;
  }
}

// ---------------------------------------------------------------- lifecycle

void World::AwakeAndEnable(Component& c) {
  // Callers make sure that the object is active. Awake runs once, even for a disabled component;
  // OnEnable needs an enabled one that is not live yet, and Start is queued for RunPendingStarts.
  GameObject& o = *c.owner_;
  if (!c.awoken_) {
    // Set before the call, so that a handler that leads back here does not run Awake twice.
    c.awoken_ = true;
    c.Awake();
    Tell(c, ComponentEvent::Awoken);
  }
  // Awake may have hidden the object or disabled the component.
  if (c.enabled_ && !c.live_ && !c.destroyed() && o.activeInHierarchy()) {
    // Set before OnEnable, so that a handler that disables its own component finds it live and
    // gets its OnDisable.
    c.live_ = true;
    RunSwitchHandler(c, &Component::OnEnable);
    // A repeat in the queue is harmless (RunPendingStarts skips what has started); searching the
    // whole queue made activating a large scene quadratic.
    if (!c.started_ && (pendingStart_.empty() || pendingStart_.back() != &c)) pendingStart_.push_back(&c);
  }
}

void World::Disable(Component& c) {
  // Pairs OnDisable with OnEnable: a component that is not live was not enabled or has been told
  // already.
  if (!c.live_) return;
  c.live_ = false;
  RunSwitchHandler(c, &Component::OnDisable);
}

void World::RunSwitchHandler(Component& c, void (Component::*handler)()) {
  // switching_ is a stack, since a handler can switch other objects. Deferred changes wait until
  // the outermost handler has returned.
  switching_.push_back(c.owner_);
  (c.*handler)();
  // Told before any deferred show or hide is settled, so that listeners see the events in order.
  Tell(c, handler == &Component::OnEnable ? ComponentEvent::Enabled : ComponentEvent::Disabled);
  switching_.pop_back();
  if (switching_.empty()) SettleDeferredActive();
}

// True while an enable or disable handler runs in the tree of the given object, which is when
// SetActive has to defer.
bool World::SwitchingBelow(const GameObject& object) const {
  for (const GameObject* o : switching_) {
    if (o->transform_->IsChildOf(*object.transform_)) return true;
  }
  return false;
}

// An object whose enable events hide it and whose disable events show it again would recurse
// without end; the change waits for the handlers, and a change back from there is dropped.
void World::DeferActive(GameObject& object, bool active) {
  auto pending = std::find_if(deferredActive_.begin(), deferredActive_.end(),
                              [&](const DeferredActive& d) { return d.target == &object; });
  // With a request pending, the current state does not settle the matter, as that request may be
  // about to change it; it has to be overwritten instead.
  if (pending == deferredActive_.end() && object.active_ == active) return;  // nothing to change
  // One warning per object until the deferred changes are settled, so a handler that repeats the
  // call does not fill the log.
  if (std::find(warnedSwitching_.begin(), warnedSwitching_.end(), &object) == warnedSwitching_.end()) {
    warnedSwitching_.push_back(&object);
    engine::Log::Warning(engine::Log::Str("SetActive(", active ? "true" : "false", ") on '", object.name(),
                                          "' came from enable or disable events that its own switching set off; "
                                          "it is made after them, and a change back from there is ignored"));
  }
  // The object has had its change in this round; dropping the next one ends the cycle.
  if (settling_ && std::find(settled_.begin(), settled_.end(), &object) != settled_.end()) return;
  if (pending != deferredActive_.end()) {
    pending->active = active;  // the last request wins
  } else {
    deferredActive_.push_back({engine::Ref<GameObject>(&object), active});
  }
}

void World::SettleDeferredActive() {
  // SetActive below runs handlers whose end leads back here; settling_ leaves the queue to the
  // outer loop.
  if (settling_ || deferredActive_.empty()) return;
  settling_ = true;
  while (!deferredActive_.empty()) {
    // Copied and taken out first, because the handlers may add to the queue.
    DeferredActive d = deferredActive_.front();
    deferredActive_.erase(deferredActive_.begin());
    GameObject* o = d.target.get();
    if (!o || o->destroyQueued_) continue;  // being torn down: its handlers must not bring it back
    // Noted before SetActive. Say OnEnable of a lamp hides it, so hiding is queued; hiding runs
    // OnDisable, which shows it again, and DeferActive finds the lamp here and ignores that. The
    // lamp ends hidden.
    settled_.push_back(o);
    SetActive(*o, d.active);
  }
  settled_.clear();
  warnedSwitching_.clear();
  settling_ = false;
}

void World::ActivateTree(GameObject& root) {
  // Parents come before children. The state is tested again per object and per component, since a
  // handler may have hidden or destroyed part of the tree.
  ForEachInTree(root, [&](GameObject& o) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    o.transform_->live_ = true;
    for (size_t i = 1; i < o.components_.size(); ++i) {
      if (!o.activeInHierarchy()) break;
      Component& c = *o.components_[i];
      if (c.destroyQueued_) continue;
      AwakeAndEnable(c);
    }
  });
}

// The reverse of ActivateTree: children before parents and the last component first.
void World::DeactivateTree(GameObject& root) {
  ForEachInTreeChildrenFirst(root, [&](GameObject& o) {
    if (o.activeInHierarchy()) return;
    o.transform_->live_ = false;
    // Counts down to 1 and leaves out the transform at 0: with three components it visits 2, then
    // 1.
    for (size_t i = o.components_.size(); i-- > 1;) {
      if (o.activeInHierarchy()) break;  // a handler showed it again
      Component& c = *o.components_[i];
      // Routines end before OnDisable runs, and showing the object again does not resume them.
      StopRoutines(c, nullptr, false);
      Disable(c);
    }
  });
}

void World::SetActive(GameObject& object, bool active) {
  if (!switching_.empty() && !object.isTemplate() && !building_ && SwitchingBelow(object)) {
    DeferActive(object, active);
    return;
  }
  if (object.active_ == active) return;
  object.active_ = active;
  // Templates and objects under construction just keep the flag; Clone copies it, and
  // FinishBuilding acts on it.
  if (object.isTemplate() || building_) return;
  if (active) NoteShown(object);
  // Below a hidden parent the object stays inactive either way, so the flag takes effect when the
  // parent is shown.
  bool parentActive = !object.transform_->parent_ || object.transform_->parent_->gameObject().activeInHierarchy();
  if (!parentActive) return;
  if (active) {
    ActivateTree(object);
  } else {
    DeactivateTree(object);
  }
}

void World::SetEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  // Without an active object the flag is just stored, and AwakeAndEnable reads it later. Unlike
  // hiding the object, disabling a component here leaves its routines running.
  if (building_ || c.owner_->isTemplate() || !c.owner_->activeInHierarchy()) return;
  if (enabled) {
    AwakeAndEnable(c);
  } else {
    Disable(c);
  }
}

void World::RunPendingStarts() {
  // Start may enable or create more components; they are started in the same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (c == nullptr || c->started_ || c->destroyed()) continue;
    if (!c->live_) continue;  // queued again when next enabled
    // Set before Start, so that a repeated entry, even one queued by Start itself, is skipped.
    c->started_ = true;
    c->Start();
  }
  pendingStart_.clear();
}

// ---------------------------------------------------------------- hierarchy

void World::Detach(Transform& t) {
  // Unlinks the transform from its parent or from the roots and gives it no new place; SetParent
  // adds one, DestroyNow does not.
  NoteHierarchyChange();
  if (t.parent_) {
    auto& siblings = t.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    t.parent_ = nullptr;
    t.MarkMoved();
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &t), roots_.end());
  }
}

void World::SetParent(Transform& child, Transform* parent) {
  if (parent == child.parent_) return;
  // Climbs from the new parent to its root. Meeting child on the way, or at once when both are the
  // same, means the change would close a loop that walks up the parents could not leave.
  for (Transform* p = parent; p; p = p->parent_) {
    if (p == &child) {
      engine::Log::Warning(engine::Log::Str("SetParent: '", child.name(), "' cannot become a child of its own child"));
      return;
    }
  }
  GameObject& o = child.gameObject();
  // Read before Detach, which already changes what the object inherits from its parent.
  bool wasActive = o.activeInHierarchy();
  Detach(child);
  child.parent_ = parent;
  child.MarkMoved();
  if (parent) {
    parent->children_.push_back(&child);
  } else if (!o.isTemplate()) {
    roots_.push_back(&child);
  }
  // Events follow only when the move changes whether the object is active, as from a hidden parent
  // to a shown one.
  if (building_ || o.isTemplate()) return;
  bool nowActive = o.activeInHierarchy();
  if (nowActive && !wasActive) {
    NoteShown(o);  // disabled components below come into view without an event of their own
    ActivateTree(o);
  }
  if (!nowActive && wasActive) DeactivateTree(o);
}

// ---------------------------------------------------------------- copies

GameObject* World::Clone(const GameObject& original, Transform* parent) {
  // The tree is copied in two passes: objects and authored fields first, filling the map, then the
  // references. A reference may point to an object later in the tree, which has no copy yet during
  // the first pass.
  codec::CopyMap map;
  auto& registry = engine::TypeRegistry::Get();

  bool wasBuilding = building_;
  building_ = true;  // no lifecycle until the whole copy exists
  std::function<GameObject*(const GameObject&, Transform*, bool)> copy = [&](const GameObject& src, Transform* p,
                                                                           bool isRoot) {
    GameObject* dst = MakeObject(isRoot ? src.name() + "(Clone)" : src.name(), p, false);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->active_ = src.active_;
    Transform& st = *src.transform_;
    Transform& dt = *dst->transform_;
    dt.localPosition_ = st.localPosition_;
    dt.localRotation_ = st.localRotation_;
    dt.localScale_ = st.localScale_;
    dt.MarkMoved();
    dt.awoken_ = dt.started_ = true;
    map.objects[&src] = dst;
    map.components[&st] = &dt;
    for (size_t i = 1; i < src.components_.size(); ++i) {
      const Component& sc = *src.components_[i];
      // On its way out already, so it is not carried into the copy.
      if (sc.destroyQueued_) continue;
      const engine::TypeInfo* info = registry.TypeOf(sc);
      if (!info || !info->makeComponent) {
        engine::Log::Warning(engine::Log::Str("Instantiate: a component of '", src.name(),
                                              "' has an unregistered type and was not copied"));
        continue;
      }
      auto made = info->makeComponent();
      made->enabled_ = sc.enabled_;
      // Fields are filled in before the component is attached; building_ keeps Awake away until
      // the references are redirected too.
      codec::CopyFields(*info, static_cast<void*>(made.get()), static_cast<const void*>(&sc));
      Component* dc = AddComponent(*dst, made, info->hooks);
      map.components[&sc] = dc;
    }
    for (Transform* ch : st.children_) copy(ch->gameObject(), &dt, false);
    return dst;
  };
  GameObject* root = copy(original, parent, true);

  // References that pointed inside the original now point inside the copy.
  for (auto& [src, dst] : map.components) {
    if (const engine::TypeInfo* info = registry.TypeOf(*dst)) codec::RemapFields(*info, static_cast<void*>(dst), map);
  }

  building_ = wasBuilding;
  // Inside an outer build the flag is still set, and the activation is left to FinishBuilding.
  if (!building_ && root->activeInHierarchy()) ActivateTree(*root);
  return root;
}

GameObject* World::TemplateOriginal(const std::string& name) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  // Built on first use and kept by name. A failed build is not kept, so the next request tries
  // again.
  GameObject* original = source_ ? source_->BuildTemplate(name, *this) : nullptr;
  if (original) templates_[name] = original;
  return original;
}

GameObject* World::InstantiateTemplate(const std::string& name, Transform* parent) {
  GameObject* original = TemplateOriginal(name);
  if (!original) {
    engine::Log::Warning(engine::Log::Str("Instantiate: there is no template named '", name, "' or it has errors"));
    return nullptr;
  }
  GameObject* copy = Clone(*original, parent);
  // A template's copy is named after the template.
  copy->name_ = name + "(Clone)";
  return copy;
}

std::shared_ptr<engine::Asset> World::FindAsset(const std::string& name) {
  return source_ ? source_->FindAsset(name) : nullptr;
}

// ---------------------------------------------------------------- destruction

void World::Destroy(GameObject* object, float delay) {
  // Repeats are ignored, and templates cannot be destroyed this way, as templates_ goes on handing
  // out pointers to them.
  if (!object || object->destroyed() || object->destroyQueued_ || object->isTemplate()) return;
  if (delay > 0) {
    // Kept as a Ref, because the object may be gone before the delay is over. The time is scaled
    // game time, so the countdown stands still while the clock is held.
    delayed_.push_back({engine::Ref<engine::Object>(object), false, time_.time + delay});
    return;
  }
  object->destroyQueued_ = true;
  destroyQueue_.push_back(object);
}

void World::Destroy(Component* component, float delay) {
  if (!component || component->destroyed() || component->destroyQueued_) return;
  // The transform must stay component 0 of its object.
  if (dynamic_cast<Transform*>(component)) {
    engine::Log::Warning(engine::Log::Str("Destroy: the transform of '", component->name(),
                                          "' cannot be removed; destroy the object instead"));
    return;
  }
  if (delay > 0) {
    delayed_.push_back({engine::Ref<engine::Object>(component), true, time_.time + delay});
    return;
  }
  component->destroyQueued_ = true;
  ++component->owner_->componentsVersion_;
  destroyComponentQueue_.push_back(component);
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed()) return;
  // The order matters to the component: its routines end, then comes OnDisable, then OnDestroy,
  // and only after that does it count as destroyed. One that was not awoken gets no OnDestroy.
  StopRoutines(c, nullptr, false);
  Disable(c);
  if (c.awoken_) c.OnDestroy();
  c.destroyed_ = true;
  ++c.owner_->componentsVersion_;
  Tell(c, ComponentEvent::Destroyed);
  listsDirty_ = true;
  // Notes the address for Compact; the memory stays until then.
  deadComponents_.Add(&c);
  // An object on its way out takes its components with it; only a lone removal needs a sweep.
  if (!c.owner_->destroyQueued_) {
    componentsDirty_ = true;
    loneOwners_.push_back(c.owner_);
  }
}

void World::DestroyNow(GameObject& object) {
  if (object.destroyed()) return;
  NoteHierarchyChange();
  // A sweep takes the destroyed roots out at its end in one pass (SweepRoots): a search of the
  // root list per object made many destroys a frame quadratic.
  if (object.transform_->parent_ || !sweepingRoots_) {
    Detach(object.transform());
  } else {
    sweptRoots_.Add(object.transform_);
  }
  ForEachInTreeChildrenFirst(object, [&](GameObject& o) {
    // Set before the components go, so DestroyComponentNow sees an object on its way out and asks
    // for no sweep of it.
    o.destroyQueued_ = true;
    for (size_t i = o.components_.size(); i-- > 1;) DestroyComponentNow(*o.components_[i]);
    // The transform gets no events, so it is marked by hand.
    o.transform_->destroyed_ = true;
    o.transform_->live_ = false;
    o.destroyed_ = true;
    deadObjects_.Add(&o);
  });
  listsDirty_ = true;
}

void World::Compact() {
  // A few destroyed among many (bullets that ended this frame among a thousand in flight) are
  // found by address, reading the lists only: reading each entry's own flag was a cache miss
  // per entry. Many (a scene torn down) are found by their flags.
  constexpr size_t kFew = 512;
  // Addresses are enough only if the deaths were noted; AbandonBuilding does not note them and
  // sets deadUntracked_, and then the flags are read.
  const bool byAddress = !deadUntracked_ && deadComponents_.size() <= kFew && deadObjects_.size() <= kFew;
  deadComponents_.Seal();
  deadObjects_.Seal();
  auto deadComponent = [&](const Component* c) {
    return c == nullptr || (byAddress ? deadComponents_.Contains(c) : c->destroyed());
  };
  // The raw-pointer lists come first: components and objects are freed further down, and the flag
  // test has to read them.
  std::erase_if(updates_, deadComponent);
  std::erase_if(lateUpdates_, deadComponent);
  std::erase_if(fixedUpdates_, deadComponent);
  std::erase_if(pendingStart_, deadComponent);
  for (auto& b : batches_) std::erase_if(b->members, deadComponent);
  if (componentsDirty_) {
    auto eraseDead = [](GameObject& o) {
      // Closes the gaps in place and keeps the order. With [T, A, B] and A dead, B moves from 2 to
      // 1, kept ends at 2, and both lists are cut to that length.
      size_t kept = 0;
      for (size_t i = 0; i < o.components_.size(); ++i) {
        if (o.components_[i]->destroyed()) continue;
        if (kept != i) {
          o.components_[kept] = std::move(o.components_[i]);
          o.componentTypes_[kept] = o.componentTypes_[i];
        }
        ++kept;
      }
      o.components_.resize(kept);
      o.componentTypes_.resize(kept);
    };
    if (byAddress) {
      // May name an object twice, or one that has died since; a second sweep finds nothing to do.
      for (GameObject* o : loneOwners_) {
        if (!o->destroyed()) eraseDead(*o);
      }
    } else {
      for (auto& o : objects_) {
        if (!o->destroyed()) eraseDead(*o);
      }
    }
  }
  if (byAddress) {
    // Each taken out by moving the last into its place: the list only holds the objects, its
    // order means nothing, and shifting a thousand entries for every bullet that ended did.
    deadObjects_.ForEach<GameObject>([&](GameObject* o) {
      // With five objects and slot 1 dead, the entry from 4 moves to 1, its slot_ becomes 1, and
      // the list shrinks to four. If the last one is dead it is just popped.
      const size_t at = o->slot_;
      if (at >= objects_.size() || objects_[at].get() != o) return;  // a template's original
      if (at + 1 != objects_.size()) {
        objects_[at] = std::move(objects_.back());
        objects_[at]->slot_ = at;
      }
      objects_.pop_back();
    });
  } else {
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->destroyed(); });
    // erase_if shifts the entries, so the slots are numbered anew.
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
  }
  listsDirty_ = componentsDirty_ = deadUntracked_ = false;
  deadComponents_.Clear();
  deadObjects_.Clear();
  loneOwners_.clear();
}

// ---------------------------------------------------------------- routines

engine::RoutineHandle World::StartRoutine(Component& owner, const std::string& name, engine::Routine routine,
                                          bool isInvoke) {
  // Takes over the coroutine, gives it a slot and runs it at once up to its first wait, so it may
  // be over when the handle is returned. An empty or refused routine gives a default handle.
  if (!routine) return {};
  if (owner.destroyed() || !owner.gameObject().activeInHierarchy()) {
    engine::Log::Warning(engine::Log::Str("Routine '", name.empty() ? "(unnamed)" : name, "' could not start: '",
                                          owner.name(), "' is inactive"));
    return {};
  }
  auto rec = std::make_unique<RoutineRec>();
  // Freed slots are used again before the list grows; DropRoutines has raised their generation, so
  // old handles do not match.
  if (freeRoutineSlots_.empty()) {
    rec->slot = static_cast<std::uint32_t>(routineSlots_.size());
    routineSlots_.emplace_back();
  } else {
    rec->slot = freeRoutineSlots_.back();
    freeRoutineSlots_.pop_back();
  }
  RoutineSlot& slot = routineSlots_[rec->slot];
  slot.routine = rec.get();
  rec->owner = &owner;
  rec->name = name;
  rec->isInvoke = isInvoke;
  rec->handle = routine.Release();
  RoutineRec* r = rec.get();
  // The list holds pointers, so r stays valid when the routine starts others and the list grows.
  routines_.push_back(std::move(rec));
  ++owner.routineCount_;
  // The low 32 bits hold the slot plus 1, the high ones the generation: slot 0 of generation 2
  // gives (2 << 32) | 1, and 0 stays free for no routine. Made before the resume, since routines
  // started from there can grow routineSlots_ and leave the slot reference invalid.
  engine::RoutineHandle handle{(std::uint64_t{slot.generation} << 32) | (std::uint64_t{r->slot} + 1)};
  ResumeRoutine(*r);
  return handle;
}

void World::ResumeRoutine(RoutineRec& r) {
  // running tells EndRoutine not to destroy the frame while it executes; a stop from inside sets
  // stopped, which is acted on below.
  r.running = true;
  r.handle.resume();
  r.running = false;
  auto& promise = r.handle.promise();
  if (promise.failed) FailRoutine(r, promise.error);
  if (r.stopped || r.handle.done()) {
    r.handle.destroy();
    r.handle = {};
    MarkFinished(r);
    return;
  }
  // The wait is moved out of the promise, and a time span becomes a point in time: 1.5 seconds
  // asked for at time 2 end at 3.5.
  r.wait = std::move(promise.wait);
  promise.wait = {};
  r.waitFrame = time_.frameCount;
  if (r.wait.kind == engine::Wait::Kind::Seconds) r.target = time_.time + r.wait.seconds;
  if (r.wait.kind == engine::Wait::Kind::SecondsRealtime) r.target = time_.unscaledTime + r.wait.seconds;
}

void World::FailRoutine(RoutineRec& r, std::exception_ptr error) {
  std::string why = "an unknown error";
  // Rethrown just to read the message; an exception of another type keeps the default text. The
  // frame is left to the caller: ResumeRoutine sees stopped, WaitEnded calls EndRoutine.
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    why = e.what();
  } catch (...) {
  }
  const engine::TypeInfo* type = engine::TypeRegistry::Get().TypeOf(*r.owner);
  engine::Log::Error(engine::Log::Str("Routine '", r.name.empty() ? "(unnamed)" : r.name, "' of ",
                                      type ? type->name : std::string("a component"), " on '", r.owner->name(),
                                      "' stopped by an error: ", why));
  r.stopped = true;
}

bool World::WaitEnded(RoutineRec& r) {
  // A wait lasts at least until the next frame, even for zero seconds or a condition that already
  // holds. This also keeps RunRoutines from resuming a routine twice in one frame.
  if (time_.frameCount <= r.waitFrame) return false;
  // A little slack so that 90 frames of 1/60 s make 1.5 s despite rounding.
  constexpr double kSlack = 1e-7;
  switch (r.wait.kind) {
    case engine::Wait::Kind::NextFrame: return true;
    case engine::Wait::Kind::Seconds: return time_.time + kSlack >= r.target;
    case engine::Wait::Kind::SecondsRealtime: return time_.unscaledTime + kSlack >= r.target;
    case engine::Wait::Kind::Until:
      // The condition is game code: what it throws stops its routine, not the frame.
      try {
        return !r.wait.condition || r.wait.condition();
      } catch (...) {
        FailRoutine(r, std::current_exception());
        // The routine is suspended here, so its frame is destroyed at once; false tells
        // RunRoutines to leave it alone.
        EndRoutine(r);
        return false;
      }
    // A missing operation counts as done, as a missing condition does above.
    case engine::Wait::Kind::Operation: return !r.wait.operation || r.wait.operation->isDone();
    // A routine that has finished, was stopped or has a handle out of date is not running, so the
    // wait ends.
    case engine::Wait::Kind::Routine: return !IsRunning(r.wait.routine);
  }
  return true;
}

void World::RunRoutines() {
  // By index, as a resumed routine may start others; those are reached in this loop too, but
  // WaitEnded holds them until the next frame.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineRec* r = routines_[i].get();
    if (r->finished || r->running || !r->handle) continue;
    if (!WaitEnded(*r)) continue;
    ResumeRoutine(*r);
  }
}

void World::EndRoutine(RoutineRec& r) {
  if (r.running) {
    r.stopped = true;  // its frame is freed once it suspends
  } else {
    if (r.handle) r.handle.destroy();
    r.handle = {};
    MarkFinished(r);
  }
}

void World::MarkFinished(RoutineRec& r) {
  // Several paths can lead here for one routine; the test keeps routineCount_ from being lowered
  // twice.
  if (r.finished) return;
  r.finished = true;
  --r.owner->routineCount_;
}

// A null name matches all routines of the owner, and invokesOnly narrows the choice to invokes.
void World::StopRoutines(Component& owner, const std::string* name, bool invokesOnly) {
  if (owner.routineCount_ == 0) return;  // most destroyed components never ran one
  for (auto& rp : routines_) {
    RoutineRec& r = *rp;
    if (r.finished || r.owner != &owner) continue;
    if (name && r.name != *name) continue;
    if (invokesOnly && !r.isInvoke) continue;
    EndRoutine(r);
  }
}

World::RoutineRec* World::FindRoutine(engine::RoutineHandle handle) const {
  // Undoes the packing in StartRoutine; an id of 0 wraps to a huge index and is refused. A
  // generation that differs means the slot has been given up since.
  const std::uint64_t index = (handle.id & 0xffffffffu) - 1;
  if (!handle || index >= routineSlots_.size()) return nullptr;
  const RoutineSlot& slot = routineSlots_[index];
  return slot.generation == (handle.id >> 32) ? slot.routine : nullptr;
}

void World::StopRoutine(engine::RoutineHandle handle) {
  if (RoutineRec* r = FindRoutine(handle); r && !r->finished) EndRoutine(*r);
}

bool World::IsRunning(engine::RoutineHandle handle) const {
  const RoutineRec* r = FindRoutine(handle);
  // A routine that was stopped but has not suspended yet already counts as not running.
  return r && !r->finished && !r->stopped;
}

void World::DropRoutines(const std::function<bool(const RoutineRec&)>& done) {
  // Raising the generation makes handles to the dropped routine miss: one for slot 4, generation 7
  // now finds 8 there. So the slot can be given to another.
  std::erase_if(routines_, [&](const std::unique_ptr<RoutineRec>& r) {
    if (!done(*r)) return false;
    RoutineSlot& slot = routineSlots_[r->slot];
    slot.routine = nullptr;
    ++slot.generation;
    freeRoutineSlots_.push_back(r->slot);
    return true;
  });
}

bool World::IsInvoking(const Component& owner, const std::string& operation) const {
  for (auto& r : routines_) {
    if (r->owner == &owner && r->isInvoke && !r->finished && !r->stopped && r->name == operation) return true;
  }
  return false;
}

// ---------------------------------------------------------------- scenes

void World::SweepRoots(const std::function<void()>& destroy) {
  // Nested (a handler's destroy inside a sweep) leaves the erasing to the outer sweep.
  const bool outer = !sweepingRoots_;
  sweepingRoots_ = true;
  destroy();
  if (!outer) return;
  sweepingRoots_ = false;
  if (sweptRoots_.empty()) return;
  // Found by address among the few destroyed, not by reading every root's object: with a
  // thousand roots (bullets in flight) that read was a cache miss per root per sweep.
  sweptRoots_.Seal();
  std::erase_if(roots_, [&](const Transform* t) { return sweptRoots_.Contains(t); });
  sweptRoots_.Clear();
}

void World::DestroyRoots(const std::vector<Transform*>& roots) {
  SweepRoots([&] {
    for (Transform* r : roots) DestroyNow(r->gameObject());
  });
}

void World::TearDownScene() {
  // Works on a copy, because handlers may change roots_ while the list is walked.
  DestroyRoots(std::vector<Transform*>(roots_));
  destroyQueue_.clear();
  destroyComponentQueue_.clear();
  delayed_.clear();
  // Ahead of Compact, since MarkFinished writes to the owner, which Compact may free.
  for (auto& r : routines_) {
    if (r->handle && !r->running) {
      r->handle.destroy();
      r->handle = {};
    }
    MarkFinished(*r);
  }
  Compact();
  roots_.clear();
}

bool World::LoadSceneNow(const std::string& name) {
  if (!source_ || !source_->HasScene(name)) {
    std::string known;
    if (source_) {
      for (const auto& n : source_->SceneNames()) known += (known.empty() ? "" : ", ") + n;
    }
    engine::Log::Error(engine::Log::Str("Scene '", name, "' does not exist. Scenes: ", known));
    return false;
  }
  // Build first, so that a broken scene leaves the running one untouched.
  std::vector<Transform*> oldRoots = roots_;
  // With roots_ empty, the new scene's roots collect by themselves, and a visit during the build
  // does not meet the old objects.
  roots_.clear();
  BeginBuilding();
  if (!source_->BuildScene(name, *this)) {
    AbandonBuilding();
    // AbandonBuilding has removed what was built, and the old scene carries on.
    roots_ = oldRoots;
    engine::Log::Error(engine::Log::Str("Scene '", name, "' has errors and was not started"));
    return false;
  }
  std::vector<Transform*> newRoots = roots_;
  // Tear the old scene down with only its own roots in place.
  building_ = false;
  roots_ = oldRoots;
  // Requests made in the old scene lapse with it; the two destroy queues hold plain pointers that
  // Compact would leave dangling.
  destroyQueue_.clear();
  destroyComponentQueue_.clear();
  delayed_.clear();
  DestroyRoots(oldRoots);
  for (auto& r : routines_) {
    if (r->handle && !r->running) {
      r->handle.destroy();
      r->handle = {};
    }
    if (!r->running) MarkFinished(*r);
  }
  DropRoutines([](const RoutineRec& r) { return r.finished; });
  // Objects built for the new scene keep their place in objects_; only the old ones go.
  Compact();
  roots_ = newRoots;
  sceneName_ = name;
  ++context_->scenesStarted;
  // Each scene starts with the mouse cursor shown; a mission hides it itself, and a menu reached
  // from there must not open with it hidden and captured.
  engine::Cursor::SetVisible(true);
  // Only the new scene's objects remain: activate them all.
  buildMark_ = 0;
  // With the mark at 0 the whole list counts as built, since Compact may have moved entries across
  // the old mark.
  FinishBuilding();
  // By index, as a hook may register another.
  for (size_t i = 0; i < sceneStartedHooks_.size(); ++i) sceneStartedHooks_[i]();
  return true;
}

void World::StartEmptyScene(const std::string& name) {
  // Needs no scene source and runs no scene-started hooks.
  TearDownScene();
  sceneName_ = name;
  ++context_->scenesStarted;
}

void World::RequestScene(const std::string& name) {
  if (!source_ || !source_->HasScene(name)) {
    std::string known;
    if (source_) {
      for (const auto& n : source_->SceneNames()) known += (known.empty() ? "" : ", ") + n;
    }
    engine::Log::Error(engine::Log::Str("Scene '", name, "' couldn't be loaded: it does not exist. Scenes: ", known));
    return;
  }
  // The switch waits for EndOfFrame, so the code that asked finishes its frame in the old scene. A
  // second request replaces the first.
  pendingScene_ = name;
}

std::shared_ptr<engine::AsyncOperation> World::RequestSceneAsync(const std::string& name) {
  if (!source_ || !source_->HasScene(name)) {
    std::string known;
    if (source_) {
      for (const auto& n : source_->SceneNames()) known += (known.empty() ? "" : ", ") + n;
    }
    engine::Log::Error(engine::Log::Str("Scene '", name, "' couldn't be loaded: it does not exist. Scenes: ", known));
    return nullptr;
  }
  // Replaces an earlier request, whose operation then no longer advances. EndOfFrame loads the
  // scene once this one is done.
  pendingAsync_ = std::make_shared<engine::AsyncOperation>();
  pendingAsyncScene_ = name;
  return pendingAsync_;
}

void World::AdvanceAsyncLoad() {
  if (!pendingAsync_) return;
  engine::AsyncOperation& op = *pendingAsync_;
  // From 0 it takes four frames of 0.225 to reach 0.9, and the fifth marks it done if activation
  // is allowed; otherwise it stays at 0.9. The small term keeps a rounded 0.8999999 from costing
  // another frame.
  if (op.progress() + 1e-6f < 0.9f) {
    op.SetProgress(std::min(0.9f, op.progress() + kAsyncStep));
  } else if (op.allowSceneActivation && !op.isDone()) {
    op.MarkDone();
  }
}

void World::SwitchScene(const std::string& name) {
  // A failure is logged in there and the running scene goes on, so the result is not used.
  LoadSceneNow(name);
}

// ---------------------------------------------------------------- frame

void World::EndOfFrame() {
  // Due delayed destroys are taken out in one pass, then queued in the order they were asked.
  std::vector<DelayedDestroy> due;
  std::erase_if(delayed_, [&](const DelayedDestroy& d) {
    if (time_.time + 1e-7 < d.at) return false;
    due.push_back(d);
    return true;
  });
  for (const DelayedDestroy& d : due) {
    // Null when the target has been destroyed in the meantime.
    if (engine::Object* o = d.target.get()) {
      if (d.isComponent) {
        Destroy(static_cast<Component*>(o), 0);
      } else {
        Destroy(static_cast<GameObject*>(o), 0);
      }
    }
  }
  // Destroying may queue more (OnDestroy destroying others); run until quiet.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    // Taken out before the work starts: handlers add to the member queues, and those entries are
    // handled in the next turn.
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    SweepRoots([&] {
      for (GameObject* o : objects) DestroyNow(*o);
    });
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    // A component that went with its object is passed over by the destroyed test; its memory is
    // still there, since Compact comes later.
    for (Component* c : comps) DestroyComponentNow(*c);
  }
  DropRoutines([](const RoutineRec& r) { return r.finished && !r.running; });
  if (listsDirty_) Compact();

  // A finished asynchronous load wins over a plain request, and either one cancels the other.
  if (pendingAsync_ && pendingAsync_->isDone()) {
    // The name is copied and the requests are cleared before the switch, since handlers of the new
    // scene may request another one, which has to last until the next frame.
    std::string name = pendingAsyncScene_;
    pendingAsync_.reset();
    pendingAsyncScene_.clear();
    pendingScene_.clear();
    SwitchScene(name);
  } else if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    pendingAsync_.reset();
    SwitchScene(name);
  }
}

void World::Step(double unscaledDelta) {
  MakeCurrent();
  TimeState& t = time_;
  t.frameCount++;
  // A clock that went backwards counts as no time passed.
  if (unscaledDelta < 0) unscaledDelta = 0;
  t.unscaledDeltaTime = static_cast<float>(unscaledDelta);
  // A long frame is cut to maximumDeltaTime before scaling, so the game slows down instead of
  // leaping: 0.5 s with a maximum of 0.1 and a scale of 2 gives 0.2. While holds is above 0,
  // scaled time stands still but the phases still run. unscaledTime gets the uncut delta.
  double scaled = std::min<double>(unscaledDelta, t.maximumDeltaTime) * (t.holds > 0 ? 0.f : t.timeScale);
  t.deltaTime = static_cast<float>(scaled);
  // Moves a fifth of the way to the new delta: from 0.010, a frame of 0.020 gives 0.012. The first
  // frame has nothing to blend with.
  t.smoothDeltaTime = t.frameCount == 1 ? t.deltaTime : t.smoothDeltaTime + 0.2f * (t.deltaTime - t.smoothDeltaTime);
  t.time += scaled;
  t.unscaledTime += unscaledDelta;
  pipeline_.Run(Phase::Input, Phase::Starts);

  // Fixed steps, driven by scaled time.
  t.fixedAccumulator += scaled;
  // Scaled time is spent in whole steps and the rest is kept: 0.05 with a step of 0.02 gives two
  // steps and leaves 0.01. A step of 0 or less runs none, or the loop would not end. The 1e-9
  // absorbs rounding.
  const double step = t.fixedDeltaTime;
  while (step > 0 && t.fixedAccumulator + 1e-9 >= step) {
    t.fixedAccumulator -= step;
    t.fixedTime += step;
    t.inFixedStep = true;
    pipeline_.Run(Phase::FixedUpdate, Phase::PhysicsEvents);
    t.inFixedStep = false;
  }

  pipeline_.Run(Phase::LateStarts, Phase::Render);
}

void World::EraseDeadMembers() {
  for (auto& b : batches_) std::erase_if(b->members, [](const Component* c) { return c->destroyed(); });
}

void World::RunBatches(void (*engine::ComponentBatch::*handler)(std::span<Component* const>)) {
  // By index: a handler may add the first instance of another batched type.
  for (size_t i = 0; i < batches_.size(); ++i) {
    // Batches are held by pointer, so b survives growth of the list. One without this handler is
    // skipped.
    Batch& b = *batches_[i];
    auto run = b.handlers->*handler;
    if (!run) continue;
    // The handler gets a copy, so members may change while it runs. Unlike in RunUpdates nothing
    // is filtered, so disabled and unstarted components are passed to it as well.
    b.stepped.assign(b.members.begin(), b.members.end());
    if (!b.stepped.empty()) run(b.stepped);
  }
}

// Those added while the list runs wait for the next frame.
void World::RunUpdates(std::vector<Component*>& list, void (Component::*handler)()) {
  // Walked by index, because a handler may add to the list and make it move in memory.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // No Update before Start or while disabled; a component destroyed earlier in the same pass is
    // still listed and is skipped.
    if (c && c->live_ && c->started_ && !c->destroyed()) (c->*handler)();
  }
}

}  // namespace runtime
