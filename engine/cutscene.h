// Cutscenes: an asset with a duration and tracks, played on scene objects by a director.
//
// A track's kind decides what it does to the object bound to it:
//   Activation  the object is active during [start, end) and inactive outside it
//   Animation   the object's transform follows the position and rotation keys
//   Camera      the same, and the field of view keys reach its Camera or VirtualCamera
//   Signal      at `start` the director fires the event lists it holds for the track
// Key times count from the cutscene's start. Assets cannot name scene objects, so the director
// carries the scene side: which object each track drives, and the event list of each signal.
//
// Directors are evaluated once per frame after the animators, with the frame's scaled time, so
// a cutscene's camera and objects win over the state machines' poses. Play, Stop and setting the
// time act at once: the tracks' state at the new time is applied inside the call.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/asset.h"
#include "engine/event_list.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class CutsceneTrackKind { Activation, Animation, Camera, Signal };

struct FloatKey {
  float time = 0.f;
  float value = 0.f;
  static void Describe(TypeBuilder<FloatKey>& t);
};

struct CutsceneTrack {
  std::string name;
  CutsceneTrackKind kind = CutsceneTrackKind::Activation;
  float start = 0.f;  // seconds; a signal fires here
  float end = 0.f;    // seconds; at or before `start`: the cutscene's end
  // Animation and Camera: world values, or the local ones with `local`. Linear between
  // position keys, spherical between rotation keys (Euler angles), held before and after.
  std::vector<AnimationKey> positionKeys;
  std::vector<AnimationKey> rotationKeys;
  std::vector<FloatKey> fieldOfViewKeys;  // Camera only
  bool local = false;
  static void Describe(TypeBuilder<CutsceneTrack>& t);
};

class CutsceneAsset : public Asset {
 public:
  float duration = 1.f;  // seconds
  std::vector<CutsceneTrack> tracks;
  const CutsceneTrack* FindTrack(const std::string& name) const;
  static void Describe(TypeBuilder<CutsceneAsset>& t);
};

// Which scene object a track of the asset drives.
struct CutsceneBinding {
  std::string track;
  Ref<GameObject> target;
  static void Describe(TypeBuilder<CutsceneBinding>& t);
};

// What a signal track fires.
struct CutsceneSignal {
  std::string track;
  EventList events;
  static void Describe(TypeBuilder<CutsceneSignal>& t);
};

// Plays one cutscene asset at a time on the objects its bindings name. Signals fire once per
// play, in the order of their times (ties in track order), when the playing time reaches them.
// Setting the time skips: every track's state at the new time is applied, the signals before
// it are passed over without firing, and one exactly at the new time fires. The cutscene ends
// when its time reaches the duration (the state at the duration is applied first); then, and on
// Stop while it plays or is paused, `onStopped` fires and the stopped listeners are called.
class CutsceneDirector : public Component {
 public:
  std::shared_ptr<CutsceneAsset> playableAsset;
  std::vector<CutsceneBinding> bindings;
  std::vector<CutsceneSignal> signals;
  bool playOnAwake = false;
  EventList onStopped;

  // From the start; a second Play while it plays starts it again. Without an asset: logged,
  // nothing plays.
  void Play();
  // Plays another asset from the start (the bindings stay). Setting playableAsset while one
  // plays changes nothing until the next Play.
  void Play(std::shared_ptr<CutsceneAsset> asset);
  // Ends the play where it is: objects keep what the tracks last gave them; time goes to 0.
  void Stop();
  void Pause();   // holds the time; isPlaying answers false until Resume
  void Resume();  // a paused cutscene plays on

  float time() const { return time_; }
  // Clamped to [0, duration]. While stopped it only keeps the value (Play starts from 0).
  void SetTime(float seconds);
  // Of the cutscene playing, else of playableAsset.
  float duration() const {
    const auto& a = playing_ ? playing_ : playableAsset;
    return a ? std::max(a->duration, 0.f) : 0.f;
  }
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }

  // Called after `onStopped`, each time the cutscene stops; for game code that waits on it.
  void AddStoppedListener(std::function<void()> listener);

  // One step: the runtime calls it once per frame with the frame's scaled time.
  void Evaluate(float deltaTime);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<CutsceneDirector>& t);

 private:
  enum class State { Stopped, Playing, Paused };
  GameObject* BoundObject(const std::string& track) const;
  void CheckBindings();
  void Apply(float t);
  void FireSignalsUpTo(float t);
  void End();
  State state_ = State::Stopped;
  float time_ = 0.f;
  std::vector<bool> fired_;  // per track of the asset: its signal fired (or was skipped) this play
  std::vector<std::function<void()>> stoppedListeners_;
  std::shared_ptr<CutsceneAsset> playing_;  // a new playableAsset waits for the next Play
  std::shared_ptr<CutsceneAsset> checked_;  // the asset the bindings were last checked against
};

// Registers the cutscene asset, its tracks and the director.
void RegisterCutsceneTypes();

}  // namespace engine
