// The physics world of one runtime::World on Bullet: colliders and bodies, the fixed step, events,
// queries and the capsule mover.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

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

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 En(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat En(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.normalized(); }
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
constexpr float kFar = 1e6f;

bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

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

}  // namespace

struct ColliderState {
  std::uint64_t id = 0;
  Collider* collider = nullptr;
  engine::Ref<Collider> ref;
  Rigidbody* body = nullptr;  // set when this collider is the shape of a (dynamic or kinematic) body
  bool kinematic = false;
  float mass = 0;
  bool isTerrain = false;
  bool isMesh = false;
  int layer = 0;
  std::array<float, 12> key{};  // shape parameters; a change rebuilds the shape
  Vec3 offset;             // from the transform's position to the shape's centre, before rotation
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::vector<float> heights;
  std::unique_ptr<btCollisionObject> object;
  btTransform lastPose = btTransform::getIdentity();
  Vec3 preVelocity;
  std::vector<std::uint64_t> inside;  // triggers: colliders overlapping after the last step
  // Bodies and character movers: the transform after the last two fixed steps (see step_poses.h).
  bool posed = false;
  Vec3 previousPosition, currentPosition;
  Quat previousRotation, currentRotation;
  // Added with no usable shape: code often fills the fields in right after adding the
  // component, so the warning waits for the next step.
  bool warnPending = false;
};

btCollisionObject* ObjectOf(const ColliderState& st) { return st.object.get(); }

namespace {

// Fixed size, so that checking every collider each step allocates nothing.
std::array<float, 12> ShapeKey(const Collider& c) {
  Vec3 s = Abs(c.transform().lossyScale());
  std::array<float, 12> k{s.x, s.y, s.z, c.center.x, c.center.y, c.center.z, c.isTrigger ? 1.f : 0.f};
  auto id = [](const void* p) { return static_cast<float>(reinterpret_cast<std::uintptr_t>(p) & 0xffffff); };
  if (auto* b = dynamic_cast<const engine::BoxCollider*>(&c)) {
    k[7] = b->size.x, k[8] = b->size.y, k[9] = b->size.z;
  } else if (auto* sp = dynamic_cast<const engine::SphereCollider*>(&c)) {
    k[7] = sp->radius;
  } else if (auto* cc = dynamic_cast<const engine::CharacterController*>(&c)) {
    k[7] = cc->radius, k[8] = cc->height;
  } else if (auto* ca = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
    k[7] = ca->radius, k[8] = ca->height, k[9] = static_cast<float>(ca->direction);
  } else if (auto* m = dynamic_cast<const engine::MeshCollider*>(&c)) {
    k[7] = static_cast<float>(m->meshVertices().size()), k[8] = static_cast<float>(m->meshTriangles().size());
    k[9] = m->convex ? 1.f : 0.f, k[10] = id(m->sharedMesh.get());
  } else if (auto* t = dynamic_cast<const engine::TerrainCollider*>(&c)) {
    k[7] = id(t->terrainData.get());
    if (t->terrainData) {
      k[8] = t->terrainData->size.x, k[9] = t->terrainData->size.y, k[10] = t->terrainData->size.z;
      k[11] = static_cast<float>(t->terrainData->heights.size());
    }
  }
  return k;
}

}  // namespace

