// Scene objects, their transforms and the components that give them behaviour.
//
// Lifecycle of a component, in order: Awake (once, when its object is first active in the
// hierarchy), OnEnable (each time it becomes enabled), Start (once, before its first Update, only
// while enabled), then each frame FixedUpdate (zero or more fixed steps), Update, the routines
// whose wait ended, LateUpdate; OnDisable each time it stops being enabled; OnDestroy when
// destroyed. Only components that override Update, LateUpdate or FixedUpdate are visited each
// frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/value.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;

enum Hook : unsigned { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4, kHookAnimatorMove = 8 };

class Component;

// A type with many instances alive at once (bullets in flight) may be stepped as one batch: its
// instances are left out of the per-component lists for the handlers the batch has, and each
// handler is called once per fixed step (fixedUpdate) or frame (update), after the per-component
// handlers of the same phase, with the instances added before the phase began, in the order they
// were added. It steps them with ForEachStepped, which passes over those not enabled or not
// started (and those an earlier instance's step disabled or destroyed), as the per-component
// lists do. One call and one lookup of time and physics a batch instead of one per instance.
struct ComponentBatch {
  void (*fixedUpdate)(std::span<Component* const> members) = nullptr;
  void (*update)(std::span<Component* const> members) = nullptr;
};
template <class T, class Step>
void ForEachStepped(std::span<Component* const> members, Step&& step);

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // Handlers the runtime calls. Override what the component needs.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics events, gathered in the fixed step and delivered after it to every enabled component
  // of the objects involved.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  // The character mover touched a collider during a move.
  virtual void OnControllerColliderHit(const ControllerColliderHit& hit) {}
  // Root motion: while the animator applies root motion, it hands each frame's movement here.
  virtual void OnAnimatorMove() {}
  virtual void OnAnimatorIK(int layer) {}
  // The batch that steps this type's instances (asked once, when the component is added); none
  // for a type stepped one instance at a time.
  virtual const ComponentBatch* batch() const { return nullptr; }

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;

  // Own flag; the component is enabled when this is on and its object is active in the hierarchy.
  bool enabledSelf() const { return enabled_; }
  bool isActiveAndEnabled() const { return live_; }
  void SetEnabled(bool on);
  // Which of the optional handlers (Hook bits) this component's type overrides.
  unsigned hooks() const { return hooks_; }
  // Whether a per-frame handler would run now: enabled, started and not destroyed.
  bool stepped() const { return live_ && started_ && !destroyed(); }

  template <class T>
  T* GetComponent() const;

  // Routines. The first step runs inside this call. Starting a routine on an inactive object
  // logs a warning and starts nothing.
  RoutineHandle StartCoroutine(Routine routine);
  RoutineHandle StartCoroutine(const std::string& name, Routine routine);
  void StopCoroutine(const std::string& name);
  void StopCoroutine(RoutineHandle routine);
  void StopAllCoroutines();
  bool IsRunning(RoutineHandle routine) const;

  // Calls the scripting operation `operation` of this component after `delay` seconds of scaled
  // time. It runs as a routine of this component.
  void Invoke(const std::string& operation, float delay);
  void CancelInvoke();
  void CancelInvoke(const std::string& operation);
  bool IsInvoking(const std::string& operation) const;

 private:
  friend class runtime::World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  // The object's transform, which never changes: held here so that the many reads of it each
  // frame do not also read the object.
  Transform* transform_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // between OnEnable and OnDisable
  bool destroyQueued_ = false;
  unsigned hooks_ = 0;
  std::uint64_t order_ = 0;
  std::uint32_t routineCount_ = 0;  // unfinished routines it owns
};

template <class T, class Step>
void ForEachStepped(std::span<Component* const> members, Step&& step) {
  for (Component* c : members) {
    if (c->stepped()) step(*static_cast<T*>(c));
  }
}

// Which per-frame handlers T overrides; computed where the type is known.
template <class T>
constexpr unsigned HooksOf() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnAnimatorMove), void (Component::*)()>) m |= kHookAnimatorMove;
  return m;
}

