// What the physics world keeps per collider, shared by its files. Bullet types are only declared
// here; the library itself is included by the .cpp files.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;
class btVector3;
class btQuaternion;

namespace runtime::physics {

// The collider's concrete type, found once when it joins the world, so that the per-step checks
// need no type tests.
enum class ShapeKind { Box, Sphere, Controller, Capsule, Mesh, Terrain, None };

struct ZoneGroup;

struct ColliderState {
  ColliderState();
  ~ColliderState();
  // What every step reads for every collider comes first, so that the sync of a collider that did
  // not change touches two cache lines of its state rather than the whole of it.
  engine::Collider* collider = nullptr;
  engine::Rigidbody* body = nullptr;  // set when this collider is the shape of a (dynamic or kinematic) body
  std::unique_ptr<btCollisionObject> object;
  // A hit zone of a body has no object of its own: it is the `child`th shape of its group's.
  ZoneGroup* group = nullptr;
  ShapeKind kind = ShapeKind::None;
  int layer = 0;
  int child = -1;
  float mass = 0;
  bool kinematic = false;
  bool isTerrain = false;
  bool isMesh = false;
  // Added with no usable shape: code often fills the fields in right after adding the
  // component, so the warning waits for the next step.
  bool warnPending = false;
  // Its object was made as a trigger (the shape key holds isTrigger, so a change rebuilds it).
  bool trigger = false;
  // The object's layer changes (World::LayerChanges, low bits) when `layer` was last found
  // equal to its object's: until the next change the object is not read for it.
  std::uint32_t layersSeen = ~0u;
  // The pose last given to Bullet, and the transform's world version it came from: a transform
  // that has not changed since is not looked at again.
  std::uint64_t poseVersion = ~0ull;
  std::array<float, 12> key{};  // shape parameters; a change rebuilds the shape
  engine::Vec3 posePosition;
  engine::Quat poseRotation;
  engine::Vec3 offset;          // from the transform's position to the shape's centre, before rotation
  std::uint64_t id = 0;
  engine::Ref<engine::Collider> ref;
  // The body this collider belongs to, its own or a parent's; compared only, never followed.
  const engine::Rigidbody* owner = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<float> meshVertices;
  std::vector<int> meshIndices;
  std::vector<float> heights;
  engine::Vec3 preVelocity;
  std::vector<std::uint64_t> inside;  // triggers: colliders overlapping after the last step
  // Bodies and character movers: the transform after the last two fixed steps (see step_poses.h).
  bool posed = false;
  engine::Vec3 previousPosition, currentPosition;
  engine::Quat previousRotation, currentRotation;

  bool isController() const { return kind == ShapeKind::Controller; }
  // Moved by the simulation or by the character mover, rather than by frame code alone.
  bool movedByPhysics() const { return body || isController(); }
};

constexpr float kFar = 1e6f;

inline engine::Vec3 Abs(engine::Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

btVector3 Bt(engine::Vec3 v);
engine::Vec3 En(const btVector3& v);
btQuaternion Bt(engine::Quat q);
engine::Quat En(const btQuaternion& q);
bool IsTriggerObject(const btCollisionObject* o);

ShapeKind KindOf(const engine::Collider& c);
// Fixed size, so that checking every collider each step allocates nothing.
std::array<float, 12> ShapeKey(const ColliderState& st);
// Builds the Bullet shape of a collider; false (with a warning) when it has none.
bool BuildShape(ColliderState& st, bool dynamicBody, bool warn);

}  // namespace runtime::physics