// Builds the Bullet shape of a collider; false (with a warning) when it has none.
static bool BuildShape(ColliderState& st, bool dynamicBody, bool warn) {
  Collider& c = *st.collider;
  Vec3 s = Abs(c.transform().lossyScale());
  st.shape.reset();
  st.meshArray.reset();
  st.offset = engine::Scale(c.center, s);
  st.isTerrain = st.isMesh = false;
  const std::string& who = c.gameObject().name();
  if (auto* b = dynamic_cast<engine::BoxCollider*>(&c)) {
    Vec3 h = engine::Scale(Abs(b->size), s) * 0.5f;
    st.shape = std::make_unique<btBoxShape>(Bt(h));
  } else if (auto* sp = dynamic_cast<engine::SphereCollider*>(&c)) {
    st.shape = std::make_unique<btSphereShape>(std::fabs(sp->radius) * std::max({s.x, s.y, s.z}));
  } else if (auto* cc = dynamic_cast<engine::CharacterController*>(&c)) {
    float r = std::fabs(cc->radius) * std::max(s.x, s.z);
    float h = std::fabs(cc->height) * s.y;
    st.shape = std::make_unique<btCapsuleShape>(r, std::max(0.f, h - 2 * r));
  } else if (auto* ca = dynamic_cast<engine::CapsuleCollider*>(&c)) {
    int d = engine::math::Clamp(ca->direction, 0, 2);
    float axisScale = d == 0 ? s.x : d == 1 ? s.y : s.z;
    float other = d == 0 ? std::max(s.y, s.z) : d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::fabs(ca->radius) * other;
    float cyl = std::max(0.f, std::fabs(ca->height) * axisScale - 2 * r);
    if (d == 0) st.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
    else if (d == 1) st.shape = std::make_unique<btCapsuleShape>(r, cyl);
    else st.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
  } else if (auto* m = dynamic_cast<engine::MeshCollider*>(&c)) {
    const auto& verts = m->meshVertices();
    const auto& tris = m->meshTriangles();
    st.meshVertices.clear();
    for (Vec3 v : verts) st.meshVertices.insert(st.meshVertices.end(), {v.x * s.x, v.y * s.y, v.z * s.z});
    bool convex = m->convex || dynamicBody;
    if (convex) {
      if (verts.empty()) {
        if (warn) engine::Log::Warning(engine::Log::Str("MeshCollider on '", who, "': no vertices"));
        return false;
      }
      if (!m->convex) if (warn) engine::Log::Warning(engine::Log::Str("MeshCollider on '", who, "': a dynamic body uses the convex hull of its mesh"));
      auto hull = std::make_unique<btConvexHullShape>(st.meshVertices.data(), static_cast<int>(verts.size()), 3 * sizeof(btScalar));
      st.shape = std::move(hull);
    } else {
      st.meshIndices.clear();
      for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], d = tris[i + 2];
        int n = static_cast<int>(verts.size());
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) {
          if (warn) engine::Log::Warning(engine::Log::Str("MeshCollider on '", who, "': triangle ", i / 3, " has an index out of range"));
          st.meshIndices.insert(st.meshIndices.end(), {0, 0, 0});  // keeps triangle numbering
          continue;
        }
        st.meshIndices.insert(st.meshIndices.end(), {a, b, d});
      }
      if (st.meshIndices.empty()) {
        if (warn) engine::Log::Warning(engine::Log::Str("MeshCollider on '", who, "': no triangles"));
        return false;
      }
      st.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(st.meshIndices.size() / 3), st.meshIndices.data(), 3 * sizeof(int),
          static_cast<int>(verts.size()), st.meshVertices.data(), 3 * sizeof(btScalar));
      st.shape = std::make_unique<btBvhTriangleMeshShape>(st.meshArray.get(), true);
      st.isMesh = true;
    }
  } else if (auto* t = dynamic_cast<engine::TerrainCollider*>(&c)) {
    const engine::TerrainData* data = t->terrainData.get();
    if (!data) {
      if (warn) engine::Log::Warning(engine::Log::Str("TerrainCollider on '", who, "': no terrainData"));
      return false;
    }
    int res = data->resolution;
    if (res < 2 || static_cast<int>(data->heights.size()) != res * res) {
      if (warn) engine::Log::Warning(engine::Log::Str("TerrainCollider on '", who, "': terrainData '", data->assetName(),
                                            "' needs resolution >= 2 and resolution^2 heights"));
      return false;
    }
    st.heights.resize(data->heights.size());
    float lo = kFar, hi = -kFar;
    for (size_t i = 0; i < data->heights.size(); ++i) {
      st.heights[i] = data->heights[i] * data->size.y;
      lo = std::min(lo, st.heights[i]);
      hi = std::max(hi, st.heights[i]);
    }
    if (hi - lo < 1e-4f) hi = lo + 1e-4f;
    auto hf = std::make_unique<btHeightfieldTerrainShape>(res, res, st.heights.data(), lo, hi, 1, false);
    hf->setLocalScaling(btVector3(data->size.x / (res - 1), 1, data->size.z / (res - 1)));
    st.shape = std::move(hf);
    // Bullet centres the field on its bounding box.
    st.offset = st.offset + Vec3{data->size.x * 0.5f, (lo + hi) * 0.5f, data->size.z * 0.5f};
    st.isTerrain = true;
  } else {
    return false;
  }
  return true;
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  dispatcher_->setNearCallback(&HoldUpOnWalkableGround);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics_->setGravity(Bt(gravity_));
  for (auto& m : matrix_) m = ~0u;
  world.pipeline().Hook(Phase::PhysicsPoses, "physics", [this] { KeepStepPoses(false); });
  world.pipeline().Hook(Phase::Physics, "physics", [this] { FixedStep(); });
  world.pipeline().Hook(Phase::PhysicsEvents, "physics", [this] { Deliver(); });
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& st : states_) {
    if (st->object) dynamics_->removeCollisionObject(st->object.get());
    if (st->collider && st->collider->state_ == st.get()) st->collider->state_ = nullptr;
  }
  states_.clear();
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

