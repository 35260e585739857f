#include "weapons/camera_head_bob.h"

#include "engine/registry.h"
#include "weapons/scene_singleton.h"

namespace weapons {

CameraHeadBob* CameraHeadBob::instance() {
  static engine::Ref<CameraHeadBob> cache;
  return FindCached(cache);
}

float CameraHeadBob::headBobCycle() { return instance() ? instance()->cycle_ : 0.f; }
float CameraHeadBob::xPos() { return instance() ? instance()->xPos_ : 0.f; }
float CameraHeadBob::yPos() { return instance() ? instance()->yPos_ : 0.f; }
float CameraHeadBob::xTilt() { return instance() ? instance()->xTilt_ : 0.f; }
float CameraHeadBob::yTilt() { return instance() ? instance()->yTilt_ : 0.f; }

void CameraHeadBob::Describe(engine::TypeBuilder<CameraHeadBob>&) {}

}  // namespace weapons
