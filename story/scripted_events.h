// The small components that turn scene happenings (an object's lifecycle, a countdown, a button
// press) into the firing of event lists, which is how levels are scripted.
#pragma once

#include <string>

#include "engine/event_list.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace story {

// Fires one list for each lifecycle moment of its object.
class EventTriggers : public engine::Component {
 public:
  engine::EventList OnAwakeEvent;
  engine::EventList OnEnableEvent;
  engine::EventList OnStartEvent;
  engine::EventList OnDisableEvents;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder<EventTriggers>& t);
};

// Each time it is enabled, fires OnEnableEvent after EnableDelay seconds of game time (at least
// one frame later). Disabling it first cancels the wait.
class EventTriggersDelay : public engine::Component {
 public:
  float EnableDelay = 0.f;
  engine::EventList OnEnableEvent;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder<EventTriggersDelay>& t);

 private:
  engine::Routine FireLater();
  engine::RoutineHandle pending_;
};

// Removes its object 3 seconds after the object first runs (not after its creation, when it
// starts hidden).
class AutoDestroy : public engine::Component {
 public:
  static constexpr float kLifetime = 3.f;
  void Start() override;
  static void Describe(engine::TypeBuilder<AutoDestroy>& t);
};

// An event list that a trigger volume or a button fires only while it is armed there.
class ConditionalTriggerEvents : public engine::Component {
 public:
  engine::EventList OnTriggerEvent;
  void OnEvent();
  static void Describe(engine::TypeBuilder<ConditionalTriggerEvents>& t);
};

// For the arming operations: true when there is something to arm; none is warned about, naming `who`.
bool Arming(const ConditionalTriggerEvents* events, const std::string& who);

// An interaction button: a volume's enter list calls AssignEvents, which shows the button with
// Events as its only listener; a press acts once and hides the button again.
class ButtonEventsAssign : public engine::Component {
 public:
  engine::Ref<engine::Button> Button;
  engine::EventList OnButtonClick;
  engine::Ref<ConditionalTriggerEvents> ConditionalEvents;

  void AssignEvents();
  void Events();
  void AddConditionalEvent(ConditionalTriggerEvents* events);
  void RemoveConditionalEvent();
  // Hides the button's object; what leaving a volume does.
  void HideButton();
  static void Describe(engine::TypeBuilder<ButtonEventsAssign>& t);
};

// Fires a button's click list as a press would, whether or not the button is interactable.
class ButtonInvoker : public engine::Component {
 public:
  engine::Ref<engine::Button> Button_;
  void OnClickInvokeButtton();
  static void Describe(engine::TypeBuilder<ButtonInvoker>& t);
};

// A countdown that fires Events when it runs out; with a TimerText it shows the whole seconds
// left while it runs.
class DelayTriggerEvent : public engine::Component {
 public:
  engine::EventList Events;
  engine::Ref<engine::Transform> FocusPoint;  // carried by the scene; nothing reads it
  bool foucsAuto = false;                     // carried by the scene; nothing reads it
  engine::Ref<engine::Text> TimerText;

  void TriggerEvent(float time);
  engine::Routine TriggerEventIEnumerator(float time);
  static void Describe(engine::TypeBuilder<DelayTriggerEvent>& t);
};

}  // namespace story
