#include "app/soak.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "app/soak_verdict.h"
#include "engine/event_list.h"
#include "engine/settings.h"
#include "impacts/character.h"
#include "runtime/core/temp_dir.h"
#include "runtime/session/session.h"

namespace app {

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kFramesPerMinute = 3600;
// After a mission is completed: its reward panel and the interstitial that follows it.
constexpr double kAfterCompleteSeconds = 5;
// Between campaigns the main menu loads, so another scene comes and goes too.
constexpr double kMenuSeconds = 3;

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

engine::GameObject* RootNamed(runtime::World& world, const std::string& name) {
  for (engine::Transform* root : world.roots()) {
    if (root->gameObject().name() == name) return &root->gameObject();
  }
  return nullptr;
}

class Soak {
 public:
  Soak(runtime::Session& session, const SoakOptions& options, std::ostream& out)
      : session_(session), options_(options), out_(out) {}

  // False when a scene would not load (the log has said why) or the run was interrupted.
  bool Play() {
    if (!Load("GP")) return false;
    engine::GameObject* missions = RootNamed(session_.world(), "Missions");
    const int count = missions ? static_cast<int>(missions->transform().children().size()) : 0;
    if (count == 0) {
      out_ << "soak: GP has no missions under /Missions" << std::endl;
      return false;
    }
    for (int cycle = 0; !Done(); ++cycle) {
      const int mission = cycle % count;
      // The mission GP starts is the stored one; each starts from a fresh load.
      engine::Settings::SetInt("Activity", mission);
      engine::Settings::SetInt("pos", 0);
      if (!Load("GP")) return false;
      if (!Run(options_.missionSeconds, true)) break;
      if (engine::GameObject* manager = RootNamed(session_.world(), "ActivityManager")) {
        if (engine::CallOperation(*manager, "ActivityManager", "CurrentActivityComplete")) ++completed_;
      }
      if (!Run(kAfterCompleteSeconds, false)) break;
      if (mission == count - 1) {
        if (!Load("MainMenu") || !Run(kMenuSeconds, false)) break;
      }
    }
    return !runtime::Session::stopRequested();
  }

  const std::vector<SoakMinute>& minutes() const { return minutes_; }

 private:
  bool Done() const { return static_cast<int>(minutes_.size()) >= options_.minutes || runtime::Session::stopRequested(); }

  bool Load(const std::string& scene) {
    if (session_.LoadScene(scene)) return true;
    out_ << "soak: the scene " << scene << " did not load" << std::endl;
    return false;
  }

  // Frames for `seconds`; false once the run has its minutes.
  bool Run(double seconds, bool killing) {
    const long frames = runtime::Session::FramesFor(seconds, kFrameTime);
    const long killFrames = runtime::Session::FramesFor(options_.killEvery, kFrameTime);
    for (long f = 1; f <= frames; ++f) {
      if (Done()) return false;
      if (killing && killFrames > 0 && f % killFrames == 0) KillOneZombie();
      const auto start = std::chrono::steady_clock::now();
      session_.Frame();
      frameSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      mostObjects_ = std::max(mostObjects_, session_.world().objectCount());
      if (++frame_ % kFramesPerMinute == 0) EndMinute();
    }
    return !Done();
  }

  // Zombies die as the player would kill them, so their deaths (ragdolls, drops, removal) repeat.
  void KillOneZombie() {
    for (engine::Transform* root : session_.world().roots()) {
      for (impacts::Character* c : root->gameObject().GetComponentsInChildren<impacts::Character>(false)) {
        if (c->isNPC() && c->isAlive() && c->isActiveAndEnabled()) {
          c->Kill();
          ++kills_;
          return;
        }
      }
    }
  }

  void EndMinute() {
    SoakMinute m;
    m.minute = static_cast<int>(minutes_.size()) + 1;
    m.objects = session_.world().objectCount();
    m.mostObjects = mostObjects_;
    m.residentMiB = ResidentMiB();
    m.meanFrameMs = frameSeconds_ * 1000.0 / kFramesPerMinute;
    minutes_.push_back(m);
    char line[240];
    std::snprintf(line, sizeof line, "minute %3d: %5zu objects (most %5zu), resident %7.1f MiB, frame %.3f ms, %ld missions, %ld kills",
                  m.minute, m.objects, m.mostObjects, m.residentMiB, m.meanFrameMs, completed_, kills_);
    out_ << line << std::endl;
    mostObjects_ = 0;
    frameSeconds_ = 0;
  }

  runtime::Session& session_;
  const SoakOptions& options_;
  std::ostream& out_;
  std::vector<SoakMinute> minutes_;
  long frame_ = 0;
  long kills_ = 0;
  long completed_ = 0;
  std::size_t mostObjects_ = 0;
  double frameSeconds_ = 0;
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
  engine::Settings::SetInt("DebugControls", 1);
  Soak soak(session, options, out);
  const bool played = soak.Play();
  const SoakVerdict verdict = JudgeSoak(soak.minutes(), !options.ignoreMemory);
  out << "soak: " << verdict.text << std::endl;
  return played && verdict.judged && verdict.flat ? 0 : 1;
}

}  // namespace app
