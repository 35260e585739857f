#include "autoplay/mission_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "autoplay/aim.h"
#include "enemies/enemy_health_damage.h"
#include "engine/camera_rig.h"
#include "engine/cutscene.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "frame/activity.h"
#include "story/animated_doors.h"
#include "story/dialogue_manager.h"
#include "story/door.h"
#include "story/humanoid_behavior.h"
#include "story/scripted_events.h"
#include "weapons/ammo_backpack.h"
#include "weapons/damage.h"
#include "weapons/firearms.h"
#include "weapons/first_person_controller.h"
#include "weapons/game_settings.h"
#include "weapons/pickup.h"
#include "weapons/weapons_manager.h"

namespace autoplay {

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr float kAimHeight = 1.4f;      // chest height on a standing zombie
constexpr float kGoalSearch = 4.f;      // how far below or beside a destination the mesh may lie
constexpr float kNearZombie = 12.f;     // closer than this a half-empty magazine is not reloaded
constexpr float kButtonWait = 1.f;      // at a "Use" point: how long an interaction button may take
constexpr float kUseApproachSeconds = 3.f;  // at most this long edging onto a "Use" point it stands close by
constexpr float kFetchSeconds = 6.f;    // a pickup not taken by then is given up
constexpr float kLongestView = 60.f;    // a shot that holds the view longer is taken as left live
constexpr const char* kGoal = "the goal";  // what it heads for past the route's end
constexpr float kLongestClear = 90.f;  // at a "Clear" point: then it goes on whatever is left
constexpr float kBackOff = 2.5f;        // a zombie this close is backed away from
constexpr float kLetThemCome = 10.f;    // playing to lose: unhurt this long, it goes to them

bool Active(const std::string& path) {
  const GameObject* o = GameObject::Find(path);
  return o && o->activeInHierarchy();
}

// Nothing solid between the eye and the point but, when given, the object itself.
bool InSight(Vec3 eye, Vec3 point, const GameObject* own, int layers) {
  engine::RaycastHit hit;
  if (!engine::Physics::Linecast(eye, point, hit, layers, engine::QueryTriggerInteraction::Ignore)) return true;
  if (!hit.collider || !own) return false;
  for (const engine::Transform* t = &hit.collider->transform(); t; t = t->parent()) {
    if (&t->gameObject() == own) return true;
  }
  return false;
}

// The rounds a gun has for its current projectile, in the magazine and in store.
int Rounds(const weapons::Firearms& gun) {
  if (gun.infiniteAmmo) return std::numeric_limits<int>::max() / 2;
  return gun.CurrentSlotAmmo() + weapons::AmmoBackpack::GetCurrentAmmo(gun.CurrentAmmoIndex());
}

std::vector<SlotState> Slots() {
  std::vector<SlotState> slots;
  const weapons::WeaponsManager* manager = weapons::WeaponsManager::Instance();
  if (!manager) return slots;
  for (const weapons::WeaponSlot& slot : manager->weapons) {
    const auto* gun = dynamic_cast<const weapons::Firearms*>(slot.weapon.get());
    slots.push_back({slot.available && gun, gun ? Rounds(*gun) : 0});
  }
  return slots;
}

// Whether a door of the scene stands open: the player's own doors by their turn, the animated
// ones by their state machine's open parameter.
bool Open(engine::Component& door) {
  if (auto* d = dynamic_cast<story::Door*>(&door)) return d->num == 1;
  auto open = [](engine::Animator* a, const char* parameter) { return a && a->GetBool(parameter); };
  if (auto* d = dynamic_cast<story::DoorLocked*>(&door)) return open(d->anim2.get(), "doorOpen");
  if (auto* d = dynamic_cast<story::DoorRotate*>(&door)) return open(d->anim1.get(), "DoorOpen1");
  if (auto* d = dynamic_cast<story::DoorRotate2*>(&door)) return open(d->anim2.get(), "DoorOpen2");
  return false;
}

std::vector<engine::Component*> Doors() {
  std::vector<engine::Component*> doors;
  auto add = [&](auto list) { doors.insert(doors.end(), list.begin(), list.end()); };
  add(engine::FindObjectsOfType<story::Door>());
  add(engine::FindObjectsOfType<story::DoorLocked>());
  add(engine::FindObjectsOfType<story::DoorRotate>());
  add(engine::FindObjectsOfType<story::DoorRotate2>());
  return doors;
}

// The interaction button a volume has shown, when a tap would reach it.
engine::Button* ShownInteractionButton() {
  for (story::ButtonEventsAssign* assign : engine::FindObjectsOfType<story::ButtonEventsAssign>()) {
    engine::Button* button = assign->Button.get();
    if (button && button->IsPressable()) return button;
  }
  return nullptr;
}

// The way on the ground nearest to `wanted` along which a body as wide as the player can walk a
// step and a half: lines at knee height through his middle and both shoulders. Caught `tries`
// times in a row, it turns the other way first every second time; none open: straight back.
Vec3 OpenWay(Vec3 position, Vec3 wanted, int layers, int tries) {
  Vec3 flat{wanted.x, 0, wanted.z};
  if (flat.sqrMagnitude() < 1e-6f) flat = {0, 0, 1};
  flat = flat.normalized();
  const float first = tries % 2 == 0 ? -1.f : 1.f;
  for (int step = 1; step <= 7; ++step) {
    for (const float side : {first, -first}) {
      const float angle = side * static_cast<float>(step) * 25.f / engine::math::kRad2Deg;
      const Vec3 dir{flat.x * std::cos(angle) + flat.z * std::sin(angle), 0, -flat.x * std::sin(angle) + flat.z * std::cos(angle)};
      const Vec3 across{dir.z, 0, -dir.x};
      bool open = true;
      for (const float offset : {-0.4f, 0.f, 0.4f}) {
        const Vec3 from = position + Vec3{0, 0.5f, 0} + across * offset;
        engine::RaycastHit hit;
        open = open && !engine::Physics::Linecast(from, from + dir * 1.5f, hit, layers, engine::QueryTriggerInteraction::Ignore);
      }
      if (open) return dir;
    }
  }
  return flat * -1.f;
}

}  // namespace

