/*
 * Turns a step, jump or landing into one sound for the ground that was hit. The three public calls
 * differ only in the kind they hand to Play, which maps the hit to a surface entry, picks a clip
 * and sends it to the audio source that Awake took from the same object. Along the way Play
 * records what it chose, and Describe exposes that record.
 */
#include "weapons/footstep_sfx_manager.h"

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "weapons/first_person_controller.h"
#include "weapons/surface_detector.h"

namespace weapons {

void FootstepSFXManager::SurfaceSounds::Describe(engine::TypeBuilder<SurfaceSounds>& t) {
  OUTBREAK_FIELDS(t, name, footsteps, jumping, landing);
}

void FootstepSFXManager::Awake() {
  audio_.Reset(GetComponent<engine::AudioSource>());
  if (!audio_) engine::Log::Warning(engine::Log::Str("FootstepSFXManager on ", name(), ": no AudioSource, steps are silent"));
}

void FootstepSFXManager::PlayFootStepSound(const engine::RaycastHit& hit) { Play(hit, Kind::Step); }
void FootstepSFXManager::PlayJumpingSound(const engine::RaycastHit& hit) { Play(hit, Kind::Jump); }
void FootstepSFXManager::PlayLandingSound(const engine::RaycastHit& hit) { Play(hit, Kind::Land); }

void FootstepSFXManager::Play(const engine::RaycastHit& hit, Kind kind) {
  int index = SurfaceDetector::GetSurfaceIndexByHit(hit);
  // With four surfaces, an index of -1 or 4 becomes defaultSurface. That field can be out of range
  // too, or the list empty, hence the second check below.
  if (index < 0 || index >= static_cast<int>(surfaces.size())) index = defaultSurface;
  lastSurface_ = index;
  lastKind_ = kind == Kind::Step ? "step" : kind == Kind::Jump ? "jump" : "land";
  // Cleared before the early returns, so a silent call does not report the previous clip.
  lastClip_.clear();
  lastPitch_ = FirstPersonController::isRunning() ? runPitch : walkPitch;
  if (index < 0 || index >= static_cast<int>(surfaces.size())) return;
  const SurfaceSounds& sounds = surfaces[index];
  // A step leaves the clip null on purpose and so shares the footstep branch with surfaces that
  // lack a jump or landing clip.
  std::shared_ptr<engine::AudioClip> clip = kind == Kind::Jump ? sounds.jumping : kind == Kind::Land ? sounds.landing : nullptr;
  if (!clip) {
    // No clips for this ground: silence, not an index into an empty list.
    if (sounds.footsteps.empty()) return;
    clip = sounds.footsteps[engine::Random::Range(0, static_cast<int>(sounds.footsteps.size()))];
  }
  if (!clip) return;
  lastClip_ = clip->assetName();
  // Counts a chosen clip even when there is no audio source.
  ++stepsPlayed;
  if (!audio_) return;
  audio_->pitch = lastPitch_;
  audio_->PlayOneShot(clip, volume);
}

void FootstepSFXManager::Describe(engine::TypeBuilder<FootstepSFXManager>& t) {
  OUTBREAK_FIELDS(t, surfaces, defaultSurface, walkPitch, runPitch, volume);
  t.Property<int>("lastSurface", [](const FootstepSFXManager& m) { return m.lastSurface_; })
      .Property<std::string>("lastClip", [](const FootstepSFXManager& m) { return m.lastClip_; })
      .Property<std::string>("lastKind", [](const FootstepSFXManager& m) { return m.lastKind_; })
      .Property<float>("lastPitch", [](const FootstepSFXManager& m) { return m.lastPitch_; })
;
  OUTBREAK_STATE(t, stepsPlayed);
}

}  // namespace weapons
