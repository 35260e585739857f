/*
 * Polls the axes and buttons on each tick and hands the character a move relative to the camera's
 * heading. Enabling the object registers the tick and disabling removes it, so no input is read in
 * between. The length of the move carries the speed.
 */
#include "frame/controller_input_manager.h"
#include "engine/registry.h"

#include "engine/camera_rig.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace frame {

void ControllerInputManager::OnEnable() { AddUpdate(); }

void ControllerInputManager::OnDisable() { RemoveUpdate(); }

void ControllerInputManager::Start() { Init(); }

void ControllerInputManager::Init() {
  // A camera assigned beforehand is kept. When no brain is found either, m_Cam stays empty and
  // InputHandler falls back to the world axes.
  if (!m_Cam) {
    // The camera manager's rig controller: the scene has one brain, the one it drives.
    if (auto* brain = engine::FindObjectOfType<engine::CameraBrain>()) m_Cam = &brain->transform();
  }
  m_Character = GetComponent<GroundMechanics>();
  if (!m_Character) {
    engine::Log::Warning(engine::Log::Str("ControllerInputManager '", name(), "': no GroundMechanics on the object"));
  }
}

void ControllerInputManager::TickUpdate() { InputHandler(); }

void ControllerInputManager::InputHandler() {
  GroundMechanics* character = m_Character.get();
  if (!CanControl) {
    // Still moved with nothing, so that its ground check, gravity and animation go on.
    if (character) character->Move(engine::Vec3::zero(), false);
    return;
  }
  const float h = engine::Input::GetAxis("Horizontal");
  const float v = engine::Input::GetAxis("Vertical");
  // A request already set is kept; it is cleared after the Move below, so one press asks for a
  // jump once.
  if (!m_Jump) m_Jump = engine::Input::GetButtonDown("Jump");

  if (engine::Transform* cam = m_Cam.get()) {
    const engine::Vec3 f = cam->forward();
    // Flattened and normalized again, so that a camera pitched 60 degrees down, whose level part
    // is only 0.5 long, still gives full forward speed.
    m_CamForward = engine::Vec3{f.x, 0.f, f.z}.normalized();
    m_Move = m_CamForward * v + cam->right() * h;
  } else {
    m_Move = engine::Vec3::forward() * v + engine::Vec3::right() * h;
  }
  if (engine::Input::GetButtonDown("Run")) m_Run = !m_Run;
  m_Move = m_Move * (m_Run ? 1.f : 0.5f);

  if (character) character->Move(m_Move, m_Jump);
  m_Jump = false;
}

void ControllerInputManager::Describe(engine::TypeBuilder<ControllerInputManager>& t) {
  OUTBREAK_FIELDS(t, CanControl, m_Character, m_Cam, m_CamForward, m_Move, m_Jump, m_Run)
      .Op("Init", &ControllerInputManager::Init)
      .Op("TickUpdate", &ControllerInputManager::TickUpdate)
      .Op("AddUpdate", &ControllerInputManager::AddUpdate)
      .Op("RemoveUpdate", &ControllerInputManager::RemoveUpdate);
}

}  // namespace frame
