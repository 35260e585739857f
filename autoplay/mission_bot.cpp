#include "autoplay/mission_bot.h"

#include <cmath>
#include <cstdio>

#include "autoplay/aim.h"
#include "enemies/enemy_health_damage.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "weapons/damage.h"
#include "weapons/firearms.h"
#include "weapons/first_person_controller.h"
#include "weapons/game_settings.h"
#include "weapons/weapons_manager.h"

namespace autoplay {

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr float kAimHeight = 1.4f;  // chest height on a standing zombie
constexpr float kGoalSearch = 4.f;  // how far below or beside the goal volume the mesh may lie

bool Active(const std::string& path) {
  const GameObject* o = GameObject::Find(path);
  return o && o->activeInHierarchy();
}

// Nothing solid between the eye and the point but the zombie itself.
bool InSight(Vec3 eye, Vec3 point, const enemies::EnemyHealthDamage& zombie, int layers) {
  engine::RaycastHit hit;
  if (!engine::Physics::Linecast(eye, point, hit, layers, engine::QueryTriggerInteraction::Ignore)) {
    return true;
  }
  if (!hit.collider) return false;
  return hit.collider->gameObject().GetComponentInParent<enemies::EnemyHealthDamage>() == &zombie;
}

}  // namespace

MissionBot::MissionBot(int mission) : mission_(mission), missionPath_("/Missions/Mission" + std::to_string(mission)) {}

float MissionBot::seconds() const {
  if (outcome_ == Outcome::Waiting) return 0;
  return (outcome_ == Outcome::Playing ? engine::Time::time() : endTime_) - startTime_;
}

std::string MissionBot::Summary() const {
  const char* what = outcome_ == Outcome::Completed ? "completed" : outcome_ == Outcome::Failed ? "failed" : "not finished";
  char line[160];
  std::snprintf(line, sizeof line, "Mission %d: %s in %.1f s, %d shots, %d damage taken", mission_, what, seconds(), shots_,
                damageTaken_);
  return line;
}

// The mission's state and the player's tallies: health lost, rounds spent.
void MissionBot::Track() {
  if (outcome_ == Outcome::Waiting && Active(missionPath_)) {
    outcome_ = Outcome::Playing;
    startTime_ = engine::Time::time();
  }
  if (outcome_ != Outcome::Playing) return;
  if (weapons::ICharacter* player = weapons::WeaponsManager::PlayerCharacter()) {
    const int health = player->CurrentHealth();
    if (lastHealth_ >= 0 && health < lastHealth_) damageTaken_ += lastHealth_ - health;
    lastHealth_ = health;
  }
  const weapons::FirearmView* gun = weapons::WeaponsManager::m_Firearm();
  const int weapon = weapons::WeaponsManager::weaponIndex();
  const int ammo = gun ? gun->CurrentSlotAmmo() : -1;
  if (weapon == lastWeapon_ && lastAmmo_ >= 0 && ammo >= 0 && ammo < lastAmmo_) shots_ += lastAmmo_ - ammo;
  lastWeapon_ = weapon;
  lastAmmo_ = ammo;
  const bool complete = Active("/Canvas/MissionComplete");
  if (complete || Active("/Canvas/MissionFailed")) {
    outcome_ = complete ? Outcome::Completed : Outcome::Failed;
    endTime_ = engine::Time::time();
  }
}

