/*
 * Enters the story components, structs and enums in the engine's type registry, each under a name
 * spelled like its C++ type. RegisterTypes is one flat list, and none of these entries exists
 * until it has run. A new type needs its header above and its own entry in the list.
 */
#include "story/story_types.h"

#include "engine/registry.h"
#include "story/action_trigger.h"
#include "story/animated_doors.h"
#include "story/camera_focus.h"
#include "story/camera_manager.h"
#include "story/dialogue.h"
#include "story/dialogue_box.h"
#include "story/dialogue_manager.h"
#include "story/door.h"
#include "story/fading.h"
#include "story/humanoid_behavior.h"
#include "story/look_at_ik_handler.h"
#include "story/state_ik.h"
#include "story/scripted_events.h"
#include "story/timeline_events.h"
#include "story/timeline_manager.h"
#include "story/trigger_volumes.h"

namespace story {

// The template argument picks the C++ type and the string is the name it is registered under. The
// two are not tied together, so renaming a class leaves its registered name unchanged until the
// string is edited too.
void RegisterTypes() {
  auto& registry = engine::TypeRegistry::Get();
  registry.RegisterComponent<EventTriggers>("EventTriggers");
  registry.RegisterComponent<EventTriggersDelay>("EventTriggersDelay");
  registry.RegisterComponent<AutoDestroy>("AutoDestroy");
  registry.RegisterComponent<ConditionalTriggerEvents>("ConditionalTriggerEvents");
  registry.RegisterComponent<ButtonEventsAssign>("ButtonEventsAssign");
  registry.RegisterComponent<ButtonInvoker>("ButtonInvoker");
  registry.RegisterComponent<DelayTriggerEvent>("DelayTriggerEvent");
  registry.RegisterComponent<TriggerEvents>("TriggerEvents");
  registry.RegisterComponent<MakeChildEvent>("MakeChildEvent");
  registry.RegisterComponent<LookAtTrigger>("LookAtTrigger");
  registry.RegisterComponent<EventTrig>("EventTrig");
  registry.RegisterComponent<CameraManager>("CameraManager");
  registry.RegisterComponent<HumanoidBehavior>("HumanoidBehavior");
  registry.RegisterComponent<ActionTrigger>("ActionTrigger");
  registry.RegisterComponent<StateIK>("StateIK");
  registry.RegisterComponent<LookAtIKHandler>("LookAtIKHandler");
  registry.RegisterComponent<CameraFocus>("CameraFocus");
  // Dialogue and Dialogues go in through the struct form, since they are not components.
  registry.RegisterStruct<Dialogue>("Dialogue");
  registry.RegisterStruct<Dialogues>("Dialogues");
  registry.RegisterComponent<DialogueTrigger>("DialogueTrigger");
  registry.RegisterComponent<DialogueManager>("DialogueManager");
  registry.RegisterComponent<DialogueBoxFade>("DialogueBoxFade");
  registry.RegisterComponent<ContinueKey>("ContinueKey");
  registry.RegisterComponent<Door>("Door");
  registry.RegisterComponent<DoorLocked>("DoorLocked");
  registry.RegisterComponent<DoorRotate>("DoorRotate");
  registry.RegisterComponent<DoorRotate2>("DoorRotate2");
  registry.RegisterComponent<DoorSound>("DoorSound");
  // The name and value pairs are written by hand, so an enumerator added to FadingMode has no
  // registered name until a pair is added here.
  registry.RegisterEnum<FadingMode>("FadingMode", {{"FadeOut", FadingMode::FadeOut}, {"FadeIn", FadingMode::FadeIn}});
  registry.RegisterComponent<Fading>("Fading");
  // The values double as slots: TimelineManager casts them to an index into Custscens, CamShow to
  // 0 and Door to 1, so renumbering them changes which cutscene plays.
  registry.RegisterEnum<Cutscene>("Cutscene", {{"CamShow", Cutscene::CamShow}, {"Door", Cutscene::Door}});
  registry.RegisterComponent<TimelineManager>("TimelineManager");
  registry.RegisterComponent<TimelineController>("TimelineController");
  registry.RegisterComponent<TimelineEvents>("TimelineEvents");
  registry.RegisterComponent<TimelineHandler>("TimelineHandler");
}

}  // namespace story
