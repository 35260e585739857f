// The capsule character mover: sweeps up, sideways with sliding, and down, stepping up ledges
// and refusing slopes steeper than its limit.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/physics.h"
#include "runtime/core/world.h"
#include "runtime/physics/physics_internal.h"

namespace runtime::physics {

using engine::Vec3;

bool PhysicsWorld::SweepCapsule(const engine::CharacterController& cc, float radius, float cylinder, Vec3 from,
                                Vec3 delta, MoverHit& out) {
  float len = delta.magnitude();
  if (len < 1e-7f) return false;
  btCapsuleShape capsule(radius, cylinder);
  // Starts a little behind: Bullet's sweeps miss surfaces they begin almost touching.
  constexpr float kPad = 0.1f;
  Vec3 dir = delta / len;
  QueryFilter filter;
  filter.triggers = false;
  filter.self = cc.state_ ? cc.state_->object.get() : nullptr;
  filter.selfLayer = cc.gameObject().layer();
  QueryHit h;
  if (!CastShape(capsule, from - dir * kPad, from + delta, filter, h)) return false;
  out.fraction = h.fraction;
  out.distance = std::max(0.f, out.fraction * (len + kPad) - kPad);
  out.normal = h.normal.normalized();
  out.point = h.point;
  const ColliderState* st = h.state();
  out.collider = st ? st->collider : nullptr;
  return true;
}

bool PhysicsWorld::WalkableEdge(const engine::CharacterController& cc, const MoverHit& h, float cosLimit) {
  // The capsule's round bottom meets a ledge's edge at a slant; the ground just past the edge
  // tells whether it is a real slope.
  Vec3 flat{h.normal.x, 0, h.normal.z};
  flat = flat.normalized();
  Vec3 probe = h.point + Vec3{0, 0.05f, 0} - flat * 0.05f;
  QueryFilter filter;
  filter.triggers = false;
  filter.self = cc.state_ ? cc.state_->object.get() : nullptr;
  QueryHit ground;
  return CastRay(probe, probe - Vec3{0, 0.2f, 0}, filter, ground) && ground.normal.y >= cosLimit;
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
    st->object->setWorldTransform(NotePose(*st));
    dynamics_->updateSingleAabb(st->object.get());
    BroadphaseMoved();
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
