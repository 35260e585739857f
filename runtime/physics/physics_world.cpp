// The physics world of one runtime::World on Bullet: colliders and bodies in it, keeping them in
// step with their transforms, and the fixed step.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/log.h"
#include "engine/physics.h"
#include "runtime/core/world.h"
#include "runtime/physics/physics_internal.h"
#include "runtime/physics/step_poses.h"

namespace runtime::physics {

using engine::Collider;
using engine::Rigidbody;
using engine::Vec3;
using engine::Quat;

namespace {

// A dynamic body whose vertical position is frozen has its height kept by its owner (the
// humanoid locomotion holds it on the ground height). Walkable ground under it could then only
// push it sideways, and on a ramp that push takes all the speed into the slope: the body would
// stick at the foot of every ramp. Such contacts push straight up instead, into the freeze, and
// without friction, which a body that carries no weight onto the ground would not feel either.
constexpr float kWalkableSlope = 45.f;  // degrees, as the character mover's default limit

bool HeightHeld(const btCollisionObject* o) {
  const btRigidBody* b = btRigidBody::upcast(o);
  return b && b->getInvMass() > 0 && b->getLinearFactor().y() == 0;
}

void HoldUpOnWalkableGround(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if (!pair.m_algorithm) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  const float cosLimit = std::cos(kWalkableSlope * engine::math::kDeg2Rad);
  for (int i = 0; i < manifolds.size(); ++i) {
    btPersistentManifold* m = manifolds[i];
    // The normal points from body 1 towards body 0.
    for (float side : {1.f, -1.f}) {
      if (!HeightHeld(side > 0 ? m->getBody0() : m->getBody1())) continue;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        btManifoldPoint& cp = m->getContactPoint(k);
        if (cp.m_normalWorldOnB.y() * side < cosLimit) continue;
        cp.m_normalWorldOnB = btVector3(0, side, 0);
        cp.m_combinedFriction = cp.m_combinedRollingFriction = cp.m_combinedSpinningFriction = 0;
      }
    }
  }
}

// Only pairs with a dynamic body in them need contacts: static and kinematic colliders pass
// through each other without a word, and triggers find their overlaps themselves. Without this
// every two touching walls would be in contact on every step.
struct DynamicPairsOnly : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
      return false;
    }
    auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    if (IsTriggerObject(oa) || IsTriggerObject(ob)) return false;
    // Grouped hit zones make no contacts, as below.
    if (GroupOf(oa) || GroupOf(ob)) return false;
    // A body's colliders on its children (hit zones) move with it and never push it.
    auto* sa = static_cast<const ColliderState*>(oa->getUserPointer());
    auto* sb = static_cast<const ColliderState*>(ob->getUserPointer());
    if (sa && sb && sa->owner && sa->owner == sb->owner) return false;
    // Hit zones ride on their body and are there for rays; the body's own shape does its pushing, so
    // they make no contacts at all (a crowd of zombies would otherwise pair every limb with its neighbours).
    if ((sa && sa->owner && !sa->body) || (sb && sb->owner && !sb->body)) return false;
    return !oa->isStaticOrKinematicObject() || !ob->isStaticOrKinematicObject();
  }
};

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  dispatcher_->setNearCallback(&HoldUpOnWalkableGround);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  pairFilter_ = std::make_unique<DynamicPairsOnly>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics_->setGravity(Bt(gravity_));
  // Bullet's step refreshes the bounds of its active objects only; what frame code moves gets
  // its bounds in SyncTransforms. Every object's bounds each step were thousands for a crowd.
  dynamics_->setForceUpdateAllAabbs(false);
  for (auto& m : matrix_) m = ~0u;
  world.pipeline().Hook(Phase::PhysicsPoses, "physics", [this] { KeepStepPoses(false); });
  world.pipeline().Hook(Phase::Physics, "physics", [this] { FixedStep(); });
  world.pipeline().Hook(Phase::PhysicsEvents, "physics", [this] { Deliver(); });
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& [key, g] : groups_) dynamics_->removeCollisionObject(g->object.get());
  groups_.clear();
  for (auto& st : states_) {
    if (st->object) dynamics_->removeCollisionObject(st->object.get());
    if (st->collider && st->collider->state_ == st) st->collider->state_ = nullptr;
    SetBody(*st, nullptr);
  }
  states_.clear();
  freeStates_.clear();
  chunks_.clear();
}

ColliderState* PhysicsWorld::NewState() {
  if (!freeStates_.empty()) {
    ColliderState* st = freeStates_.back();
    freeStates_.pop_back();
    return st;
  }
  if (chunkUsed_ == kChunk) {
    chunks_.push_back(std::make_unique<ColliderState[]>(kChunk));
    chunkUsed_ = 0;
  }
  return &chunks_.back()[chunkUsed_++];
}

