/*
 * Steps the dialogue box's opacity on each state update and turns a key press into a press of the
 * continue button.
 */
#include "story/dialogue_box.h"
#include "engine/registry.h"

#include "engine/math.h"
#include "engine/time.h"

namespace story {

void DialogueBoxFade::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) {
  engine::CanvasGroup* box = group.get();
  if (!box) return;
  // At the default speed of 6, going from 0 to 1 takes about a sixth of a second.
  box->alpha = engine::math::MoveTowards(box->alpha, alpha, speed * engine::Time::deltaTime());
  box->interactable = box->blocksRaycasts = box->alpha > 0.5f;
}

void DialogueBoxFade::Describe(engine::TypeBuilder<DialogueBoxFade>& t) {
  OUTBREAK_FIELDS(t.Base<engine::StateMachineBehaviour>(), group, alpha, speed);
}

void ContinueKey::Update() {
  engine::Button* target = button.get();
  // Read on every update, so a changed name takes effect at once.
  const engine::KeyCode code = engine::KeyFromName(key);
  if (target && code != engine::KeyCode::None && engine::Input::GetKeyDown(code)) target->Press();
}

void ContinueKey::Describe(engine::TypeBuilder<ContinueKey>& t) { OUTBREAK_FIELDS(t, button, key); }

}  // namespace story
