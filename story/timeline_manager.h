// The scene's cutscene runner: the scene's cutscenes by slot, played on one director, and the
// on-screen skip button wired to the one that plays.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/cutscene.h"
#include "engine/fwd.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace story {

class LookAtIKHandler;
class TimelineHandler;

// The scene's cutscene slots.
enum class Cutscene { CamShow = 0, Door = 1 };

// Moves the director to 0.1 s before its cutscene's end (never before its start), from where the
// cutscene plays on. Without a director or a cutscene it does nothing.
void SkipToEnd(engine::CutsceneDirector* director);
// The button's code listeners become `skip` alone; the click list the scene gave it stays.
void WireSkipButton(engine::Button& button, std::function<void()> skip);

class TimelineManager : public engine::Component {
 public:
  static constexpr float kSkipLead = 0.1f;  // seconds before the end that a skip lands on

  // The cached runner; when none is cached (or it was destroyed), the first active one in the
  // scene, which is then cached.
  static TimelineManager* Instance();
  // The cached runner only, without a search: none until a runner has been created.
  static TimelineManager* Cached();

  bool InitFromGameManager = true;
  engine::Ref<engine::Button> SkipButton;
  engine::Ref<engine::CutsceneDirector> playableDirector;
  std::vector<std::shared_ptr<engine::CutsceneAsset>> Custscens;
  Cutscene CurrentCutscene = Cutscene::CamShow;
  engine::Ref<TimelineHandler> Player;
  engine::Ref<LookAtIKHandler> LIK;

  void Awake() override;
  void Start() override;
  void Init();
  // Plays slot `index` (a slot past the end plays the last one) and makes the skip button skip
  // it. A negative slot, an empty list or an empty slot plays nothing and leaves the button be.
  void PlayFromTimelines(Cutscene slot) { PlayFromTimelines(static_cast<int>(slot)); }
  void PlayFromTimelines(int index);
  void SkipCutscene();
  void SkipButtonHandler(bool skiable) {}

  static void Describe(engine::TypeBuilder<TimelineManager>& t);
};

}  // namespace story
