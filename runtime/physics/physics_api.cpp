// The engine/physics.h components and functions, on the current world's physics.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "runtime/core/world.h"
#include "runtime/physics/physics_internal.h"

namespace engine {

using runtime::physics::PhysicsWorld;

namespace {

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 En(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Null when no world is current; the functions below then do nothing or give a default answer.
PhysicsWorld* PhysicsOfWorld() {
  runtime::World* w = runtime::World::Current();
  return w ? &w->Extension<PhysicsWorld>() : nullptr;
}

}  // namespace

// Points on the faces count as inside, so bounds without extent still contain their centre.
bool Bounds::Contains(Vec3 p) const {
  Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// ---- terrain data ----

float TerrainData::SampleHeight(float localX, float localZ) const {
  // Blends the four samples around the point, first along x, then along z. Samples are stored in
  // rows of x, one row for each z.
  int res = resolution;
  // Missing or mismatched data gives a flat height of 0; this also keeps the indexing in range and
  // the divisions below away from zero.
  if (res < 2 || static_cast<int>(heights.size()) != res * res || size.x <= 0 || size.z <= 0) return 0;
  // Positions outside the terrain take the height of its nearest edge. With resolution 3 and a
  // width of 10, localX 2.5 gives gx 0.5, halfway between samples 0 and 1.
  float gx = math::Clamp(localX / size.x, 0.f, 1.f) * (res - 1);
  float gz = math::Clamp(localZ / size.z, 0.f, 1.f) * (res - 1);
  // Stops one sample short of the end so that x0 + 1 exists. At the far edge of 3 samples gx is 2,
  // x0 is 1 and fx is 1, which yields the last sample exactly.
  int x0 = std::min(static_cast<int>(gx), res - 2), z0 = std::min(static_cast<int>(gz), res - 2);
  float fx = gx - x0, fz = gz - z0;
  auto h = [&](int x, int z) { return heights[z * res + x]; };
  float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * fx;
  float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * fx;
  // Samples are fractions of the terrain's height: 0.5 on a terrain 20 high gives 10.
  return (a + (b - a) * fz) * size.y;
}

// Weights belong to the cells between samples, one fewer on each side than the samples, and are
// returned unblended for the cell holding the point. The result has at least one entry.
std::vector<float> TerrainData::GetTextureWeights(float localX, float localZ) const {
  int layers = std::max(1, layerCount);
  std::vector<float> out(layers, 0.f);
  int cells = std::max(1, resolution - 1);
  if (size.x <= 0 || size.z <= 0) {
    // Without usable data the first layer gets the full weight, so a caller still finds a dominant
    // layer.
    out[0] = 1;
    return out;
  }
  // With 4 cells over a width of 100, localX 60 gives 2.4, so cell 2. Points outside fall into the
  // border cells.
  int cx = math::Clamp(static_cast<int>(localX / size.x * cells), 0, cells - 1);
  int cz = math::Clamp(static_cast<int>(localZ / size.z * cells), 0, cells - 1);
  // Cells lie in rows of x, each holding its layers side by side: cell (2, 1) of 4 per row with 3
  // layers starts at (1 * 4 + 2) * 3 = 18. The cast makes the product run in size_t rather than
  // int.
  size_t at = (static_cast<size_t>(cz) * cells + cx) * layers;
  if (at + layers > weights.size()) {
    out[0] = 1;
    return out;
  }
  for (int i = 0; i < layers; ++i) out[i] = weights[at + i];
  return out;
}

std::vector<float> TerrainCollider::GetTextureWeights(Vec3 worldPos) const {
  // An empty result means there is no terrain data at all, unlike the first-layer answer for
  // incomplete data.
  if (!terrainData) return {};
  // Only the position is taken off: the object's rotation and scale play no part in the lookup.
  Vec3 local = worldPos - transform().position();
  return terrainData->GetTextureWeights(local.x, local.z);
}

// ---- colliders ----

void Collider::OnEnable() {
  if (auto* p = PhysicsOfWorld()) p->Add(*this);
}
void Collider::OnDisable() {
  // Uses Find rather than PhysicsOfWorld, as the other teardown paths here do, and does nothing
  // when it returns null.
  if (auto* p = PhysicsWorld::Find()) p->Remove(*this);
}
void Collider::OnDestroy() {
  // OnDisable makes the same call, so Remove has to cope with a collider that has already been
  // taken out.
  if (auto* p = PhysicsWorld::Find()) p->Remove(*this);
}

// Searched afresh on each call, starting at the collider's own object, so the answer follows
// changes in the hierarchy.
Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

// The box comes from the pose Bullet holds, which can lag behind a transform moved since. It works
// for a collider with its own object as well as for a zone inside a group.
Bounds Collider::bounds() const {
  Bounds b;
  if (Vec3 lo, hi; PhysicsWorld::Find() && state_ && runtime::physics::ShapeBounds(*state_, lo, hi)) {
    // Corners at 1 and 5 give a centre of 3 and an extent of 2, half the width.
    b.center = (lo + hi) * 0.5f;
    b.extents = (hi - lo) * 0.5f;
    return b;
  }
  // A collider without a shape in physics still reports where its centre is, but not its size.
  b.center = transform().TransformPoint(center);
  return b;
}

unsigned CharacterController::Move(Vec3 motion) {
  auto* p = PhysicsOfWorld();
  // Without a world nothing moves, and the flags of the last move still stand.
  if (!p) return flags_;
  return p->Move(*this, motion);
}

// Takes a speed, not a distance, and ignores its y: falling is built up here from gravity. With
// gravity -9.81 and a frame of 0.02 s, the first call makes the fall speed -0.1962 and moves down
// by about 0.004.
bool CharacterController::SimpleMove(Vec3 speed) {
  runtime::World* w = runtime::World::Current();
  float dt = w ? w->time().deltaTime : 0.f;
  fallSpeed_ += Physics::gravity().y * dt;
  Move(Vec3{speed.x * dt, fallSpeed_ * dt, speed.z * dt});
  // Asked after the move, which refreshes the collision flags. Starting again from 0 keeps a
  // standing character from storing up speed for its next fall.
  if (isGrounded()) fallSpeed_ = 0;
  return isGrounded();
}

// ---- rigid bodies ----

void Rigidbody::OnEnable() {
  // The whole object is rebuilt, not just the body added, because its colliders are set up
  // differently once a body carries them.
  if (auto* p = PhysicsOfWorld()) p->RebuildObject(gameObject());
}
void Rigidbody::OnDisable() {
  if (auto* p = PhysicsWorld::Find()) {
    // The velocities must be saved before the rebuild, which may discard the Bullet body. Until
    // there is a body again, the getters answer from these copies.
    if (btRigidBody* b = p->BodyOf(*this)) {
      velocity_ = En(b->getLinearVelocity());
      angularVelocity_ = En(b->getAngularVelocity());
    }
    p->RebuildObject(gameObject());
  }
}
void Rigidbody::OnDestroy() { OnDisable(); }

namespace {
// Null whenever there is no physics or no Bullet body for this component; the accessors below then
// fall back on the component's own fields.
btRigidBody* BodyOf(const Rigidbody& rb) {
  PhysicsWorld* p = PhysicsWorld::Find();
  return p ? p->BodyOf(rb) : nullptr;
}
}  // namespace

Vec3 Rigidbody::velocity() const {
  btRigidBody* b = BodyOf(*this);
  return b ? En(b->getLinearVelocity()) : velocity_;
}
void Rigidbody::SetVelocity(Vec3 v) {
  // Kept even when a body exists, so the value is not lost if it is set before Bullet has one.
  velocity_ = v;
  if (btRigidBody* b = BodyOf(*this)) {
    b->setLinearVelocity(Bt(v));
    // A sleeping body is not integrated, so without waking it the new velocity would have no
    // effect.
    b->activate(true);
  }
}
Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* b = BodyOf(*this);
  return b ? En(b->getAngularVelocity()) : angularVelocity_;
}
void Rigidbody::SetAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  if (btRigidBody* b = BodyOf(*this)) {
    b->setAngularVelocity(Bt(w));
    b->activate(true);
  }
}
Vec3 Rigidbody::position() const {
  btRigidBody* b = BodyOf(*this);
  // The simulated position, which can differ from the transform until the two are synced.
  return b ? En(b->getCenterOfMassPosition()) : transform().position();
}

namespace {
// Bullet integrates an applied force over the next step. A force added outside the fixed step
// (by a per-frame handler) is meant to act for that frame, so it counts for the frame's share of
// a step: added every frame, it then moves the body alike at any frame rate. Before the first
// frame there is no frame time; it acts for one step.
float FrameShareOfStep() {
  runtime::World* w = runtime::World::Current();
  if (!w) return 1.f;
  const runtime::TimeState& t = w->time();
  // The negated comparison also catches a NaN step length, and keeps the division below away from
  // zero.
  if (t.inFixedStep || t.frameCount == 0 || !(t.fixedDeltaTime > 0)) return 1.f;
  // Frames of 0.005 s with a step of 0.02 s give 0.25: four such frames add up to one full step of
  // force.
  return t.deltaTime / t.fixedDeltaTime;
}
}  // namespace

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  btRigidBody* b = BodyOf(*this);
  // Kinematic bodies are moved by their transform, not by forces, so the call is dropped without a
  // warning.
  if (!b || isKinematic) return;
  b->activate(true);
  // The body's settings (constraints) may have changed since it was built.
  if (auto* p = PhysicsWorld::Find(); p && p->StateOf(*this)) p->ApplyBodySettings(*p->StateOf(*this));
  // Only the two modes that disregard mass use this. They multiply by it because Bullet divides by
  // it: a VelocityChange of 3 on mass 2 becomes an impulse of 6, which is a change of 3 again.
  float m = std::max(mass, 1e-4f);
  const float share = FrameShareOfStep();
  switch (mode) {
    // The continuous modes are scaled by the frame's share of a step. The impulses below act at
    // once and in full, so frame length does not matter to them.
    case ForceMode::Force: b->applyCentralForce(Bt(force * share)); break;
    case ForceMode::Acceleration: b->applyCentralForce(Bt(force * (m * share))); break;
    case ForceMode::Impulse: b->applyCentralImpulse(Bt(force)); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(Bt(force * m)); break;
  }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* b = BodyOf(*this);
  if (!b || isKinematic) return;
  b->activate(true);
  btVector3 t = Bt(torque);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Scale by the inertia so the change does not depend on the body's shape.
    btVector3 inv = b->getInvInertiaDiagLocal();
    // An axis with zero inverse inertia cannot turn; it gets no torque instead of a division by
    // zero.
    t = btVector3(inv.x() > 0 ? t.x() / inv.x() : 0, inv.y() > 0 ? t.y() / inv.y() : 0, inv.z() > 0 ? t.z() / inv.z() : 0);
  }
  // As in AddForce, only the continuous modes take the frame's share.
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) b->applyTorque(t * FrameShareOfStep());
  else b->applyTorqueImpulse(t);
}

