// Steers one zombie. The body is moved by its locomotion (ground rays, turning, root motion); a
// navigation agent on a child object only plans: each frame the agent's wanted velocity goes to
// the locomotion, and each fixed step the agent is pulled back onto the body so that the body
// leads. The zombie chases the player and, with waypoints on, walks a loop of them once it has
// reached its target and come to rest.
#pragma once

#include <vector>

#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"
#include "frame/locomotion.h"

namespace enemies {

class AIController : public engine::Component {
 public:
  // Farther than this from the body, the agent is teleported back rather than moved.
  static constexpr float kWarpDistance = 0.5f;

  engine::Ref<engine::NavMeshAgent> agent;
  // The body's locomotion on the zombie's own object (a component that is a frame::ILocomotion).
  engine::Ref<engine::Component> character;
  engine::Ref<engine::Transform> target;
  bool FollowPlayer = false;
  float StoppingDistance = 2.f;
  float MovementSpeed = 1.f;
  bool UseWayPoints = false;
  engine::Ref<engine::GameObject> WayPointsContainer;
  std::vector<engine::Ref<engine::Transform>> wayPoints;
  int currentPoint = 0;
  float speed = 0.f;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void SetTarget(engine::GameObject* newTarget);
  void StopAgent();
  bool ReachDistination() const;
  void GetWayPoints();
  void ChangeWayPoint();
  void SetPointTarget();
  engine::Routine FindPlayer();
  void AgentBehavior();

  static void Describe(engine::TypeBuilder<AIController>& t);

 private:
  frame::ILocomotion* Locomotion() const;
};

}  // namespace enemies