// What the bot sees this frame.
struct MissionBot::Perception {
  weapons::FirstPersonController* controller = nullptr;
  Vec3 eye, forward, position;
  float sensitivity = 1;
  int layers = 0;
  std::vector<Vec3> zombies;         // living ones, at their feet
  std::vector<Sighting> sightings;   // the same, where to shoot them
  std::vector<Vec3> survivors;
  std::vector<Vec3> bodies;          // fallen zombies, still in the way
  weapons::Firearms* gun = nullptr;

  float NearestZombie() const {
    float nearest = std::numeric_limits<float>::max();
    for (const Vec3& z : zombies) nearest = std::min(nearest, (z - position).magnitude());
    return nearest;
  }
};

MissionBot::MissionBot(int mission, bool toFail)
    : mission_(mission), toFail_(toFail), missionPath_("/Missions/Mission" + std::to_string(mission)) {}

float MissionBot::seconds() const {
  if (outcome_ == Outcome::Waiting) return 0;
  return (outcome_ == Outcome::Playing ? engine::Time::time() : endTime_) - startTime_;
}

std::string MissionBot::Summary() const {
  std::string what = outcome_ == Outcome::Completed ? "completed" : outcome_ == Outcome::Failed ? "failed" : "not finished";
  if (stuck_) what = "failed (stuck heading for " + heading_ + ")";
  char line[256];
  std::snprintf(line, sizeof line, "Mission %d: %s in %.1f s, %d shots, %d damage taken, %d pickups, %d doors", mission_,
                what.c_str(), seconds(), shots_, damageTaken_, pickups_, doors_);
  return line;
}

// The mission's state and the player's tallies: health lost, rounds spent.
void MissionBot::Track() {
  if (outcome_ == Outcome::Waiting && Active(missionPath_)) {
    outcome_ = Outcome::Playing;
    startTime_ = engine::Time::time();
    lastHurt_ = startTime_;
  }
  if (outcome_ != Outcome::Playing) return;
  if (weapons::ICharacter* player = weapons::WeaponsManager::PlayerCharacter()) {
    const int health = player->CurrentHealth();
    if (lastHealth_ >= 0 && health < lastHealth_) {
      damageTaken_ += lastHealth_ - health;
      lastHurt_ = engine::Time::time();
    }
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
  } else if (seconds() > kMissionSeconds) {
    outcome_ = Outcome::Failed;
    stuck_ = true;
    endTime_ = engine::Time::time();
  }
}