// A push away from the centre that fades linearly with distance and goes through AddForce, so
// kinematic bodies and objects without a body are unaffected.
void Rigidbody::AddExplosionForce(float explosionForce, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
  Vec3 at = position();
  float dist = Distance(at, centre);
  if (radius > 0 && dist > radius) return;
  // A force of 100 with radius 10 gives 60 at distance 4 and nothing at the rim. A radius of 0 or
  // less means full strength at any distance.
  float strength = radius > 0 ? explosionForce * (1.f - dist / radius) : explosionForce;
  // Seen from below the centre, so the push also lifts.
  Vec3 from = centre - Vec3{0, upwardsModifier, 0};
  // Only the direction uses the lowered point; the fading uses the true centre. A body 3 to the
  // side with a modifier of 4 is pushed along (0.6, 0.8), more up than sideways.
  Vec3 dir = (at - from).normalized();
  // A body right at that point has no direction to be pushed in, so it goes straight up.
  if (dir.sqrMagnitude() < 1e-8f) dir = Vec3::up();
  AddForce(dir * strength, mode);
}

void Rigidbody::Sleep() {
  // Remembered for the time without a Bullet body, when IsSleeping answers from this field.
  sleeping_ = true;
  if (btRigidBody* b = BodyOf(*this)) {
    // Cleared so that the body does not resume its old motion when something wakes it.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}
void Rigidbody::WakeUp() {
  sleeping_ = false;
  if (btRigidBody* b = BodyOf(*this)) b->activate(true);
}
bool Rigidbody::IsSleeping() const {
  btRigidBody* b = BodyOf(*this);
  if (!b) return sleeping_;
  // Bullet's intermediate state, in which a body is only ready to fall asleep, still counts as
  // awake.
  return b->getActivationState() == ISLAND_SLEEPING;
}

// ---- queries and settings ----

namespace Physics {

// A handle for callers that make many queries: passing it to the overloads below saves looking up
// the current world each time. Null without a world.
PhysicsScene* Scene() { return engine::PhysicsOfWorld(); }
bool Raycast(PhysicsScene& scene, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
  // The cast is unchecked, so the scene must be one that Scene returned.
  return static_cast<PhysicsWorld&>(scene).Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}
void RaycastBatch(PhysicsScene& scene, std::span<const RaycastCommand> commands, QueryTriggerInteraction triggers,
                  const RaycastCommandHandler& onHit) {
  static_cast<PhysicsWorld&>(scene).RaycastBatch(commands, triggers, onHit);
}
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
  auto* p = engine::PhysicsOfWorld();
  return p && p->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  auto* p = engine::PhysicsOfWorld();
  // No hit record is asked for; the caller only wants to know whether something is in the way.
  return p && p->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}
bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask, QueryTriggerInteraction triggers) {
  Vec3 d = end - start;
  float len = d.magnitude();
  // Two equal points give no direction to cast in, so the answer is no hit.
  return len > 0 && Raycast(start, d, hit, len, layerMask, triggers);
}
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                   QueryTriggerInteraction triggers) {
  auto* p = engine::PhysicsOfWorld();
  return p ? p->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}
bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                QueryTriggerInteraction triggers) {
  auto* p = engine::PhysicsOfWorld();
  return p && p->SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}
std::vector<Collider*> OverlapSphere(Vec3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
  auto* p = engine::PhysicsOfWorld();
  return p ? p->OverlapSphere(position, radius, layerMask, triggers) : std::vector<Collider*>{};
}
void IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (auto* p = engine::PhysicsOfWorld()) p->SetLayerIgnored(layer1, layer2, ignore);
}
bool GetIgnoreLayerCollision(int layer1, int layer2) {
  auto* p = engine::PhysicsOfWorld();
  return p && p->LayerIgnored(layer1, layer2);
}
Vec3 gravity() {
  auto* p = engine::PhysicsOfWorld();
  // Without a world, callers still get ordinary earth gravity rather than zero.
  return p ? p->gravity() : Vec3{0, -9.81f, 0};
}
void SetGravity(Vec3 g) {
  if (auto* p = engine::PhysicsOfWorld()) p->SetGravity(g);
}
bool queriesHitTriggers() {
  auto* p = engine::PhysicsOfWorld();
  // True without a world, unlike the other yes-or-no functions here, which answer false.
  return !p || p->queriesHitTriggers();
}
void SetQueriesHitTriggers(bool hit) {
  if (auto* p = engine::PhysicsOfWorld()) p->SetQueriesHitTriggers(hit);
}
void SyncTransforms() {
  if (auto* p = engine::PhysicsOfWorld()) p->SyncTransforms();
}

}  // namespace Physics

