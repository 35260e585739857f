// The per-world physics state behind engine/physics.h. Bullet types are only named here; the
// library itself is included by the .cpp files, one per concern: shapes, this world and its
// bodies (physics_world.cpp), events, queries and the character mover.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics.h"
#include "runtime/physics/collider_state.h"
#include "runtime/physics/step_poses.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionWorld;
class btRigidBody;
class btTransform;
class btCollisionObject;
class btConvexShape;
class btOverlapFilterCallback;
class btCompoundShape;

namespace runtime {
class World;
}

namespace runtime::physics {

// The hit zones riding on one body on one layer (colliders below or beside the body's shape,
// neither triggers nor meshes) as one Bullet object: the children of its compound shape are the
// zones' shapes. The object stays at the origin and each child stands at its zone's world pose,
// so that Bullet tests every zone exactly where a zone of its own would stand; the world's tree
// holds one object for the zones instead of one each.
struct ZoneGroup {
  const engine::Rigidbody* owner = nullptr;
  int layer = 0;
  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btCollisionObject> object;
  std::vector<ColliderState*> zones;  // by child index
  bool moved = false;                 // a zone moved since the group's bounds were last given
};

// The group a Bullet object stands for, if it stands for one.
const ZoneGroup* GroupOf(const btCollisionObject* o);
// The collider a hit on `o` found: `part` (Bullet's child or triangle index) picks the zone of a
// group; other objects are one collider's own.
const ColliderState* StateOfPart(const btCollisionObject* o, int part);
// The layer of what `o` stands for; -1 when it stands for nothing of ours.
int LayerOfObject(const btCollisionObject* o);
// The world bounds of a collider's shape; false while it has none.
bool ShapeBounds(const ColliderState& st, engine::Vec3& lo, engine::Vec3& hi);

// What a ray or a sweep may hit.
struct QueryFilter {
  int mask = ~0;
  bool triggers = true;
  const btCollisionObject* self = nullptr;  // never hit
  int selfLayer = -1;                       // when set, the layer collision matrix filters too
  bool skipStartOverlaps = false;           // sweeps: what the shape starts inside of is no hit
};

struct QueryHit {
  const btCollisionObject* object = nullptr;
  float fraction = 1;
  engine::Vec3 point, normal;
  int part = -1;  // Bullet's index of the part hit: a mesh's triangle, a group's child
  const ColliderState* state() const { return StateOfPart(object, part); }
};

struct MoverHit {
  float fraction = 1, distance = 0;
  engine::Vec3 normal, point;
  engine::Collider* collider = nullptr;
};

class PhysicsWorld : public engine::PhysicsScene {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current world's physics; Find gives none when nothing has made it yet.
  static PhysicsWorld* Find();
  static PhysicsWorld& Get();

  void Add(engine::Collider& c);
  void Remove(engine::Collider& c);
  // Rebuilds the colliders of an object (a body came or went).
  void RebuildObject(engine::GameObject& object);
  btRigidBody* BodyOf(const engine::Rigidbody& rb) const;
  void ApplyBodySettings(ColliderState& st);
  ColliderState* StateOf(const engine::Rigidbody& rb) const;

  bool Raycast(engine::Vec3 origin, engine::Vec3 direction, engine::RaycastHit* hit, float maxDistance, int mask,
               engine::QueryTriggerInteraction q);
  void RaycastBatch(std::span<const engine::RaycastCommand> commands, engine::QueryTriggerInteraction q,
                    const engine::RaycastCommandHandler& onHit);
  std::vector<engine::RaycastHit> RaycastAll(engine::Vec3 origin, engine::Vec3 direction, float maxDistance, int mask,
                                             engine::QueryTriggerInteraction q);
  bool SphereCast(engine::Vec3 origin, float radius, engine::Vec3 direction, engine::RaycastHit* hit, float maxDistance,
                  int mask, engine::QueryTriggerInteraction q);
  std::vector<engine::Collider*> OverlapSphere(engine::Vec3 position, float radius, int mask,
                                               engine::QueryTriggerInteraction q);
  unsigned Move(engine::CharacterController& cc, engine::Vec3 motion);

  void SetLayerIgnored(int a, int b, bool ignore);
  bool LayerIgnored(int a, int b) const;
  engine::Vec3 gravity() const { return gravity_; }
  void SetGravity(engine::Vec3 g);
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }
  void SyncTransforms();
  void FixedStep();
  void Deliver();
  std::vector<StepPose> StepPoses() const;

  btCollisionWorld* collisionWorld();
  World& world() { return world_; }

