// Physics: colliders, rigid bodies, the capsule character mover and scene queries.
//
// Colliders and bodies join the physics world when they are enabled and leave it when they are
// disabled or destroyed. Static and kinematic colliders follow their transform at every fixed
// step; dynamic bodies write their pose back to the transform. Trigger and collision events are
// gathered inside the fixed step and delivered after it to every enabled component of the
// objects involved. Layers: 0..31; a mask has bit (1 << layer) for each layer it includes.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset.h"
#include "engine/math.h"
#include "engine/object.h"

namespace runtime::physics {
struct ColliderState;
class PhysicsWorld;
}  // namespace runtime::physics

namespace engine {

template <class T>
class TypeBuilder;
class Rigidbody;
class CharacterController;

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  bool Contains(Vec3 p) const;
};

// Triangles for a mesh collider. Indices: three per triangle into `vertices` (local space).
class Mesh : public Asset {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  static void Describe(TypeBuilder<Mesh>& t);
};

// A heightfield with texture weights per cell. The terrain starts at its object's position and
// extends over size.x along +x and size.z along +z; heights (0..1) are scaled by size.y.
class TerrainData : public Asset {
 public:
  Vec3 size{100, 10, 100};
  int resolution = 2;          // height samples per side (at least 2)
  std::vector<float> heights;  // resolution * resolution, row by row along +z, each row along +x
  int layerCount = 1;          // textures
  // (resolution - 1)^2 cells, layerCount weights per cell, cell rows along +z. Missing weights
  // read as the first texture at full weight.
  std::vector<float> weights;

  // Height in world units above the terrain's origin at a local x, z (clamped to the terrain).
  float SampleHeight(float localX, float localZ) const;
  // The weights of the cell under a local x, z; layerCount values.
  std::vector<float> GetTextureWeights(float localX, float localZ) const;
  static void Describe(TypeBuilder<TerrainData>& t);
};

// The common base of every collider. `center` is an offset in the object's local space.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center;

  bool enabled() const { return enabledSelf(); }
  // The rigid body on this object or the nearest one above it; none for static colliders.
  Rigidbody* attachedRigidbody() const;
  // World-space bounding box (from the shape when the collider is in the physics world).
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<Collider>& t);

 private:
  friend class runtime::physics::PhysicsWorld;
  runtime::physics::ColliderState* state_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::one();
  static void Describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void Describe(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;  // end to end, caps included
  int direction = 1;   // 0 = x, 1 = y, 2 = z
  static void Describe(TypeBuilder<CapsuleCollider>& t);
};

// Triangles from a mesh asset, or inline vertices and triangles when no mesh is set. A convex
// mesh collider uses the hull of its vertices (and may belong to a dynamic body).
class MeshCollider : public Collider {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  bool convex = false;
  const std::vector<Vec3>& meshVertices() const { return sharedMesh ? sharedMesh->vertices : vertices; }
  const std::vector<int>& meshTriangles() const { return sharedMesh ? sharedMesh->triangles : triangles; }
  static void Describe(TypeBuilder<MeshCollider>& t);
};

class TerrainCollider : public Collider {
 public:
  std::shared_ptr<TerrainData> terrainData;
  // Texture weights of the cell under a world position (footstep surfaces); empty without data.
  std::vector<float> GetTextureWeights(Vec3 worldPos) const;
  static void Describe(TypeBuilder<TerrainCollider>& t);
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
  return (static_cast<int>(set) & static_cast<int>(c)) == static_cast<int>(c);
}

// A body the simulation moves. It uses the first enabled, non-trigger collider on its object.
// With its vertical position frozen its owner keeps its height: walkable ground (up to 45°) then
// holds it up without friction and never pushes it sideways, so it can be moved up and down ramps.
class Rigidbody : public Component {
 public:
  float mass = 1.f;
  float drag = 0.f;          // linear: v *= 1 / (1 + drag * dt) each step
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vec3 w);
  Vec3 position() const;

  // Force and Acceleration act for the time they are added for: a fixed step when added inside
  // one, the frame's time when added by a per-frame handler (so a force added every frame moves
  // the body alike at any frame rate). Impulse and VelocityChange act at once.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // Pushes away from `centre` with a strength falling off linearly to 0 at `radius` (full
  // strength everywhere when radius is 0). The push acts as if from `upwardsModifier` below the
  // centre, which lifts bodies. Bodies outside the radius are not touched.
  void AddExplosionForce(float explosionForce, Vec3 centre, float radius, float upwardsModifier = 0.f,
                         ForceMode mode = ForceMode::Force);
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<Rigidbody>& t);

 private:
  friend class runtime::physics::PhysicsWorld;
  Vec3 velocity_, angularVelocity_;  // kept while not in the world
  bool sleeping_ = false;
  runtime::physics::ColliderState* state_ = nullptr;  // its shape in the world, if any
};

