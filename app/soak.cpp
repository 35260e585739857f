#include "app/soak.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/autoplay_run.h"
#include "app/game_types.h"
#include "app/soak_verdict.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "frame/mission_progress.h"
#include "runtime/core/temp_dir.h"
#include "runtime/core/world.h"
#include "runtime/session/session.h"

namespace app {

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kFramesPerMinute = 3600;
constexpr double kTapSeconds = 0.25;  // between two taps on the level selection's arrows

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool Active(const std::string& path) {
  const engine::GameObject* o = engine::GameObject::Find(path);
  return o && o->activeInHierarchy();
}

class Soak {
 public:
  Soak(runtime::Session& session, const SoakOptions& options, std::ostream& out)
      : session_(session), options_(options), out_(out), driver_(session, [this] { return Frame(); }) {}

  // False when a scene would not load (said on `out`) or the run was interrupted.
  bool Play() {
    if (!Start(1)) return false;
    int mission = 1;
    while (!driver_.stopped()) {
      const BotDriver::Played played = driver_.PlayMission(mission, options_.missionSeconds);
      if (driver_.stopped()) break;  // cut off by the end of the run, not by the bot
      const int next = mission % kMissionCount + 1;
      if (mission == kMissionCount) ++campaigns_;
      if (played.outcome == autoplay::Outcome::Completed) {
        ++completed_;
        if (mission < kMissionCount ? driver_.PressWhenReady("/Canvas/MissionComplete/Next") : BackToMissionOne()) {
          mission = next;
          continue;
        }
        if (driver_.stopped()) break;
        Report("after " + played.summary + ", the game did not lead on to mission " + std::to_string(next));
      } else {
        ++unfinished_;
        Report(played.summary + " (" + std::to_string(static_cast<int>(options_.missionSeconds)) + " s allowed)");
      }
      if (!Start(next)) return false;
      mission = next;
    }
    return !runtime::Session::stopRequested();
  }

  const std::vector<SoakMinute>& minutes() const { return minutes_; }
  long completed() const { return completed_; }
  long unfinished() const { return unfinished_; }

 private:
  bool Done() const { return static_cast<int>(minutes_.size()) >= options_.minutes || runtime::Session::stopRequested(); }

  // A mission started the way the level selection starts one: the stored mission index, then GP.
  bool Start(int mission) {
    engine::Time::SetTimeScale(1.f);
    frame::StoreMission(mission - 1);
    if (session_.LoadScene("GP")) {
      NoteLoad();
      return true;
    }
    out_ << "soak: the scene GP did not load" << std::endl;
    return false;
  }

  // After the last mission the game shows the level selection on its furthest page: back to the
  // first page with the arrow, as a player would, and Select.
  bool BackToMissionOne() {
    if (!driver_.PressWhenReady("/Canvas/MissionComplete/Next")) return false;
    if (!driver_.FramesUntil(BotDriver::kPanelSeconds, [this] { return session_.world().sceneName() == "LevelSelection"; })) {
      return false;
    }
    const std::string prev = "/Canvas/Controls/Prev";
    // The arrow is shown while there is a page before this one.
    for (int page = kMissionCount - 1; page > 0 && Active(prev); --page) {
      if (!driver_.PressWhenReady(prev)) return false;
      driver_.FramesUntil(kTapSeconds, [] { return false; });
    }
    return !Active(prev) && driver_.PressWhenReady("/Canvas/Controls/Select") &&
           engine::Settings::GetInt(frame::kMissionKey) == 0;
  }

  void Report(const std::string& what) {
    out_ << "soak: minute " << minutes_.size() + 1 << ": " << what << "; the soak goes on with the next mission"
         << std::endl;
  }

