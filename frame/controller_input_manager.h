// The player's movement input: turns the virtual axes into a camera-relative move for the
// player's locomotion, with a run toggle (half speed by default) and jump requests. Ticked once
// a frame by the dispatcher.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "frame/character_locomotion.h"
#include "frame/update_optimizer.h"

namespace frame {

class ControllerInputManager : public engine::Component, public UpdateOptimized<ControllerInputManager> {
 public:
  bool CanControl = true;
  engine::Ref<GroundMechanics> m_Character;
  engine::Ref<engine::Transform> m_Cam;
  engine::Vec3 m_CamForward;
  engine::Vec3 m_Move;
  bool m_Jump = false;
  bool m_Run = false;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void Init();
  void TickUpdate() override;
  void InputHandler();

  static void Describe(engine::TypeBuilder<ControllerInputManager>& t);
};

}  // namespace frame
