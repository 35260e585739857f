// Queries against the physics world: rays, sphere casts and overlaps, and the primitives the
// character mover and the trigger events share with them.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

#include "engine/physics.h"
#include "runtime/physics/physics_internal.h"

namespace runtime::physics {

using engine::Collider;
using engine::Vec3;

namespace {

// Resolves a query's trigger setting to a yes or no: Collide includes triggers whatever the world
// says, UseGlobal follows the world's flag passed as `global`, and any other value leaves them
// out.
bool HitTriggers(engine::QueryTriggerInteraction q, bool global) {
  return q == engine::QueryTriggerInteraction::Collide || (q == engine::QueryTriggerInteraction::UseGlobal && global);
}

// Nearest hit of one ray, used by CastRay. The filter is held by reference, so it has to outlive
// the callback.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  const QueryFilter& filter;
  // Sub-part of the closest hit: the triangle of a mesh or the child of a compound, -1 when Bullet
  // gives no shape info.
  int part = -1;
  ClosestRay(const btVector3& from, const btVector3& to, const QueryFilter& f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Replaces Bullet's two-way group and mask test: what counts is whether the proxy's group is
    // in the query's mask, not what the proxy itself wants to collide with.
    if (!(proxy->m_collisionFilterGroup & filter.mask)) return false;
    if (filter.self && proxy->m_clientObject == filter.self) return false;
    return filter.triggers || !IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Overwriting is right here because Bullet reports a hit only when it is nearer than the
    // closest so far, so the last write belongs to the hit that the base class keeps.
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// Gathers hits along the whole ray for RaycastAll, in the order Bullet finds them. The caller has
// to sort them.
struct AllRays : btCollisionWorld::RayResultCallback {
  int mask;
  bool triggers;
  struct Hit {
    float fraction;
    btVector3 normal;
    const btCollisionObject* object;
    int part;
  };
  std::vector<Hit> hits;
  AllRays(int m, bool tr) : mask(m), triggers(tr) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(proxy->m_collisionFilterGroup & mask)) return false;
    return triggers || !IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Shapes may report the normal in their own space; the object's rotation alone takes it to
    // world space, since a direction has no position.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({static_cast<float>(r.m_hitFraction), n, r.m_collisionObject,
                    r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1});
    // The base class's hasHit() looks at this pointer, so it is set although the full list is in
    // `hits`.
    m_collisionObject = r.m_collisionObject;
    // Bullet takes the returned fraction as its new cut-off. Handing back the untouched 1 keeps
    // the ray at full length, so farther objects, and further triangles of the same mesh, are
    // still reported.
    return m_closestHitFraction;  // keep going
  }
};

// Nearest blocking hit of a swept convex shape, used by CastShape. `from` and `to` must differ,
// because `dir` is the normalised difference between them.
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  const QueryFilter& filter;
  const PhysicsWorld& physics;
  btVector3 dir;
  int part = -1;
  ClosestSweep(const btVector3& from, const btVector3& to, const QueryFilter& f, const PhysicsWorld& p)
      : ClosestConvexResultCallback(from, to), filter(f), physics(p), dir((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == filter.self || !(proxy->m_collisionFilterGroup & filter.mask)) return false;
    if (!filter.triggers && IsTriggerObject(o)) return false;
    // A negative selfLayer turns the layer matrix off, leaving mask and trigger flag to decide.
    // Otherwise a pair of layers set to ignore each other is skipped even when the mask includes
    // the object.
    if (filter.selfLayer >= 0 && physics.LayerIgnored(filter.selfLayer, LayerOfObject(o))) return false;
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Fraction 0 means the shape already touches the object at the start. Returning the old
    // cut-off without calling the base class discards the hit, and the sweep can still find
    // something farther along.
    if (filter.skipStartOverlaps && r.m_hitFraction <= 0) return m_closestHitFraction;
    // `n` and `dir` are unit vectors, so this is a cosine. Sliding over a floor gives 0 and is
    // dropped; meeting a wall head-on gives -1 and is kept. Without the test a shape resting on
    // the ground would be stopped by the ground it slides on.
    if (n.dot(dir) > -1e-3f) return m_closestHitFraction;  // moving away or along it
    // Written after both rejections, so it stays in step with the hit the base class records.
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// Collects the colliders touching `self`, each once, appending to a list that the caller owns. The
// defaults accept all layers and triggers; Contacts narrows them.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  std::vector<const ColliderState*>* out;
  int mask = ~0;
  bool triggers = true;
  OverlapCallback(const btCollisionObject* s, std::vector<const ColliderState*>* o) : self(s), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self || !(proxy->m_collisionFilterGroup & mask)) return false;
    return triggers || !IsTriggerObject(o);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance is a gap between the surfaces, so the pair is near but not touching. 0
    // or less counts as contact.
    if (cp.getDistance() > 0) return 0;
    // Bullet may pass the pair in either order. The object that is not the probe has to be matched
    // with the index from its own side, or StateOfPart would look up the wrong part.
    const bool selfFirst = w0->getCollisionObject() == self;
    const ColliderState* other =
        StateOfPart(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject(), selfFirst ? index1 : index0);
    // One pair can produce several contact points, and a mesh several triangles, so the state is
    // looked for before it is added. Objects without a state are dropped.
    if (other && std::find(out->begin(), out->end(), other) == out->end()) out->push_back(other);
    return 0;
  }
};