  // One frame, timed and counted; false once the run has its minutes.
  bool Frame() {
    if (Done()) return false;
    const auto start = std::chrono::steady_clock::now();
    session_.Frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frameSeconds_ += seconds;
    worstFrameSeconds_ = std::max(worstFrameSeconds_, seconds);
    mostObjects_ = std::max(mostObjects_, session_.world().objectCount());
    NoteLoad();
    if (++frame_ % kFramesPerMinute == 0) EndMinute();
    return !Done();
  }

  // The objects a load of GP leaves, before any play: what play adds or removes (zombies released,
  // bullets, bodies) comes and goes with the fight, while what survives a load would add up here.
  void NoteLoad() {
    const long started = runtime::World::ScenesStarted();
    if (started == scenesSeen_) return;
    scenesSeen_ = started;
    if (session_.world().sceneName() != "GP") return;
    lastLoadObjects_ = session_.world().objectCount();
    loadObjects_ = std::max(loadObjects_, lastLoadObjects_);
  }

  void EndMinute() {
    SoakMinute m;
    m.minute = static_cast<int>(minutes_.size()) + 1;
    m.objects = session_.world().objectCount();
    m.mostObjects = mostObjects_;
    m.loadObjects = loadObjects_;
    m.residentMiB = ResidentMiB();
    m.meanFrameMs = frameSeconds_ * 1000.0 / kFramesPerMinute;
    m.worstFrameMs = worstFrameSeconds_ * 1000.0;
    m.campaigns = campaigns_;
    minutes_.push_back(m);
    char line[240];
    std::snprintf(line, sizeof line,
                  "minute %3d: %5zu objects (most %5zu, %5zu after a load), resident %7.1f MiB, frame %.3f ms (worst %.2f "
                  "ms), %ld missions completed",
                  m.minute, m.objects, m.mostObjects, m.loadObjects, m.residentMiB, m.meanFrameMs, m.worstFrameMs,
                  completed_);
    out_ << line;
    if (unfinished_ > 0) out_ << ", " << unfinished_ << " not";
    out_ << std::endl;
    mostObjects_ = 0;
    loadObjects_ = lastLoadObjects_;  // a minute without a load keeps the scene the last one left
    frameSeconds_ = 0;
    worstFrameSeconds_ = 0;
  }

  runtime::Session& session_;
  const SoakOptions& options_;
  std::ostream& out_;
  BotDriver driver_;
  std::vector<SoakMinute> minutes_;
  int campaigns_ = 0;  // passes over the seven missions ended, however each mission ended
  long frame_ = 0;
  long completed_ = 0;
  long unfinished_ = 0;
  std::size_t mostObjects_ = 0;
  long scenesSeen_ = -1;
  std::size_t lastLoadObjects_ = 0;
  std::size_t loadObjects_ = 0;
  double frameSeconds_ = 0;
  double worstFrameSeconds_ = 0;
};

}  // namespace

int RunSoak(const SoakOptions& options, std::ostream& out) {
  // A fresh data folder: the run writes progress and must neither read nor change a player's.
  runtime::TempDir data("outbreak-soak");
  if (data.path().empty()) {
    out << "soak: cannot make a temporary data folder" << std::endl;
    return 1;
  }
  runtime::SessionOptions so;
  so.contentDir = options.contentDir;
  so.dataDir = data.path();
  so.headless = true;
  so.frameTime = kFrameTime;
  so.echoMinimum = runtime::LogLevel::Warning;
  runtime::Session session(so, RegisterGameTypes);
  if (!session.ok()) {
    out << "soak: " << session.error() << std::endl;
    return 1;
  }
  Soak soak(session, options, out);
  const bool played = soak.Play();
  const SoakVerdict verdict = JudgeSoak(soak.minutes(), !options.ignoreMemory);
  out << "soak: " << soak.completed() << " missions completed, " << soak.unfinished() << " not; " << verdict.text
      << std::endl;
  // A run in which the bot completed nothing has not played the campaign, whatever its figures.
  return played && soak.completed() > 0 && verdict.judged && verdict.flat ? 0 : 1;
}

}  // namespace app
