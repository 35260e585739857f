/*
 * Components, transforms and game objects as the game code sees them. Work that touches the
 * hierarchy, routines or object creation goes to runtime::World, and without a current world those
 * calls do nothing or return an empty result. Transforms hold local values as the truth and cache
 * world values: a change marks the subtree stale and the next read refreshes it through the
 * parents. Invoke runs as a coroutine carrying a flag that tells it apart from those started
 * directly. Invoke and SendMessage find operations by name in the TypeRegistry, so a component's
 * type must be registered to receive them.
 */
#include "engine/object.h"

#include "engine/event_list.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "runtime/core/world.h"

namespace engine {

namespace {

// The name is taken by value so that it lives in the coroutine's frame during the wait; a
// reference could dangle by the time of the call.
Routine InvokeLater(Component* self, std::string operation, float delay) {
  co_await Seconds(delay);
  CallOperation(*self, operation);
}
}  // namespace

// ------------------------------------------------------------------ Component

Component::~Component() = default;

const std::string& Component::name() const { return owner_->name(); }

void Component::SetEnabled(bool on) {
  auto* w = runtime::World::Current();
  // With no world or no owner there is nobody to tell about the change, so just the flag is
  // stored.
  if (w && owner_) {
    w->SetEnabled(*this, on);
  } else {
    enabled_ = on;
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) { return StartCoroutine(std::string(), std::move(routine)); }

RoutineHandle Component::StartCoroutine(const std::string& name, Routine routine) {
  auto* w = runtime::World::Current();
  if (!w) return {};
  return w->StartRoutine(*this, name, std::move(routine));
}

void Component::StopCoroutine(const std::string& name) {
  // A null name stands for all names. The last argument picks directly started coroutines (false)
  // or those begun by Invoke (true).
  if (auto* w = runtime::World::Current()) w->StopRoutines(*this, &name, false);
}
void Component::StopCoroutine(RoutineHandle routine) {
  if (auto* w = runtime::World::Current()) w->StopRoutine(routine);
}
void Component::StopAllCoroutines() {
  if (auto* w = runtime::World::Current()) w->StopRoutines(*this, nullptr, false);
}
bool Component::IsRunning(RoutineHandle routine) const {
  auto* w = runtime::World::Current();
  return w && w->IsRunning(routine);
}

void Component::Invoke(const std::string& operation, float delay) {
  auto* w = runtime::World::Current();
  if (!w) return;
  // The operation is looked up now, not when the delay ends, so a misspelt name is reported at
  // once and no routine starts.
  const TypeInfo* info = TypeRegistry::Get().TypeOf(*this);
  if (!info || !info->FindOperation(operation)) {
    Log::Warning(Log::Str("Invoke: '", name(), "' has no operation '", operation, "'"));
    return;
  }
  // The operation's name doubles as the routine's name, which lets CancelInvoke and IsInvoking
  // find it again.
  w->StartRoutine(*this, operation, InvokeLater(this, operation, delay), true);
}
void Component::CancelInvoke() {
  if (auto* w = runtime::World::Current()) w->StopRoutines(*this, nullptr, true);
}
void Component::CancelInvoke(const std::string& operation) {
  if (auto* w = runtime::World::Current()) w->StopRoutines(*this, &operation, true);
}
bool Component::IsInvoking(const std::string& operation) const {
  auto* w = runtime::World::Current();
  return w && w->IsInvoking(*this, operation);
}

// ------------------------------------------------------------------ Transform

void Transform::MarkMoved() {
  // Relies on a stale node having no fresh descendants, so the walk can stop here. Many moves
  // between two reads then cost one pass over the subtree, and worldVersion_ rises once for that
  // pass, not once for each move.
  if (stale_) return;
  stale_ = true;
  ++worldVersion_;
  for (Transform* c : children_) c->MarkMoved();
}

// The same arithmetic as walking up the parents on every read, done once per change.
void Transform::Refresh() const {
  if (!stale_) return;
  if (parent_) {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    // Asking the parent for its rotation refreshes the parent as well, and so on upwards. This
    // upholds the rule MarkMoved needs: a fresh node has fresh ancestors.
    worldRotation_ = (parent_->rotation() * localRotation_).normalized();
    worldScale_ = Scale(parent_->lossyScale(), localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  stale_ = false;
}

Vec3 Transform::position() const {
  Refresh();
  return worldPosition_;
}

// Requires a parent, since parent_ is used without a test.
void Transform::SetPositionBelowParent(Vec3 p) {
  localPosition_ = parent_->InverseTransformPoint(p);
  MarkMoved();
}

Quat Transform::rotation() const {
  Refresh();
  return worldRotation_;
}

void Transform::SetRotation(Quat q) {
  q = q.normalized();
  // World rotation is parent * local, so the parent is undone on the left: parent yaw 90 and
  // wanted yaw 120 give local yaw 30. Normalising again keeps rounding from building up.
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).normalized() : q;
  MarkMoved();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::lossyScale() const {
  Refresh();
  return worldScale_;
}

// Scales, rotates, then offsets, and hands the result to the parent. With scale 2, offset 5 and no
// rotation, 3 on an axis becomes 11. It reads local values, so a stale cache does not matter.
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localPosition_ + localRotation_ * Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order, starting from the outermost parent. An axis with scale 0
// cannot be inverted and yields 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 d = localRotation_.Inverse() * (p - localPosition_);
  auto inv = [](float s) { return s == 0.f ? 0.f : 1.f / s; };
  return {d.x * inv(localScale_.x), d.y * inv(localScale_.y), d.z * inv(localScale_.z)};
}

void Transform::Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees)); }

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
  Vec3 d = worldTarget - position();
  // A target at this very position gives no direction to face, so the rotation stays as it is.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, up));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // The world pose has to be read before the parent changes, because it is derived from the
  // parent.
  Vec3 p = position();
  Quat r = rotation();
  Vec3 s = lossyScale();
  if (auto* w = runtime::World::Current()) {
    w->SetParent(*this, parent);
  }
  if (parent_ != parent) return;  // refused
  if (worldPositionStays) {
    SetPosition(p);
    SetRotation(r);
    // This is the new parent's scale. World scale 2 under a parent scaled by 4 gives local 0.5; a
    // parent scale of 0 keeps the world value. localScale_ is written directly, so MarkMoved must
    // follow.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
    auto div = [](float a, float b) { return b == 0.f ? a : a / b; };
    localScale_ = {div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z)};
    MarkMoved();
  }
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Takes the path one name at a time: "Arm/Hand" looks for Arm among the children, then for Hand
// below it. The first live child with a matching name is followed and there is no going back to a
// later namesake. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->gameObject().name() == part && !c->gameObject().destroyed()) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