enum CollisionFlags : unsigned { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

// The capsule character mover: an upright capsule moved only by Move (no gravity of its own).
class CharacterController : public Collider {
 public:
  float height = 2.f;
  float radius = 0.5f;
  float slopeLimit = 45.f;  // degrees; steeper ground is a wall
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  float minMoveDistance = 0.001f;
  bool detectCollisions = true;

  // Sweeps the capsule along `motion`, sliding along what it hits, stepping up ledges up to
  // stepOffset and refusing slopes steeper than slopeLimit. Each collider touched is reported
  // to OnControllerColliderHit of this object's components, inside this call.
  unsigned Move(Vec3 motion);
  // Moves at `speed` (units per second, horizontal) with gravity; true when grounded.
  bool SimpleMove(Vec3 speed);
  bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
  unsigned collisionFlags() const { return flags_; }
  Vec3 velocity() const { return velocity_; }

  static void Describe(TypeBuilder<CharacterController>& t);

 private:
  friend class runtime::physics::PhysicsWorld;
  unsigned flags_ = CollisionNone;
  Vec3 velocity_;
  float fallSpeed_ = 0;  // SimpleMove's own gravity
};

struct ContactPoint {
  Vec3 point;
  Vec3 normal;  // pointing from the other collider towards this one
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a component's OnCollisionEnter is told: the other side of the contact.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  Rigidbody* rigidbody = nullptr;  // the other's body, if any
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  // The other's velocity relative to this one, just before the contact.
  Vec3 relativeVelocity;
  std::vector<ContactPoint> contacts;
};

struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  Vec3 moveDirection;
  float moveLength = 0;
  GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // the body's transform if there is a body, else the collider's
  int triangleIndex = -1;          // mesh colliders only
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// The current world's physics, for code that casts many rays in one step (a batch of bullets):
// looked up once with Physics::Scene() and handed to each cast, instead of found again by each.
// It lasts as long as its world.
class PhysicsScene {
 protected:
  ~PhysicsScene() = default;
};

namespace Physics {

// None when there is no current world.
PhysicsScene* Scene();

constexpr int kIgnoreRaycastLayer = 1 << 2;
constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
constexpr int kAllLayers = ~0;

}  // namespace Physics

// One ray of Physics::RaycastBatch.
struct RaycastCommand {
  Vec3 origin;
  Vec3 direction;  // need not be normalised
  float maxDistance = math::kInfinity;
  int layerMask = Physics::kDefaultRaycastLayers;
};
using RaycastCommandHandler = std::function<void(size_t command, const RaycastHit& hit)>;

namespace Physics {

// Closest hit along the ray within maxDistance (direction need not be normalised).
bool Raycast(PhysicsScene& scene, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers);
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = math::kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = math::kInfinity, int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask = kDefaultRaycastLayers,
              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Many rays (a step of the bullets in flight), each as Raycast would cast it, in order: `onHit`
// gets the closest hit of each command that hits, in command order, and each ray sees what the
// handlers of the earlier ones did, as that many Raycast calls in a row would. The rays are cast
// a few dozen at a time, and again from the next one on after a handler changed what a ray can
// hit (a collider added, removed, switched or moved into place). A pass over many rays keeps the
// world's search trees in the cache, which interleaving them with the callers' own work did not.
void RaycastBatch(PhysicsScene& scene, std::span<const RaycastCommand> commands, QueryTriggerInteraction triggers,
                  const RaycastCommandHandler& onHit);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = math::kInfinity,
                                   int layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// A sphere swept from origin along direction; the closest hit. Colliders the sphere already
// overlaps at the start are not reported.
bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = math::kInfinity,
                int layerMask = kDefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Colliders touching or inside the sphere.
std::vector<Collider*> OverlapSphere(Vec3 position, float radius, int layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// The layer collision matrix (symmetric; all pairs collide at first). Ignored pairs neither
// collide nor trigger; queries use masks instead.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

Vec3 gravity();  // (0, -9.81, 0) at first
void SetGravity(Vec3 g);
// What QueryTriggerInteraction::UseGlobal means: true (triggers are hit) at first.
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);
// Moves static and kinematic colliders to their transforms now, not at the next fixed step.
void SyncTransforms();

}  // namespace Physics

struct LayerMask {
  int value = 0;
  // The layer with that name, or -1. Fixed names: 0 "Default", 1 "TransparentFX",
  // 2 "Ignore Raycast", 4 "Water", 5 "UI"; content names the others with SetLayerName.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);  // empty when unnamed
  static void SetLayerName(int layer, std::string name);
  // The mask of the named layers; unknown names are skipped with a warning.
  static int GetMask(std::initializer_list<std::string_view> names);
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }
};

// Registers the collider, body, mover and mesh/terrain asset types.
void RegisterPhysicsTypes();

}  // namespace engine
