// Walks its object around a fixed loop of points by handing them, one after the other, to the
// navigation agent on the same object (the agent moves the object itself).
#pragma once

#include <vector>

#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/fwd.h"

namespace enemies {

class EnemyPatrol : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> points;
  int destPoint = 0;
  engine::Ref<engine::NavMeshAgent> agent;

  void Start() override;
  void Update() override;

  void GotoNextPoint();

  static void Describe(engine::TypeBuilder<EnemyPatrol>& t);
};

}  // namespace enemies