// A pickup counts as taken when it was in reach last frame and is gone now; a door as opened
// the first time it is seen open after being seen shut.
void MissionBot::CountPickupsAndDoors(Vec3 position) {
  for (const auto& p : inReach_) {
    const engine::Component* c = p.get();
    if (!c || !c->isActiveAndEnabled()) ++pickups_;
  }
  inReach_.clear();
  for (weapons::Pickup* p : engine::FindObjectsOfType<weapons::Pickup>()) {
    if ((p->transform().position() - position).magnitude() <= p->pickupDistance + 0.5f) inReach_.emplace_back(p);
  }
  for (engine::Component* door : Doors()) {
    const bool open = Open(*door);
    auto seen = std::find_if(doorsSeen_.begin(), doorsSeen_.end(), [&](const auto& d) { return d.first.get() == door; });
    if (seen == doorsSeen_.end()) {
      doorsSeen_.emplace_back(door, open);
    } else if (open && !seen->second) {
      ++doors_;
      seen->second = true;
    }
  }
}

// A cutscene or a camera shot has the view: the player's hands are off the controls.
bool MissionBot::ViewTaken() {
  bool taken = false;
  if (const engine::VirtualCamera* live = engine::CameraBrain::PickLive()) taken = live->priority > 0;
  for (const engine::CutsceneDirector* d : engine::FindObjectsOfType<engine::CutsceneDirector>()) {
    taken = taken || d->isPlaying();
  }
  taken = taken || Active("/CutsceneCamera");
  const float now = engine::Time::time();
  if (!taken) {
    viewTakenSince_ = -1;
    return false;
  }
  if (viewTakenSince_ < 0) viewTakenSince_ = now;
  return now - viewTakenSince_ < kLongestView;
}

// While a conversation is open: Return once the line is typed out and read.
bool MissionBot::Converse(Controls& c) {
  const story::DialogueManager* dialogue = story::DialogueManager::Instance();
  if (!dialogue || !dialogue->isDialoging) {
    lineKey_ = -1;
    return false;
  }
  const auto& lines = dialogue->currentDialogue.dialogue;
  const int line = static_cast<int>(lines.size()) - static_cast<int>(dialogue->AllDialogues.size()) - 1;
  const engine::Text* text = dialogue->dialogueText.get();
  const bool typedOut = line < 0 || line >= static_cast<int>(lines.size()) || !text ||
                        text->text == lines[static_cast<size_t>(line)].sentences;
  const float now = engine::Time::time();
  if (line != lineKey_) {
    lineKey_ = line;
    returnAt_ = -1;
  }
  if (!typedOut) return true;
  if (returnAt_ < 0) returnAt_ = now + kReadingSeconds;
  if (now >= returnAt_ && !tapped_) {
    c.next = true;
    // The box may not take it yet (still fading in): again a little later.
    returnAt_ = now + kReadingSeconds;
  }
  return true;
}

