// The dialogue box's own pieces: a state hook that fades the box in or out while its animator's
// state runs (so "IsOpen" opens and closes it), and a key that presses the continue button.
#pragma once

#include <string>

#include "engine/animation.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/ui.h"

namespace story {

// Attached to one state: while it runs, the group's opacity moves toward `alpha` at `speed` per
// second; the box takes taps only while it is more than half shown.
class DialogueBoxFade : public engine::StateMachineBehaviour {
 public:
  engine::Ref<engine::CanvasGroup> group;
  float alpha = 1.f;
  float speed = 6.f;

  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  static void Describe(engine::TypeBuilder<DialogueBoxFade>& t);
};

// Presses `button` when `key` goes down, as a tap on it would (only when it would take one).
class ContinueKey : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  std::string key = "Return";  // a key's name, as engine::KeyFromName reads it

  void Update() override;
  static void Describe(engine::TypeBuilder<ContinueKey>& t);
};

}  // namespace story