Controls MissionBot::Step() {
  Track();
  if (outcome_ != Outcome::Playing) return {};
  weapons::FirstPersonController* controller = weapons::FirstPersonController::instance();
  // The player's view: the first camera of his rig (the weapon camera comes after it).
  const engine::Camera* view = controller ? controller->gameObject().GetComponentInChildren<engine::Camera>() : nullptr;
  if (!view) return {};
  const engine::Transform* camera = &view->transform();
  const weapons::GameSettings* settings = weapons::GameSettings::Get();
  const float sensitivity = settings ? settings->lookSensitivity : 1.f;
  const Vec3 eye = camera->position();
  const Vec3 forward = camera->forward();
  // The player's own capsule is no obstacle to his view.
  const int layers = engine::Physics::kDefaultRaycastLayers & ~(1 << controller->gameObject().layer());

  std::vector<Sighting> sightings;
  std::vector<Vec3> zombies;
  for (enemies::EnemyHealthDamage* zombie : engine::FindObjectsOfType<enemies::EnemyHealthDamage>()) {
    // Dead by its hit stages, or by its health (the missions' zombies fall by their health).
    const auto* health = zombie->GetComponent<weapons::ICharacter>();
    if (zombie->isDead || (health && !health->isAlive())) continue;
    zombies.push_back(zombie->transform().position());
    const Vec3 point = zombie->transform().position() + Vec3{0, kAimHeight, 0};
    sightings.push_back({point, InSight(eye, point, *zombie, layers)});
  }
  const int target = ChooseTarget(eye, sightings, kRange);

  // It walks on along its path all the time; a zombie in sight only takes its eyes and its gun.
  const Vec3 position = controller->transform().position();
  Controls c = Walk(position, forward, sensitivity, zombies);
  auto* gun = dynamic_cast<weapons::Firearms*>(weapons::WeaponsManager::m_Firearm());
  // Reload when the magazine runs dry; one press, released the next frame as a finger would.
  const bool empty = gun && gun->CurrentSlotAmmo() == 0 && !gun->isReloading();
  c.reload = empty && !reloaded_;
  reloaded_ = c.reload;
  // Too close to fight: it runs clear first (a running player cannot fire).
  bool close = false;
  for (const Vec3& z : zombies) close = close || (z - position).magnitude() < kKeepAway;
  if (target < 0 || close) {
    c.run = c.run || close;
    fired_ = false;
    return c;
  }
  const Vec3 toTarget = sightings[static_cast<size_t>(target)].aimPoint - eye;
  c.look = LookToward(forward, toTarget, sensitivity);
  c.aim = true;
  const engine::Vec2 error = AimError(forward, toTarget);
  const bool onTarget = std::abs(error.x) < kFireCone && std::abs(error.y) < kFireCone;
  // An automatic gun fires while the trigger is held; the others need a press per shot.
  const bool automatic = gun && gun->FiringMode() == weapons::EFiringMode::Automatic;
  c.fire = onTarget && !empty && (automatic || !fired_);
  fired_ = c.fire;
  return c;
}

Controls MissionBot::Walk(Vec3 position, Vec3 forward, float sensitivity, const std::vector<Vec3>& zombies) {
  Controls c;
  const GameObject* goal = GameObject::Find(missionPath_ + "/Goal");
  if (!goal) return c;
  const Vec3 goalPoint = goal->transform().position();
  if (engine::Time::time() >= nextPlan_ || path_.corners.empty()) {
    nextPlan_ = engine::Time::time() + kReplanSeconds;
    const engine::NavMeshHit end = engine::NavMesh::SamplePosition(goalPoint, kGoalSearch);
    if (!end.hit || !engine::NavMesh::CalculatePath(position, end.position, path_)) path_.corners.clear();
  }
  // Off the mesh or past its end: straight for the goal volume itself.
  Vec3 corner = goalPoint;
  if (const int next = NextCorner(path_.corners, position, kCornerReach);
      next >= 0 && (path_.corners[static_cast<size_t>(next)] - position).magnitude() > kCornerReach) {
    corner = path_.corners[static_cast<size_t>(next)];
  }
  const Vec3 ahead{corner.x - position.x, 0, corner.z - position.z};
  // Looks where it walks, level, as a player heading down the street.
  c.look = LookToward(forward, ahead, sensitivity);
  // Near the goal it makes a dash for it: zombies crowding the goal would otherwise keep it off.
  const float toGoal = std::hypot(goalPoint.x - position.x, goalPoint.z - position.z);
  const bool dash = toGoal < kDashDistance;
  c.move = MoveToward(forward, AvoidingZombies(position, ahead, zombies, dash ? kKeepAway * 0.3f : kKeepAway));
  c.run = dash;
  // Caught on a corner or a prop: back off to one side for a moment, the other side next time.
  const float now = engine::Time::time();
  if (now >= nextCheck_) {
    if (nextCheck_ > 0 && (position - checkedAt_).magnitude() < 0.5f) {
      sidestepUntil_ = now + 0.8f;
      sidestep_ = -sidestep_;
    }
    checkedAt_ = position;
    nextCheck_ = now + kStuckSeconds;
  }
  if (now < sidestepUntil_) c.move = {sidestep_, -0.5f};
  return c;
}

}  // namespace autoplay
