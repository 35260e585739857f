// The camera's head bob: offsets and tilts of the view that the first-person controller advances
// each physics step and the weapon view follows. Statics of the scene's instance; none reads 0.
#pragma once

#include "engine/fwd.h"
#include "engine/object.h"

namespace weapons {

class CameraHeadBob : public engine::Component {
 public:
  static CameraHeadBob* instance();
  static float headBobCycle();
  static float xPos();
  static float yPos();
  static float xTilt();
  static float yTilt();

  static void Describe(engine::TypeBuilder<CameraHeadBob>& t);

 protected:
  float cycle_ = 0.f;
  float xPos_ = 0.f;
  float yPos_ = 0.f;
  float xTilt_ = 0.f;
  float yTilt_ = 0.f;
};

}  // namespace weapons
