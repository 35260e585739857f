/*
 * Fires event lists when matching colliders enter and leave volumes, with variants that also
 * carry, turn or reveal objects. TriggerEvents, MakeChildEvent and LookAtTrigger share one
 * pattern: copy the tags, go through them and act on each match, so a tag listed twice acts twice.
 * EventTrig matches by object name instead and spreads its work over calls: enter reveals, exit
 * starts a countdown, and Update destroys both objects when it runs out. Setting DestroyYesNo
 * turns that whole sequence off.
 */
#include "story/trigger_volumes.h"
#include "engine/registry.h"

#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace story {

bool CheckTags(const engine::Collider& other, const std::string& tag) { return other.gameObject().CompareTag(tag); }

void TriggerEvents::AddOnEnterConditionalEvent(ConditionalTriggerEvents* events) {
  // A null argument leaves the armed events as they were; disarming goes through the Remove
  // methods.
  if (Arming(events, engine::Log::Str("TriggerEvents '", name(), "'"))) OnEnterConditionalEvents = events;
}
void TriggerEvents::AddOnExitConditionalEvent(ConditionalTriggerEvents* events) {
  if (Arming(events, engine::Log::Str("TriggerEvents '", name(), "'"))) OnExitConditionalEvents = events;
}
void TriggerEvents::RemoveOnEnterConditionalEvent() { OnEnterConditionalEvents = nullptr; }
void TriggerEvents::RemoveOnExitConditionalEvent() { OnExitConditionalEvents = nullptr; }

void TriggerEvents::OnTriggerEnter(engine::Collider& other) {
  // A fired list may remove this volume, so each pass checks the Ref before it handles another
  // tag.
  engine::Ref<TriggerEvents> self(this);
  const std::vector<std::string> tags = TriggerTags;  // a fired list may edit ours
  for (const std::string& tag : tags) {
    if (!self) return;
    if (!CheckTags(other, tag)) continue;
    OnTriggerEnterEvent.Invoke();
    // Read only after the list above has fired, so that list can arm or disarm what fires here in
    // the same pass.
    if (ConditionalTriggerEvents* armed = OnEnterConditionalEvents.get()) armed->OnEvent();
  }
}

void TriggerEvents::OnTriggerExit(engine::Collider& other) {
  engine::Ref<TriggerEvents> self(this);
  const std::vector<std::string> tags = TriggerTags;
  for (const std::string& tag : tags) {
    if (!self) return;
    if (!CheckTags(other, tag)) continue;
    OnTriggerExitEvent.Invoke();
    if (ConditionalTriggerEvents* armed = OnExitConditionalEvents.get()) armed->OnEvent();
    // Looked up on the volume's own object, so leaving takes back a button that entering may have
    // shown.
    if (ButtonEventsAssign* button = GetComponent<ButtonEventsAssign>()) button->HideButton();
  }
}

