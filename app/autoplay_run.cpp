#include "app/autoplay_run.h"

#include <ostream>
#include <string>

#include "autoplay/mission_bot.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "runtime/ads/advert_panel.h"
#include "runtime/ads/local_ads.h"
#include "runtime/core/input_state.h"
#include "runtime/session/session.h"

namespace app {
namespace {

// The bot itself gives a mission up as stuck; this only bounds a run whose bot never started.
constexpr double kMissionSeconds = autoplay::MissionBot::kMissionSeconds + 30;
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
  input::SetKey(engine::KeyCode::E, c.use);
  input::SetKey(engine::KeyCode::Return, c.next);
  static constexpr engine::KeyCode kSlotKeys[] = {engine::KeyCode::Alpha1, engine::KeyCode::Alpha2,
                                                  engine::KeyCode::Alpha3, engine::KeyCode::Alpha4};
  for (int slot = 0; slot < 4; ++slot) input::SetKey(kSlotKeys[slot], c.weaponSlot == slot);
  if (engine::Button* button = c.button.get()) button->Press();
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

// On the failure panel: the retry through the rewarded video, the advert watched (closed when it
// offers a Close button), and the mission under way again from its retry marker.
bool RetryThroughVideo(runtime::Session& session, int mission) {
  const int videos = runtime::ads::Counts().videosShown;
  if (!PressWhenReady(session, "/Canvas/MissionFailed/Retry")) return false;
  const std::string missionPath = "/Missions/Mission" + std::to_string(mission);
  const std::string close = std::string("/") + runtime::ads::kAdvertPanelName + "/Close";
  return FramesUntil(session, kPanelSeconds, [&] {
    if (const engine::GameObject* o = engine::GameObject::Find(close)) {
      if (auto* button = o->GetComponent<engine::Button>(); button && button->IsPressable()) button->Press();
    }
    const engine::GameObject* failed = engine::GameObject::Find("/Canvas/MissionFailed");
    const engine::GameObject* playing = engine::GameObject::Find(missionPath);
    return runtime::ads::Counts().videosShown > videos && !runtime::ads::OnScreen() &&
           !(failed && failed->activeInHierarchy()) && playing && playing->activeInHierarchy();
  });
}

}  // namespace

bool Autoplay(runtime::Session& session, const AutoplayPlan& plan, std::ostream& out) {
  const int last = plan.all ? kMissionCount : plan.first;
  for (int mission = plan.first; mission <= last; ++mission) {
    if (mission > plan.first && !PressWhenReady(session, "/Canvas/MissionComplete/Next")) {
      out << "Mission " << mission << ": not started (the mission-complete panel's Next button could not be pressed)"
          << std::endl;
      return false;
    }
    if (mission == plan.failFirst) {
      autoplay::MissionBot loser(mission, true);
      const autoplay::Outcome lost = PlayMission(session, loser);
      out << loser.Summary() << std::endl;
      if (lost != autoplay::Outcome::Failed || loser.stuck()) return false;
      if (!RetryThroughVideo(session, mission)) {
        out << "Mission " << mission << ": not retried (the rewarded video's retry did not start the mission again)"
            << std::endl;
        return false;
      }
      out << "Mission " << mission << ": retried after the rewarded video" << std::endl;
    }
    autoplay::MissionBot bot(mission);
    const autoplay::Outcome outcome = PlayMission(session, bot);
    out << bot.Summary() << std::endl;
    // The next mission opens only from a completed one.
    if (outcome != autoplay::Outcome::Completed) return false;
  }
  return true;
}

}  // namespace app
