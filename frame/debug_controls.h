// Test-only controls in a scene (the missions' "Complete mission" and "Fail mission" buttons):
// out of the player's view unless the stored debug setting is on. The scenario runner turns the
// setting on, so that scenarios can press them.
#pragma once

#include "engine/fwd.h"
#include "engine/object.h"

namespace frame {

class DebugControls : public engine::Component {
 public:
  // Each time its object shows, its children show only with the setting on.
  void OnEnable() override;
  static bool shown();

  static void Describe(engine::TypeBuilder<DebugControls>& t);
};

}  // namespace frame