// Turns a raw hit into the engine's form. With a null `st` the collider, rigidbody and transform
// all come out null, while point, normal and distance are still filled.
void FillHit(engine::RaycastHit& hit, const ColliderState* st, Vec3 point, Vec3 normal, float distance, int triangle) {
  hit.point = point;
  hit.normal = normal.normalized();
  hit.distance = distance;
  hit.collider = st ? st->collider : nullptr;
  // A body's own shape knows its body; only other colliders look up the hierarchy.
  hit.rigidbody = st && st->body ? st->body : hit.collider ? hit.collider->attachedRigidbody() : nullptr;
  // The body's transform takes precedence, so a hit on a child collider of a compound body reports
  // the body's transform and not the child's.
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : hit.collider ? &hit.collider->transform() : nullptr;
  // A part index can also be a compound's child, so it is passed on as a triangle only for shapes
  // that BuildShape made as triangle meshes.
  hit.triangleIndex = st && st->isMesh ? triangle : -1;
}

// A ray from `origin` along `direction` for at most `maxDistance`, capped at kFar; none for a
// zero direction or a distance that is not above 0.
struct Ray {
  Vec3 dir;
  float dist = 0;
  Vec3 to;
  static bool Make(Vec3 origin, Vec3 direction, float maxDistance, Ray& ray) {
    float len = direction.magnitude();
    // Written as a negated comparison so that a NaN distance is refused too. A direction of (0, 0,
    // 2) with distance 5 passes: len is 2, dir becomes (0, 0, 1), and `to` lies 5 units from the
    // origin, not 10.
    if (len < 1e-8f || !(maxDistance > 0)) return false;
    ray.dir = direction / len;
    ray.dist = std::min(maxDistance, kFar);
    ray.to = origin + ray.dir * ray.dist;
    return true;
  }
};


// A ray as Raycast casts it (the direction need not be normalised) through `cast` (to, hit), the
// hit filled in when given; inlined into the single ray and the batch alike.
template <class Cast>
bool CastAlong(Vec3 origin, Vec3 direction, float maxDistance, engine::RaycastHit* hit, Cast&& cast) {
  Ray ray;
  if (!Ray::Make(origin, direction, maxDistance, ray)) return false;
  QueryHit h;
  if (!cast(ray.to, h)) return false;
  // The hit fraction is relative to the capped length, so it is scaled back to units: 0.25 along a
  // 40-unit ray is a distance of 10.
  if (hit) FillHit(*hit, h.state(), h.point, h.normal, h.fraction * ray.dist, h.part);
  return true;
}

// What btCollisionWorld::rayTest does for each proxy the ray's box meets, for a walk of one tree.
struct RayThroughTree : btBroadphaseRayCallback, btDbvt::ICollide {
  btTransform from, to;
  btCollisionWorld::RayResultCallback& result;
  RayThroughTree(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& r) : result(r) {
    from.setIdentity();
    from.setOrigin(a);
    to.setIdentity();
    to.setOrigin(b);
    btVector3 dir = (b - a).normalized();
    for (int i = 0; i < 3; ++i) {
      // The box test multiplies by the inverse direction. An axis the ray does not move along gets
      // a huge number in place of a division by zero.
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      // Tells the box test which side of a box the ray enters first on this axis.
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // `dir` has unit length, so this is the ray's length, beyond which the tree walk ignores
    // boxes.
    m_lambda_max = dir.dot(b - a);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can be nearer than fraction 0, so the exact shape test is skipped for the remaining
    // leaves.
    if (result.m_closestHitFraction == btScalar(0)) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (result.needsCollision(o->getBroadphaseHandle())) {
      btCollisionWorld::rayTestSingle(from, to, o, o->getCollisionShape(), o->getWorldTransform(), result);
    }
    return true;
  }
  void Process(const btDbvtNode* leaf) override { process(static_cast<const btBroadphaseProxy*>(leaf->data)); }
};

// Ors together the filter groups of the leaves it visits, giving the set of layers present in a
// tree.
struct GroupsOfLeaves : btDbvt::ICollide {
  int groups = 0;
  void Process(const btDbvtNode* leaf) override {
    groups |= static_cast<const btBroadphaseProxy*>(leaf->data)->m_collisionFilterGroup;
  }
};

}  // namespace

