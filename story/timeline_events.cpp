/*
 * Reports the start and end of cutscenes and starts them from the level. TimelineEvents turns
 * being enabled and disabled into its two event lists, telling the runner first.
 * TimelineController either asks the runner to play a slot or plays its own asset on a given
 * director and points its skip button at that director.
 */
#include "story/timeline_events.h"
#include "engine/registry.h"

#include "engine/log.h"

namespace story {

void TimelineEvents::TellRunner() {
  // The runner takes no action on it; a scene without one (or one closing) is no fault.
  if (TimelineManager* runner = TimelineManager::Instance()) runner->SkipButtonHandler(SkipAble);
}

void TimelineEvents::OnEnable() {
  TellRunner();
  OnTimelineStart.Invoke();
}

void TimelineEvents::OnDisable() {
  TellRunner();
  OnTimelineEnd.Invoke();
}

void TimelineEvents::Describe(engine::TypeBuilder<TimelineEvents>& t) {
  OUTBREAK_FIELDS(t, SkipAble, OnTimelineStart, OnTimelineEnd);
}

void TimelineHandler::Describe(engine::TypeBuilder<TimelineHandler>& t) {
  OUTBREAK_FIELDS(t, grounder, collider, rigidbody)
      .Op("Init", &TimelineHandler::Init)
      .Op("IsTimeLine", &TimelineHandler::IsTimeLine);
}

void TimelineController::Play() {
  // Cached does not search the scene, so a runner that has neither woken nor been found through
  // Instance counts as missing here.
  if (TimelineManager* runner = TimelineManager::Cached()) {
    runner->PlayFromTimelines(Cutscene);
  } else {
    engine::Log::Error(engine::Log::Str("TimelineController '", name(), "': no TimelineManager has been created"));
  }
}

void TimelineController::PlayThisTimeline(engine::CutsceneDirector* playable) {
  if (!playable) {
    engine::Log::Error(engine::Log::Str("TimelineController '", name(), "': PlayThisTimeline needs a CutsceneDirector"));
    return;
  }
  playable->Play(OverideThisTimeline);
  // Kept for SkipCutscene, which acts on the director this method played last.
  playableDirector = playable;
  if (engine::Button* button = SkipButton.get()) {
    // The button can outlive this controller, so the listener holds a Ref and checks it at each
    // press instead of capturing a bare pointer.
    WireSkipButton(*button, [self = engine::Ref<TimelineController>(this)] {
      if (TimelineController* c = self.get()) c->SkipCutscene();
    });
  } else {
    engine::Log::Error(engine::Log::Str("TimelineController '", name(), "': NoSkipButtton"));
  }
}

void TimelineController::SkipCutscene() { SkipToEnd(playableDirector.get()); }

void TimelineController::Describe(engine::TypeBuilder<TimelineController>& t) {
  OUTBREAK_FIELDS(t, Cutscene, OverideThisTimeline, SkipButton)
      .Op("Play", &TimelineController::Play)
      .Op("PlayThisTimeline", &TimelineController::PlayThisTimeline)
      .Op("SkipCutscene", &TimelineController::SkipCutscene);
}

}  // namespace story
