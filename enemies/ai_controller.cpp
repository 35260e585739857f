/*
 * Turns a target transform into movement orders for a zombie's body. Start finds the agent and the
 * locomotion, then FindPlayer keeps the agent disabled until a game manager exists, and
 * AgentBehavior does nothing in the meantime. The target is shared state: FindPlayer, SetTarget
 * and the waypoint methods overwrite it, and AgentBehavior follows whichever was written last.
 */
#include "enemies/ai_controller.h"
#include "engine/registry.h"

#include "engine/log.h"
#include "engine/math.h"
#include "engine/time.h"
#include "frame/game_manager.h"

namespace enemies {

namespace {

// Below this the agent counts as at rest: the crowd brakes its velocity to exactly zero, but a
// float that is a hair off zero should not keep a patrol from moving on.
constexpr float kRestSpeedSq = 1e-8f;

}  // namespace

// The field holds a plain component, so the interface is recovered by a cast on each call; the
// result is null when no locomotion was found, and the caller checks for that.
frame::ILocomotion* AIController::Locomotion() const {
  return dynamic_cast<frame::ILocomotion*>(character.get());
}

void AIController::Start() {
  if (UseWayPoints) {
    GetWayPoints();
    ChangeWayPoint();
  }

  agent = gameObject().GetComponentInChildren<engine::NavMeshAgent>();
  if (engine::NavMeshAgent* a = agent.get()) {
    // The agent stays off until FindPlayer has a target for it.
    a->SetEnabled(false);
    a->transform().SetParent(&transform());
  } else {
    engine::Log::Warning(engine::Log::Str("AIController '", name(), "': no NavMeshAgent on the zombie or below it"));
  }

  // Set-up resets the index after the first waypoint change: the patrol after the chase starts
  // at waypoint 1 (0 with a single waypoint).
  currentPoint = 0;

  // Cleared first so that a reference stored in the scene cannot survive a failed search; the
  // first live component with the interface wins.
  character = nullptr;
  for (const auto& c : gameObject().components()) {
    if (!c->destroyed() && dynamic_cast<frame::ILocomotion*>(c.get())) {
      character = c.get();
      break;
    }
  }
  if (!character) engine::Log::Warning(engine::Log::Str("AIController '", name(), "': no locomotion on the zombie"));

  if (engine::NavMeshAgent* a = agent.get()) {
    a->updateRotation = false;
    a->updatePosition = true;
  }
  StartCoroutine(FindPlayer());
}

// Polls once a frame for the game manager, then replaces any waypoint target with the player and
// enables the agent, which lets AgentBehavior start.
engine::Routine AIController::FindPlayer() {
  if (engine::NavMeshAgent* a = agent.get()) a->SetEnabled(false);
  while (true) {
    if (frame::GameManager* gm = frame::GameManager::Instance()) {
      target = gm->Player.get();
      if (engine::NavMeshAgent* a = agent.get()) a->SetEnabled(true);
      co_return;
    }
    co_await engine::NextFrame();
  }
}

// Null clears the target, and AgentBehavior then returns before it gives the agent or the body an
// order.
void AIController::SetTarget(engine::GameObject* newTarget) {
  target = newTarget ? &newTarget->transform() : nullptr;
}

void AIController::StopAgent() {
  if (engine::NavMeshAgent* a = agent.get()) a->isStopped = true;
}

// The limit itself counts as reached; a missing agent never does.
bool AIController::ReachDistination() const {
  engine::NavMeshAgent* a = agent.get();
  return a && a->remainingDistance() <= a->stoppingDistance;
}

void AIController::GetWayPoints() {
  wayPoints.clear();
  if (engine::GameObject* container = WayPointsContainer.get()) {
    for (engine::Transform* child : container->transform().children()) wayPoints.emplace_back(child);
  }
  if (wayPoints.empty()) {
    engine::Log::Warning(engine::Log::Str("AIController '", name(), "': UseWayPoints is on but WayPointsContainer has no children"));
  }
  currentPoint = 0;
}

void AIController::ChangeWayPoint() {
  // Without waypoints there is nothing to patrol; the current target stays.
  if (wayPoints.empty()) return;
  ++currentPoint;
  // With three waypoints, index 2 steps to 3 and wraps to 0.
  if (currentPoint >= static_cast<int>(wayPoints.size()) || currentPoint < 0) currentPoint = 0;
  SetPointTarget();
}

void AIController::SetPointTarget() {
  if (currentPoint < 0 || currentPoint >= static_cast<int>(wayPoints.size())) return;
  target = wayPoints[static_cast<size_t>(currentPoint)].get();
}

void AIController::Update() { AgentBehavior(); }

void AIController::AgentBehavior() {
  engine::NavMeshAgent* a = agent.get();
  if (!a || !a->isActiveAndEnabled()) return;
  // Copied every frame, before ReachDistination compares against it below, so a changed setting
  // applies at once.
  a->stoppingDistance = StoppingDistance;
  engine::Transform* t = target.get();
  if (!t) return;

  const float d = engine::Distance(t->position(), transform().position());
  // With a StoppingDistance of 2, a target 2.9 away asks for 0.5, while one 3 away asks for the
  // full MovementSpeed.
  const float wanted = d < StoppingDistance + 1.f ? 0.5f : MovementSpeed;
  // Speed changes by at most 1 per second, so going from 0 to 1 takes a second.
  speed = engine::math::MoveTowards(speed, wanted, engine::Time::deltaTime());
  a->speed = speed;
  a->SetDestination(t->position());

  // A path still being computed cannot count as an arrival. Having no path at all does, so a
  // patrol moves on from a point that yields none. The new target reaches the agent on the next
  // frame.
  if (!a->pathPending() && (ReachDistination() || !a->hasPath()) && a->velocity().sqrMagnitude() < kRestSpeedSq &&
      UseWayPoints) {
    ChangeWayPoint();
  }

  const engine::Vec3 move = ReachDistination() ? engine::Vec3::zero() : a->desiredVelocity();
  if (frame::ILocomotion* body = Locomotion()) body->Move(move, false);
}

void AIController::FixedUpdate() {
  engine::NavMeshAgent* a = agent.get();
  if (!a) return;
  const engine::Vec3 body = transform().position();
  // A gap of 0.6 warps an enabled agent, while 0.4 only sets its transform.
  if (engine::Distance(body, a->transform().position()) > kWarpDistance) {
    // Warp needs a live agent; a disabled one (waiting, or dead) just follows the body.
    if (a->isActiveAndEnabled()) {
      a->Warp(body);
    } else {
      a->transform().SetPosition(body);
    }
  } else {
    a->transform().SetPosition(body);
  }
}

void AIController::Describe(engine::TypeBuilder<AIController>& t) {
  // The property and operation names are separate strings, so renaming a method does not change
  // the name it is registered under.
  OUTBREAK_FIELDS(t, agent, character, target, FollowPlayer, StoppingDistance, MovementSpeed, UseWayPoints,
                  WayPointsContainer, wayPoints, currentPoint, speed)
      .Property("ReachDistination", &AIController::ReachDistination)
      .Op("SetTarget", &AIController::SetTarget)
      .Op("StopAgent", &AIController::StopAgent)
      .Op("GetWayPoints", &AIController::GetWayPoints)
      .Op("ChangeWayPoint", &AIController::ChangeWayPoint)
      .Op("SetPointTarget", &AIController::SetPointTarget)
      .Op("AgentBehavior", &AIController::AgentBehavior);
}

}  // namespace enemies