// ---- layers ----

namespace {
// Built on first use, so it is ready even for code running during static initialisation. The table
// is shared by the whole process, not kept per world. Slots not named here, such as 3, stay empty.
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  auto& names = LayerNames();
  for (int i = 0; i < 32; ++i) {
    // When two layers share a name, the lower number wins.
    if (names[i] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  // An invalid number and an unnamed layer look alike to the caller: both give an empty string.
  if (layer < 0 || layer > 31) return {};
  return LayerNames()[layer];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer > 31) {
    Log::Warning(Log::Str("LayerMask.SetLayerName: layer ", layer, " is not 0..31"));
    return;
  }
  LayerNames()[layer] = std::move(name);
}

// Unknown names are warned about and left out, so the mask covers the rest; if none is known it is
// 0. With the default names, "Default" and "Water" give 1 | 16 = 17.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names) {
    int layer = NameToLayer(n);
    if (layer < 0) {
      Log::Warning(Log::Str("LayerMask.GetMask: no layer named '", n, "'"));
      continue;
    }
    mask |= 1 << layer;
  }
  return mask;
}

// ---- registration ----

void Mesh::Describe(TypeBuilder<Mesh>& t) { OUTBREAK_FIELDS(t, vertices, triangles); }

void TerrainData::Describe(TypeBuilder<TerrainData>& t) {
  OUTBREAK_FIELDS(t, size, resolution, heights, layerCount, weights);
}

