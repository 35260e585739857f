// Cutscene types described to the type registry.
#include "engine/cutscene.h"
#include "engine/registry.h"

namespace engine {

void FloatKey::Describe(TypeBuilder<FloatKey>& t) { OUTBREAK_FIELDS(t, time, value); }

void CutsceneTrack::Describe(TypeBuilder<CutsceneTrack>& t) {
  OUTBREAK_FIELDS(t, name, kind, start, end, positionKeys, rotationKeys, fieldOfViewKeys, local);
}

// The order of tracks matters: signals with equal start times fire in it.
void CutsceneAsset::Describe(TypeBuilder<CutsceneAsset>& t) { OUTBREAK_FIELDS(t, duration, tracks); }

void CutsceneBinding::Describe(TypeBuilder<CutsceneBinding>& t) { OUTBREAK_FIELDS(t, track, target); }

// Matched to a signal track by name; several entries may name the same track, and each is invoked.
void CutsceneSignal::Describe(TypeBuilder<CutsceneSignal>& t) { OUTBREAK_FIELDS(t, track, events); }

// time can be written and goes through SetTime, so setting it passes over earlier signals just as
// a seek does. The other properties have no setter. Play is overloaded, and the cast picks the
// version without an argument; the bare name would be ambiguous.
void CutsceneDirector::Describe(TypeBuilder<CutsceneDirector>& t) {
  OUTBREAK_FIELDS(t, playableAsset, bindings, signals, playOnAwake, onStopped)
      .Property("time", &CutsceneDirector::SetTime, &CutsceneDirector::time)
      .Property("duration", &CutsceneDirector::duration)
      .Property("isPlaying", &CutsceneDirector::isPlaying)
      .Property("isPaused", &CutsceneDirector::isPaused)
      .Op("Play", static_cast<void (CutsceneDirector::*)()>(&CutsceneDirector::Play))
      .Op("Stop", &CutsceneDirector::Stop)
      .Op("Pause", &CutsceneDirector::Pause)
      .Op("Resume", &CutsceneDirector::Resume)
      .Op("SetTime", &CutsceneDirector::SetTime);
}

// Registered from the parts up: the track kind and the keys, then the track, the asset that holds
// tracks, and last the director that plays it.
void RegisterCutsceneTypes() {
  auto& r = TypeRegistry::Get();
  // Names are paired with enumerators by hand, so a new kind needs its own row here.
  r.RegisterEnum<CutsceneTrackKind>("CutsceneTrackKind", {{"Activation", CutsceneTrackKind::Activation},
                                                          {"Animation", CutsceneTrackKind::Animation},
                                                          {"Camera", CutsceneTrackKind::Camera},
                                                          {"Signal", CutsceneTrackKind::Signal}});
  r.RegisterStruct<AnimationKey>("AnimationKey");
  r.RegisterStruct<FloatKey>("FloatKey");
  r.RegisterStruct<CutsceneTrack>("CutsceneTrack");
  r.RegisterAsset<CutsceneAsset>("CutsceneAsset");
  r.RegisterStruct<CutsceneBinding>("CutsceneBinding");
  r.RegisterStruct<CutsceneSignal>("CutsceneSignal");
  r.RegisterComponent<CutsceneDirector>("CutsceneDirector");
}

}  // namespace engine
