#include "frame/frame_types.h"

#include "engine/registry.h"
#include "frame/game_manager.h"

namespace frame {

void RegisterTypes() { engine::TypeRegistry::Get().RegisterComponent<GameManager>("GameManager"); }

}  // namespace frame
