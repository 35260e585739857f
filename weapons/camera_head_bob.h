// The camera's head bob: offsets and tilts of the view that the first-person controller advances
// each physics step and the weapon view follows. Statics of the scene's instance; none reads 0.
//
// The cycle counts in the controller's step intervals: it advances one `stepInterval` per stride
// walked, so each footstep falls on one dip of the head. The head dips at each step and sways
// to the side over two; running bobs harder with longer strides, crouching softer. The bob fades
// in and out over `fadeTime` as the player starts and stops.
#pragma once

#include "engine/fwd.h"
#include "engine/object.h"

namespace weapons {

class CameraHeadBob : public engine::Component {
 public:
  float walkStride = 1.8f;       // metres per step while walking
  float runStride = 2.9f;        // and while running
  float bobHeight = 0.05f;       // metres of the dip at each step
  float bobSway = 0.035f;        // metres to each side over two steps
  float pitchTilt = 0.6f;        // degrees the view nods at each step
  float yawTilt = 0.4f;          // degrees the view turns to each side over two steps
  float runAmplitude = 1.4f;     // all of the above while running
  float crouchAmplitude = 0.6f;  // and while crouched
  float fadeTime = 0.15f;        // seconds to fade in or out

  static CameraHeadBob* instance();
  static float headBobCycle();
  static float xPos();
  static float yPos();
  static float xTilt();
  static float yTilt();

  // One physics step of `dt` at `speed` (units per second; 0 while standing); the offsets bob
  // only while `bobbing` (moving on ground).
  void Advance(float speed, bool bobbing, float dt);

  static void Describe(engine::TypeBuilder<CameraHeadBob>& t);

 protected:
  float cycle_ = 0.f;
  float xPos_ = 0.f;
  float yPos_ = 0.f;
  float xTilt_ = 0.f;
  float yTilt_ = 0.f;

 private:
  float weight_ = 0.f;  // 0 at rest, 1 in full stride
};

}  // namespace weapons
