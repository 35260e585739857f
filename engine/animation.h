// Animation: clips, state machines (controllers) as content, the animator that runs them on an
// object, hooks that components attach to states, root motion, and the older clip player.
//
// Animators and clip players are evaluated once per frame, at the start of the frame before
// the fixed steps and Update, in the order the components were enabled (deterministic). So a
// parameter written in Update is seen by the next frame's evaluation, and root motion handed to
// OnAnimatorMove (say, as a rigid body's velocity) reaches the fixed steps of the same frame.
// Play, CrossFade and CrossFadeInFixedTime act at once: the current state answers the new
// name inside the call.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

template <class T>
class TypeBuilder;

// One key of a transform track: a local position, local Euler angles for rotation keys, or a
// local scale.
struct AnimationKey {
  float time = 0.f;  // seconds into the clip
  Vec3 value;
  static void Describe(TypeBuilder<AnimationKey>& t);
};

// Keys for one transform below the player's object; an empty path is the object itself.
struct AnimationTrack {
  std::string path;                         // "Arm/Hand"
  std::vector<AnimationKey> positionKeys;   // local position, linear between keys
  std::vector<AnimationKey> rotationKeys;   // local Euler angles, spherical between keys
  std::vector<AnimationKey> scaleKeys;      // local scale, linear between keys
  static void Describe(TypeBuilder<AnimationTrack>& t);
};

// A clip: a length, a playback speed, looping, the root motion it carries (forward speed and
// turn rate), and optional key frames that the clip player and the animator's states apply to
// the transforms below their object.
class AnimationClip : public Asset {
 public:
  float length = 1.f;           // seconds at speed 1
  float speed = 1.f;            // the clip's own playback speed
  bool loop = false;
  float rootMotionSpeed = 0.f;  // units per second forward, at playback speed 1
  float rootMotionTurn = 0.f;   // degrees per second about up, at playback speed 1
  std::vector<AnimationTrack> tracks;

  // Length in seconds, never below a tiny positive value (a zero-length clip would divide by 0).
  float Length() const;
  static void Describe(TypeBuilder<AnimationClip>& t);
};

enum class AnimatorControllerParameterType { Bool, Int, Float, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  bool defaultBool = false;
  int defaultInt = 0;
  float defaultFloat = 0.f;
  static void Describe(TypeBuilder<AnimatorControllerParameter>& t);
};

// If / IfNot: bool or trigger parameters; Greater / Less: float or int; Equals / NotEqual: int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.f;
  static void Describe(TypeBuilder<AnimatorCondition>& t);
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // none: a state of one second with no motion
  float speed = 1.f;
  std::string speedParameter;           // a float parameter that multiplies the speed; empty: none
  static void Describe(TypeBuilder<AnimatorState>& t);
};

// From a state (or "Any": from whatever state runs) to another when all conditions hold (and,
// with an exit time, once the source state's normalised time has reached it). The blend lasts
// `duration` seconds. A transition's triggers are consumed when it fires. A running
// transition is not interrupted; "Any" transitions never fire into the state already playing
// or being blended to.
struct AnimatorStateTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  float duration = 0.f;  // seconds
  bool hasExitTime = false;
  float exitTime = 1.f;  // normalised time of the source state
  static void Describe(TypeBuilder<AnimatorStateTransition>& t);
};

struct AnimatorControllerLayer {
  std::string name;
  float weight = 1.f;  // the first layer always weighs 1
  std::vector<AnimatorState> states;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorStateTransition> transitions;
  static void Describe(TypeBuilder<AnimatorControllerLayer>& t);
};

// A state machine as content: parameters and layers.
class AnimatorController : public Asset {
 public:
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;
  static void Describe(TypeBuilder<AnimatorController>& t);
};

// What GetCurrentAnimatorStateInfo answers. Normalised time counts whole plays in its integer
// part (1.5: halfway through the second play); it keeps growing after a clip that does not
// loop has ended.
struct AnimatorStateInfo {
  std::string name;          // empty when there is no state
  float normalizedTime = 0.f;
  float length = 0.f;        // seconds of the clip at speed 1
  float speed = 1.f;         // the state's speed (without the speed parameter)
  float speedMultiplier = 1.f;  // the speed parameter's value, 1 without one
  bool loop = false;
  bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

class Animator;

// A hook attached to one state of an animator on the same object: it names the state and the
// layer. The animator calls it when the state is entered, once per evaluation while it runs
// (also while blending in or out), and when it is left.
class StateMachineBehaviour : public Component {
 public:
  std::string stateName;
  int layer = 0;

  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
  static void Describe(TypeBuilder<StateMachineBehaviour>& t);
};

// Runs a controller on its object. Parameters and states start from the controller's defaults
// the first time they are used; they are kept while the animator is disabled. Unknown
// parameters and states are logged once per name and ignored.
class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> runtimeAnimatorController;  // content field "controller"
  float speed = 1.f;             // playback speed of every layer
  bool applyRootMotion = false;