class Transform final : public Component {
 public:
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; MarkMoved(); }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q.normalized(); MarkMoved(); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; MarkMoved(); }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { localRotation_ = Quat::Euler(e); MarkMoved(); }

  Vec3 position() const;
  void SetPosition(Vec3 p) {
    // A root's own position is its world position: set here, with no call, for the many roots
    // moved every step (bullets in flight).
    if (parent_) return SetPositionBelowParent(p);
    localPosition_ = p;
    if (!stale_) MarkMoved();
  }
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  void SetPositionAndRotation(Vec3 p, Quat q);
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }
  void Translate(Vec3 delta) { SetPosition(position() + delta); }
  void Rotate(Vec3 eulerDegrees);  // about the local axes
  void LookAt(Vec3 worldTarget, Vec3 up = Vec3::up());

  Transform* parent() const { return parent_; }
  Transform& root();
  // Keeps the world position, rotation and scale unless worldPositionStays is false.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // none when out of range
  // Child by name, or a path of names below this transform ("Arm/Hand").
  Transform* Find(std::string_view nameOrPath) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& other) const;  // true for itself too
  const std::vector<Transform*>& children() const { return children_; }

  // Changes whenever the world pose may have changed (its own or a parent's), so that a reader
  // keeping a copy of it (the physics) can skip what did not move.
  std::uint64_t worldVersion() const { return worldVersion_; }

 private:
  friend class runtime::World;
  // Marks the world values of this transform and everything below it stale. A stale transform's
  // children are stale too, so the walk stops at the first one already marked.
  void MarkMoved();
  void SetPositionBelowParent(Vec3 p);
  void Refresh() const;
  // World values, derived through the parents when first read after a change; first, and
  // together with the version, so that a reader checking for a move reads one cache line.
  std::uint64_t worldVersion_ = 0;
  mutable bool stale_ = true;
  mutable Vec3 worldPosition_;
  mutable Quat worldRotation_;
  mutable Vec3 worldScale_ = Vec3::one();
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// dynamic_cast<T*> of a component, remembered per concrete type: whether a component is a T, and
// where its T is, depends only on its concrete type, and dynamic_cast's search of the class
// hierarchy (comparing type names) cost more than the lookups of a frame should. A few types a
// thread, by the address of their type_info; a type that falls out is cast again.
// `type` is the component's concrete type, when the caller has it at hand: then the component
// itself is read only when it is a T.
template <class T>
T* ComponentCast(Component* c, const std::type_info* type) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    struct Known {
      const std::type_info* type = nullptr;
      std::ptrdiff_t offset = 0;
      bool is = false;
    };
    thread_local std::array<Known, 16> known;
    if (!c) return nullptr;
    Known& k = known[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15u) >> 60];
    if (k.type != type) {
      T* t = dynamic_cast<T*>(c);
      k = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr};
      return t;
    }
    return k.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset) : nullptr;
  }
}
template <class T>
T* ComponentCast(Component* c) {
  return c ? ComponentCast<T>(c, &typeid(*c)) : nullptr;
}

inline Transform& Component::transform() const { return *transform_; }

class GameObject final : public Object {
 public:
  // Creates an empty active object at the root of the scene, or under `parent`.
  static GameObject* Create(const std::string& name, Transform* parent = nullptr);
  // First active object with that name, or a path from the scene root ("Level/Doors/Door1").
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31; other values are refused with a warning

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Showing runs Awake (the first time) and OnEnable of its components inside this call; hiding
  // runs OnDisable and stops the routines of every component below.
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component is added or destroyed (or queued for it): a list of this
  // object's components made at one version holds until the next.
  std::uint32_t componentsVersion() const { return componentsVersion_; }

  // By the concrete types kept beside the components: a component is read only when it matches.
  template <class T>
  T* GetComponent() const {
    for (size_t i = 0; i < components_.size(); ++i) {
      T* t = ComponentCast<T>(components_[i].get(), componentTypes_[i]);
      if (t && !components_[i]->destroyQueued_) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (size_t i = 0; i < components_.size(); ++i) {
      T* t = ComponentCast<T>(components_[i].get(), componentTypes_[i]);
      if (t && !components_[i]->destroyQueued_) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(std::make_shared<T>(), HooksOf<T>()));
  }
  // For the runtime and the content loader: adds a component made elsewhere.
  Component* AddComponent(std::shared_ptr<Component> component, unsigned hooks);

  // Calls the scripting operation `operation` on every component of this object that has it.
  // Returns how many received it; none receiving it is logged as a warning when `required`.
  int SendMessage(const std::string& operation, const Value& arg = {}, bool required = true);

  // True for the stored originals of templates, which never run.
  bool isTemplate() const { return template_; }

 private:
  friend class runtime::World;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool template_ = false;
  bool destroyQueued_ = false;
  runtime::World* world_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::shared_ptr<Component>> components_;
  std::vector<const std::type_info*> componentTypes_;  // each one's concrete type, in the same order
  std::uint32_t componentsVersion_ = 0;
  size_t slot_ = 0;  // its place in the world's list of objects

 public:
  // Construction goes through the runtime; this tag keeps it out of game code's reach.
  struct Key {
   private:
    friend class runtime::World;
    Key() = default;
  };
  explicit GameObject(Key) {}
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children()) {
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_->children()) {
    for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent()) {
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace engine
