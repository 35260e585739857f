// Inverse-kinematics settings that character code writes: hand effectors, finger poses, look-at
// and foot placement. These components hold the values; solving the pose is the renderer's
// business, so changing them moves no transform here.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

template <class T>
class TypeBuilder;

// Pins one hand to a target: weights 0 (free) to 1 (on the target).
struct IKEffector {
  Ref<Transform> target;
  float positionWeight = 0.f;
  float rotationWeight = 0.f;
  static void Describe(TypeBuilder<IKEffector>& t);
};

// The character's full-body IK: the two hand effectors that hand poses switch.
class FullBodyBipedIK : public Component {
 public:
  IKEffector leftHandEffector;
  IKEffector rightHandEffector;
  static void Describe(TypeBuilder<FullBodyBipedIK>& t);
};

// Copies the finger pose of a hand-shaped reference hierarchy onto a hand while enabled.
class HandPoser : public Component {
 public:
  Ref<Transform> poseRoot;  // none: no pose copied
  float weight = 1.f;
  static void Describe(TypeBuilder<HandPoser>& t);
};

// Turns head and body toward a target; `weight` fades the whole effect.
class LookAtIK : public Component {
 public:
  Ref<Transform> target;
  float weight = 0.f;      // 0..1 overall
  float bodyWeight = 0.5f;
  float headWeight = 1.f;
  static void Describe(TypeBuilder<LookAtIK>& t);
};

// Places the feet on the ground; `weight` fades it (the locomotion eases it while airborne).
class GrounderIK : public Component {
 public:
  float weight = 1.f;  // 0..1
  static void Describe(TypeBuilder<GrounderIK>& t);
};

}  // namespace engine
