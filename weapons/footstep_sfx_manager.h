// The player's footstep sounds for the first-person controller: steps, jumps and landings by the
// kind of ground under the player (the surface detector's index of the floor hit), played on the
// player's audio source, higher while running. A surface with no clips plays nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/fwd.h"
#include "engine/object.h"

namespace engine {
class AudioClip;
class AudioSource;
struct RaycastHit;
}  // namespace engine

namespace weapons {

class FootstepSFXManager : public engine::Component {
 public:
  int stepsPlayed = 0;  // sounds played so far (a scenario may reset it)

  // One entry per surface index of the scene's surface detector.
  struct SurfaceSounds {
    std::string name;
    std::vector<std::shared_ptr<engine::AudioClip>> footsteps;
    std::shared_ptr<engine::AudioClip> jumping;  // none: a footstep of the surface
    std::shared_ptr<engine::AudioClip> landing;  // none: a footstep of the surface
    static void Describe(engine::TypeBuilder<SurfaceSounds>& t);
  };

  std::vector<SurfaceSounds> surfaces;
  int defaultSurface = 0;  // for ground the surface detector does not know
  float walkPitch = 1.f;
  float runPitch = 1.3f;
  float volume = 1.f;

  void Awake() override;
  void PlayFootStepSound(const engine::RaycastHit& hit);
  void PlayJumpingSound(const engine::RaycastHit& hit);
  void PlayLandingSound(const engine::RaycastHit& hit);

  static void Describe(engine::TypeBuilder<FootstepSFXManager>& t);

 private:
  enum class Kind { Step, Jump, Land };
  void Play(const engine::RaycastHit& hit, Kind kind);
  engine::Ref<engine::AudioSource> audio_;
  // What the last call played, for scenarios: the surface, the clip (empty when none) and pitch.
  int lastSurface_ = -1;
  std::string lastClip_;
  std::string lastKind_;
  float lastPitch_ = 1.f;
};

}  // namespace weapons
