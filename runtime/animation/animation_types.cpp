// Animation and IK types described to the type registry.
#include "engine/animation.h"
#include "engine/ik.h"
#include "engine/registry.h"

namespace engine {

// The one value vector serves all three kinds of key: SampleVector reads it as a position or
// scale, SampleRotation as Euler angles.
void AnimationKey::Describe(TypeBuilder<AnimationKey>& t) {
  OUTBREAK_FIELDS(t, time, value);
}

// The path names a transform below the animated root, with '/' between levels; an empty path is
// the root itself. A key list may stay empty, and that channel is then left alone.
void AnimationTrack::Describe(TypeBuilder<AnimationTrack>& t) {
  OUTBREAK_FIELDS(t, path, positionKeys, rotationKeys, scaleKeys);
}

// The animator multiplies the clip's speed into the state's rate. Both root motion values are per
// second of clip at speed 1, so a faster state also travels and turns faster.
void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
  OUTBREAK_FIELDS(t, length, speed, loop, rootMotionSpeed, rootMotionTurn, tracks);
}

// Ready copies all three defaults whatever the type is; the type decides which one the getters
// return.
void AnimatorControllerParameter::Describe(TypeBuilder<AnimatorControllerParameter>& t) {
  OUTBREAK_FIELDS(t, name, type, defaultBool, defaultInt, defaultFloat);
}

// If and IfNot test the parameter's flag and ignore the threshold; the other four modes compare a
// number with it.
void AnimatorCondition::Describe(TypeBuilder<AnimatorCondition>& t) {
  OUTBREAK_FIELDS(t, parameter, mode, threshold);
}

// An empty speedParameter means no extra factor. Otherwise it names a Float parameter whose value
// multiplies the speed; a name of another type changes nothing.
void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
  OUTBREAK_FIELDS(t, name, clip, speed, speedParameter);
}

// A from of "Any" matches whatever state is current. The duration is in seconds, but exitTime is
// in lengths of the state: 0.5 is halfway through the clip. With neither an exit time nor a
// condition the transition does not fire.
void AnimatorStateTransition::Describe(TypeBuilder<AnimatorStateTransition>& t) {
  OUTBREAK_FIELDS(t, from, to, conditions, duration, hasExitTime, exitTime);
}

// The animator plays the first layer at full weight whatever is set here. An empty defaultState
// starts the layer in its first state.
void AnimatorControllerLayer::Describe(TypeBuilder<AnimatorControllerLayer>& t) {
  OUTBREAK_FIELDS(t, name, weight, states, defaultState, transitions);
}

void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
  OUTBREAK_FIELDS(t, parameters, layers);
}

// These two fields select which state's enter, update and exit calls the behaviour receives; both
// must match.
void StateMachineBehaviour::Describe(TypeBuilder<StateMachineBehaviour>& t) {
  OUTBREAK_FIELDS(t, stateName, layer);
}

void Animator::Describe(TypeBuilder<Animator>& t) {
  // The controller is described under a shorter key than its member's name, so renaming the member
  // leaves that key as it is.
  OUTBREAK_FIELDS(t, speed, applyRootMotion)
      .Field("controller", &Animator::runtimeAnimatorController)
      .Property("currentState", &Animator::currentState)
      .Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger);
  // Play has optional arguments; scripting gives the state name only.
  t.info().operations.push_back(OperationInfo{"Play", ArgKind::String, [](Component& c, const Value& v) {
                                                static_cast<Animator&>(c).Play(AsString(v));
                                              }});
  // An event list passes one argument: the bool parameter's name, switched on or off.
  for (bool on : {true, false}) {
    // The flag is captured by value because the operation runs long after this loop variable is
    // gone.
    t.info().operations.push_back(OperationInfo{on ? "SetBoolOn" : "SetBoolOff", ArgKind::String,
                                                [on](Component& c, const Value& v) {
                                                  static_cast<Animator&>(c).SetBool(AsString(v), on);
                                                }});
  }
}

void Animation::Describe(TypeBuilder<Animation>& t) {
  // Play, Stop and Rewind are cast to one exact signature, since the bare name of an overloaded
  // method cannot be passed as a pointer.
  OUTBREAK_FIELDS(t, clip, clips, playAutomatically)
      .Property("isPlaying", &Animation::isPlaying)
      .Op("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play))
      .Op("Stop", static_cast<void (Animation::*)()>(&Animation::Stop))
      .Op("Rewind", static_cast<void (Animation::*)()>(&Animation::Rewind));
}

void IKEffector::Describe(TypeBuilder<IKEffector>& t) {
  OUTBREAK_FIELDS(t, target, positionWeight, rotationWeight);
}

void FullBodyBipedIK::Describe(TypeBuilder<FullBodyBipedIK>& t) {
  OUTBREAK_FIELDS(t, leftHandEffector, rightHandEffector);
}

void HandPoser::Describe(TypeBuilder<HandPoser>& t) {
  OUTBREAK_FIELDS(t, poseRoot, weight);
}

void LookAtIK::Describe(TypeBuilder<LookAtIK>& t) {
  OUTBREAK_FIELDS(t, target, weight, bodyWeight, headWeight);
}

void GrounderIK::Describe(TypeBuilder<GrounderIK>& t) { OUTBREAK_FIELDS(t, weight); }

// Enums come first, and each struct comes before the types that hold it, as with key, track and
// clip.
void RegisterAnimationTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterEnum<AnimatorControllerParameterType>("AnimatorControllerParameterType",
                                                  {{"Bool", AnimatorControllerParameterType::Bool},
                                                   {"Int", AnimatorControllerParameterType::Int},
                                                   {"Float", AnimatorControllerParameterType::Float},
                                                   {"Trigger", AnimatorControllerParameterType::Trigger}});
  r.RegisterEnum<AnimatorConditionMode>("AnimatorConditionMode", {{"If", AnimatorConditionMode::If},
                                                                  {"IfNot", AnimatorConditionMode::IfNot},
                                                                  {"Greater", AnimatorConditionMode::Greater},
                                                                  {"Less", AnimatorConditionMode::Less},
                                                                  {"Equals", AnimatorConditionMode::Equals},
                                                                  {"NotEqual", AnimatorConditionMode::NotEqual}});
  r.RegisterStruct<AnimationKey>("AnimationKey");
  r.RegisterStruct<AnimationTrack>("AnimationTrack");
  r.RegisterAsset<AnimationClip>("AnimationClip");
  r.RegisterStruct<AnimatorControllerParameter>("AnimatorControllerParameter");
  r.RegisterStruct<AnimatorCondition>("AnimatorCondition");
  r.RegisterStruct<AnimatorState>("AnimatorState");
  r.RegisterStruct<AnimatorStateTransition>("AnimatorStateTransition");
  r.RegisterStruct<AnimatorControllerLayer>("AnimatorControllerLayer");
  r.RegisterAsset<AnimatorController>("AnimatorController");
  r.RegisterComponent<StateMachineBehaviour>("StateMachineBehaviour");
  r.RegisterComponent<Animator>("Animator");
  r.RegisterComponent<Animation>("Animation");
  r.RegisterStruct<IKEffector>("IKEffector");
  r.RegisterComponent<FullBodyBipedIK>("FullBodyBipedIK");
  r.RegisterComponent<HandPoser>("HandPoser");
  r.RegisterComponent<LookAtIK>("LookAtIK");
  r.RegisterComponent<GrounderIK>("GrounderIK");
}

}  // namespace engine