btTransform PhysicsWorld::PoseOf(const ColliderState& st) const {
  const engine::Transform& t = st.collider->transform();
  Quat r = st.isTerrain ? Quat::identity() : t.rotation();
  Vec3 p = t.position() + r * st.offset;
  return btTransform(Bt(r), Bt(p));
}

void PhysicsWorld::Add(Collider& c) {
  if (c.state_) return;
  auto st = std::make_unique<ColliderState>();
  st->id = nextId_++;
  st->collider = &c;
  st->ref.Reset(&c);
  c.state_ = st.get();
  byId_[st->id] = st.get();
  states_.push_back(std::move(st));
  Build(*c.state_, false);
  // A collider that becomes a body's shape takes over from a static copy of itself.
  if (c.state_->body) RebuildObject(c.gameObject());
}

void PhysicsWorld::Remove(Collider& c) {
  ColliderState* st = c.state_;
  if (!st) return;
  if (st->object) dynamics_->removeCollisionObject(st->object.get());
  for (auto& other : states_) std::erase(other->inside, st->id);
  byId_.erase(st->id);
  c.state_ = nullptr;
  bool wasBody = st->body != nullptr;
  std::erase_if(states_, [st](const auto& p) { return p.get() == st; });
  if (wasBody && !c.gameObject().destroyed()) RebuildObject(c.gameObject());
}

void PhysicsWorld::RebuildObject(engine::GameObject& object) {
  for (auto* c : object.GetComponents<Collider>()) {
    if (c->state_) Build(*c->state_, false);
  }
}

int PhysicsWorld::MaskOf(int layer) const { return static_cast<int>(matrix_[layer & 31]); }

void PhysicsWorld::Build(ColliderState& st, bool warn) {
  if (st.object) {
    dynamics_->removeCollisionObject(st.object.get());
    st.object.reset();
  }
  Collider& c = *st.collider;
  st.body = BodyFor(c);
  st.kinematic = st.body && st.body->isKinematic;
  st.mass = st.body ? st.body->mass : 0.f;
  st.key = ShapeKey(c);
  st.layer = c.gameObject().layer();
  bool dynamicBody = st.body && !st.body->isKinematic;
  st.warnPending = false;
  if (!BuildShape(st, dynamicBody, warn)) {
    st.warnPending = !warn;
    return;
  }
  btTransform pose = PoseOf(st);
  st.lastPose = pose;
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
    if (dynamic_cast<engine::CharacterController*>(&c) || c.attachedRigidbody()) {
      flags = btCollisionObject::CF_KINEMATIC_OBJECT | (c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    }
    obj->setCollisionFlags(flags);
    obj->setUserPointer(&st);
    st.object = std::move(obj);
    dynamics_->addCollisionObject(st.object.get(), group, MaskOf(st.layer));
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
  for (auto* c : rb.gameObject().GetComponents<Collider>()) {
    if (c->state_ && c->state_->body == &rb && c->state_->object) return c->state_;
  }
  return nullptr;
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
    if (!st->object || !st->object->getBroadphaseHandle()) continue;
    st->object->getBroadphaseHandle()->m_collisionFilterMask = MaskOf(st->layer);
    dynamics_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(st->object->getBroadphaseHandle(),
                                                                             dispatcher_.get());
  }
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
  for (auto& p : states_) {
    ColliderState& st = *p;
    if (!st.collider->gameObject().activeInHierarchy()) continue;
    if (ShapeKey(*st.collider) != st.key || st.layer != st.collider->gameObject().layer() ||
        BodyFor(*st.collider) != st.body ||
        (st.body && (st.body->isKinematic != st.kinematic || st.body->mass != st.mass))) {
      if (st.body && st.object && !st.kinematic) {
        auto* b = static_cast<btRigidBody*>(st.object.get());
        st.body->velocity_ = En(b->getLinearVelocity());
        st.body->angularVelocity_ = En(b->getAngularVelocity());
      }
      Build(st, true);
      continue;
    }
    if (st.warnPending) Build(st, true);
    if (!st.object) continue;
    btTransform pose = PoseOf(st);
    if (pose == st.lastPose) continue;
    st.lastPose = pose;
    st.object->setWorldTransform(pose);
    st.object->setInterpolationWorldTransform(pose);
    if (st.body && !st.body->isKinematic) st.object->activate(true);
    dynamics_->updateSingleAabb(st.object.get());
  }
}