// Layers present in the broadphase's dynamic tree, worked out on first need and cached.
// movingGroupsKnown_ has to be cleared whenever that tree gains a group: a stale value would make
// CastRay skip a tree that holds a hit.
int PhysicsWorld::MovingGroups() {
  if (!movingGroupsKnown_) {
    GroupsOfLeaves leaves;
    if (const btDbvtNode* root = broadphase_->m_sets[0].m_root) btDbvt::enumLeaves(root, leaves);
    movingGroups_ = leaves.groups;
    movingGroupsKnown_ = true;
  }
  return movingGroups_;
}

// Finds the nearest hit between two points. `out` is written only when the result is true.
bool PhysicsWorld::CastRay(Vec3 from, Vec3 to, const QueryFilter& filter, QueryHit& out) {
  if (filter.mask == 0) return false;  // no layer to hit
  btVector3 a = Bt(from), b = Bt(to);
  ClosestRay cb(a, b, filter);
  if (MovingGroups() & filter.mask) {
    dynamics_->rayTest(a, b, cb);
  } else {
    // A crowd of moving bodies on layers the ray ignores (zombies under a ground probe): only
    // the resting tree can hold a hit, and walking the moving one would grow with the crowd.
    thread_local btAlignedObjectArray<const btDbvtNode*> stack;
    RayThroughTree ray(a, b, cb);
    const btDbvt& resting = broadphase_->m_sets[1];
    // The two zero vectors are the extents of a swept box; a plain ray has none. The same callback
    // `cb` filters and collects here, so the code below need not know which route was taken.
    resting.rayTestInternal(resting.m_root, a, b, ray.m_rayDirectionInverse, ray.m_signs, ray.m_lambda_max,
                            btVector3(0, 0, 0), btVector3(0, 0, 0), stack, ray);
  }
  if (!cb.hasHit()) return false;
  out.object = cb.m_collisionObject;
  out.fraction = static_cast<float>(cb.m_closestHitFraction);
  out.point = En(cb.m_hitPointWorld);
  out.normal = En(cb.m_hitNormalWorld);
  out.part = cb.part;
  return true;
}

// Sweeps a convex shape without turning it. On a hit, out.point is the contact point on the
// surface, while out.fraction says how far the shape itself got between `from` and `to`.
bool PhysicsWorld::CastShape(const btConvexShape& shape, Vec3 from, Vec3 to, const QueryFilter& filter,
                             QueryHit& out) {
  btTransform a(btQuaternion::getIdentity(), Bt(from)), b(btQuaternion::getIdentity(), Bt(to));
  ClosestSweep cb(a.getOrigin(), b.getOrigin(), filter, *this);
  dynamics_->convexSweepTest(&shape, a, b, cb);
  if (!cb.hasHit()) return false;
  out.object = cb.m_hitCollisionObject;
  out.fraction = static_cast<float>(cb.m_closestHitFraction);
  out.point = En(cb.m_hitPointWorld);
  out.normal = En(cb.m_hitNormalWorld);
  out.part = cb.part;
  return true;
}

// Appends the colliders touching `probe`. The probe need not be in the world, because contactTest
// works from its shape and transform.
void PhysicsWorld::Contacts(btCollisionObject& probe, int mask, bool triggers,
                            std::vector<const ColliderState*>& out) {
  OverlapCallback cb(&probe, &out);
  cb.mask = mask;
  cb.triggers = triggers;
  dynamics_->contactTest(&probe, cb);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, engine::RaycastHit* hit, float maxDistance, int mask,
                           engine::QueryTriggerInteraction q) {
  QueryFilter filter;
  filter.mask = mask;
  filter.triggers = HitTriggers(q, queriesHitTriggers_);
  auto cast = [&](Vec3 to, QueryHit& h) { return CastRay(origin, to, filter, h); };
  return CastAlong(origin, direction, maxDistance, hit, cast);
}

