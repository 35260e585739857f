// A door the player opens and closes himself: when the tagged object stands in front of it (its
// sensing ray reaches it) and the use action goes down, it plays its open or its close clip in
// turn, with a sound.
#pragma once

#include <memory>
#include <string>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/fwd.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace story {

// The use action went down this frame: Q or E, or the on-screen "Use" button.
bool UsePressed();

class Door : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> _AudioSource;
  std::shared_ptr<engine::AudioClip> audioClipLock;  // played on every open and close
  engine::Ref<engine::Animation> _Animation;
  std::shared_ptr<engine::AnimationClip> animationOpenClip;
  std::shared_ptr<engine::AnimationClip> animationCloseClip;
  float RayDistance = 0.f;  // reach of the sensing ray along the door's forward axis
  std::string NameTagLock;  // the tag of the object the door reacts to
  int num = 0;              // 0: the next press opens; 1: it closes

  void Start() override;
  void Update() override;

  // The last sensing ray's hit: what it struck (empty: nothing) and how far away.
  std::string hitName() const;
  float hitDistance() const { return hitCollider_ ? hit.distance : 0.f; }

  static void Describe(engine::TypeBuilder<Door>& t);

  // Kept without its pointers: they are read through hitCollider_, which notices a destroyed one.
  engine::RaycastHit hit;

 private:
  bool Sense();
  void Toggle();
  engine::Ref<engine::Collider> hitCollider_;
};

}  // namespace story