Controls MissionBot::Step() {
  Track();
  Controls c;
  if (outcome_ != Outcome::Playing) return c;
  const frame::Activity* activity = frame::Activity::Instance();
  // The mission sets its place up a moment after it starts (the level shown, the mesh built).
  if (seconds() < (activity ? activity->OnInitDelayTimer : 0.f) + 0.1f) return c;
  if (!Converse(c) && !ViewTaken()) {
    Perception p;
    p.controller = weapons::FirstPersonController::instance();
    // The player's view: the first camera of his rig (the weapon camera comes after it).
    const engine::Camera* view =
        p.controller ? p.controller->gameObject().GetComponentInChildren<engine::Camera>() : nullptr;
    if (!view) return c;
    const weapons::GameSettings* settings = weapons::GameSettings::Get();
    p.sensitivity = settings ? settings->lookSensitivity : 1.f;
    p.eye = view->transform().position();
    p.forward = view->transform().forward();
    p.position = p.controller->transform().position();
    // The player's own capsule is no obstacle to his view.
    p.layers = engine::Physics::kDefaultRaycastLayers & ~(1 << p.controller->gameObject().layer());
    for (enemies::EnemyHealthDamage* zombie : engine::FindObjectsOfType<enemies::EnemyHealthDamage>()) {
      // Dead by its hit stages, or by its health (the missions' zombies fall by their health).
      const auto* health = zombie->GetComponent<weapons::ICharacter>();
      const Vec3 feet = zombie->transform().position();
      if (zombie->isDead || (health && !health->isAlive())) {
        p.bodies.push_back(feet);
        continue;
      }
      const Vec3 point = feet + Vec3{0, kAimHeight, 0};
      p.zombies.push_back(feet);
      p.sightings.push_back({point, InSight(p.eye, point, &zombie->gameObject(), p.layers)});
    }
    for (const story::HumanoidBehavior* survivor : engine::FindObjectsOfType<story::HumanoidBehavior>()) {
      p.survivors.push_back(survivor->transform().position());
    }
    p.gun = dynamic_cast<weapons::Firearms*>(weapons::WeaponsManager::m_Firearm());
    CountPickupsAndDoors(p.position);

    Vec3 destination;
    bool walking = false, dash = false;
    if (toFail_) {
      walking = Lose(p, c, destination);
    } else {
      walking = Destination(p, c, destination);
      dash = walking && heading_ == kGoal;
      // Not off a wait for the story, nor away from a point being dealt with.
      if (!waiting_ && arrivedAt_ < 0 && Fetch(p, c, destination)) {
        walking = true;
        dash = false;
      }
    }
    if (walking) {
      Walk(p, destination, dash, c);
    } else {
      nextCheck_ = 0;  // standing still on purpose is not being caught on a corner
    }
    if (!toFail_) {
      const int target = ChooseTarget(p.eye, p.sightings, kRange);
      Arm(p, target, c);
      Fight(p, target, dash, c);
    }
  }
  // A tap is one frame down; the frame after it lets go, so the next one is a new press.
  const bool tap = c.use || c.next || c.weaponSlot >= 0 || c.button;
  if (tapped_) {
    c.use = c.next = false;
    c.weaponSlot = -1;
    c.button = nullptr;
  }
  tapped_ = tap && !tapped_;
  return c;
}

std::vector<RoutePoint> MissionBot::Route() const {
  std::vector<RoutePoint> points;
  if (const GameObject* route = GameObject::Find(missionPath_ + "/Route")) {
    for (const engine::Transform* t : route->transform().children()) {
      const GameObject& o = t->gameObject();
      points.push_back({o.name(), t->position(), KindOfTag(o.tag()), o.activeSelf()});
    }
  }
  return points;
}

size_t MissionBot::RouteLength() const {
  const GameObject* route = GameObject::Find(missionPath_ + "/Route");
  return route ? static_cast<size_t>(route->transform().childCount()) : 0;
}