void TriggerEvents::Describe(engine::TypeBuilder<TriggerEvents>& t) {
  OUTBREAK_FIELDS(t, TriggerTags, OnTriggerEnterEvent, OnTriggerExitEvent, OnEnterConditionalEvents,
                  OnExitConditionalEvents)
      .Op("AddOnEnterConditionalEvent", &TriggerEvents::AddOnEnterConditionalEvent)
      .Op("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent)
      .Op("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent)
      .Op("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent);
}

void MakeChildEvent::OnTriggerEnter(engine::Collider& other) {
  engine::Ref<MakeChildEvent> self(this);
  const std::vector<std::string> tags = TriggerTags;
  for (const std::string& tag : tags) {
    if (!self) return;
    if (!CheckTags(other, tag)) continue;
    // Parented before the list fires, so its listeners already find the visitor under the volume.
    other.transform().SetParent(&transform());
    OnTriggerEnterEvent.Invoke();
  }
}

void MakeChildEvent::OnTriggerExit(engine::Collider& other) {
  engine::Ref<MakeChildEvent> self(this);
  const std::vector<std::string> tags = TriggerTags;
  for (const std::string& tag : tags) {
    if (!self) return;
    if (!CheckTags(other, tag)) continue;
    // The visitor ends up with no parent at all, not with the one it had before it entered.
    other.transform().SetParent(nullptr);
    OnTriggerExitEvent.Invoke();
  }
}

void MakeChildEvent::Describe(engine::TypeBuilder<MakeChildEvent>& t) {
  OUTBREAK_FIELDS(t, TriggerTags, OnTriggerEnterEvent, OnTriggerExitEvent);
}

void LookAtTrigger::LookAt(engine::Transform* t, engine::Transform* looker) {
  if (!t || !looker) return;
  // Each looker aims from where it stands and turns from its own heading: with several lookers
  // around the volume, each one faces the visitor.
  engine::Vec3 toTarget = t->position() - looker->position();
  // Dropping the height keeps the looker upright: an offset of (3, 4, 0) becomes (3, 0, 0).
  toTarget.y = 0.f;
  // A visitor straight above or below leaves a zero vector, which has no heading to look along.
  const engine::Quat aim =
      toTarget.sqrMagnitude() > 1e-10f ? engine::Quat::LookRotation(toTarget) : engine::Quat::identity();
  // The factor grows with the frame time: 0.005 s gives 0.5, half of the turn, and 0.01 s gives 1,
  // the whole of it.
  looker->SetRotation(engine::Slerp(looker->rotation(), aim, 100.f * engine::Time::deltaTime()));
}

void LookAtTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::Ref<LookAtTrigger> self(this);
  const std::vector<std::string> tags = TriggerTags;
  for (const std::string& tag : tags) {
    if (!self) return;
    if (!CheckTags(other, tag) || OnTriggerEnterEvent.empty()) continue;
    const auto lookers = Looker;
    for (const auto& looker : lookers) LookAt(&other.transform(), looker.get());
    OnTriggerEnterEvent.Invoke();
  }
}

void LookAtTrigger::OnTriggerExit(engine::Collider& other) {
  engine::Ref<LookAtTrigger> self(this);
  const std::vector<std::string> tags = TriggerTags;
  for (const std::string& tag : tags) {
    if (!self) return;
    if (CheckTags(other, tag)) OnTriggerExitEvent.Invoke();
  }
}

void LookAtTrigger::Describe(engine::TypeBuilder<LookAtTrigger>& t) {
  OUTBREAK_FIELDS(t, TriggerTags, Looker, OnTriggerEnterEvent, OnTriggerExitEvent);
}

// Compares names, not identity, so another object with the same name matches too; without a
// Trigger nothing does.
bool EventTrig::Matches(const engine::Collider& other) const {
  const engine::GameObject* trigger = Trigger.get();
  return trigger && other.gameObject().name() == trigger->name();
}

void EventTrig::OnTriggerEnter(engine::Collider& other) {
  // While the countdown runs (count is 1), entering again reveals nothing.
  if (DestroyYesNo || !NachObject || !Matches(other) || count != 0) return;
  NachObject->SetActive(true);
}

void EventTrig::OnTriggerExit(engine::Collider& other) {
  if (DestroyYesNo || !NachObject || !Matches(other)) return;
  // tim is left alone, so leaving again during the countdown does not restart it.
  count = 1;
}

void EventTrig::Update() {
  if (DestroyYesNo || count != 1) return;
  tim += engine::Time::deltaTime();
  // The time must pass TimeDestroy, not just reach it: with 0.05 s and frames of 0.02 s the sums
  // are 0.02, 0.04 and 0.06, so the third frame destroys both.
  if (tim <= TimeDestroy) return;
  engine::Destroy(Trigger.get());
  engine::Destroy(NachObject.get());
  // Back to idle, so the next Update returns at its first check.
  count = 0;
  tim = 0.f;
}

void EventTrig::Describe(engine::TypeBuilder<EventTrig>& t) {
  OUTBREAK_FIELDS(t, NachObject, Trigger, DestroyYesNo, TimeDestroy, count, tim);
}

}  // namespace story
