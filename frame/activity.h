// Missions. Each mission is an Activity object under one parent; ActivityManager switches on the
// one whose index is stored under "Activity". The running mission places the player at its start
// marker, fires its start events after a delay and ends when the scene calls its complete or
// failed operation.
#pragma once

#include <string>
#include <vector>

#include "engine/event_list.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"

namespace frame {

class UIManager;

class Activity : public engine::Component {
 public:
  // The cached activity; when none is cached (or it was destroyed), the first active one in the
  // scene, which is then cached.
  static Activity* Instance();

  engine::Ref<engine::Transform> PlayerInitPosition;
  // Where the player starts after a rewarded retry ("pos" = 1).
  engine::Ref<engine::Transform> playerPosReward;
  int Cash = 100;
  float OnInitDelayTimer = 0.f;
  // Carried for the scenes; the delayed completion takes its delay as an argument.
  float OnCompleteDelayTimer = 0.f;
  engine::EventList OnInit;
  engine::EventList OnComplete;
  engine::EventList OnFailed;
  engine::Ref<UIManager> UI;

  void Awake() override;
  void OnEnable() override;

  void OnActivityInit();
  // Completes after `delay` seconds of game time.
  void ActivityComplete(float delay);
  void ActivityComplete();
  void ActivityFailed();

  static void Describe(engine::TypeBuilder<Activity>& t);

 private:
  engine::Routine DelayedInit(float delay);
  engine::Routine DelayedComplete(float delay);
  UIManager* Ui();
};

class ActivityManager : public engine::Component {
 public:
  // Set by the first manager created; no scene search.
  static ActivityManager* Instance();

  bool InitFromGameManager = true;
  engine::Ref<engine::GameObject> Activities;
  // The children of Activities, collected by Init, in mission order.
  std::vector<engine::Ref<engine::GameObject>> Activity;
  engine::Ref<frame::Activity> currentActivity;

  void Awake() override;
  void Start() override;

  void Init();
  void NextActivity();
  void CurrentActivityComplete();
  // What the player's death calls: the running mission fails, as its Fail button does.
  void CurrentActivityFailed();
  void NexActivityUnlock();
  void NexActivityUnlock(int i);
  void watchVideo();

  static void Describe(engine::TypeBuilder<ActivityManager>& t);

 private:
  // The running mission; none with a warning.
  frame::Activity* Running() const;
};

}  // namespace frame