bool MissionBot::Destination(const Perception& p, Controls& c, Vec3& destination) {
  const std::vector<RoutePoint> points = Route();
  const float now = engine::Time::time();
  if (!routeTaken_) {
    routeTaken_ = true;
    done_ = StartingPoint(points, p.position);
  }
  const GameObject* goal = GameObject::Find(missionPath_ + "/Goal");
  for (;;) {
    const RouteChoice choice = HeadFor(points, done_, goal && goal->activeInHierarchy());
    heading_ = choice.point < points.size() ? points[choice.point].name : kGoal;
    waiting_ = choice.wait;
    if (choice.wait) {
      // Waiting for the story to open the way: where the last point left it, the use key again
      // now and then when that point was a door.
      if (lastKind_ == PointKind::Use && now - lastUse_ >= kUseAgainSeconds && !tapped_ &&
          Reached(waitSpot_, p.position, p.bodies)) {
        c.use = true;
        lastUse_ = now;
      }
      if (!hasWaitSpot_) return false;
      destination = waitSpot_;
      return !Reached(waitSpot_, p.position, p.bodies);
    }
    if (choice.point >= points.size()) {
      if (!goal) return false;
      destination = goal->transform().position();
      return true;
    }
    const RoutePoint& point = points[choice.point];
    destination = point.position;
    if (arrivedAt_ < 0) {
      // Close by a "Use" point but unable to stand on it (a prop, a body, a zombie in the way):
      // after a moment the press goes out from where it stands.
      const bool near = Reached(point.position, p.position);
      if (!near) nearUseSince_ = -1;
      else if (nearUseSince_ < 0) nearUseSince_ = now;
      const bool closeEnough = point.kind == PointKind::Use && near && now - nearUseSince_ >= kUseApproachSeconds;
      if (!Arrived(point, p.position, p.bodies) && !closeEnough) return true;
      nearUseSince_ = -1;
      arrivedAt_ = now;
      usedHere_ = false;
      lastFought_ = now;
    }
    bool finished = true;
    if (point.kind == PointKind::Use) {
      // A press goes out only on a frame after one without (see Step), so it waits for one.
      if (!usedHere_ && !tapped_) {
        c.use = true;
        usedHere_ = true;
        lastUse_ = now;
      }
      // The use key may have shown an interaction button (or a volume here did): a tap on it.
      if (engine::Button* button = ShownInteractionButton(); button && !tapped_) c.button = button;
      finished = now - arrivedAt_ >= kButtonWait && !c.button;
    } else if (point.kind == PointKind::Clear) {
      if (Clearing(p, point.position, destination)) return true;
      finished = !clearing_;
    }
    if (!finished) return false;
    lastKind_ = point.kind;
    waitSpot_ = point.position;
    hasWaitSpot_ = true;
    arrivedAt_ = -1;
    ++done_;
  }
}

// At a "Clear" point: whether zombies within reach of it are left (clearing_), and whether it
// walks after one (true, `destination` set). It fights those that come; when none has been in its
// range for a while it goes for the nearest it can walk to; those it cannot reach (behind a gate
// still shut, in a yard walled off) cannot come for it either and do not hold it.
bool MissionBot::Clearing(const Perception& p, Vec3 point, Vec3& destination) {
  const float now = engine::Time::time();
  clearing_ = false;
  float nearest = std::numeric_limits<float>::max();
  engine::NavMeshPath path;
  for (size_t i = 0; i < p.zombies.size(); ++i) {
    const Vec3 z = p.zombies[i];
    if ((z - point).magnitude() > kClearRadius) continue;
    if (p.sightings[i].visible && (p.sightings[i].aimPoint - p.eye).magnitude() <= kRange) lastFought_ = now;
    const float d = (z - p.position).magnitude();
    if (!engine::NavMesh::CalculatePath(p.position, z, path) || path.status != engine::NavMeshPathStatus::PathComplete) {
      continue;
    }
    clearing_ = true;
    if (d < nearest) {
      nearest = d;
      destination = z;
    }
  }
  if (now - arrivedAt_ > kLongestClear) clearing_ = false;
  return clearing_ && now - lastFought_ > kUnseenSeconds;
}

// A pickup worth the detour; weapons and grenades need the use key once in reach (twice at
// most: the key also works the doors in reach).
bool MissionBot::Fetch(const Perception& p, Controls& c, Vec3& destination) {
  std::vector<weapons::Pickup*> found = engine::FindObjectsOfType<weapons::Pickup>();
  const float now = engine::Time::time();
  auto triedOf = [&](const weapons::Pickup* pickup) {
    return std::find_if(tried_.begin(), tried_.end(), [&](const Tried& t) { return t.pickup.get() == pickup; });
  };
  std::vector<PickupSighting> sightings;
  for (weapons::Pickup* pickup : found) {
    const Vec3 at = pickup->transform().position();
    // Full health or a full store leaves it lying: one not taken after a while is left.
    auto tried = triedOf(pickup);
    const bool givenUp = tried != tried_.end() && (now - tried->since > kFetchSeconds || tried->uses >= 2);
    sightings.push_back({at, InSight(p.eye, at + Vec3{0, 0.3f, 0}, nullptr, p.layers), givenUp});
  }
  const int chosen = ChoosePickup(p.position, sightings, p.zombies);
  if (chosen < 0) return false;
  weapons::Pickup* pickup = found[static_cast<size_t>(chosen)];
  auto tried = triedOf(pickup);
  if (tried == tried_.end()) tried = tried_.insert(tried_.end(), {pickup, now, 0, -1});
  destination = pickup->transform().position();
  if (!pickup->TakenOnReach() && (destination - p.position).magnitude() <= pickup->pickupDistance &&
      now - tried->usedAt > kButtonWait && !tapped_) {
    c.use = true;
    ++tried->uses;
    tried->usedAt = now;
  }
  return true;
}

