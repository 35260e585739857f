// Data only: a distance with the two things it is measured between, set in the scene.
#pragma once

#include "engine/object.h"
#include "engine/registry.h"

namespace enemies {

class distance : public engine::Component {
 public:
  float dist = 0.f;
  engine::Ref<engine::GameObject> t;
  engine::Ref<engine::Transform> player;

  static void Describe(engine::TypeBuilder<distance>& b) {
    b.Field("dist", &distance::dist).Field("t", &distance::t).Field("player", &distance::player);
  }
};

}  // namespace enemies
