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

// Plays mission `first` (1-based), or with `all` every mission from it to the last, pressing the
// mission-complete panel's Next button between them. One line per mission on `out`; true when
// every mission played was completed.
bool Autoplay(runtime::Session& session, int first, bool all, std::ostream& out);

}  // namespace app
