#include "enemies/enemy_patrol.h"
#include "engine/registry.h"

#include "engine/log.h"

namespace enemies {

void EnemyPatrol::Start() {
  agent = GetComponent<engine::NavMeshAgent>();
  if (!agent) {
    engine::Log::Warning(engine::Log::Str("EnemyPatrol '", name(), "': no NavMeshAgent on the object"));
    return;
  }
  // Run through each point instead of slowing down at it: the next one is handed over on arrival.
  agent->autoBraking = false;
  GotoNextPoint();
}

void EnemyPatrol::GotoNextPoint() {
  if (points.empty()) return;
  engine::NavMeshAgent* a = agent.get();
  if (!a) return;
  // A destPoint set out of range in the scene starts the loop again rather than indexing past it.
  if (destPoint < 0 || destPoint >= static_cast<int>(points.size())) destPoint = 0;
  if (engine::Transform* point = points[static_cast<size_t>(destPoint)].get()) {
    a->SetDestination(point->position());
  } else {
    engine::Log::Warning(engine::Log::Str("EnemyPatrol '", name(), "': points[", destPoint, "] is not set"));
  }
  destPoint = (destPoint + 1) % static_cast<int>(points.size());
}

void EnemyPatrol::Update() {
  engine::NavMeshAgent* a = agent.get();
  if (!a) return;
  if (!a->pathPending() && a->remainingDistance() < 0.5f) GotoNextPoint();
}

void EnemyPatrol::Describe(engine::TypeBuilder<EnemyPatrol>& t) {
  OUTBREAK_FIELDS(t, points, destPoint, agent)
      .Op("GotoNextPoint", &EnemyPatrol::GotoNextPoint);
}

}  // namespace enemies