void PhysicsWorld::FreeState(ColliderState* st) {
  std::destroy_at(st);
  std::construct_at(st);
  freeStates_.push_back(st);
}

PhysicsWorld* PhysicsWorld::Find() {
  World* w = World::Current();
  return w ? w->FindExtension<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Get() { return World::Current()->Extension<PhysicsWorld>(); }

btCollisionWorld* PhysicsWorld::collisionWorld() { return dynamics_.get(); }

Rigidbody* PhysicsWorld::BodyFor(const Collider& c) const {
  if (c.isTrigger || dynamic_cast<const engine::CharacterController*>(&c)) return nullptr;
  auto* rb = c.gameObject().GetComponent<Rigidbody>();
  if (!rb || !rb->isActiveAndEnabled()) return nullptr;
  // The first live non-trigger collider of the object is the body's shape.
  for (auto* other : c.gameObject().GetComponents<Collider>()) {
    if (other->isTrigger || dynamic_cast<engine::CharacterController*>(other)) continue;
    if (!other->state_ && other != &c) continue;
    return other == &c ? rb : nullptr;
  }
  return nullptr;
}

void PhysicsWorld::PoseOf(const ColliderState& st, Vec3& position, Quat& rotation) const {
  const engine::Transform& t = st.collider->transform();
  rotation = st.isTerrain ? Quat::identity() : t.rotation();
  position = t.position() + rotation * st.offset;
}

btTransform PhysicsWorld::NotePose(ColliderState& st) {
  PoseOf(st, st.posePosition, st.poseRotation);
  st.poseVersion = st.collider->transform().worldVersion();
  return btTransform(Bt(st.poseRotation), Bt(st.posePosition));
}

// The body remembers which collider is its shape, so that its calls find it without a search.
void PhysicsWorld::SetBody(ColliderState& st, Rigidbody* body) {
  ListsChanged();
  if (st.body && st.body->state_ == &st) st.body->state_ = nullptr;
  st.body = body;
  if (body) body->state_ = &st;
}

void PhysicsWorld::Add(Collider& c) {
  if (c.state_) return;
  ColliderState* st = NewState();
  st->id = nextId_++;
  st->collider = &c;
  st->kind = KindOf(c);
  st->ref.Reset(&c);
  c.state_ = st;
  byId_[st->id] = st;
  ListsChanged();
  states_.push_back(st);
  Build(*c.state_, false);
  // A collider that becomes a body's shape takes over from a static copy of itself.
  if (c.state_->body) RebuildObject(c.gameObject());
}

void PhysicsWorld::Remove(Collider& c) {
  ColliderState* st = c.state_;
  if (!st) return;
  if (st->object) dynamics_->removeCollisionObject(st->object.get());
  LeaveGroup(*st);
  for (auto& other : states_) std::erase(other->inside, st->id);
  byId_.erase(st->id);
  c.state_ = nullptr;
  bool wasBody = st->body != nullptr;
  SetBody(*st, nullptr);
  std::erase(states_, st);
  FreeState(st);
  ListsChanged();
  if (wasBody && !c.gameObject().destroyed()) RebuildObject(c.gameObject());
}

void PhysicsWorld::RebuildObject(engine::GameObject& object) {
  for (auto* c : object.GetComponents<Collider>()) {
    if (c->state_) Build(*c->state_, false);
  }
}

void PhysicsWorld::KnowLists() {
  if (listsKnown_) return;
  moving_.clear();
  triggers_.clear();
  for (auto& p : states_) {
    if (p->movedByPhysics()) moving_.push_back(p);
    if (p->trigger) triggers_.push_back(p);
  }
  listsKnown_ = true;
}

const std::vector<ColliderState*>& PhysicsWorld::Moving() {
  KnowLists();
  return moving_;
}

const std::vector<ColliderState*>& PhysicsWorld::Triggers() {
  KnowLists();
  return triggers_;
}

int PhysicsWorld::MaskOf(int layer) const { return static_cast<int>(matrix_[layer & 31]); }

void PhysicsWorld::Build(ColliderState& st, bool warn) {
  ListsChanged();
  st.trigger = false;
  LeaveGroup(st);
  if (st.object) {
    dynamics_->removeCollisionObject(st.object.get());
    st.object.reset();
  }
  Collider& c = *st.collider;
  SetBody(st, BodyFor(c));
  st.kinematic = st.body && st.body->isKinematic;
  st.mass = st.body ? st.body->mass : 0.f;
  st.key = ShapeKey(st);
  st.layer = c.gameObject().layer();
  st.owner = c.attachedRigidbody();
  bool dynamicBody = st.body && !st.body->isKinematic;
  st.warnPending = false;
  if (!BuildShape(st, dynamicBody, warn)) {
    st.warnPending = !warn;
    return;
  }
  btTransform pose = NotePose(st);
  if (Groupable(st)) {
    JoinGroup(st, pose);
    return;
  }
  int group = 1 << (st.layer & 31);
  if (st.body) {
    Rigidbody& rb = *st.body;
    float mass = rb.isKinematic ? 0.f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) st.shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, st.shape.get(), inertia);
    info.m_startWorldTransform = pose;
    auto body = std::make_unique<btRigidBody>(info);
    if (rb.isKinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    body->setUserPointer(&st);
    st.object = std::move(body);
    dynamics_->addRigidBody(static_cast<btRigidBody*>(st.object.get()), group, MaskOf(st.layer));
    BroadphaseMoved();
    ApplyBodySettings(st);
    auto* b = static_cast<btRigidBody*>(st.object.get());
    b->setLinearVelocity(Bt(rb.velocity_));
    b->setAngularVelocity(Bt(rb.angularVelocity_));
    if (rb.sleeping_) b->setActivationState(ISLAND_SLEEPING);
  } else {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(st.shape.get());
    obj->setWorldTransform(pose);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (st.isController() || c.attachedRigidbody()) {
      flags = btCollisionObject::CF_KINEMATIC_OBJECT | (c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    }
    obj->setCollisionFlags(flags);
    // A hit zone riding on a body makes no contacts (DynamicPairsOnly) and is moved only by
    // SyncTransforms: asleep, the step leaves its bounds alone. Bullet's queries ignore sleep.
    if (st.owner && !c.isTrigger && !st.isController()) obj->setActivationState(ISLAND_SLEEPING);
    obj->setUserPointer(&st);
    st.object = std::move(obj);
    st.trigger = c.isTrigger;
    dynamics_->addCollisionObject(st.object.get(), group, MaskOf(st.layer));
    BroadphaseMoved();
  }
}

void PhysicsWorld::ApplyBodySettings(ColliderState& st) {
  if (!st.body || !st.object) return;
  auto* b = static_cast<btRigidBody*>(st.object.get());
  const Rigidbody& rb = *st.body;
  using RC = engine::RigidbodyConstraints;
  auto f = [&](RC c) { return engine::HasConstraint(rb.constraints, c) ? 0.f : 1.f; };
  b->setLinearFactor(btVector3(f(RC::FreezePositionX), f(RC::FreezePositionY), f(RC::FreezePositionZ)));
  b->setAngularFactor(btVector3(f(RC::FreezeRotationX), f(RC::FreezeRotationY), f(RC::FreezeRotationZ)));
  b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->setGravity(rb.useGravity && !rb.isKinematic ? Bt(gravity_) : btVector3(0, 0, 0));
  b->setDamping(0, 0);
}

ColliderState* PhysicsWorld::StateOf(const Rigidbody& rb) const {
  ColliderState* st = rb.state_;
  return st && st->body == &rb && st->object ? st : nullptr;
}

btRigidBody* PhysicsWorld::BodyOf(const Rigidbody& rb) const {
  ColliderState* st = StateOf(rb);
  return st ? static_cast<btRigidBody*>(st->object.get()) : nullptr;
}

void PhysicsWorld::SetLayerIgnored(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    engine::Log::Warning(engine::Log::Str("Physics.IgnoreLayerCollision: layers must be 0..31, not ", a, " and ", b));
    return;
  }
  if (ignore) {
    matrix_[a] &= ~(1u << b);
    matrix_[b] &= ~(1u << a);
  } else {
    matrix_[a] |= 1u << b;
    matrix_[b] |= 1u << a;
  }
  for (auto& st : states_) {
    if (st->object) SetFilterMask(*st->object, st->layer);
  }
  for (auto& [key, g] : groups_) SetFilterMask(*g->object, g->layer);
}

