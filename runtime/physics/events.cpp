// Physics events: collisions and trigger overlaps gathered in the fixed step, and delivered after
// it to every enabled component of the objects involved.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/physics.h"
#include "runtime/physics/physics_internal.h"

namespace runtime::physics {

using engine::Collider;
using engine::Rigidbody;
using engine::Vec3;

namespace {

// A rigidbody on a parent is enough: attachedRigidbody searches upwards, so a collider carried by
// its parent's body counts as moving too.
bool HasMover(const ColliderState& st) {
  return st.movedByPhysics() || st.collider->attachedRigidbody();
}

// A dynamic body answers with its stored preVelocity, since contact response changes Bullet's live
// one. A controller answers with the velocity its mover recorded; anything else, kinematic bodies
// included, counts as still.
Vec3 VelocityOf(const ColliderState& st) {
  if (st.body && !st.body->isKinematic) return st.preVelocity;
  if (st.isController()) return static_cast<const engine::CharacterController*>(st.collider)->velocity();
  return {};
}

}  // namespace

// Raises an event only for pairs that were not touching at the previous gather, so a lasting
// contact is reported once. A pair has to miss a gather before it can be reported again.
void PhysicsWorld::GatherCollisions() {
  std::unordered_set<std::uint64_t> now;
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    // Bullet keeps a manifold while two bounds overlap, even when the shapes have no contact
    // point.
    if (m->getNumContacts() == 0) continue;
    auto* a = static_cast<ColliderState*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<ColliderState*>(m->getBody1()->getUserPointer());
    if (!a || !b || IsTriggerObject(m->getBody0()) || IsTriggerObject(m->getBody1())) continue;
    // Kinematic and static colliders pass through each other without a word.
    if (!(a->body && !a->body->isKinematic) && !(b->body && !b->body->isKinematic)) continue;
    bool touching = false;
    // Bullet also keeps points with a small gap left between the surfaces. A gap of 0.005 still
    // counts as touching, one of 0.02 does not.
    for (int k = 0; k < m->getNumContacts(); ++k) touching |= m->getContactPoint(k).getDistance() <= 0.01f;
    if (!touching) continue;
    // Ordering the ids gives one key however Bullet orders the two bodies: ids 7 and 3 make (3 <<
    // 32) ^ 7 either way.
    std::uint64_t lo = std::min(a->id, b->id), hi = std::max(a->id, b->id);
    std::uint64_t key = (lo << 32) ^ hi;
    // Recorded before the test for an old pair; otherwise a lasting contact would drop out of the
    // set and be reported again at every second gather.
    now.insert(key);
    if (touchingPairs_.count(key)) continue;
    Event e;
    e.kind = Event::Collision;
    e.a.Reset(a->collider);
    e.b.Reset(b->collider);
    e.relativeVelocity = VelocityOf(*b) - VelocityOf(*a);  // b as seen from a
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& cp = m->getContactPoint(k);
      engine::ContactPoint c;
      c.point = En(cp.getPositionWorldOnB());
      c.normal = En(cp.m_normalWorldOnB);  // from b towards a
      c.separation = cp.getDistance();
      e.contacts.push_back(c);
    }
    events_.push_back(std::move(e));
  }
  // Pairs that parted are forgotten here, without an event of their own.
  touchingPairs_ = std::move(now);
}