void PhysicsWorld::FixedStep() {
  float dt = world_.time().fixedDeltaTime;
  SyncTransforms();
  for (auto& p : states_) {
    ColliderState& st = *p;
    if (!st.body || !st.object || st.body->isKinematic) continue;
    auto* b = static_cast<btRigidBody*>(st.object.get());
    ApplyBodySettings(st);
    if (st.body->drag > 0) b->setLinearVelocity(b->getLinearVelocity() * (1.f / (1.f + st.body->drag * dt)));
    if (st.body->angularDrag > 0) b->setAngularVelocity(b->getAngularVelocity() * (1.f / (1.f + st.body->angularDrag * dt)));
    st.preVelocity = En(b->getLinearVelocity());
  }
  dynamics_->stepSimulation(dt, 0, dt);
  // Dynamic bodies write their pose back.
  for (auto& p : states_) {
    ColliderState& st = *p;
    if (!st.body || !st.object || st.body->isKinematic) continue;
    auto* b = static_cast<btRigidBody*>(st.object.get());
    const btTransform& pose = b->getWorldTransform();
    Quat r = En(pose.getRotation());
    Vec3 pos = En(pose.getOrigin()) - r * st.offset;
    st.collider->transform().SetPositionAndRotation(pos, r);
    st.lastPose = PoseOf(st);
    st.body->velocity_ = En(b->getLinearVelocity());
    st.body->angularVelocity_ = En(b->getAngularVelocity());
  }
  GatherCollisions();
  GatherTriggers();
  KeepStepPoses(true);
}

namespace {
bool MovedByPhysics(const ColliderState& st) {
  return st.body || dynamic_cast<const engine::CharacterController*>(st.collider);
}
}  // namespace

void PhysicsWorld::KeepStepPoses(bool afterStep) {
  for (auto& p : states_) {
    ColliderState& st = *p;
    if (!MovedByPhysics(st)) continue;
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
    if (!st.posed || !MovedByPhysics(st) || !st.collider->gameObject().activeInHierarchy()) continue;
    out.push_back({&st.collider->gameObject(), st.previousPosition, st.currentPosition, st.previousRotation,
                   st.currentRotation});
  }
  return out;
}

std::vector<StepPose> StepPoses(World& world) {
  PhysicsWorld* physics = world.FindExtension<PhysicsWorld>();
  return physics ? physics->StepPoses() : std::vector<StepPose>{};
}

namespace {

bool HasMover(const ColliderState& st) {
  return st.body || st.collider->attachedRigidbody() || dynamic_cast<engine::CharacterController*>(st.collider);
}

Vec3 VelocityOf(const ColliderState& st) {
  if (st.body && !st.body->isKinematic) return st.preVelocity;
  if (auto* cc = dynamic_cast<engine::CharacterController*>(st.collider)) return cc->velocity();
  return {};
}

}  // namespace

void PhysicsWorld::GatherCollisions() {
  std::unordered_set<std::uint64_t> now;
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    auto* a = static_cast<ColliderState*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<ColliderState*>(m->getBody1()->getUserPointer());
    if (!a || !b || IsTriggerObject(m->getBody0()) || IsTriggerObject(m->getBody1())) continue;
    // Kinematic and static colliders pass through each other without a word.
    if (!(a->body && !a->body->isKinematic) && !(b->body && !b->body->isKinematic)) continue;
    bool touching = false;
    for (int k = 0; k < m->getNumContacts(); ++k) touching |= m->getContactPoint(k).getDistance() <= 0.01f;
    if (!touching) continue;
    std::uint64_t lo = std::min(a->id, b->id), hi = std::max(a->id, b->id);
    std::uint64_t key = (lo << 32) ^ hi;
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
  touchingPairs_ = std::move(now);
}

namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  std::vector<const btCollisionObject*>* out;
  int mask = ~0;
  bool triggers = true;
  OverlapCallback(const btCollisionObject* s, std::vector<const btCollisionObject*>* o) : self(s), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self || !(proxy->m_collisionFilterGroup & mask)) return false;
    return triggers || !IsTriggerObject(o);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other = w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
    if (std::find(out->begin(), out->end(), other) == out->end()) out->push_back(other);
    return 0;
  }
};

}  // namespace

void PhysicsWorld::GatherTriggers() {
  std::vector<const btCollisionObject*> found;
  for (size_t i = 0; i < states_.size(); ++i) {
    ColliderState& trig = *states_[i];
    if (!trig.collider->isTrigger || !trig.object) continue;
    found.clear();
    OverlapCallback cb(trig.object.get(), &found);
    dynamics_->contactTest(trig.object.get(), cb);
    std::vector<std::uint64_t> now;
    for (const btCollisionObject* o : found) {
      auto* other = static_cast<ColliderState*>(o->getUserPointer());
      if (!other || other->collider->gameObject().destroyed()) continue;
      if (LayerIgnored(trig.layer, other->layer)) continue;
      // Static geometry never triggers: one side must move.
      if (!HasMover(trig) && !HasMover(*other)) continue;
      // Two triggers meet once, from the one made first.
      if (other->collider->isTrigger && other->id < trig.id) continue;
      now.push_back(other->id);
    }
    std::sort(now.begin(), now.end());
    for (std::uint64_t id : now) {
      if (!std::binary_search(trig.inside.begin(), trig.inside.end(), id)) {
        events_.push_back(Event{Event::TriggerEnter, engine::Ref<Collider>(trig.collider),
                                engine::Ref<Collider>(byId_[id]->collider)});
      }
    }
    for (std::uint64_t id : trig.inside) {
      if (!std::binary_search(now.begin(), now.end(), id)) {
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
  std::vector<std::shared_ptr<engine::Component>> list = c.gameObject().components();
  if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) {
    auto more = rb->gameObject().components();
    list.insert(list.end(), more.begin(), more.end());
  }
  for (auto& comp : list) {
    if (comp->destroyed() || !comp->isActiveAndEnabled()) continue;
    f(*comp);
  }
}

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
  events.swap(events_);
  for (Event& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    switch (e.kind) {
      case Event::TriggerEnter:
        ForReceivers(*a, [&](engine::Component& c) { c.OnTriggerEnter(*b); });
        if (e.a && e.b) ForReceivers(*b, [&](engine::Component& c) { c.OnTriggerEnter(*a); });
        break;
      case Event::TriggerExit:
        ForReceivers(*a, [&](engine::Component& c) { c.OnTriggerExit(*b); });
        if (e.a && e.b) ForReceivers(*b, [&](engine::Component& c) { c.OnTriggerExit(*a); });
        break;
      case Event::Collision: {
        engine::Collision forA = MakeCollision(*b, e.relativeVelocity);
        engine::Collision forB = MakeCollision(*a, e.relativeVelocity * -1.f);
        for (auto& cp : e.contacts) {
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

// ---- queries ----

namespace {

bool HitTriggers(engine::QueryTriggerInteraction q, bool global) {
  return q == engine::QueryTriggerInteraction::Collide || (q == engine::QueryTriggerInteraction::UseGlobal && global);
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  int mask;
  bool triggers;
  int triangle = -1;
  const btCollisionObject* self = nullptr;
  ClosestRay(const btVector3& from, const btVector3& to, int m, bool t)
      : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(proxy->m_collisionFilterGroup & mask)) return false;
    if (self && proxy->m_clientObject == self) return false;
    return triggers || !IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

struct AllRays : btCollisionWorld::RayResultCallback {
  btVector3 from, to;
  int mask;
  bool triggers;
  struct Hit {
    float fraction;
    btVector3 normal;
    const btCollisionObject* object;
    int triangle;
  };
  std::vector<Hit> hits;
  AllRays(const btVector3& f, const btVector3& t, int m, bool tr) : from(f), to(t), mask(m), triggers(tr) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(proxy->m_collisionFilterGroup & mask)) return false;
    return triggers || !IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({static_cast<float>(r.m_hitFraction), n, r.m_collisionObject,
                    r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1});
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going
  }
};

void FillHit(engine::RaycastHit& hit, const btCollisionObject* o, Vec3 point, Vec3 normal, float distance, int triangle) {
  auto* st = static_cast<const ColliderState*>(o->getUserPointer());
  hit.point = point;
  hit.normal = normal.normalized();
  hit.distance = distance;
  hit.collider = st ? st->collider : nullptr;
  hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : hit.collider ? &hit.collider->transform() : nullptr;
  hit.triangleIndex = st && st->isMesh ? triangle : -1;
}

// A ray from `origin` along `direction` for at most `maxDistance`, capped at kFar; none for a
// zero direction or a distance that is not above 0.
struct Ray {
  Vec3 dir;
  float dist = 0;
  btVector3 from, to;
  static bool Make(Vec3 origin, Vec3 direction, float maxDistance, Ray& ray) {
    float len = direction.magnitude();
    if (len < 1e-8f || !(maxDistance > 0)) return false;
    ray.dir = direction / len;
    ray.dist = std::min(maxDistance, kFar);
    ray.from = Bt(origin);
    ray.to = Bt(origin + ray.dir * ray.dist);
    return true;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, engine::RaycastHit* hit, float maxDistance, int mask,
                           engine::QueryTriggerInteraction q) {
  Ray ray;
  if (!Ray::Make(origin, direction, maxDistance, ray)) return false;
  ClosestRay cb(ray.from, ray.to, mask, HitTriggers(q, queriesHitTriggers_));
  dynamics_->rayTest(ray.from, ray.to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    FillHit(*hit, cb.m_collisionObject, En(cb.m_hitPointWorld), En(cb.m_hitNormalWorld),
            static_cast<float>(cb.m_closestHitFraction) * ray.dist, cb.triangle);
  }
  return true;
}

std::vector<engine::RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int mask,
                                                         engine::QueryTriggerInteraction q) {
  std::vector<engine::RaycastHit> out;
  Ray ray;
  if (!Ray::Make(origin, direction, maxDistance, ray)) return out;
  AllRays cb(ray.from, ray.to, mask, HitTriggers(q, queriesHitTriggers_));
  dynamics_->rayTest(ray.from, ray.to, cb);
  std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  for (auto& h : cb.hits) {
    engine::RaycastHit r;
    FillHit(r, h.object, origin + ray.dir * (h.fraction * ray.dist), En(h.normal), h.fraction * ray.dist, h.triangle);
    out.push_back(r);
  }
  return out;
}

namespace {

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  int mask;
  bool triggers;
  const btCollisionObject* self = nullptr;
  const PhysicsWorld* physics = nullptr;
  int selfLayer = -1;  // when set, the layer collision matrix filters too
  btVector3 dir;
  bool skipStartOverlaps = false;
  ClosestSweep(const btVector3& from, const btVector3& to, int m, bool t)
      : ClosestConvexResultCallback(from, to), mask(m), triggers(t), dir((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self || !(proxy->m_collisionFilterGroup & mask)) return false;
    if (!triggers && IsTriggerObject(o)) return false;
    if (selfLayer >= 0 && physics) {
      auto* st = static_cast<const ColliderState*>(o->getUserPointer());
      if (st && physics->LayerIgnored(selfLayer, st->layer)) return false;
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (skipStartOverlaps && r.m_hitFraction <= 0) return m_closestHitFraction;
    if (n.dot(dir) > -1e-3f) return m_closestHitFraction;  // moving away or along it
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, engine::RaycastHit* hit, float maxDistance,
                              int mask, engine::QueryTriggerInteraction q) {
  float len = direction.magnitude();
  if (len < 1e-8f || !(maxDistance > 0) || !(radius > 0)) return false;
  Vec3 dir = direction / len;
  float dist = std::min(maxDistance, 1e4f);
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), Bt(origin)), to(btQuaternion::getIdentity(), Bt(origin + dir * dist));
  ClosestSweep cb(from.getOrigin(), to.getOrigin(), mask, HitTriggers(q, queriesHitTriggers_));
  cb.skipStartOverlaps = true;
  dynamics_->convexSweepTest(&sphere, from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    FillHit(*hit, cb.m_hitCollisionObject, En(cb.m_hitPointWorld), En(cb.m_hitNormalWorld),
            static_cast<float>(cb.m_closestHitFraction) * dist, -1);
  }
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 position, float radius, int mask,
                                                   engine::QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
  std::vector<const btCollisionObject*> found;
  OverlapCallback cb(&probe, &found);
  cb.mask = mask;
  cb.triggers = HitTriggers(q, queriesHitTriggers_);
  dynamics_->contactTest(&probe, cb);
  for (auto* o : found) {
    if (auto* st = static_cast<const ColliderState*>(o->getUserPointer())) out.push_back(st->collider);
  }
  return out;
}

// ---- the capsule mover ----

bool PhysicsWorld::SweepCapsule(const engine::CharacterController& cc, float radius, float cylinder, Vec3 from,
                                Vec3 delta, MoverHit& out) {
  float len = delta.magnitude();
  if (len < 1e-7f) return false;
  btCapsuleShape capsule(radius, cylinder);
  // Starts a little behind: Bullet's sweeps miss surfaces they begin almost touching.
  constexpr float kPad = 0.1f;
  Vec3 dir = delta / len;
  btTransform a(btQuaternion::getIdentity(), Bt(from - dir * kPad)), b(btQuaternion::getIdentity(), Bt(from + delta));
  ClosestSweep cb(a.getOrigin(), b.getOrigin(), ~0, false);
  cb.self = cc.state_ ? cc.state_->object.get() : nullptr;
  cb.physics = this;
  cb.selfLayer = cc.gameObject().layer();
  dynamics_->convexSweepTest(&capsule, a, b, cb);
  if (!cb.hasHit()) return false;
  out.fraction = static_cast<float>(cb.m_closestHitFraction);
  out.distance = std::max(0.f, out.fraction * (len + kPad) - kPad);
  out.normal = En(cb.m_hitNormalWorld).normalized();
  out.point = En(cb.m_hitPointWorld);
  auto* st = static_cast<const ColliderState*>(cb.m_hitCollisionObject->getUserPointer());
  out.collider = st ? st->collider : nullptr;
  return true;
}

bool PhysicsWorld::WalkableEdge(const engine::CharacterController& cc, const MoverHit& h, float cosLimit) {
  // The capsule's round bottom meets a ledge's edge at a slant; the ground just past the edge
  // tells whether it is a real slope.
  Vec3 flat{h.normal.x, 0, h.normal.z};
  flat = flat.normalized();
  Vec3 probe = h.point + Vec3{0, 0.05f, 0} - flat * 0.05f;
  btVector3 from = Bt(probe), to = Bt(probe - Vec3{0, 0.2f, 0});
  ClosestRay ray(from, to, ~0, false);
  ray.self = cc.state_ ? cc.state_->object.get() : nullptr;
  dynamics_->rayTest(from, to, ray);
  return ray.hasHit() && ray.m_hitNormalWorld.y() >= cosLimit;
}

unsigned PhysicsWorld::Move(engine::CharacterController& cc, Vec3 motion) {
  using engine::Dot;
  if (!cc.isActiveAndEnabled()) {
    engine::Log::Warning(engine::Log::Str("CharacterController on '", cc.gameObject().name(), "': Move called while disabled"));
    return cc.flags_;
  }
  if (!cc.state_) Add(cc);
  Vec3 s = Abs(cc.transform().lossyScale());
  float radius = std::fabs(cc.radius) * std::max(s.x, s.z);
  float height = std::max(std::fabs(cc.height) * s.y, 2 * radius);
  float cylinder = height - 2 * radius;
  float skin = std::max(0.f, cc.skinWidth);
  float cosLimit = std::cos(engine::math::Clamp(cc.slopeLimit, 0.f, 90.f) * engine::math::kDeg2Rad);
  engine::Transform& t = cc.transform();
  Vec3 start = t.position() + t.rotation() * engine::Scale(cc.center, s);
  std::vector<engine::ControllerColliderHit> hits;
  auto note = [&](const MoverHit& h, Vec3 dir) {
    if (!h.collider) return;
    for (auto& e : hits) if (e.collider == h.collider) return;
    engine::ControllerColliderHit r;
    r.controller = &cc;
    r.collider = h.collider;
    r.point = h.point;
    r.normal = h.normal;
    r.moveDirection = motion.normalized();
    r.moveLength = motion.magnitude();
    (void)dir;
    hits.push_back(r);
  };

  Vec3 horizontal{motion.x, 0, motion.z};
  float up = std::max(motion.y, 0.f), down = std::max(-motion.y, 0.f);
  unsigned flags = engine::CollisionNone;
  Vec3 pos;

  auto attempt = [&](bool allowStep) {
    flags = engine::CollisionNone;
    pos = start;
    // Up: the motion's own rise, plus the step height when moving sideways.
    float lift = allowStep && horizontal.sqrMagnitude() > 1e-12f ? std::max(0.f, cc.stepOffset) : 0.f;
    float rise = up + lift;
    float risen = 0;
    if (rise > 0) {
      MoverHit h;
      if (SweepCapsule(cc, radius, cylinder, pos, {0, rise + skin, 0}, h)) {
        risen = engine::math::Clamp(h.distance - skin, 0.f, rise);
        if (risen < up + 1e-5f && up > 0) flags |= engine::CollisionAbove;
        note(h, {0, 1, 0});
      } else {
        risen = rise;
      }
      pos.y += risen;
    }
    float stepRisen = std::max(0.f, risen - up);
    // Sideways, sliding along what it meets.
    Vec3 remaining = horizontal;
    Vec3 wish = horizontal;
    for (int i = 0; i < 4 && remaining.sqrMagnitude() > 1e-10f; ++i) {
      MoverHit h;
      float len = remaining.magnitude();
      Vec3 dir = remaining / len;
      // Swept a skin further, so that what lies within the skin counts as touched.
      if (!SweepCapsule(cc, radius, cylinder, pos, dir * (len + skin), h)) {
        pos += remaining;
        break;
      }
      float advance = engine::math::Clamp(h.distance - skin, 0.f, len);
      pos += dir * advance;
      note(h, dir);
      Vec3 n = h.normal;
      if (n.y >= cosLimit) {
        // Walkable: go on along it.
      } else if (n.y < -0.1f) {
        flags |= engine::CollisionAbove;
      } else {
        flags |= engine::CollisionSides;
        Vec3 flat{n.x, 0, n.z};
        if (flat.sqrMagnitude() > 1e-6f) n = flat.normalized();
      }
      Vec3 left = dir * (len - advance);
      remaining = engine::ProjectOnPlane(left, n);
      if (n.y < cosLimit) remaining.y = std::min(remaining.y, 0.f);  // walls never lift
      if (Dot(remaining, wish) <= 0) break;
    }
    // Down: the motion's own fall, plus whatever the step lifted.
    float drop = down + stepRisen;
    bool steepLanding = false;
    if (drop > 0) {
      MoverHit h;
      if (SweepCapsule(cc, radius, cylinder, pos, {0, -(drop + skin), 0}, h)) {
        pos.y -= engine::math::Clamp(h.distance - skin, 0.f, drop);
        flags |= engine::CollisionBelow;
        steepLanding = h.normal.y < cosLimit && !WalkableEdge(cc, h, cosLimit);
        // A ledge higher than the step height was only cleared by the lift.
        if (stepRisen > 0 && h.point.y > start.y - height * 0.5f + cc.stepOffset + 0.01f) steepLanding = true;
        note(h, {0, -1, 0});
      } else {
        pos.y -= drop;
      }
    }
    return steepLanding && pos.y > start.y + up + 1e-3f;
  };

  if (motion.magnitude() < cc.minMoveDistance) {
    cc.velocity_ = {};
    return cc.flags_;
  }
  // A step that ends on ground too steep to stand on was a climb the slope limit forbids.
  if (attempt(true)) attempt(false);

  Vec3 delta = pos - start;
  t.SetPosition(t.position() + delta);
  float dt = world_.time().inFixedStep ? world_.time().fixedDeltaTime : world_.time().deltaTime;
  cc.velocity_ = dt > 0 ? delta / dt : Vec3{};
  cc.flags_ = flags;
  if (ColliderState* st = cc.state_; st && st->object) {
    btTransform pose = PoseOf(*st);
    st->object->setWorldTransform(pose);
    st->lastPose = pose;
    dynamics_->updateSingleAabb(st->object.get());
  }
  for (auto& h : hits) {
    std::vector<std::shared_ptr<engine::Component>> list = cc.gameObject().components();
    for (auto& comp : list) {
      if (!comp->destroyed() && comp->isActiveAndEnabled()) comp->OnControllerColliderHit(h);
    }
  }
  return flags;
}

}  // namespace runtime::physics
