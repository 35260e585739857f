#include "app/game_types.h"

#include "ads/ads_types.h"
#include "engine/ui.h"
#include "frame/frame_types.h"
#include "menus/menus_types.h"
#include "runtime/core/builtin_types.h"

namespace app {

void RegisterGameTypes() {
  // Once per process: sessions come and go (one per scenario file), the types stay.
  static const bool registered = [] {
    runtime::RegisterBuiltinTypes();
    engine::RegisterUiTypes();
    frame::RegisterTypes();
    ads::RegisterTypes();
    menus::RegisterTypes();
    return true;
  }();
  (void)registered;
}

}  // namespace app