// Compares the ids overlapping each trigger now with those in its inside list from the last
// gather: new ids raise an enter, missing ones an exit.
void PhysicsWorld::GatherTriggers() {
  std::vector<const ColliderState*> found;
  for (ColliderState* t : Triggers()) {
    ColliderState& trig = *t;
    if (!trig.collider->isTrigger || !trig.object) continue;
    found.clear();
    Contacts(*trig.object, ~0, true, found);
    std::vector<std::uint64_t> now;
    int trigMoves = -1;  // looked up once, and only when needed
    for (const ColliderState* other : found) {
      if (other->collider->gameObject().destroyed()) continue;
      if (LayerIgnored(trig.layer, other->layer)) continue;
      // Static geometry never triggers: one side must move.
      if (trigMoves < 0) trigMoves = HasMover(trig) ? 1 : 0;
      if (!trigMoves && !HasMover(*other)) continue;
      // Two triggers meet once, from the one made first.
      if (other->collider->isTrigger && other->id < trig.id) continue;
      now.push_back(other->id);
    }
    // Both lists must be sorted for the binary searches below; inside is, because it is the
    // previous gather's now.
    std::sort(now.begin(), now.end());
    for (std::uint64_t id : now) {
      if (!std::binary_search(trig.inside.begin(), trig.inside.end(), id)) {
        events_.push_back(Event{Event::TriggerEnter, engine::Ref<Collider>(trig.collider),
                                engine::Ref<Collider>(byId_[id]->collider)});
      }
    }
    for (std::uint64_t id : trig.inside) {
      if (!std::binary_search(now.begin(), now.end(), id)) {
        // A collider no longer registered has nothing to hand to a receiver, so its id is dropped
        // without an exit.
        auto it = byId_.find(id);
        if (it != byId_.end()) {
          events_.push_back(Event{Event::TriggerExit, engine::Ref<Collider>(trig.collider),
                                  engine::Ref<Collider>(it->second->collider)});
        }
      }
    }
    trig.inside = std::move(now);
  }
}

namespace {

// Every enabled component of the object, and of the body's object when the collider sits below it.
template <class F>
void ForReceivers(Collider& c, F f) {
  // A copy holding shared pointers: handlers may add or destroy components without upsetting the
  // loop or freeing the one being called.
  std::vector<std::shared_ptr<engine::Component>> list = c.gameObject().components();
  // Skipped when the body sits on the collider's own object, whose components would otherwise be
  // called twice.
  if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) {
    auto more = rb->gameObject().components();
    list.insert(list.end(), more.begin(), more.end());
  }
  for (auto& comp : list) {
    // Asked right before each call, because an earlier handler may have disabled or destroyed this
    // component.
    if (comp->destroyed() || !comp->isActiveAndEnabled()) continue;
    f(*comp);
  }
}

// Describes the other side as the receiver sees it. The contacts stay empty for Deliver to fill,
// since their normals depend on the side.
engine::Collision MakeCollision(Collider& other, Vec3 relativeVelocity) {
  engine::Collision col;
  col.collider = &other;
  col.rigidbody = other.attachedRigidbody();
  col.gameObject = &other.gameObject();
  col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
  col.relativeVelocity = relativeVelocity;
  return col;
}

}  // namespace

void PhysicsWorld::Deliver() {
  if (events_.empty()) return;
  std::vector<Event> events;
  // Events raised by handlers land in the emptied member and wait for the next delivery, so the
  // loop's own list never changes under it.
  events.swap(events_);
  for (Event& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    switch (e.kind) {
      case Event::TriggerEnter:
        ForReceivers(*a, [&](engine::Component& c) { c.OnTriggerEnter(*b); });
        // The references are read again because a's handlers may have destroyed either collider.
        if (e.a && e.b) ForReceivers(*b, [&](engine::Component& c) { c.OnTriggerEnter(*a); });
        break;
      case Event::TriggerExit:
        ForReceivers(*a, [&](engine::Component& c) { c.OnTriggerExit(*b); });
        if (e.a && e.b) ForReceivers(*b, [&](engine::Component& c) { c.OnTriggerExit(*a); });
        break;
      case Event::Collision: {
        engine::Collision forA = MakeCollision(*b, e.relativeVelocity);
        // If a moves at 5 along x into a resting b, a is told -5 and b is told 5.
        engine::Collision forB = MakeCollision(*a, e.relativeVelocity * -1.f);
        for (auto& cp : e.contacts) {
          // Each side gets a normal pointing towards itself, and itself as the first collider of
          // the contact.
          forA.contacts.push_back({cp.point, cp.normal, cp.separation, a, b});
          forB.contacts.push_back({cp.point, cp.normal * -1.f, cp.separation, b, a});
        }
        ForReceivers(*a, [&](engine::Component& c) { c.OnCollisionEnter(forA); });
        if (e.a && e.b) ForReceivers(*b, [&](engine::Component& c) { c.OnCollisionEnter(forB); });
        break;
      }
    }
  }
}

}  // namespace runtime::physics