// Playing to lose: no shot. Hurt lately, it stands and lets them come; otherwise it goes to the
// nearest zombie it can walk to, or on along the route, where the story sends the zombies (or a
// countdown runs out), short of its last point, which may lie in the goal.
bool MissionBot::Lose(const Perception& p, Controls& c, Vec3& destination) {
  if (engine::Time::time() - lastHurt_ < kLetThemCome) return false;
  float nearest = std::numeric_limits<float>::max();
  engine::NavMeshPath path;
  for (const Vec3& z : p.zombies) {
    const float d = (z - p.position).magnitude();
    if (d >= nearest || !engine::NavMesh::CalculatePath(p.position, z, path) ||
        path.status != engine::NavMeshPathStatus::PathComplete) {
      continue;
    }
    nearest = d;
    destination = z;
  }
  if (!p.zombies.empty() && nearest < std::numeric_limits<float>::max()) return true;
  const size_t routeLength = RouteLength();
  return routeLength > 1 && done_ + 1 < routeLength && Destination(p, c, destination);
}

// The gun for the distance, the launcher for a group, and reloading.
void MissionBot::Arm(const Perception& p, int target, Controls& c) {
  const std::vector<SlotState> slots = Slots();
  const int current = weapons::WeaponsManager::weaponIndex();
  int wanted = -1;
  if (GroupTarget(p.position, p.zombies) >= 0 && static_cast<size_t>(kLauncher) < slots.size() &&
      slots[kLauncher].held && slots[kLauncher].rounds > 0) {
    wanted = kLauncher;
  } else if (target >= 0) {
    wanted = ChooseWeapon(slots, (p.sightings[static_cast<size_t>(target)].aimPoint - p.eye).magnitude(), current);
  } else if (current == kLauncher || (current >= 0 && static_cast<size_t>(current) < slots.size() &&
                                      slots[static_cast<size_t>(current)].rounds == 0)) {
    wanted = ChooseWeapon(slots, kRange, current);  // nothing in sight: the gun for what comes next
  }
  if (wanted >= 0 && wanted != current && !weapons::WeaponsManager::isSwitching()) c.weaponSlot = wanted;
  weapons::Firearms* gun = p.gun;
  if (!gun || gun->isReloading() || gun->infiniteAmmo) return;
  const int store = weapons::AmmoBackpack::GetCurrentAmmo(gun->CurrentAmmoIndex());
  // One press, released the next frame as a finger would.
  const bool reload = ShouldReload(gun->CurrentSlotAmmo(), gun->maxAmmo, store, p.NearestZombie() < kNearZombie);
  c.reload = reload && !reloaded_;
  reloaded_ = c.reload;
}

void MissionBot::Fight(const Perception& p, int target, bool dash, Controls& c) {
  // In its dash for the goal a zombie close by is run past (a running player cannot fire);
  // anywhere else it is shot, walking on or standing.
  const bool close = dash && p.NearestZombie() < kKeepAway;
  if (target < 0 || close) {
    c.run = c.run || close;
    fired_ = false;
    return;
  }
  // One at arm's length: it backs off while it shoots, so the fallen do not pile up round its
  // feet (a body still blocks the way like a standing one).
  if (p.NearestZombie() < kBackOff) {
    Vec3 away;
    for (const Vec3& z : p.zombies) {
      if ((z - p.position).magnitude() < kBackOff) away += p.position - z;
    }
    c.move = MoveToward(p.forward, away);
  }
  // At a group with the launcher in hand: at the group's heart.
  Vec3 aimPoint = p.sightings[static_cast<size_t>(target)].aimPoint;
  if (weapons::WeaponsManager::weaponIndex() == kLauncher) {
    if (const int group = GroupTarget(p.position, p.zombies); group >= 0 && p.sightings[static_cast<size_t>(group)].visible) {
      aimPoint = p.sightings[static_cast<size_t>(group)].aimPoint;
    }
  }
  const Vec3 toTarget = aimPoint - p.eye;
  c.look = LookToward(p.forward, toTarget, p.sensitivity);
  c.aim = true;
  const engine::Vec2 error = AimError(p.forward, toTarget);
  const bool onTarget = std::abs(error.x) < kFireCone && std::abs(error.y) < kFireCone;
  const bool empty = !p.gun || p.gun->CurrentSlotAmmo() == 0;
  // An automatic gun fires while the trigger is held; the others need a press per shot. A
  // survivor in the way holds it.
  const bool automatic = p.gun && p.gun->FiringMode() == weapons::EFiringMode::Automatic;
  c.fire = onTarget && !empty && (automatic || !fired_) && !SurvivorInLine(p.eye, aimPoint, p.survivors);
  fired_ = c.fire;
}

