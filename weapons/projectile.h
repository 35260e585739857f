// Projectiles: bullets and arrows stepped by this component and tested with a ray each physics
// step, thrown objects moved by their rigid body, and rockets that fly straight with a jitter.
// Their impact damages what it hits, pushes loose bodies, leaves the surface's hit effect and
// then removes, sticks (arrows) or explodes the projectile.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/fwd.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "weapons/damage.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace weapons {

enum class EProjectileType { Simple = 0, Ballistic = 1 };
enum class EProjectileSubType { Bullet = 0, Arrow = 1, Throw = 2, Rocket = 3 };
enum class EResetModes { UpdateStart = 0, UpdateEnd = 1 };

// What a gun hands over for each projectile it fires: the template of its current slot, its
// muzzle, and what it adds to the template's values.
struct ProjectileLaunch {
  engine::TemplateRef projectileObject;
  engine::Transform* projectileOuter = nullptr;
  int hitMask = 1;
  CharacterRef owner;
  float addDamage = 0.f;
  float addSpeed = 0.f;
};

// The hit effects live in impacts/, which builds on this folder; it hands its spawn operation
// over when its types are registered. Without one, impacts leave no effect.
using HitEffectSpawner = void (*)(const engine::TemplateRef& hitObject, const engine::RaycastHit& hit,
                                  bool showHitTexture);

class Projectile : public engine::Component {
 public:
  // What every step and frame reads comes first, next to the private state it keeps, so that a
  // thousand bullets in flight touch two cache lines each (the fields' registered order is
  // Describe's, not this one).
  EProjectileType type = EProjectileType::Simple;
  EProjectileSubType subType = EProjectileSubType::Bullet;
  float damage = 65.f;
  float speed = 75.f;
  float lifetime = 2.f;
  bool movement = false;
  int hitMask = 1;
  engine::Vec3 nextPosition, prevPosition;

 private:
  bool hasHit_ = false;
  bool expires_ = false;  // configured and not yet at the end of its lifetime
  bool exploded_ = false;
  float elapsed_ = 0.f;
  long configuredFrame_ = 0;
  engine::Vec3 forward_ = engine::Vec3::forward();
  engine::Quat forwardOf_;  // the rotation forward_ was worked out from
  engine::Transform* self_ = nullptr;  // its own transform, kept from Awake: no read of the object's

 public:
  engine::TemplateRef decalObject;
  engine::TemplateRef shellObject;
  std::shared_ptr<engine::AudioClip> sound;
  bool impactAfterHit = false;
  engine::Vec3 noise;  // degrees
  EResetModes resetAngles = EResetModes::UpdateStart;
  CharacterRef owner;
  engine::Ref<engine::Transform> m_Transform;
  engine::RaycastHit hitInfo;
  engine::Vec3 defaultAnges;
  engine::Ref<engine::AudioSource> m_Audio;

  // Makes one projectile from the launch's template at its muzzle and starts its flight; none
  // (with a log line) when the template or the muzzle is missing.
  static Projectile* SpawnFromWeapon(const ProjectileLaunch& launch);
  static void SetHitEffectSpawner(HitEffectSpawner spawner);

  void Configure();
  void Impact();
  bool IsExplosionObject();
  // The end of its lifetime.
  void RemoveProjectile();

  void Awake() override;
  // Projectiles in flight are many: they are stepped as one batch, each fixed step (StepAll) and
  // each frame (CountAll: the lifetime, counted once a frame as a routine per projectile would,
  // without one), with the time and the physics looked up once.
  const engine::ComponentBatch* batch() const override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnDisable() override;

  // For scenarios: whether the flight ended on a hit, and the name of what was hit.
  bool hasHit() const { return hasHit_; }
  std::string hitName() const { return hitName_; }

  static void Describe(engine::TypeBuilder<Projectile>& t);

 private:
  // The ray test of one step; true with `hitInfo` set on a solid hit that is not this projectile.
  bool CastStretch(engine::PhysicsScene* scene, engine::Vec3 stretch, float length);
  // With `hitInfo` the closest hit of the stretch: whether it is one, looking past its own collider.
  bool SolidHit(engine::Vec3 stretch, float length);
  void Step(float step, engine::PhysicsScene* scene);
  // Bullets and arrows fly straight, moved by this component: their rays are cast together.
  bool FliesStraight() const;
  // Such a step up to its ray: moves to the end of the stretch (an impact moves it back to the hit)
  // and gives the ray; false when it covers no stretch.
  bool Advance(float step, engine::RaycastCommand& ray);
  static void StepAll(std::span<engine::Component* const> members);
  static void CountAll(std::span<engine::Component* const> members);
  static void AskAheadFor(const engine::Component* member);
  bool IsOwnCollider(const engine::Collider* collider) const;
  engine::Vec3 Forward(const engine::Transform& t);
  void Stick();
  void CountLifetime(float delta);
  std::string hitName_;
};

}  // namespace weapons
