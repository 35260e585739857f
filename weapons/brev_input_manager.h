// The kit's input layer: reads the game's actions once a frame and publishes what the player,
// the weapon view and the weapons manager act on. Statics of the scene's instance; none reads 0.
#pragma once

#include "engine/fwd.h"
#include "engine/math.h"
#include "engine/object.h"

namespace weapons {

class BrevInputManager : public engine::Component {
 public:
  static BrevInputManager* instance();
  static float moveHorizontal();
  static float moveVertical();
  // This frame's look, sensitivity and inversion applied (the weapon view's sway reads it).
  static float lookHorizontal();
  static float lookVertical();
  static bool zoomAction();
  // The use and grenade actions went down this frame (pickups and the weapons manager read them).
  static bool useAction();
  static bool throwAction();
  // The look movement since the last call, sensitivity and inversion applied: the controller's
  // physics step takes it, so that no movement is lost or counted twice at any frame rate.
  // Without an input layer in the scene: none.
  static engine::Vec2 ConsumeLook();

  void Start() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<BrevInputManager>& t);

 protected:
  float moveHorizontal_ = 0.f;
  float moveVertical_ = 0.f;
  float lookHorizontal_ = 0.f;
  float lookVertical_ = 0.f;
  bool zoomAction_ = false;
  bool useAction_ = false;
  bool throwAction_ = false;

 private:
  engine::Vec2 LookScale() const;
  void SendRequests() const;
  // From the settings asset, read once: no error line every frame when it is missing.
  float sensitivity_ = 1.f;
  bool invertX_ = false;
  bool invertY_ = false;
};

}  // namespace weapons
