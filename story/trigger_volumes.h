// Trigger volumes that fire event lists when a tagged collider enters or leaves them, carry what
// enters, turn lookers toward it, or reveal and later clear an object named by the scene.
#pragma once

#include <string>
#include <vector>

#include "engine/event_list.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/fwd.h"
#include "story/scripted_events.h"

namespace story {

// True when `other`'s object carries `tag`.
bool CheckTags(const engine::Collider& other, const std::string& tag);

class TriggerEvents : public engine::Component {
 public:
  std::vector<std::string> TriggerTags{"Player"};
  engine::EventList OnTriggerEnterEvent;
  engine::EventList OnTriggerExitEvent;
  engine::Ref<ConditionalTriggerEvents> OnEnterConditionalEvents;
  engine::Ref<ConditionalTriggerEvents> OnExitConditionalEvents;

  void AddOnEnterConditionalEvent(ConditionalTriggerEvents* events);
  void AddOnExitConditionalEvent(ConditionalTriggerEvents* events);
  void RemoveOnEnterConditionalEvent();
  void RemoveOnExitConditionalEvent();
  bool CheckTags(const engine::Collider& other, const std::string& tag) const { return story::CheckTags(other, tag); }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<TriggerEvents>& t);
};

// Whatever enters rides along: it becomes a child of the volume until it leaves.
class MakeChildEvent : public engine::Component {
 public:
  std::vector<std::string> TriggerTags{"Player"};
  engine::EventList OnTriggerEnterEvent;
  engine::EventList OnTriggerExitEvent;

  bool CheckTags(const engine::Collider& other, const std::string& tag) const { return story::CheckTags(other, tag); }
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<MakeChildEvent>& t);
};

// Turns its lookers toward whoever enters, as part of an enter event; without an enter list it
// turns nobody.
class LookAtTrigger : public engine::Component {
 public:
  std::vector<std::string> TriggerTags{"Player"};
  std::vector<engine::Ref<engine::Transform>> Looker;
  engine::EventList OnTriggerEnterEvent;
  engine::EventList OnTriggerExitEvent;

  bool CheckTags(const engine::Collider& other, const std::string& tag) const { return story::CheckTags(other, tag); }
  // Turns `looker` about the vertical toward `t`, from where the looker stands.
  void LookAt(engine::Transform* t, engine::Transform* looker);
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<LookAtTrigger>& t);
};

// Reveals NachObject when the object named like Trigger enters; once it has left, destroys both
// after TimeDestroy seconds.
class EventTrig : public engine::Component {
 public:
  engine::Ref<engine::GameObject> NachObject;
  engine::Ref<engine::GameObject> Trigger;
  bool DestroyYesNo = false;
  float TimeDestroy = 0.f;
  int count = 0;    // 1 while the destroy countdown runs
  float tim = 0.f;  // countdown time so far

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;
  static void Describe(engine::TypeBuilder<EventTrig>& t);

 private:
  bool Matches(const engine::Collider& other) const;
};

}  // namespace story