void Collider::Describe(TypeBuilder<Collider>& t) {
  OUTBREAK_FIELDS(t, isTrigger, center);
}

// The shared fields isTrigger and center are described once by Collider, so the derived types name
// it as their base and list only their own.
void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { OUTBREAK_FIELDS(t.Base<Collider>(), size); }

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  OUTBREAK_FIELDS(t.Base<Collider>(), radius);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  OUTBREAK_FIELDS(t.Base<Collider>(), radius, height, direction);
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
  OUTBREAK_FIELDS(t.Base<Collider>(), sharedMesh, vertices, triangles, convex);
}

void TerrainCollider::Describe(TypeBuilder<TerrainCollider>& t) {
  OUTBREAK_FIELDS(t.Base<Collider>(), terrainData);
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  // The velocities are properties rather than fields because the live value sits in the Bullet
  // body: writing must go through the setters, which also wake it. isSleeping has no setter; Sleep
  // and WakeUp change it.
  OUTBREAK_FIELDS(t, mass, drag, angularDrag, useGravity, isKinematic, constraints)
      .Property("velocity", &Rigidbody::SetVelocity, &Rigidbody::velocity)
      .Property("angularVelocity", &Rigidbody::SetAngularVelocity, &Rigidbody::angularVelocity)
      .Property("isSleeping", &Rigidbody::IsSleeping)
      .Op("Sleep", &Rigidbody::Sleep)
      .Op("WakeUp", &Rigidbody::WakeUp);
}

void CharacterController::Describe(TypeBuilder<CharacterController>& t) {
  // The settings are plain fields, while the three properties are results of the last move and so
  // have a getter only.
  OUTBREAK_FIELDS(t.Base<Collider>(), height, radius, slopeLimit, stepOffset, skinWidth, minMoveDistance,
                  detectCollisions)
      .Property("isGrounded", &CharacterController::isGrounded)
      .Property<int>("collisionFlags", [](const CharacterController& c) { return static_cast<int>(c.collisionFlags()); })
      .Property("velocity", &CharacterController::velocity);
}

void RegisterPhysicsTypes() {
  auto& r = TypeRegistry::Get();
  // Lists the combined values, such as FreezePosition and FreezeAll, beside the single axes, so
  // they can be referred to by name as well.
  r.RegisterEnum<RigidbodyConstraints>("RigidbodyConstraints",
                                       {{"None", RigidbodyConstraints::None},
                                        {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                                        {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                                        {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                                        {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                                        {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                                        {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                                        {"FreezePosition", RigidbodyConstraints::FreezePosition},
                                        {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                                        {"FreezeAll", RigidbodyConstraints::FreezeAll}});
  r.RegisterAsset<Mesh>("Mesh");
  r.RegisterAsset<TerrainData>("TerrainData");
  r.RegisterComponent<Collider>("Collider");
  r.RegisterComponent<BoxCollider>("BoxCollider");
  r.RegisterComponent<SphereCollider>("SphereCollider");
  r.RegisterComponent<CapsuleCollider>("CapsuleCollider");
  r.RegisterComponent<MeshCollider>("MeshCollider");
  r.RegisterComponent<TerrainCollider>("TerrainCollider");
  r.RegisterComponent<Rigidbody>("Rigidbody");
  r.RegisterComponent<CharacterController>("CharacterController");
}

}  // namespace engine