  // Replaces the controller; states and parameters start again from its defaults.
  void SetController(std::shared_ptr<AnimatorController> controller);

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name);
  void SetFloat(const std::string& name, float value);
  // Moves the parameter toward `value` by the damped smoothing over `dampTime` seconds.
  void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
  float GetFloat(const std::string& name);
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool HasParameter(const std::string& name);

  // Jumps to a state. layer -1: the first layer that has it. normalizedTime below 0: from the
  // start, unless the state already plays (then nothing changes).
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = -1.f);
  // Blends into a state over a fraction of the current state's length, or over seconds.
  void CrossFade(const std::string& stateName, float normalizedDuration, int layer = -1);
  void CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer = -1);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
  // The first layer's current state, empty before the controller is first used; for scenarios.
  std::string currentState() const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer);  // empty name when not blending
  bool IsInTransition(int layer);
  bool HasState(int layer, const std::string& stateName);
  int layerCount();
  int GetLayerIndex(const std::string& layerName);  // -1 when absent
  float GetLayerWeight(int layer);
  void SetLayerWeight(int layer, float weight);

  // Root motion of the last evaluation: movement in world space and turn. Computed with root
  // motion on or off; only applied (or handed to OnAnimatorMove) while applyRootMotion is on.
  Vec3 deltaPosition() const { return deltaPosition_; }
  Quat deltaRotation() const { return deltaRotation_; }
  Vec3 velocity() const { return velocity_; }

  // One evaluation step: the runtime calls it once per frame with the frame's scaled time.
  void Evaluate(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Animator>& t);

 private:
  struct Param {
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    bool b = false;
    int i = 0;
    float f = 0.f;
    float dampVelocity = 0.f;
  };
  struct LayerState {
    int current = -1;
    float time = 0.f;  // normalised
    int next = -1;     // -1: not blending
    float nextTime = 0.f;
    float blendElapsed = 0.f;
    float blendDuration = 0.f;
    float weight = 1.f;
    bool entered = false;  // the enter hook of `current` has run
  };
  bool Ready();
  Param* FindParam(const std::string& name, AnimatorControllerParameterType type, const char* what);
  int FindLayerFor(const std::string& stateName, int layer, const char* what);
  int StateIndex(int layer, const std::string& stateName) const;
  AnimatorStateInfo Info(int layer, int state, float time) const;
  float StateRate(int layer, int state) const;  // normalised time per second
  void StartBlend(int layer, int state, float seconds, float startTime);
  bool ConditionsHold(const AnimatorStateTransition& tr, int layer) const;
  void ConsumeTriggers(const AnimatorStateTransition& tr);
  void CallHooks(int layer, int state, float time, int which);
  void WarnOnce(const std::string& key, const std::string& message);
  void ApplyPose();  // the states' key frames onto the transforms below

  std::shared_ptr<AnimatorController> initialised_;
  std::vector<std::string> paramNames_;
  std::vector<Param> params_;
  std::vector<LayerState> layers_;
  std::vector<std::string> warned_;
  // Parts' local values before a partly weighted layer first moved them: what it blends from.
  struct RestPose {
    std::string path;
    Vec3 position, scale;
    Quat rotation;
  };
  std::vector<RestPose> restPoses_;
  struct Posing;  // the parts bound and the pose buffers, kept between frames
  std::shared_ptr<Posing> posing_;
  // The object's state behaviours and the components taking its root motion, gathered at
  // gatheredVersion_ of its components; a hook may add or destroy components, so a loop holds
  // the lists it started with.
  struct Gathered {
    std::vector<StateMachineBehaviour*> behaviours;
    std::vector<Component*> movers;
  };
  const std::shared_ptr<const Gathered>& Gather();
  std::shared_ptr<const Gathered> gathered_;
  std::uint32_t gatheredVersion_ = 0;
  Vec3 deltaPosition_;
  Quat deltaRotation_;
  Vec3 velocity_;
};

// One clip of the clip player, with its own time, speed and blend weight.
struct AnimationState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float time = 0.f;     // seconds
  float speed = 1.f;    // starts at the clip's speed
  float weight = 0.f;
  bool enabled = false;  // playing
  float length() const { return clip ? clip->Length() : 0.f; }
  float normalizedTime() const { return length() > 0.f ? time / length() : 0.f; }
};

// The older clip player: clips by name (their asset names), played one at a time or blended
// by a cross-fade; drives the transforms below it along the clips' keys. A clip that does not
// loop stops at its end and goes back to its start.
class Animation : public Component {
 public:
  std::shared_ptr<AnimationClip> clip;                // default clip
  std::vector<std::shared_ptr<AnimationClip>> clips;  // every clip it can play
  bool playAutomatically = true;                      // plays `clip` when first enabled

  // Plays the default clip, or the clip of that name, stopping every other clip. A clip that
  // already plays goes on from where it is. False when there is no such clip (logged).
  bool Play();
  bool Play(const std::string& name);
  // Fades the clip in over `fadeLength` seconds and the others out (they stop at weight 0).
  void CrossFade(const std::string& name, float fadeLength = 0.3f);
  void Stop();  // every clip, back to its start
  void Stop(const std::string& name);
  void Rewind();  // every clip to its start, playing or not
  void Rewind(const std::string& name);
  bool isPlaying() const;
  bool IsPlaying(const std::string& name) const;
  // The state of a clip, none when the player has no clip of that name.
  AnimationState* GetState(const std::string& name);
  void SetSpeed(const std::string& name, float speed);
  int GetClipCount() const { return static_cast<int>(states_.size()); }

  // One step: the runtime calls it once per frame with the frame's scaled time.
  void Evaluate(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Animation>& t);

 private:
  void BuildStates();
  void Apply();
  struct Fade {
    float target = 0.f;
    float rate = 0.f;  // weight per second; 0: no fade running
  };
  bool built_ = false;
  bool autoPlayed_ = false;
  std::vector<AnimationState> states_;
  std::vector<Fade> fades_;
};

// Registers clips, controllers, the animator, state hooks, the clip player and the IK data.
void RegisterAnimationTypes();

}  // namespace engine
