// `outbreak run --headless --autoplay`: the bot plays GP's missions in a session.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "autoplay/mission_bot.h"
#include "runtime/session/session.h"

namespace app {

constexpr int kMissionCount = 7;

// The bot at the player's controls, one frame at a time: the one place that feeds its input to
// the engine, for the autoplay run and the soak alike. `frame` runs one frame (by default
// session.Frame()) and answers false to end the run, which ends whatever is waiting.
class BotDriver {
 public:
  using FrameStep = std::function<bool()>;
  static constexpr double kPanelSeconds = 30;  // for the panels, the adverts and the next mission to come up

  explicit BotDriver(runtime::Session& session, FrameStep frame = {});

  struct Played {
    autoplay::Outcome outcome;
    std::string summary;  // the bot's line
  };
  // Mission `mission` (1-based) played by a fresh bot from where the game stands (the mission
  // up or loading) until it is completed or failed, at most `seconds` of frame time.
  Played PlayMission(int mission, double seconds);
  // The same with a bot of the caller's (one set to lose, say).
  Played PlayMission(autoplay::MissionBot& bot, double seconds);
  // On the failure panel: the retry through the rewarded video, the advert watched (closed when it
  // offers a Close button), and mission `mission` under way again from its retry marker.
  bool RetryThroughVideo(int mission);
  // A tap on a button of the interface once a player could reach it.
  bool PressWhenReady(const std::string& path);
  // Frames until `done` holds, at most `seconds`; whether it came to hold.
  bool FramesUntil(double seconds, const std::function<bool()>& done);
  // The frame step said stop.
  bool stopped() const { return stopped_; }

 private:
  runtime::Session& session_;
  FrameStep frame_;
  bool stopped_ = false;
};

struct AutoplayPlan {
  int first = 1;      // 1-based
  bool all = false;   // every mission from `first` to the last, pressing the complete panel's Next
  int failFirst = 0;  // this mission is first played to failure and retried through the rewarded video
};

// Plays the plan, one line per mission played on `out`; true when every mission ended completed.
bool Autoplay(runtime::Session& session, const AutoplayPlan& plan, std::ostream& out);

}  // namespace app