// Casts a chunk of rays first and then calls the handler for its hits, in command order. A handler
// may change the world, which shows in changes_; the commands after it are then cast again, so no
// handler receives a result from before the change.
void PhysicsWorld::RaycastBatch(std::span<const engine::RaycastCommand> commands, engine::QueryTriggerInteraction q,
                                const engine::RaycastCommandHandler& onHit) {
  struct Hit {
    size_t command = 0;
    engine::RaycastHit hit;
  };
  // Bounds how many finished casts a world change can throw away.
  constexpr size_t kChunk = 64;
  QueryFilter filter;
  filter.triggers = HitTriggers(q, queriesHitTriggers_);
  std::vector<Hit> hits;
  size_t next = 0;
  while (next < commands.size()) {
    const size_t end = std::min(commands.size(), next + kChunk);
    hits.clear();
    Hit found;  // every field is written on a hit
    for (size_t i = next; i < end; ++i) {
      const engine::RaycastCommand& c = commands[i];
      filter.mask = c.layerMask;
      auto cast = [&](Vec3 to, QueryHit& h) { return CastRay(c.origin, to, filter, h); };
      if (!CastAlong(c.origin, c.direction, c.maxDistance, &found.hit, cast)) continue;
      found.command = i;
      hits.push_back(found);
    }
    next = end;
    // Taken after the chunk's casts and before its first handler, so a difference can only come
    // from the handlers.
    const std::uint64_t before = changes_;
    for (const Hit& h : hits) {
      onHit(h.command, h.hit);
      if (changes_ != before) {  // the later rays of the chunk may see something else now
        // Say commands 3, 7 and 12 hit and the handler of 7 changes the world: the next chunk
        // starts at 8. Command 12 is cast afresh, and so are the misses after 7, which may hit
        // now. Commands 0 to 7 are done and are not reported twice.
        next = h.command + 1;
        break;
      }
    }
  }
}

std::vector<engine::RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int mask,
                                                         engine::QueryTriggerInteraction q) {
  std::vector<engine::RaycastHit> out;
  Ray ray;
  if (!Ray::Make(origin, direction, maxDistance, ray)) return out;
  AllRays cb(mask, HitTriggers(q, queriesHitTriggers_));
  dynamics_->rayTest(Bt(origin), Bt(ray.to), cb);
  // Bullet visits objects in tree order, so nearness has to be established here. Hits at equal
  // fractions come in no fixed order.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  for (auto& h : cb.hits) {
    engine::RaycastHit r;
    // AllRays keeps no hit point, so it is rebuilt from the fraction along the ray.
    FillHit(r, StateOfPart(h.object, h.part), origin + ray.dir * (h.fraction * ray.dist), En(h.normal),
            h.fraction * ray.dist, h.part);
    out.push_back(r);
  }
  return out;
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, engine::RaycastHit* hit, float maxDistance,
                              int mask, engine::QueryTriggerInteraction q) {
  float len = direction.magnitude();
  if (len < 1e-8f || !(maxDistance > 0) || !(radius > 0)) return false;
  Vec3 dir = direction / len;
  float dist = std::min(maxDistance, 1e4f);
  btSphereShape sphere(radius);
  QueryFilter filter;
  filter.mask = mask;
  filter.triggers = HitTriggers(q, queriesHitTriggers_);
  // Colliders that the sphere already overlaps at the origin are not reported; the cast looks past
  // them.
  filter.skipStartOverlaps = true;
  QueryHit h;
  if (!CastShape(sphere, origin, origin + dir * dist, filter, h)) return false;
  // The distance is how far the sphere's centre travels, not the distance to the contact point.
  // Passing -1 leaves triangleIndex unset even for mesh hits.
  if (hit) FillHit(*hit, h.state(), h.point, h.normal, h.fraction * dist, -1);
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 position, float radius, int mask,
                                                   engine::QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  btSphereShape sphere(radius);
  // A temporary object that is never added to the world; it lives only for the contact test, like
  // the sphere it points at.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
  std::vector<const ColliderState*> found;
  Contacts(probe, mask, HitTriggers(q, queriesHitTriggers_), found);
  for (const ColliderState* st : found) out.push_back(st->collider);
  return out;
}

}  // namespace runtime::physics