void MissionBot::Walk(const Perception& p, Vec3 destination, bool toGoal, Controls& c) {
  const Vec3 position = p.position;
  const float now = engine::Time::time();
  if (now >= nextPlan_ || path_.corners.empty() || GroundDistance(plannedFor_, destination) > 0.5f) {
    nextPlan_ = now + kReplanSeconds;
    plannedFor_ = destination;
    const engine::NavMeshHit end = engine::NavMesh::SamplePosition(destination, kGoalSearch);
    if (!end.hit || !engine::NavMesh::CalculatePath(position, end.position, path_)) path_.corners.clear();
    // A door or gate that was shut when the mesh was built (the path stops short of it or goes
    // the long way round), while the way through it is open now: straight through, as a player
    // would.
    if (!path_.corners.empty() &&
        GoStraight(path_.status == engine::NavMeshPathStatus::PathComplete, path_.length(),
                   GroundDistance(position, destination),
                   InSight(position + Vec3{0, 1, 0}, destination + Vec3{0, 1, 0}, nullptr, p.layers))) {
      path_.corners.clear();
    }
  }
  // Off the mesh, past its end or with no path (a door shut when the mesh was built): straight
  // for the point itself.
  Vec3 corner = destination;
  const bool pastEnd =
      PastPartialPath(path_.corners, path_.status == engine::NavMeshPathStatus::PathPartial, position, destination);
  if (const int next = NextCorner(path_.corners, position, kCornerReach);
      !pastEnd && next >= 0 && (path_.corners[static_cast<size_t>(next)] - position).magnitude() > kCornerReach) {
    corner = path_.corners[static_cast<size_t>(next)];
  }
  const Vec3 ahead{corner.x - position.x, 0, corner.z - position.z};
  // Looks where it walks, level, as a player heading down the street.
  c.look = LookToward(p.forward, ahead, p.sensitivity);
  // Near the goal it makes a dash for it: zombies crowding the goal would otherwise keep it off.
  const bool dash = toGoal && GroundDistance(destination, position) < kDashDistance;
  // Playing to lose it walks into them.
  const float keepAway = toFail_ ? 0.f : dash ? kKeepAway * 0.3f : kKeepAway;
  // The fallen lie where the mesh knows nothing of them: stepped round, closer.
  const Vec3 way = AvoidingZombies(position, AvoidingZombies(position, ahead, p.zombies, keepAway), p.bodies, kLyingKeepAway);
  c.move = MoveToward(p.forward, way);
  c.run = dash;
  // Caught on a corner, a prop or the fallen: for a moment along the open way nearest to where
  // it wants to go, longer each time it is caught again.
  if (now >= nextCheck_) {
    if (nextCheck_ > 0 && (position - checkedAt_).magnitude() < 0.5f) {
      ++caught_;
      sidestepUntil_ = now + 0.8f * static_cast<float>(std::min(caught_, 4));
      escape_ = OpenWay(position, way, p.layers, caught_);
    } else if (nextCheck_ > 0) {
      caught_ = 0;
    }
    checkedAt_ = position;
    nextCheck_ = now + kStuckSeconds;
  }
  if (now < sidestepUntil_) c.move = MoveToward(p.forward, escape_);
}

}  // namespace autoplay
