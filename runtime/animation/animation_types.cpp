// Animation and IK types described to the type registry.
#include "engine/animation.h"
#include "engine/ik.h"
#include "engine/registry.h"

namespace engine {

void AnimationKey::Describe(TypeBuilder<AnimationKey>& t) {
  t.Field("time", &AnimationKey::time).Field("value", &AnimationKey::value);
}

void AnimationTrack::Describe(TypeBuilder<AnimationTrack>& t) {
  t.Field("path", &AnimationTrack::path)
      .Field("positionKeys", &AnimationTrack::positionKeys)
      .Field("rotationKeys", &AnimationTrack::rotationKeys);
}

void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
  t.Field("length", &AnimationClip::length)
      .Field("speed", &AnimationClip::speed)
      .Field("loop", &AnimationClip::loop)
      .Field("rootMotionSpeed", &AnimationClip::rootMotionSpeed)
      .Field("rootMotionTurn", &AnimationClip::rootMotionTurn)
      .Field("tracks", &AnimationClip::tracks);
}

void AnimatorControllerParameter::Describe(TypeBuilder<AnimatorControllerParameter>& t) {
  t.Field("name", &AnimatorControllerParameter::name)
      .Field("type", &AnimatorControllerParameter::type)
      .Field("defaultBool", &AnimatorControllerParameter::defaultBool)
      .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
      .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat);
}

void AnimatorCondition::Describe(TypeBuilder<AnimatorCondition>& t) {
  t.Field("parameter", &AnimatorCondition::parameter)
      .Field("mode", &AnimatorCondition::mode)
      .Field("threshold", &AnimatorCondition::threshold);
}

void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
  t.Field("name", &AnimatorState::name)
      .Field("clip", &AnimatorState::clip)
      .Field("speed", &AnimatorState::speed)
      .Field("speedParameter", &AnimatorState::speedParameter);
}

void AnimatorStateTransition::Describe(TypeBuilder<AnimatorStateTransition>& t) {
  t.Field("from", &AnimatorStateTransition::from)
      .Field("to", &AnimatorStateTransition::to)
      .Field("conditions", &AnimatorStateTransition::conditions)
      .Field("duration", &AnimatorStateTransition::duration)
      .Field("hasExitTime", &AnimatorStateTransition::hasExitTime)
      .Field("exitTime", &AnimatorStateTransition::exitTime);
}

void AnimatorControllerLayer::Describe(TypeBuilder<AnimatorControllerLayer>& t) {
  t.Field("name", &AnimatorControllerLayer::name)
      .Field("weight", &AnimatorControllerLayer::weight)
      .Field("states", &AnimatorControllerLayer::states)
      .Field("defaultState", &AnimatorControllerLayer::defaultState)
      .Field("transitions", &AnimatorControllerLayer::transitions);
}

void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
  t.Field("parameters", &AnimatorController::parameters).Field("layers", &AnimatorController::layers);
}

void StateMachineBehaviour::Describe(TypeBuilder<StateMachineBehaviour>& t) {
  t.Field("stateName", &StateMachineBehaviour::stateName).Field("layer", &StateMachineBehaviour::layer);
}

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::runtimeAnimatorController)
      .Field("speed", &Animator::speed)
      .Field("applyRootMotion", &Animator::applyRootMotion)
      .Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger);
  // Play has optional arguments; scripting gives the state name only.
  t.info().operations.push_back(OperationInfo{"Play", ArgKind::String, [](Component& c, const Value& v) {
                                                static_cast<Animator&>(c).Play(AsString(v));
                                              }});
}

void Animation::Describe(TypeBuilder<Animation>& t) {
  t.Field("clip", &Animation::clip)
      .Field("clips", &Animation::clips)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Property<bool>("isPlaying", [](const Animation& a) { return a.isPlaying(); })
      .Op("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play))
      .Op("Stop", static_cast<void (Animation::*)()>(&Animation::Stop))
      .Op("Rewind", static_cast<void (Animation::*)()>(&Animation::Rewind));
}

void IKEffector::Describe(TypeBuilder<IKEffector>& t) {
  t.Field("target", &IKEffector::target)
      .Field("positionWeight", &IKEffector::positionWeight)
      .Field("rotationWeight", &IKEffector::rotationWeight);
}

void FullBodyBipedIK::Describe(TypeBuilder<FullBodyBipedIK>& t) {
  t.Field("leftHandEffector", &FullBodyBipedIK::leftHandEffector)
      .Field("rightHandEffector", &FullBodyBipedIK::rightHandEffector);
}

void HandPoser::Describe(TypeBuilder<HandPoser>& t) {
  t.Field("poseRoot", &HandPoser::poseRoot).Field("weight", &HandPoser::weight);
}

void LookAtIK::Describe(TypeBuilder<LookAtIK>& t) {
  t.Field("target", &LookAtIK::target)
      .Field("weight", &LookAtIK::weight)
      .Field("bodyWeight", &LookAtIK::bodyWeight)
      .Field("headWeight", &LookAtIK::headWeight);
}

void GrounderIK::Describe(TypeBuilder<GrounderIK>& t) { t.Field("weight", &GrounderIK::weight); }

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