bool PhysicsWorld::LayerIgnored(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (matrix_[a] & (1u << b)) == 0;
}

void PhysicsWorld::SetGravity(Vec3 g) {
  gravity_ = g;
  dynamics_->setGravity(Bt(g));
  for (auto& st : states_) ApplyBodySettings(*st);
}

void PhysicsWorld::SyncTransforms() {
  const auto layers = static_cast<std::uint32_t>(World::LayerChanges());
  for (auto& p : states_) {
    ColliderState& st = *p;
    Collider& c = *st.collider;
    // Colliders in the world are enabled; the hierarchy walk is only for those that are not.
    if (!c.isActiveAndEnabled() && !c.gameObject().activeInHierarchy()) continue;
    // A body that stopped being one, or whose settings changed. Bodies that come are announced
    // by Rigidbody::OnEnable and by Add.
    bool bodyChanged = st.body && (!st.body->isActiveAndEnabled() || st.body->isKinematic != st.kinematic ||
                                   st.body->mass != st.mass);
    bool layerChanged = false;
    if (st.layersSeen != layers) {
      layerChanged = st.layer != c.gameObject().layer();
      if (!layerChanged) st.layersSeen = layers;
    }
    if (bodyChanged || layerChanged || ShapeKey(st) != st.key) {
      if (st.body && st.object && !st.kinematic) {
        auto* b = static_cast<btRigidBody*>(st.object.get());
        st.body->velocity_ = En(b->getLinearVelocity());
        st.body->angularVelocity_ = En(b->getAngularVelocity());
      }
      Rigidbody* before = st.body;
      Build(st, true);
      // Another collider of the object may take over as the body's shape, or give it up.
      if (before != st.body && !c.gameObject().destroyed()) RebuildObject(c.gameObject());
      continue;
    }
    if (st.warnPending) Build(st, true);
    if (!st.object && !st.group) continue;
    // Nothing above or at this transform changed since the pose was last given to Bullet.
    if (c.transform().worldVersion() == st.poseVersion) continue;
    Vec3 position;
    Quat rotation;
    PoseOf(st, position, rotation);
    st.poseVersion = c.transform().worldVersion();
    if (position == st.posePosition && rotation == st.poseRotation) continue;
    st.posePosition = position;
    st.poseRotation = rotation;
    btTransform pose(Bt(rotation), Bt(position));
    if (st.group) {
      MoveInGroup(st, pose);
      continue;
    }
    st.object->setWorldTransform(pose);
    st.object->setInterpolationWorldTransform(pose);
    if (st.body && !st.body->isKinematic) st.object->activate(true);
    dynamics_->updateSingleAabb(st.object.get());
    BroadphaseMoved();
  }
  RefreshGroups();
}

