#include "frame/activity.h"
#include "engine/registry.h"

#include <climits>
#include <variant>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "frame/game_manager.h"
#include "frame/managed_init.h"
#include "frame/mission_progress.h"
#include "frame/stored_index.h"
#include "frame/ui_manager.h"

namespace frame {

namespace {

engine::Ref<Activity> gActivity;
engine::Ref<ActivityManager> gManager;

// One scripting operation with an optional argument: `none` runs when the call carries no
// argument, `given` with it. Event lists in content always carry one for an operation that
// takes one; calls from code and scenarios may leave it out.
template <class T>
void OptionalArgOp(engine::TypeBuilder<T>& t, const std::string& name, engine::ArgKind kind, void (*none)(T&),
                   void (*given)(T&, const engine::Value&)) {
  t.info().operations.push_back(engine::OperationInfo{name, kind, [none, given](engine::Component& c, const engine::Value& v) {
                                                        T& self = static_cast<T&>(c);
                                                        if (std::holds_alternative<std::monostate>(v)) {
                                                          none(self);
                                                        } else {
                                                          given(self, v);
                                                        }
                                                      }});
}

}  // namespace

// ------------------------------------------------------------------ Activity

Activity* Activity::Instance() {
  if (Activity* cached = gActivity.get()) return cached;
  gActivity = engine::FindObjectOfType<Activity>();
  return gActivity.get();
}

void Activity::Awake() {
  if (!gActivity) gActivity = this;
  // Missions wait switched off until the mission manager switches one on.
  gameObject().SetActive(false);
}

void Activity::OnEnable() {
  UI = UIManager::Instance();
  engine::Transform* start =
      PlayerInitPosition && engine::Settings::GetInt("pos") == 0 ? PlayerInitPosition.get() : playerPosReward.get();
  if (GameManager* gm = GameManager::Instance()) {
    gm->SetPlayerPosition(start);
  } else {
    engine::Log::Warning(engine::Log::Str("Activity '", name(), "': no GameManager to place the player"));
  }
  StartCoroutine(DelayedInit(OnInitDelayTimer));
}

engine::Routine Activity::DelayedInit(float delay) {
  co_await engine::Seconds(delay);
  if (!OnInit.empty()) OnInit.Invoke();
}

void Activity::OnActivityInit() { StartCoroutine(DelayedInit(OnInitDelayTimer)); }

void Activity::ActivityComplete(float delay) { StartCoroutine(DelayedComplete(delay)); }

engine::Routine Activity::DelayedComplete(float delay) {
  co_await engine::Seconds(delay);
  ActivityComplete();
}

UIManager* Activity::Ui() {
  if (!UI) UI = UIManager::Instance();
  if (!UI) engine::Log::Warning(engine::Log::Str("Activity '", name(), "': no UIManager to show the mission's end"));
  return UI.get();
}

void Activity::ActivityComplete() {
  if (UIManager* ui = Ui()) ui->MissionComplete(Cash);
  engine::Settings::SetInt("pos", 0);
  OnComplete.Invoke();
}

void Activity::ActivityFailed() {
  if (UIManager* ui = Ui()) ui->MissionFailed();
  OnFailed.Invoke();
}

void Activity::Describe(engine::TypeBuilder<Activity>& t) {
  OUTBREAK_FIELDS(t, PlayerInitPosition, playerPosReward, Cash, OnInitDelayTimer, OnCompleteDelayTimer, OnInit,
                  OnComplete, OnFailed, UI)
      .Property<engine::GameObject*>("Instance", [](const Activity&) -> engine::GameObject* {
        Activity* i = Activity::Instance();
        return i ? &i->gameObject() : nullptr;
      })
      .Op("OnActivityInit", &Activity::OnActivityInit)
      .Op("ActivityFailed", &Activity::ActivityFailed);
  // ActivityComplete with a delay completes later; without one, at once. A delay of 0 still
  // waits for the next frame, as every wait does.
  OptionalArgOp<Activity>(
      t, "ActivityComplete", engine::ArgKind::Float, [](Activity& a) { a.ActivityComplete(); },
      [](Activity& a, const engine::Value& v) { a.ActivityComplete(engine::AsFloat(v)); });
}

// ------------------------------------------------------------------ ActivityManager

ActivityManager* ActivityManager::Instance() { return gManager.get(); }

void ActivityManager::Awake() {
  if (!gManager) gManager = this;
  HandInitToGameManager(*this);
}

void ActivityManager::Start() { InitIfSelfManaged(*this); }

void ActivityManager::Init() {
  Activity.clear();
  if (engine::GameObject* parent = Activities.get()) {
    for (engine::Transform* child : parent->transform().children()) Activity.emplace_back(&child->gameObject());
  } else {
    engine::Log::Warning(engine::Log::Str("ActivityManager '", name(), "': Activities is not set"));
  }
  NextActivity();
}

void ActivityManager::NextActivity() {
  for (const auto& a : Activity) {
    if (engine::GameObject* o = a.get()) o->SetActive(false);
  }
  currentActivity = nullptr;
  if (Activity.empty()) {
    engine::Log::Warning(engine::Log::Str("ActivityManager '", name(), "': there are no activities to switch on"));
    return;
  }
  const int index = ReadMission(static_cast<int>(Activity.size()), engine::Log::Str("ActivityManager '", name(), "'"));
  engine::GameObject* chosen = Activity[static_cast<size_t>(index)].get();
  if (!chosen) return;
  chosen->SetActive(true);
  currentActivity = chosen->GetComponent<frame::Activity>();
  // A mission hidden in the scene is only created now, and switches itself off as every mission
  // does when created: it never runs. Say so, since the player is left without a mission.
  if (currentActivity && !chosen->activeSelf()) {
    engine::Log::Warning(engine::Log::Str("ActivityManager '", name(), "': '", chosen->name(),
                                          "' was switched off in the scene, so it switched itself off again and does "
                                          "not run; missions must be switched on in the scene"));
  }
  if (!currentActivity) {
    engine::Log::Warning(
        engine::Log::Str("ActivityManager '", name(), "': '", chosen->name(), "' has no Activity component"));
  }
}

frame::Activity* ActivityManager::Running() const {
  frame::Activity* a = currentActivity.get();
  if (!a) engine::Log::Warning(engine::Log::Str("ActivityManager '", name(), "': no activity is running"));
  return a;
}

void ActivityManager::CurrentActivityComplete() {
  if (frame::Activity* a = Running()) a->ActivityComplete();
}

void ActivityManager::CurrentActivityFailed() {
  if (frame::Activity* a = Running()) a->ActivityFailed();
}

// One past the last mission means every mission is done (the readers know it); a stored value
// at the int maximum stays there instead of wrapping.
void ActivityManager::NexActivityUnlock() {
  const int current = engine::Settings::GetInt(kMissionKey);
  StoreMission(current < INT_MAX ? current + 1 : current);
}

void ActivityManager::NexActivityUnlock(int i) { StoreMission(i); }

void ActivityManager::watchVideo() {}

void ActivityManager::Describe(engine::TypeBuilder<ActivityManager>& t) {
  OUTBREAK_FIELDS(t, InitFromGameManager, Activities, Activity, currentActivity)
      .Property<engine::GameObject*>("Instance", [](const ActivityManager&) -> engine::GameObject* {
        ActivityManager* i = ActivityManager::Instance();
        return i ? &i->gameObject() : nullptr;
      })
      .Op("NextActivity", &ActivityManager::NextActivity)
      .Op("CurrentActivityComplete", &ActivityManager::CurrentActivityComplete)
      .Op("CurrentActivityFailed", &ActivityManager::CurrentActivityFailed)
      .Op("watchVideo", &ActivityManager::watchVideo);
  // Without an argument the stored index advances by one; with one, it becomes that value.
  OptionalArgOp<ActivityManager>(
      t, "NexActivityUnlock", engine::ArgKind::Int, [](ActivityManager& m) { m.NexActivityUnlock(); },
      [](ActivityManager& m, const engine::Value& v) { m.NexActivityUnlock(engine::AsInt(v)); });
}

}  // namespace frame
