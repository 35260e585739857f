#include "app/autoplay_run.h"

#include <ostream>
#include <string>
#include <utility>

#include "autoplay/mission_bot.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "runtime/core/input_state.h"
#include "runtime/session/session.h"

namespace app {
namespace {

constexpr double kMissionSeconds = 240;  // a mission still going after this is a failure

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

}  // namespace

BotDriver::BotDriver(runtime::Session& session, FrameStep frame) : session_(session), frame_(std::move(frame)) {
  if (!frame_) frame_ = [this] {
    session_.Frame();
    return true;
  };
}

bool BotDriver::FramesUntil(double seconds, const std::function<bool()>& done) {
  const long most = runtime::Session::FramesFor(seconds, session_.frameTime());
  for (long i = 0; i < most && !stopped_; ++i) {
    if (done()) return true;
    stopped_ = !frame_();
  }
  return !stopped_ && done();
}

bool BotDriver::PressWhenReady(const std::string& path) {
  engine::Button* button = nullptr;
  const bool ready = FramesUntil(kPanelSeconds, [&] {
    const engine::GameObject* o = engine::GameObject::Find(path);
    button = o ? o->GetComponent<engine::Button>() : nullptr;
    return button && button->IsPressable() && engine::Time::timeScale() > 0;
  });
  return ready && button->Press();
}

BotDriver::Played BotDriver::PlayMission(int mission, double seconds) {
  autoplay::MissionBot bot(mission);
  FramesUntil(seconds, [&] {
    Apply(bot.Step());
    const autoplay::Outcome o = bot.outcome();
    return o == autoplay::Outcome::Completed || o == autoplay::Outcome::Failed;
  });
  Apply({});
  return {bot.outcome(), bot.Summary()};
}

bool Autoplay(runtime::Session& session, int first, bool all, std::ostream& out) {
  const int last = all ? kMissionCount : first;
  bool allCompleted = true;
  BotDriver driver(session);
  for (int mission = first; mission <= last; ++mission) {
    if (mission > first && !driver.PressWhenReady("/Canvas/MissionComplete/Next")) {
      out << "Mission " << mission << ": not started (the mission-complete panel's Next button could not be pressed)"
          << std::endl;
      return false;
    }
    const BotDriver::Played played = driver.PlayMission(mission, kMissionSeconds);
    out << played.summary << std::endl;
    if (played.outcome != autoplay::Outcome::Completed) {
      allCompleted = false;
      break;  // the next mission opens only from a completed one
    }
  }
  return allCompleted;
}

}  // namespace app
