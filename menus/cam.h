// A menu camera that turns to its target before the first frame.
#pragma once

#include "engine/object.h"
#include "engine/fwd.h"

namespace menus {

class cam : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;

  void Start() override;
  static void Describe(engine::TypeBuilder<cam>& t);
};

}  // namespace menus
