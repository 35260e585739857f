// Footsteps for the keyboard: while W, A, S or D is held, step clips of the ground's kind (the
// tag of the collider below the marker) play one after another, each picked at random; left
// Shift with W raises the pitch. The clips' own lengths set the pace. A kind with no clips is
// silent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/fwd.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace impacts {

class FootStepSound : public engine::Component {
 public:
  using Clips = std::vector<std::shared_ptr<engine::AudioClip>>;

  engine::RaycastHit hit;
  engine::Ref<engine::GameObject> RayGo;
  Clips clipsMetal;
  Clips clipsTree;
  Clips clipsGrass;
  Clips clipsDirt;
  Clips clipsWater;
  float dist = 2.f;
  std::string tagProv;
  int j = 0;
  int go = 0, go1 = 0, go2 = 0, go3 = 0, go4 = 0;
  engine::Ref<engine::AudioSource> AS;
  float PitchWalk = 1.f;
  float PitchRun = 1.f;

  void Update() override;
  // The tag of the collider the last ground ray hit (empty once it is gone).
  std::string hitTag() const;

  static void Describe(engine::TypeBuilder<FootStepSound>& t);

 private:
  engine::Ref<engine::Collider> hitCollider_;  // the last hit's collider, read safely later
};

}  // namespace impacts
