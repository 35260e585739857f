/*
 * Runs one conversation at a time as a queue of lines. StartDialogue copies the conversation into
 * the runner, opens the view through Dialoging and shows the first line. Each later
 * DisplayNextSentence call takes one line off the queue, and the call that finds it empty ends the
 * conversation. isDialoging gates both advancing and ending, so late calls do nothing.
 */
#include "story/dialogue_manager.h"
#include "engine/registry.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "frame/managed_init.h"
#include "frame/ui_manager.h"
#include "story/action_trigger.h"
#include "story/camera_manager.h"
#include "story/humanoid_behavior.h"
#include "story/typed_text.h"

namespace story {

namespace {
engine::Ref<DialogueManager> gInstance;
}

DialogueManager* DialogueManager::Instance() {
  if (DialogueManager* cached = gInstance.get()) return cached;
  gInstance = engine::FindObjectOfType<DialogueManager>();
  return gInstance.get();
}

void DialogueManager::Awake() {
  if (!gInstance) gInstance = this;
  frame::HandInitToGameManager(*this);
}

void DialogueManager::Start() { frame::InitIfSelfManaged(*this); }

void DialogueManager::Init() {
  AllDialogues.clear();
  UI = frame::UIManager::Instance();
  if (!nameText || !dialogueText) {
    engine::Log::Warning(engine::Log::Str("DialogueManager '", name(), "' lacks its ", !nameText ? "nameText" : "dialogueText"));
  }
}

void DialogueManager::SetBlend(const engine::BlendMode& blend) const {
  if (CameraManager* manager = CameraManager::Instance()) {
    manager->BlendModeChange(blend);
  } else {
    engine::Log::Error(engine::Log::Str("DialogueManager '", name(), "': no CameraManager to set the blend of"));
  }
}

void DialogueManager::StartDialogue(const Dialogues& dialogues) {
  if (!dialogues.Focus) {
    engine::Log::Error("There is No Focus For Dialogue");
    return;
  }
  // A conversation cut short by another gives its close-up back first.
  engine::VirtualCamera* open = isDialoging ? Focus.get() : nullptr;
  // A close-up shared by both conversations stays on. This must run before Focus is overwritten
  // below, or the old camera could no longer be reached.
  if (open && open != dialogues.Focus.get()) {
    open->gameObject().SetActive(false);
    open->priority = 0;
  }
  BlendModeStart = dialogues.BlendModeStart;
  BlendModeEnd = dialogues.BlendModeEnd;
  currentDialogue = dialogues;
  m_Character = dialogues.Human;
  Focus = dialogues.Focus;
  filedOfView = dialogues.FiledOfview;
  defaultState = dialogues.AtEndDefaultState;
  // Focus and filedOfView must be set by now, because Dialoging applies both to the camera. It
  // also raises isDialoging, without which the DisplayNextSentence call below would return at
  // once.
  Dialoging(true);
  HumanoidBehavior* speaker = m_Character.get();
  if (engine::Text* label = nameText.get()) label->text = speaker ? speaker->CharacterName : std::string();
  AllDialogues = dialogues.dialogue;
  SetBlend(BlendModeStart);
  DisplayNextSentence();
}

void DialogueManager::DisplayNextSentence() {
  if (!isDialoging) return;  // nothing open, or a second tap after the end
  // With two lines, StartDialogue shows the first, the next call shows the second and the one
  // after that ends here. A conversation with no lines ends inside StartDialogue.
  if (AllDialogues.empty()) {
    if (defaultState) {
      if (HumanoidBehavior* speaker = m_Character.get()) speaker->SetDefaultState();
    }
    EndDialogue();
    return;
  }
  // The previous line may still be typing; left running, it would go on adding its text to the
  // same label.
  StopAllCoroutines();
  // A copy, because the erase below removes the front element while its action and events are
  // still needed.
  const Dialogue line = AllDialogues.front();
  AllDialogues.erase(AllDialogues.begin());
  StartCoroutine(TypeSentence(line.sentences));
  if (ActionTrigger* action = line.Actions.get()) action->SetAction();
  line.TriggerEvents.Invoke();
}

void DialogueManager::EndDialogue() {
  if (!isDialoging) return;
  SetBlend(BlendModeEnd);
  // isDialoging drops before the end list runs, so an entry that calls EndDialogue again returns
  // at the guard.
  Dialoging(false);
  currentDialogue.DialogueEndEvent.Invoke();
}

// Takes the sentence by value because the caller's line is gone before typing finishes. The label
// is fetched again after each pause, since it may be destroyed meanwhile.
engine::Routine DialogueManager::TypeSentence(std::string sentence) {
  engine::Text* label = dialogueText.get();
  if (!label) co_return;
  label->text.clear();
  for (const std::string& step : TypedSteps(sentence, label->richText)) {
    label = dialogueText.get();
    if (!label) co_return;
    label->text += step;
    co_await engine::NextFrame();
  }
}

void DialogueManager::Dialoging(bool IsDialoging) {
  isDialoging = IsDialoging;
  if (engine::VirtualCamera* focus = Focus.get()) {
    focus->lens.fieldOfView = filedOfView;
    focus->gameObject().SetActive(IsDialoging);
    focus->priority = IsDialoging ? kLivePriority : 0;
  }
  if (frame::UIManager* ui = UI.get()) ui->Focus(IsDialoging);
  if (engine::Animator* box = DialogueBoxAnimator.get()) box->SetBool(kOpenParameter, IsDialoging);
}

void DialogueManager::Describe(engine::TypeBuilder<DialogueManager>& t) {
  OUTBREAK_FIELDS(t, InitFromGameManager, nameText, dialogueText, DialogueBoxAnimator, AllDialogues, isDialoging,
                  Focus, UI, filedOfView, defaultState, m_Character, currentDialogue, BlendModeStart, BlendModeEnd)
      .Op("DisplayNextSentence", &DialogueManager::DisplayNextSentence)
      .Op("EndDialogue", &DialogueManager::EndDialogue)
      .Property<int>("linesLeft", [](const DialogueManager& m) { return static_cast<int>(m.AllDialogues.size()); });
}

}  // namespace story