// A root has no parent list, so its place comes from the world's roots. 0 also stands for not
// found.
int Transform::GetSiblingIndex() const {
  if (!parent_) {
    if (auto* w = runtime::World::Current()) {
      const auto& roots = w->roots();
      for (size_t i = 0; i < roots.size(); ++i) {
        if (roots[i] == this) return static_cast<int>(i);
      }
    }
    return 0;
  }
  for (size_t i = 0; i < parent_->children_.size(); ++i) {
    if (parent_->children_[i] == this) return static_cast<int>(i);
  }
  return 0;
}

// The index counts places after this transform has been taken out: moving A to 1 in A, B, C gives
// B, A, C. Values past the end are clamped to it, and roots are left alone.
void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  std::erase(s, this);
  index = math::Clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

// ------------------------------------------------------------------ GameObject

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  auto* w = runtime::World::Current();
  return w ? w->CreateObject(name, parent) : nullptr;
}

// A bare name is matched against the visited objects; a path starts from the roots and tries
// further roots of the same name if one lacks the rest. Objects inactive in the hierarchy are
// passed over. The visitor returns false to end the search at the first match.
GameObject* GameObject::Find(std::string_view nameOrPath) {
  auto* w = runtime::World::Current();
  if (!w || nameOrPath.empty()) return nullptr;
  if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
  size_t slash = nameOrPath.find('/');
  GameObject* found = nullptr;
  if (slash == std::string_view::npos) {
    w->VisitObjects(false, [&](GameObject& o) {
      if (o.name() == nameOrPath && o.activeInHierarchy()) found = &o;
      return found == nullptr;
    });
    return found;
  }
  std::string_view rootName = nameOrPath.substr(0, slash);
  for (Transform* r : w->roots()) {
    if (r->gameObject().name() != rootName) continue;
    if (Transform* t = r->Find(nameOrPath.substr(slash + 1)); t && t->gameObject().activeInHierarchy()) {
      return &t->gameObject();
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  auto* w = runtime::World::Current();
  GameObject* found = nullptr;
  if (w) {
    w->VisitObjects(false, [&](GameObject& o) {
      if (o.CompareTag(tag) && o.activeInHierarchy()) found = &o;
      return found == nullptr;
    });
  }
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  if (auto* w = runtime::World::Current()) {
    w->VisitObjects(false, [&](GameObject& o) {
      if (o.CompareTag(tag) && o.activeInHierarchy()) out.push_back(&o);
      return true;
    });
  }
  return out;
}

void GameObject::SetName(std::string name) {
  name_ = std::move(name);
  runtime::World::NoteHierarchyChange();
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning(Log::Str("SetLayer: layer ", layer, " of '", name_, "' is outside 0..31"));
    return;
  }
  layer_ = layer;
  runtime::World::NoteLayerChange();
}

// A template is never active, whatever its flag says. Otherwise one inactive object on the way up
// to the root is enough to make this false.
bool GameObject::activeInHierarchy() const {
  if (template_) return false;
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (!t->gameObject().active_) return false;
  }
  return true;
}

// Uses the world this object belongs to, not the current one.
void GameObject::SetActive(bool active) {
  if (world_) {
    world_->SetActive(*this, active);
  } else {
    active_ = active;
  }
}

Component* GameObject::AddComponent(std::shared_ptr<Component> component, unsigned hooks) {
  if (!world_) return nullptr;
  return world_->AddComponent(*this, std::move(component), hooks);
}

// Returns how many components handled the message. Components of unregistered types are skipped
// silently, and a warning comes only when none answered and required is set.
int GameObject::SendMessage(const std::string& operation, const Value& arg, bool required) {
  int received = 0;
  auto& registry = TypeRegistry::Get();
  // Copy: a receiver may add or remove components.
  auto components = components_;
  for (auto& c : components) {
    // An earlier receiver may have destroyed this component during the loop, so the state is
    // tested just before its call.
    if (c->destroyed()) continue;
    const TypeInfo* info = registry.TypeOf(*c);
    if (!info) continue;
    if (const OperationInfo* op = info->FindOperation(operation)) {
      op->call(*c, arg);
      ++received;
    }
  }
  if (received == 0 && required) {
    Log::Warning(Log::Str("SendMessage '", operation, "' on '", name_, "' has no receiver"));
  }
  return received;
}

}  // namespace engine
