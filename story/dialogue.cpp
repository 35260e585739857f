/*
 * Hides a conversation's close-up camera when its trigger starts, then passes the whole
 * conversation to the scene's DialogueManager when the trigger is called; the Describe functions
 * expose the data and that call by name.
 */
#include "story/dialogue.h"
#include "engine/registry.h"

#include "engine/log.h"
#include "story/action_trigger.h"
#include "story/dialogue_manager.h"
#include "story/humanoid_behavior.h"

namespace story {

void Dialogue::Describe(engine::TypeBuilder<Dialogue>& t) { OUTBREAK_FIELDS(t, sentences, Actions, TriggerEvents); }

void Dialogues::Describe(engine::TypeBuilder<Dialogues>& t) {
  OUTBREAK_FIELDS(t, Human, AtEndDefaultState, dialogue, DialogueEndEvent, Focus, FiledOfview, BlendModeStart,
                  BlendModeEnd);
}

void DialogueTrigger::Start() {
  // Focus may be empty here, but StartDialogue refuses a conversation without one. StartDialogue
  // also switches the same object on again.
  if (engine::VirtualCamera* focus = dialogues.Focus.get()) focus->gameObject().SetActive(false);
}

void DialogueTrigger::TriggerDialogue() {
  if (DialogueManager* runner = DialogueManager::Instance()) {
    runner->StartDialogue(dialogues);
  } else {
    engine::Log::Error(engine::Log::Str("DialogueTrigger '", name(), "': there is no DialogueManager in the scene"));
  }
}

void DialogueTrigger::Describe(engine::TypeBuilder<DialogueTrigger>& t) {
  OUTBREAK_FIELDS(t, dialogues).Op("TriggerDialogue", &DialogueTrigger::TriggerDialogue);
}

}  // namespace story
