#include "app/autoplay_run.h"

#include <ostream>
#include <string>

#include "autoplay/mission_bot.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "runtime/core/input_state.h"
#include "runtime/session/session.h"

namespace app {
namespace {

constexpr double kMissionSeconds = 240;  // a mission still going after this is a failure
constexpr double kPanelSeconds = 30;     // for the panels, the adverts and the next mission to come up

// The bot's hands on the engine's input state: the same axes and keys the controls set.
void Apply(const autoplay::Controls& c) {
  namespace input = runtime::input;
  input::UseDevice(engine::InputDevice::KeyboardMouse);
  input::SetAxis("Horizontal", c.move.x);
  input::SetAxis("Vertical", c.move.y);
  input::SetAxis("Mouse X", c.look.x);
  input::SetAxis("Mouse Y", c.look.y);
  input::SetKey(engine::KeyCode::Mouse0, c.fire);
  input::SetKey(engine::KeyCode::Mouse1, c.aim);
  input::SetKey(engine::KeyCode::R, c.reload);
  input::SetKey(engine::KeyCode::LeftShift, c.run);
}

// Frames until `done` holds, at most `seconds` of frame time; whether it came to hold.
template <class Done>
bool FramesUntil(runtime::Session& session, double seconds, Done done) {
  const long most = runtime::Session::FramesFor(seconds, session.frameTime());
  for (long i = 0; i < most; ++i) {
    if (done()) return true;
    session.Frame();
  }
  return done();
}

// A tap on a button of the interface once a player could reach it.
bool PressWhenReady(runtime::Session& session, const std::string& path) {
  engine::Button* button = nullptr;
  const bool ready = FramesUntil(session, kPanelSeconds, [&] {
    const engine::GameObject* o = engine::GameObject::Find(path);
    button = o ? o->GetComponent<engine::Button>() : nullptr;
    return button && button->IsPressable() && engine::Time::timeScale() > 0;
  });
  return ready && button->Press();
}

autoplay::Outcome PlayMission(runtime::Session& session, autoplay::MissionBot& bot) {
  FramesUntil(session, kMissionSeconds, [&] {
    Apply(bot.Step());
    const autoplay::Outcome o = bot.outcome();
    return o == autoplay::Outcome::Completed || o == autoplay::Outcome::Failed;
  });
  Apply({});
  return bot.outcome();
}

}  // namespace

bool Autoplay(runtime::Session& session, int first, bool all, std::ostream& out) {
  const int last = all ? kMissionCount : first;
  bool allCompleted = true;
  for (int mission = first; mission <= last; ++mission) {
    if (mission > first && !PressWhenReady(session, "/Canvas/MissionComplete/Next")) {
      out << "Mission " << mission << ": not started (the mission-complete panel's Next button could not be pressed)"
          << std::endl;
      return false;
    }
    autoplay::MissionBot bot(mission);
    const autoplay::Outcome outcome = PlayMission(session, bot);
    out << bot.Summary() << std::endl;
    if (outcome != autoplay::Outcome::Completed) {
      allCompleted = false;
      break;  // the next mission opens only from a completed one
    }
  }
  return allCompleted;
}

}  // namespace app
