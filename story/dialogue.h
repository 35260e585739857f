// Conversations as data: the lines a character speaks, and the trigger placed in a level that
// hands its conversation to the dialogue runner.
#pragma once

#include <string>
#include <vector>

#include "engine/camera_rig.h"
#include "engine/event_list.h"
#include "engine/object.h"
#include "engine/fwd.h"

namespace story {

class ActionTrigger;
class HumanoidBehavior;

// One line.
struct Dialogue {
  std::string sentences;
  engine::Ref<ActionTrigger> Actions;
  engine::EventList TriggerEvents;
  static void Describe(engine::TypeBuilder<Dialogue>& t);
};

// One conversation.
struct Dialogues {
  engine::Ref<HumanoidBehavior> Human;
  bool AtEndDefaultState = true;
  std::vector<Dialogue> dialogue;
  engine::EventList DialogueEndEvent;
  engine::Ref<engine::VirtualCamera> Focus;
  float FiledOfview = 22.f;
  engine::BlendMode BlendModeStart;
  engine::BlendMode BlendModeEnd;
  static void Describe(engine::TypeBuilder<Dialogues>& t);
};

class DialogueTrigger : public engine::Component {
 public:
  Dialogues dialogues;

  // No conversation camera is live before its conversation.
  void Start() override;
  void TriggerDialogue();
  static void Describe(engine::TypeBuilder<DialogueTrigger>& t);
};

}  // namespace story
