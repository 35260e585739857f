/*
 * Connects moments in a scene, such as an object being enabled, a delay running out or a button
 * press, to authored event lists. ButtonEventsAssign and ButtonInvoker meet on a button's listener
 * list: the first puts its own handler there and clears the list after the press, the second calls
 * whatever is there. The delayed lists wait in coroutines started by their components.
 */
#include "story/scripted_events.h"
#include "engine/registry.h"

#include <cmath>
#include <vector>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace story {

void EventTriggers::Awake() { OnAwakeEvent.Invoke(); }
void EventTriggers::OnEnable() { OnEnableEvent.Invoke(); }
void EventTriggers::Start() { OnStartEvent.Invoke(); }
void EventTriggers::OnDisable() { OnDisableEvents.Invoke(); }

void EventTriggers::Describe(engine::TypeBuilder<EventTriggers>& t) {
  OUTBREAK_FIELDS(t, OnAwakeEvent, OnEnableEvent).FiredOn(engine::Fired::OnEnable);
  OUTBREAK_FIELDS(t, OnStartEvent, OnDisableEvents).FiredOn(engine::Fired::OnDisable);
}

void EventTriggersDelay::OnEnable() { pending_ = StartCoroutine(FireLater()); }

void EventTriggersDelay::OnDisable() {
  // Hiding the object stops the wait anyway; switching off only the component must too, or a
  // second enable would leave two waits running.
  if (pending_) StopCoroutine(pending_);
  pending_ = {};
}

engine::Routine EventTriggersDelay::FireLater() {
  co_await engine::Seconds(EnableDelay);
  // Cleared before the list runs: an entry may disable this component, and OnDisable would
  // otherwise stop the routine that is still invoking.
  pending_ = {};
  OnEnableEvent.Invoke();
}

void EventTriggersDelay::Describe(engine::TypeBuilder<EventTriggersDelay>& t) {
  OUTBREAK_FIELDS(t, EnableDelay, OnEnableEvent);
}

// Removes the whole object, not just this component, and counts from Start rather than from Awake.
void AutoDestroy::Start() { engine::Destroy(&gameObject(), kLifetime); }

void AutoDestroy::Describe(engine::TypeBuilder<AutoDestroy>&) {}

void ConditionalTriggerEvents::OnEvent() { OnTriggerEvent.Invoke(); }

void ConditionalTriggerEvents::Describe(engine::TypeBuilder<ConditionalTriggerEvents>& t) {
  OUTBREAK_FIELDS(t, OnTriggerEvent)
      .Op("OnEvent", &ConditionalTriggerEvents::OnEvent);
}

bool Arming(const ConditionalTriggerEvents* events, const std::string& who) {
  if (!events) engine::Log::Warning(engine::Log::Str(who, ": arming needs an object with a ConditionalTriggerEvents"));
  return events != nullptr;
}

void ButtonEventsAssign::AssignEvents() {
  engine::Button* button = Button.get();
  if (!button) {
    engine::Log::Warning(engine::Log::Str("ButtonEventsAssign '", name(), "' has no Button to assign"));
    return;
  }
  button->gameObject().SetActive(true);
  // Assigning twice therefore leaves one handler, and the last component to assign takes over a
  // shared button.
  button->listeners.clear();
  // A Ref rather than a bare this, since the button can outlive the component and would then call
  // into a destroyed object.
  engine::Ref<ButtonEventsAssign> self(this);
  button->AddListener([self] {
    if (ButtonEventsAssign* owner = self.get()) owner->Events();
  });
}

void ButtonEventsAssign::Events() {
  engine::Ref<ButtonEventsAssign> self(this);
  OnButtonClick.Invoke();
  if (!self) return;  // the click list removed this component
  // Read after the click list has run, so an entry that arms or disarms the conditional component
  // affects this same press.
  if (ConditionalTriggerEvents* conditional = ConditionalEvents.get()) conditional->OnTriggerEvent.Invoke();
  if (!self) return;
  engine::Button* button = Button.get();
  if (!button) {
    engine::Log::Warning(engine::Log::Str("ButtonEventsAssign '", name(), "' has no Button to clear"));
    return;
  }
  // The handler serves one press per AssignEvents call, while ConditionalEvents stays armed for
  // the next.
  button->listeners.clear();
  button->gameObject().SetActive(false);
}

