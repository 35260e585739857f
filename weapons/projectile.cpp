#include "weapons/projectile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "weapons/level_cache.h"
#include "weapons/pickup.h"

namespace weapons {

namespace {

HitEffectSpawner hitEffectSpawner = nullptr;

// A hit exactly at the end of a step's stretch counts: the next step would start on the surface,
// where a ray no longer sees it, and the bullet would pass through.
constexpr float kEndSlack = 1e-3f;
// Trigger volumes are not asked at all: a closest hit on a trigger in front of a wall would
// otherwise hide the wall, and the bullet would fly through it.
constexpr auto kSolidOnly = engine::QueryTriggerInteraction::Ignore;

// Asks for the cache lines of `bytes` from `at` on, ahead of their use.
void AskAhead(const void* at, size_t bytes) {
  const char* p = static_cast<const char*>(at);
  for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(p + offset);
}

// The push a hit gives a loose body: damage² / 50, shared out over masses above 1.
float ImpactImpulse(float damage, float mass) { return (damage / 10.f * damage * 20.f / 100.f) / std::max(1.f, mass); }

}  // namespace

void Projectile::SetHitEffectSpawner(HitEffectSpawner spawner) { hitEffectSpawner = spawner; }

Projectile* Projectile::SpawnFromWeapon(const ProjectileLaunch& launch) {
  if (launch.projectileObject.empty()) {
    engine::Log::Error("ERROR: Projectile Object is not setup!");
    return nullptr;
  }
  if (!launch.projectileOuter) {
    engine::Log::Error(engine::Log::Str("ERROR: Projectile Outer is not setup! Projectile: ", launch.projectileObject.name));
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(launch.projectileObject, launch.projectileOuter->position(),
                                                 launch.projectileOuter->rotation());
  if (!copy) return nullptr;  // the unknown template was logged by Instantiate
  auto* projectile = copy->GetComponent<Projectile>();
  if (!projectile) {
    engine::Log::Error(engine::Log::Str("Template ", launch.projectileObject.name, " has no Projectile component."));
    engine::Destroy(copy);
    return nullptr;
  }
  projectile->hitMask = launch.hitMask;
  projectile->owner = launch.owner;
  projectile->damage += launch.addDamage;
  projectile->speed += launch.addSpeed;
  projectile->Configure();
  return projectile;
}

void Projectile::Configure() {
  m_Transform = &transform();
  nextPosition = prevPosition = transform().position();
  auto* collider = GetComponent<engine::Collider>();
  // An arrow in flight is neither solid nor collectable; both come back when it sticks.
  if (subType == EProjectileSubType::Arrow) {
    if (collider) collider->SetEnabled(false);
    if (auto* pickup = GetComponent<Pickup>()) pickup->SetEnabled(false);
  }
  if (subType == EProjectileSubType::Throw || subType == EProjectileSubType::Rocket) {
    m_Audio = GetComponent<engine::AudioSource>();
    if (!m_Audio) {
      engine::Log::Warning("AudioSource is not found! Warning in " + name());
      m_Audio = gameObject().AddComponent<engine::AudioSource>();
    }
    Audio::SetupSFXAudioSource(m_Audio.get());
    if (subType == EProjectileSubType::Rocket) {
      m_Audio->loop = true;
      m_Audio->clip = sound;
      if (sound) m_Audio->Play();
      defaultAnges = transform().localEulerAngles();
    }
    type = subType == EProjectileSubType::Throw ? EProjectileType::Ballistic : EProjectileType::Simple;
  }
  if (type == EProjectileType::Ballistic) {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
      body->isKinematic = false;
      body->useGravity = true;
      body->AddForce(transform().forward() * engine::Random::Range(speed * 0.85f, speed * 1.15f),
                     engine::ForceMode::Impulse);
    }
  }
  movement = true;
  // The lifetime counts the frames' times from this one's on, checked before each is added.
  elapsed_ = 0.f;
  expires_ = true;
  configuredFrame_ = engine::Time::frameCount();
  CountLifetime(engine::Time::deltaTime());
}

void Projectile::Awake() { self_ = &transform(); }

void Projectile::CountAll(std::span<engine::Component* const> members) {
  const long frame = engine::Time::frameCount();
  const float delta = engine::Time::deltaTime();
  const size_t n = members.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 < n) AskAheadFor(members[i + 8]);
    if (!members[i]->stepped()) continue;
    auto& p = *static_cast<Projectile*>(members[i]);
    if (p.expires_ && frame > p.configuredFrame_) p.CountLifetime(delta);
  }
}

void Projectile::AskAheadFor(const engine::Component* member) {
  // Its state a step reads ends with its transform's address.
  const auto* p = static_cast<const Projectile*>(member);
  AskAhead(p, static_cast<size_t>(reinterpret_cast<const char*>(&p->self_ + 1) - reinterpret_cast<const char*>(p)));
}

const engine::ComponentBatch* Projectile::batch() const {
  static constexpr engine::ComponentBatch kBatch{&Projectile::StepAll, &Projectile::CountAll};
  return &kBatch;
}

