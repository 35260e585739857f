// A ladder: a trigger volume tagged "Brev/Ladder" that the first-person controller climbs along
// its object's up direction. Its step sound plays on the climbing player's audio source.
#pragma once

#include <memory>

#include "engine/fwd.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace weapons {

class Ladder : public engine::Component {
 public:
  std::shared_ptr<engine::AudioClip> stepSound;
  float volume = 1.f;

  engine::Vec3 UpDirection() const;
  void SetAudioSource(engine::AudioSource* source);
  // One climbing step: the step sound on the player's source (nothing without either).
  void PlayStepSound();

  static void Describe(engine::TypeBuilder<Ladder>& t);

 private:
  engine::Ref<engine::AudioSource> audio_;
  int stepsPlayed_ = 0;
};

}  // namespace weapons
