// The cutscene-side pieces: the marker an object carries while a cutscene shows it (its being
// shown and hidden mark the cutscene's start and end), the player's handler, which holds only
// references, and the level-placed starter of a cutscene.
#pragma once

#include <memory>

#include "engine/cutscene.h"
#include "engine/event_list.h"
#include "engine/fwd.h"
#include "engine/ik.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "story/timeline_manager.h"

namespace story {

class TimelineEvents : public engine::Component {
 public:
  bool SkipAble = false;
  engine::EventList OnTimelineStart;
  engine::EventList OnTimelineEnd;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder<TimelineEvents>& t);

 private:
  void TellRunner();
};

class TimelineHandler : public engine::Component {
 public:
  engine::Ref<engine::GrounderIK> grounder;
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::Rigidbody> rigidbody;

  void Init() {}
  void IsTimeLine(bool timeline) {}
  static void Describe(engine::TypeBuilder<TimelineHandler>& t);
};

class TimelineController : public engine::Component {
 public:
  story::Cutscene Cutscene = story::Cutscene::CamShow;
  std::shared_ptr<engine::CutsceneAsset> OverideThisTimeline;
  engine::Ref<engine::Button> SkipButton;

  // The runner's slot `Cutscene`; the runner must have been created.
  void Play();
  // Plays OverideThisTimeline on `playable`, which the skip button then skips.
  void PlayThisTimeline(engine::CutsceneDirector* playable);
  void SkipCutscene();

  static void Describe(engine::TypeBuilder<TimelineController>& t);

 private:
  engine::Ref<engine::CutsceneDirector> playableDirector;
};

}  // namespace story
