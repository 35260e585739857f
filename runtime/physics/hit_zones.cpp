// A body's hit zones as one Bullet object per layer: joining, leaving and moving a zone in its
// group, and finding the zone a query's hit on a group stands for.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/physics.h"
#include "runtime/physics/physics_internal.h"

namespace runtime::physics {

namespace {

// Bullet's user index of a group's object; a collider's own object keeps Bullet's default (-1).
constexpr int kGroupObject = 1;

}  // namespace

const ZoneGroup* GroupOf(const btCollisionObject* o) {
  return o->getUserIndex() == kGroupObject ? static_cast<const ZoneGroup*>(o->getUserPointer()) : nullptr;
}

const ColliderState* StateOfPart(const btCollisionObject* o, int part) {
  if (const ZoneGroup* g = GroupOf(o)) {
    return part >= 0 && part < static_cast<int>(g->zones.size()) ? g->zones[part] : nullptr;
  }
  return static_cast<const ColliderState*>(o->getUserPointer());
}

int LayerOfObject(const btCollisionObject* o) {
  if (const ZoneGroup* g = GroupOf(o)) return g->layer;
  auto* st = static_cast<const ColliderState*>(o->getUserPointer());
  return st ? st->layer : -1;
}

bool ShapeBounds(const ColliderState& st, engine::Vec3& lo, engine::Vec3& hi) {
  const btTransform* pose = nullptr;
  if (st.object) pose = &st.object->getWorldTransform();
  else if (st.group) pose = &st.group->shape->getChildTransform(st.child);
  if (!pose || !st.shape) return false;
  btVector3 a, b;
  st.shape->getAabb(*pose, a, b);
  lo = En(a);
  hi = En(b);
  return true;
}

// Only primitive shapes: a mesh's hits carry its triangle, which a child's index would replace.
bool PhysicsWorld::Groupable(const ColliderState& st) const {
  if (st.body || !st.owner || st.collider->isTrigger) return false;
  return st.kind == ShapeKind::Box || st.kind == ShapeKind::Sphere || st.kind == ShapeKind::Capsule;
}

void PhysicsWorld::SetFilterMask(btCollisionObject& o, int layer) {
  if (!o.getBroadphaseHandle()) return;
  o.getBroadphaseHandle()->m_collisionFilterMask = MaskOf(layer);
  dynamics_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(o.getBroadphaseHandle(),
                                                                           dispatcher_.get());
}

void PhysicsWorld::JoinGroup(ColliderState& st, const btTransform& pose) {
  std::unique_ptr<ZoneGroup>& slot = groups_[{st.owner, st.layer}];
  const bool made = !slot;
  if (made) {
    slot = std::make_unique<ZoneGroup>();
    slot->owner = st.owner;
    slot->layer = st.layer;
    // No tree of its own: Bullet then tests each child whose group the query reaches, as it
    // tested each zone whose bounds the query reached.
    slot->shape = std::make_unique<btCompoundShape>(false);
  }
  ZoneGroup& g = *slot;
  st.group = &g;
  st.child = static_cast<int>(g.zones.size());
  g.zones.push_back(&st);
  g.shape->addChildShape(pose, st.shape.get());
  if (made) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(g.shape.get());
    // A zone makes no contacts (DynamicPairsOnly) and is moved only by the sync: asleep, the step
    // leaves the group's bounds alone. Bullet's queries ignore sleep.
    obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    obj->setActivationState(ISLAND_SLEEPING);
    obj->setUserPointer(&g);
    obj->setUserIndex(kGroupObject);
    g.object = std::move(obj);
    dynamics_->addCollisionObject(g.object.get(), 1 << (g.layer & 31), MaskOf(g.layer));
  } else {
    dynamics_->updateSingleAabb(g.object.get());
  }
  BroadphaseMoved();
}

void PhysicsWorld::LeaveGroup(ColliderState& st) {
  ZoneGroup* g = st.group;
  if (!g) return;
  // Bullet moves the last child into the freed place; the zones follow.
  g->shape->removeChildShapeByIndex(st.child);
  g->zones[st.child] = g->zones.back();
  g->zones[st.child]->child = st.child;
  g->zones.pop_back();
  st.group = nullptr;
  st.child = -1;
  BroadphaseMoved();
  if (!g->zones.empty()) {
    g->shape->recalculateLocalAabb();
    dynamics_->updateSingleAabb(g->object.get());
    return;
  }
  dynamics_->removeCollisionObject(g->object.get());
  std::erase(movedGroups_, g);
  groups_.erase({g->owner, g->layer});
}

void PhysicsWorld::MoveInGroup(ColliderState& st, const btTransform& pose) {
  ZoneGroup& g = *st.group;
  g.shape->updateChildTransform(st.child, pose, false);
  if (!g.moved) {
    g.moved = true;
    movedGroups_.push_back(&g);
  }
}

void PhysicsWorld::RefreshGroups() {
  if (movedGroups_.empty()) return;
  for (ZoneGroup* g : movedGroups_) {
    g->moved = false;
    g->shape->recalculateLocalAabb();
    dynamics_->updateSingleAabb(g->object.get());
  }
  movedGroups_.clear();
  BroadphaseMoved();
}

}  // namespace runtime::physics
