/*
 * Gives the climbing direction from the object's rotation and plays step sounds on a source the
 * caller supplies.
 */
#include "weapons/ladder.h"

#include "engine/audio.h"
#include "engine/registry.h"

namespace weapons {

engine::Vec3 Ladder::UpDirection() const { return transform().up(); }

void Ladder::SetAudioSource(engine::AudioSource* source) { audio_.Reset(source); }

void Ladder::PlayStepSound() {
  // Counts the step even when it is silent.
  ++stepsPlayed_;
  if (audio_ && stepSound) audio_->PlayOneShot(stepSound, volume);
}

void Ladder::Describe(engine::TypeBuilder<Ladder>& t) {
  OUTBREAK_FIELDS(t, stepSound, volume);
  t.Property<int>("stepsPlayed", [](const Ladder& l) { return l.stepsPlayed_; });
}

}  // namespace weapons
