/*
 * Registers the component classes of this namespace with the engine's type registry, each under a
 * string that other code can look it up by.
 */
#include "frame/frame_types.h"

#include "engine/registry.h"
#include "frame/activity.h"
#include "frame/character_locomotion.h"
#include "frame/controller_input_manager.h"
#include "frame/debug_controls.h"
#include "frame/game_manager.h"
#include "frame/ui_manager.h"
#include "frame/zombie_manager.h"

namespace frame {

void RegisterTypes() {
  auto& registry = engine::TypeRegistry::Get();
  registry.RegisterComponent<GameManager>("GameManager");
  registry.RegisterComponent<ZombieManager>("ZombieManager");
  registry.RegisterComponent<Strings>("Strings");
  registry.RegisterComponent<UIManager>("UIManager");
  registry.RegisterComponent<Activity>("Activity");
  registry.RegisterComponent<ActivityManager>("ActivityManager");
  registry.RegisterComponent<DebugControls>("DebugControls");
  registry.RegisterComponent<GroundMechanics>("GroundMechanics");
  // GameManager::InitAllBehavior looks this exact string up to find the player's controller; were
  // it changed here alone, Controller would stay null.
  registry.RegisterComponent<ControllerInputManager>("ControllerInputManager");
}

}  // namespace frame
