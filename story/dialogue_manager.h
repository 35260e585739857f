// The scene's dialogue runner: opens a conversation (close-up camera, controls faded, box open with
// the speaker's name), types each line one character a frame, starts the lines' actions and
// lists, and closes it all again after the last line.
#pragma once

#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/camera_rig.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "story/dialogue.h"

namespace frame {
class UIManager;
}

namespace story {

class DialogueManager : public engine::Component {
 public:
  static constexpr int kLivePriority = 20;
  static constexpr const char* kOpenParameter = "IsOpen";

  // The cached runner; when none is cached (or it was destroyed), the first active one in the
  // scene, which is then cached.
  static DialogueManager* Instance();

  bool InitFromGameManager = true;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> dialogueText;
  engine::Ref<engine::Animator> DialogueBoxAnimator;
  std::vector<Dialogue> AllDialogues;  // first in, first out
  bool isDialoging = false;
  engine::Ref<engine::VirtualCamera> Focus;
  engine::Ref<frame::UIManager> UI;
  float filedOfView = 22.f;
  bool defaultState = true;
  engine::Ref<HumanoidBehavior> m_Character;
  // A copy: the trigger that held the conversation may go away while it runs.
  Dialogues currentDialogue;
  engine::BlendMode BlendModeStart;
  engine::BlendMode BlendModeEnd;

  void Awake() override;
  void Start() override;

  void Init();
  void StartDialogue(const Dialogues& dialogues);
  // The continue control. Does nothing while no conversation is open.
  void DisplayNextSentence();
  void EndDialogue();

  static void Describe(engine::TypeBuilder<DialogueManager>& t);

 private:
  engine::Routine TypeSentence(std::string sentence);
  void Dialoging(bool IsDialoging);
  void SetBlend(const engine::BlendMode& blend) const;
};

}  // namespace story