void PhysicsWorld::FixedStep() {
  float dt = world_.time().fixedDeltaTime;
  SyncTransforms();
  for (ColliderState* p : Moving()) {
    ColliderState& st = *p;
    if (!st.body || !st.object || st.body->isKinematic) continue;
    auto* b = static_cast<btRigidBody*>(st.object.get());
    ApplyBodySettings(st);
    if (st.body->drag > 0) b->setLinearVelocity(b->getLinearVelocity() * (1.f / (1.f + st.body->drag * dt)));
    if (st.body->angularDrag > 0) b->setAngularVelocity(b->getAngularVelocity() * (1.f / (1.f + st.body->angularDrag * dt)));
    st.preVelocity = En(b->getLinearVelocity());
  }
  dynamics_->stepSimulation(dt, 0, dt);
  BroadphaseMoved();
  // Dynamic bodies write their pose back.
  for (ColliderState* p : Moving()) {
    ColliderState& st = *p;
    if (!st.body || !st.object || st.body->isKinematic) continue;
    auto* b = static_cast<btRigidBody*>(st.object.get());
    const btTransform& pose = b->getWorldTransform();
    Quat r = En(pose.getRotation());
    Vec3 pos = En(pose.getOrigin()) - r * st.offset;
    st.collider->transform().SetPositionAndRotation(pos, r);
    NotePose(st);
    st.body->velocity_ = En(b->getLinearVelocity());
    st.body->angularVelocity_ = En(b->getAngularVelocity());
  }
  GatherCollisions();
  GatherTriggers();
  KeepStepPoses(true);
}

void PhysicsWorld::KeepStepPoses(bool afterStep) {
  for (ColliderState* p : Moving()) {
    ColliderState& st = *p;
    if (!st.movedByPhysics()) continue;
    const engine::Transform& t = st.collider->transform();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    const bool moved = !st.posed || position != st.currentPosition || rotation != st.currentRotation;
    if (afterStep) {
      st.previousPosition = st.posed ? st.currentPosition : position;
      st.previousRotation = st.posed ? st.currentRotation : rotation;
    } else if (moved) {
      // New, or moved by frame code since the last step (a teleport, a move in Update): there is
      // no motion of the steps to draw between.
      st.previousPosition = position;
      st.previousRotation = rotation;
    }
    if (afterStep || moved) {
      st.currentPosition = position;
      st.currentRotation = rotation;
    }
    st.posed = true;
  }
}

std::vector<StepPose> PhysicsWorld::StepPoses() const {
  std::vector<StepPose> out;
  for (const auto& p : states_) {
    const ColliderState& st = *p;
    if (!st.posed || !st.movedByPhysics() || !st.collider->gameObject().activeInHierarchy()) continue;
    out.push_back({&st.collider->gameObject(), st.previousPosition, st.currentPosition, st.previousRotation,
                   st.currentRotation});
  }
  return out;
}

std::vector<StepPose> StepPoses(World& world) {
  PhysicsWorld* physics = world.FindExtension<PhysicsWorld>();
  return physics ? physics->StepPoses() : std::vector<StepPose>{};
}

}  // namespace runtime::physics
