// Fades a character's look-at IK in while the camera is inside the character's view cone and out
// while it is beside or behind it, at 2 per second.
#pragma once

#include "engine/ik.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/ui.h"
#include "frame/update_optimizer.h"

namespace story {

class LookAtIKHandler : public engine::Component, public frame::UpdateOptimized<LookAtIKHandler> {
 public:
  static constexpr float kFadeRate = 2.f;  // weight per second

  engine::Ref<engine::Camera> camera;
  float viewAngle = 150.f;
  engine::Ref<engine::LookAtIK> LIK;
  bool look = false;
  float w = 0.f;

  void Start() override;
  void OnEnable() override { AddUpdate(); }
  void OnDisable() override { RemoveUpdate(); }
  void TickUpdate() override { Handler(); }
  void Handler();

  static void Describe(engine::TypeBuilder<LookAtIKHandler>& t);
};

}  // namespace story
