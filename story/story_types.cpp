#include "story/story_types.h"

#include "engine/registry.h"
#include "story/camera_manager.h"
#include "story/scripted_events.h"
#include "story/trigger_volumes.h"

namespace story {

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
}

}  // namespace story
