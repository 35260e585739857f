// A help text on the menu screens that F1 shows and hides; touch input hides it.
#pragma once

#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/ui.h"

namespace menus {

class ControlsHelper : public engine::Component {
 public:
  engine::Ref<engine::Text> helpText;  // the Text on this object

  void Awake() override;
  void Update() override;
  static void Describe(engine::TypeBuilder<ControlsHelper>& t);
};

}  // namespace menus