void Projectile::CountLifetime(float delta) {
  if (elapsed_ < lifetime) {
    elapsed_ += delta;
    return;
  }
  expires_ = false;
  RemoveProjectile();
}

namespace {
// A step's rays and who cast them, kept from one step to the next so that their storage stays.
struct StraightFlights {
  std::vector<engine::RaycastCommand> rays;
  std::vector<Projectile*> casters;
};
StraightFlights spareFlights;
}  // namespace

void Projectile::StepAll(std::span<engine::Component* const> members) {
  const float step = engine::Time::fixedDeltaTime();
  engine::PhysicsScene* scene = engine::Physics::Scene();
  StraightFlights flights = std::move(spareFlights);  // a nested step gets storage of its own
  flights.rays.clear();
  flights.casters.clear();
  // Bullets and arrows move and hand over their rays, which are cast together; each hit makes its
  // impact in turn, and what an impact changes is seen by the rays after it, as if each bullet
  // had cast its own. Any other projectile steps on its own, after the rays before it.
  const engine::RaycastCommandHandler impact = [&](size_t i, const engine::RaycastHit& hit) {
    Projectile& p = *flights.casters[i];
    if (!p.stepped() || !p.movement) return;  // switched off by an earlier impact of this step
    p.hitInfo = hit;
    const engine::RaycastCommand& ray = flights.rays[i];
    if (p.SolidHit(ray.direction, ray.maxDistance)) p.Impact();
  };
  auto castGathered = [&] {
    if (scene && !flights.rays.empty()) engine::Physics::RaycastBatch(*scene, flights.rays, kSolidOnly, impact);
    flights.rays.clear();
    flights.casters.clear();
  };
  // A thousand bullets' state lies all over the heap: each is asked for ahead of its move (the
  // lines of its component eight ahead, those of its transform, whose address is then at hand,
  // four ahead).
  const size_t n = members.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 < n) AskAheadFor(members[i + 8]);
    if (i + 4 < n) AskAhead(static_cast<const Projectile*>(members[i + 4])->self_, sizeof(engine::Transform));
    if (!members[i]->stepped()) continue;
    auto& p = *static_cast<Projectile*>(members[i]);
    if (!p.movement) continue;  // stuck or spent: its step does nothing
    if (!p.FliesStraight()) {
      castGathered();
      if (p.stepped()) p.Step(step, scene);
      continue;
    }
    engine::RaycastCommand ray;
    if (!p.Advance(step, ray)) continue;
    flights.rays.push_back(ray);
    flights.casters.push_back(&p);
  }
  castGathered();
  spareFlights = std::move(flights);
}

bool Projectile::FliesStraight() const {
  return movement && type == EProjectileType::Simple && subType != EProjectileSubType::Throw &&
         subType != EProjectileSubType::Rocket;
}

bool Projectile::Advance(float step, engine::RaycastCommand& ray) {
  engine::Transform& t = self_ ? *self_ : transform();
  prevPosition = nextPosition;
  // The flight axis is of unit length, so the stretch's length is the distance flown.
  const engine::Vec3 stretch = Forward(t) * (speed * step);
  const float length = std::abs(speed * step);
  nextPosition = prevPosition + stretch;
  t.SetPosition(nextPosition);
  if (!(length > 0.f)) return false;
  ray = {prevPosition, stretch, length + kEndSlack, hitMask};
  return true;
}

void Projectile::Step(float step, engine::PhysicsScene* scene) {
  if (!movement) return;
  engine::Transform& t = self_ ? *self_ : transform();
  prevPosition = nextPosition;
  if (subType == EProjectileSubType::Throw) {
    nextPosition = t.position();  // its body moves it; its collisions end the flight
    return;
  }
  bool movesItself = type == EProjectileType::Simple && subType != EProjectileSubType::Rocket;
  nextPosition = movesItself ? prevPosition + Forward(t) * speed * step : t.position();
  engine::Vec3 stretch = nextPosition - prevPosition;
  float length = stretch.magnitude();
  if (length > 0.f && CastStretch(scene, stretch, length)) {
    Impact();
    return;
  }
  if (type == EProjectileType::Ballistic) return;
  if (subType == EProjectileSubType::Rocket) {
    if (resetAngles == EResetModes::UpdateStart) t.SetLocalEulerAngles(defaultAnges);
    t.Rotate(noise / (engine::Random::value() < 0.5f ? 4.f : -4.f));
    t.Translate(t.forward() * speed * step);
    if (resetAngles == EResetModes::UpdateEnd) t.SetLocalEulerAngles(defaultAnges);
  } else {
    t.SetPosition(nextPosition);
  }
}