 private:
  struct Event {
    enum Kind { TriggerEnter, TriggerExit, Collision } kind;
    engine::Ref<engine::Collider> a, b;
    engine::Vec3 relativeVelocity;
    std::vector<engine::ContactPoint> contacts;
  };

  engine::Rigidbody* BodyFor(const engine::Collider& c) const;
  // Where the shape of `st` stands now, in the transform's terms (position, rotation).
  void PoseOf(const ColliderState& st, engine::Vec3& position, engine::Quat& rotation) const;
  // The collider's current pose for Bullet, noted as the one Bullet has.
  btTransform NotePose(ColliderState& st);
  void SetBody(ColliderState& st, engine::Rigidbody* body);
  // The closest hit of a ray, or of a convex shape swept without turning, from `from` to `to`.
  bool CastRay(engine::Vec3 from, engine::Vec3 to, const QueryFilter& filter, QueryHit& out);
  // The layers of the colliders in Bullet's tree of moving proxies: a ray that can hit none of
  // them walks only the tree of resting ones. Known again after anything may have moved.
  int MovingGroups();
  void BroadphaseMoved() {
    movingGroupsKnown_ = false;
    ++changes_;
  }
  bool CastShape(const btConvexShape& shape, engine::Vec3 from, engine::Vec3 to, const QueryFilter& filter,
                 QueryHit& out);
  // The colliders whose shapes touch or overlap `probe`'s, each once.
  void Contacts(btCollisionObject& probe, int mask, bool triggers, std::vector<const ColliderState*>& out);
  void Build(ColliderState& st, bool warn = true);
  // Hit zones in their body's group (hit_zones.cpp). A zone moved by the sync only notes its group;
  // RefreshGroups gives the groups that moved their bounds once, after the sync.
  bool Groupable(const ColliderState& st) const;
  void JoinGroup(ColliderState& st, const btTransform& pose);
  void LeaveGroup(ColliderState& st);
  void MoveInGroup(ColliderState& st, const btTransform& pose);
  void RefreshGroups();
  void SetFilterMask(btCollisionObject& o, int layer);
  // The colliders the step's later passes look at, in the order of states_: those moved by
  // physics (bodies, character movers) and the triggers. Made again after a collider joins, leaves
  // or is rebuilt, so that a step does not walk thousands of hit zones for the few bodies.
  const std::vector<ColliderState*>& Moving();
  const std::vector<ColliderState*>& Triggers();
  void KnowLists();
  void ListsChanged() {
    listsKnown_ = false;
    ++changes_;
  }
  int MaskOf(int layer) const;
  void GatherCollisions();
  void GatherTriggers();
  // afterStep: the step just ended moves current to previous; else (a frame's start) an object
  // moved outside the steps starts afresh where it is.
  void KeepStepPoses(bool afterStep);
  bool WalkableEdge(const engine::CharacterController& cc, const MoverHit& h, float cosLimit);
  bool SweepCapsule(const engine::CharacterController& cc, float radius, float cylinder, engine::Vec3 from,
                    engine::Vec3 delta, MoverHit& out);

  World& world_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btOverlapFilterCallback> pairFilter_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  // The colliders in the order they joined. Their states live in chunks, side by side, so that
  // the step's walk over thousands of them reads memory in order; a removed one's slot is reused.
  ColliderState* NewState();
  void FreeState(ColliderState* st);
  static constexpr size_t kChunk = 64;
  std::vector<std::unique_ptr<ColliderState[]>> chunks_;
  size_t chunkUsed_ = kChunk;
  std::vector<ColliderState*> freeStates_;
  std::vector<ColliderState*> states_;
  std::unordered_map<std::uint64_t, ColliderState*> byId_;
  std::map<std::pair<const engine::Rigidbody*, int>, std::unique_ptr<ZoneGroup>> groups_;
  std::vector<ZoneGroup*> movedGroups_;
  std::vector<ColliderState*> moving_, triggers_;
  bool listsKnown_ = false;
  std::uint64_t nextId_ = 1;
  std::array<unsigned, 32> matrix_{};
  engine::Vec3 gravity_{0, -9.81f, 0};
  bool queriesHitTriggers_ = true;
  int movingGroups_ = 0;
  bool movingGroupsKnown_ = false;
  // Moves whenever what a query can hit may have changed: a collider joined, left, was rebuilt
  // or moved in Bullet, or the layers' matrix changed.
  std::uint64_t changes_ = 0;
  std::unordered_set<std::uint64_t> touchingPairs_;
  std::vector<Event> events_;
};

}  // namespace runtime::physics