void ButtonEventsAssign::AddConditionalEvent(ConditionalTriggerEvents* events) {
  // A null argument leaves the component armed earlier in place; disarming goes through
  // RemoveConditionalEvent.
  if (Arming(events, engine::Log::Str("ButtonEventsAssign '", name(), "'"))) ConditionalEvents = events;
}

void ButtonEventsAssign::RemoveConditionalEvent() { ConditionalEvents = nullptr; }

void ButtonEventsAssign::HideButton() {
  // The listeners stay, so the button still responds if it is shown again.
  if (engine::Button* button = Button.get()) {
    button->gameObject().SetActive(false);
  } else {
    engine::Log::Warning(engine::Log::Str("ButtonEventsAssign '", name(), "' has no Button to hide"));
  }
}

void ButtonEventsAssign::Describe(engine::TypeBuilder<ButtonEventsAssign>& t) {
  OUTBREAK_FIELDS(t, Button, OnButtonClick, ConditionalEvents)
      .Op("AssignEvents", &ButtonEventsAssign::AssignEvents)
      .Op("Events", &ButtonEventsAssign::Events)
      // Event lists name the object that carries the conditional component.
      .Op("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent)
      .Op("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent)
      .Property<int>("listenerCount", [](const ButtonEventsAssign& b) {
        return b.Button ? static_cast<int>(b.Button->listeners.size()) : 0;
      });
}

void ButtonInvoker::OnClickInvokeButtton() {
  engine::Button* button = Button_.get();
  if (!button) {
    engine::Log::Warning(engine::Log::Str("ButtonInvoker '", name(), "' has no Button_ to invoke"));
    return;
  }
  // What a press does, without asking whether the button would take one.
  button->onClick.Invoke();
  // A copy, because a listener may change the list while it is walked: ButtonEventsAssign::Events
  // clears it.
  auto current = button->listeners;
  for (auto& listener : current) {
    if (listener) listener();
  }
}

void ButtonInvoker::Describe(engine::TypeBuilder<ButtonInvoker>& t) {
  OUTBREAK_FIELDS(t, Button_)
      .Op("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
}

// Calls are independent: a second one before the first has fired starts another countdown, and
// Events runs for both.
void DelayTriggerEvent::TriggerEvent(float time) { StartCoroutine(TriggerEventIEnumerator(time)); }

engine::Routine DelayTriggerEvent::TriggerEventIEnumerator(float time) {
  if (!TimerText) {
    co_await engine::Seconds(time);
  } else {
    float remaining = time;
    while (!engine::math::Approximately(remaining, 0.f)) {
      engine::Text* label = TimerText.get();
      if (!label) break;  // the text went away mid-count: fire as the plain countdown would
      label->gameObject().SetActive(true);
      remaining = engine::math::MoveTowards(remaining, 0.f, engine::Time::deltaTime());
      // Rounds to the nearest whole second: 2.6 left shows 3, 2.4 shows 2, and anything under 0.5
      // shows 0.
      label->text = std::to_string(static_cast<long>(std::round(remaining)));
      co_await engine::NextFrame();
    }
  }
  // Hidden before the list runs, so an entry that shows the text again has the last word.
  if (engine::Text* label = TimerText.get()) label->gameObject().SetActive(false);
  Events.Invoke();
}

void DelayTriggerEvent::Describe(engine::TypeBuilder<DelayTriggerEvent>& t) {
  OUTBREAK_FIELDS(t, Events, FocusPoint, foucsAuto, TimerText)
      .Op("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
}

}  // namespace story