engine::Vec3 Projectile::Forward(const engine::Transform& t) {
  // A bullet keeps its rotation for its whole flight: the axis is worked out again only when
  // the rotation is not the one it was worked out from (compared bit for bit).
  // A root's own rotation is its world rotation, read without bringing its world pose up to date.
  const engine::Quat rotation = t.parent() ? t.rotation() : t.localRotation();
  if (std::memcmp(&rotation, &forwardOf_, sizeof rotation) != 0) {
    forward_ = rotation * engine::Vec3::forward();
    forwardOf_ = rotation;
  }
  return forward_;
}

bool Projectile::CastStretch(engine::PhysicsScene* scene, engine::Vec3 stretch, float length) {
  length += kEndSlack;
  if (!scene || !engine::Physics::Raycast(*scene, prevPosition, stretch, hitInfo, length, hitMask, kSolidOnly)) {
    return false;
  }
  return SolidHit(stretch, length);
}

bool Projectile::SolidHit(engine::Vec3 stretch, float length) {
  if (!IsOwnCollider(hitInfo.collider)) return true;
  // A rocket or a ballistic body tests the stretch it has already covered, which ends inside its
  // own collider; look past it.
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(prevPosition, stretch, length, hitMask, kSolidOnly)) {
    if (!IsOwnCollider(hit.collider)) {
      hitInfo = hit;
      return true;
    }
  }
  return false;
}

bool Projectile::IsOwnCollider(const engine::Collider* collider) const {
  return collider && collider->transform().IsChildOf(transform());
}

void Projectile::Impact() {
  movement = false;
  hasHit_ = true;
  nextPosition = hitInfo.point;
  hitName_ = hitInfo.collider ? hitInfo.collider->gameObject().name() : std::string();
  if (IsExplosionObject()) return;
  transform().SetPosition(hitInfo.point);
  bool showDecal = subType == EProjectileSubType::Bullet;
  if (hitInfo.collider) {
    if (auto* receiver = hitInfo.collider->gameObject().GetComponent<IDamageHandler>()) {
      receiver->TakeDamage(DamageInfo(damage, &transform(), owner, EDamageType::Impact));
      showDecal = !(receiver->isPlayer() || receiver->isNPC());
    }
  }
  if (hitEffectSpawner) hitEffectSpawner(decalObject, hitInfo, showDecal);
  engine::Rigidbody* body = hitInfo.rigidbody;  // the hit's collider's attached body
  if (body && !body->isKinematic) {
    body->AddForce(transform().forward() * ImpactImpulse(damage, body->mass), engine::ForceMode::Impulse);
  }
  if (subType == EProjectileSubType::Arrow) {
    Stick();
  } else {
    engine::Destroy(&gameObject());
  }
}

void Projectile::Stick() {
  auto* collider = GetComponent<engine::Collider>();
  if (!collider) {
    engine::Log::Warning("Collider is not found! Projectile(Arrow) has been destroyed! Warning in " + name());
    engine::Destroy(&gameObject());
    return;
  }
  collider->SetEnabled(true);
  if (auto* body = GetComponent<engine::Rigidbody>(); body && type == EProjectileType::Ballistic) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->useGravity = false;
    body->isKinematic = true;
    body->Sleep();
  }
  if (auto* pickup = GetComponent<Pickup>()) pickup->SetEnabled(true);
  if (hitInfo.transform) transform().SetParent(hitInfo.transform, true);
}

bool Projectile::IsExplosionObject() {
  auto* explosion = GetComponent<IExplosion>();
  if (!explosion) return false;
  if (exploded_) return true;
  exploded_ = true;
  // A ray hit lies on the surface; one unit back keeps the blast on the near side. A thrown
  // object ends by its body's collision or its fuse, not by a ray, so it goes off where it is.
  if (subType != EProjectileSubType::Throw) transform().SetPosition(nextPosition - transform().forward());
  explosion->SetHitMask(hitMask);
  explosion->StartExplode(owner);
  return true;
}

void Projectile::RemoveProjectile() {
  // An explosion that has not gone off yet goes off now (a grenade's fuse); anything else,
  // an exploded rocket included, is removed.
  if (!exploded_ && IsExplosionObject()) return;
  engine::Destroy(&gameObject());
}

void Projectile::OnCollisionEnter(const engine::Collision& collision) {
  if (subType != EProjectileSubType::Throw || !movement) return;
  if (impactAfterHit) {
    if (IsExplosionObject()) movement = false;
    return;
  }
  if (sound && m_Audio && collision.relativeVelocity.magnitude() > 0.5f) {
    m_Audio->pitch = engine::Time::timeScale();
    m_Audio->PlayOneShot(sound);
  }
}

void Projectile::OnDisable() { engine::Destroy(&gameObject()); }

void Projectile::Describe(engine::TypeBuilder<Projectile>& t) {
  OUTBREAK_FIELDS(t, type, subType, damage, speed, lifetime, decalObject, shellObject, sound, impactAfterHit, noise,
                  resetAngles, movement, hitMask);
  OUTBREAK_STATE(t, nextPosition, prevPosition, defaultAnges);
  t.Property("hasHit", &Projectile::hasHit).Property("hitName", &Projectile::hitName);
}

}  // namespace weapons
