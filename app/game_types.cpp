/*
 * Gathers the registration functions of the runtime, the engine and the game's modules behind one
 * call. It has to run before content that names these types is loaded; sessions and scenario runs
 * receive it as a function for that purpose.
 */
#include "app/game_types.h"

#include "ads/ads_types.h"
#include "engine/animation.h"
#include "enemies/enemies_types.h"
#include "engine/audio.h"
#include "engine/camera_rig.h"
#include "engine/cutscene.h"
#include "engine/effects.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/navigation.h"
#include "engine/ui.h"
#include "frame/frame_types.h"
#include "impacts/impacts_types.h"
#include "menus/menus_types.h"
#include "runtime/core/builtin_types.h"
#include "story/story_types.h"
#include "weapons/weapons_types.h"

namespace app {

// C++ initialises the local static on the first call and skips it afterwards. If a registration
// throws, the static stays uninitialised and the next call runs the list from the top.
void RegisterGameTypes() {
  // Once per process: sessions come and go (one per scenario file), the types stay.
  static const bool registered = [] {
    runtime::RegisterBuiltinTypes();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterEffectsTypes();
    engine::RegisterCameraRigTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterCutsceneTypes();
    engine::RegisterNavigationTypes();
    frame::RegisterTypes();
    ads::RegisterTypes();
    menus::RegisterTypes();
    story::RegisterTypes();
    enemies::RegisterTypes();
    weapons::RegisterTypes();
    impacts::RegisterTypes();
    return true;
  }();
  (void)registered;
}

}  // namespace app
