// One run of the game as a program sets it up: its own runtime context, the stored settings of a
// data folder, the content library, a world built from it and the random seed. `outbreak run`, the scenario runner and
// the play command all go through a Session, so they start the game the same way.
//
//   runtime::Session session({.contentDir = dir, .dataDir = data}, RegisterGameTypes);
//   if (!session.ok() || !session.LoadScene("GP")) return 1;   // session.error() says why
//   session.RunSeconds(2);
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/content/content_library.h"
#include "runtime/core/context.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/world.h"
#include "runtime/session/content_dir.h"
#include "runtime/settings/settings_store.h"

namespace runtime::session {

struct SessionOptions {
  std::filesystem::path contentDir;  // empty: FindContentDir({})
  std::filesystem::path dataDir;     // empty: settings::DefaultDataDir()
  // Absent: a fixed seed when headless, so that headless runs repeat exactly; otherwise a
  // fresh one.
  std::optional<std::uint32_t> seed;
  bool headless = true;
  double frameTime = 1.0 / 60.0;  // seconds per frame
  bool echoLog = true;            // log lines also go to standard error
  LogLevel echoMinimum = LogLevel::Info;
};

class Session {
 public:
  // `registerTypes` describes the game's types to the registry; it runs before the content opens.
  explicit Session(SessionOptions options, const std::function<void()>& registerTypes = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // False when the content could not be opened; error() says why.
  bool ok() const { return ok_; }
  // The last failure, one line.
  const std::string& error() const { return error_; }

  // Replaces the running scene at once. An unknown name fails with the list of scenes that
  // exist; a scene with errors fails and leaves the running one in place.
  bool LoadScene(const std::string& name);

  // The longest run a command or a scenario step may ask for: far beyond any soak, yet short of
  // running for ever or of a count that no longer fits.
  static constexpr long kMostFrames = 100'000'000;
  static constexpr long kMostSeconds = 1'000'000;
  static constexpr double kLongestFrameTime = 1;  // seconds per frame

  // Safe to call from a signal handler (it only sets a flag): runs in progress end at the next
  // frame, so that whoever holds resources (a scenario's temporary folder) can let them go.
  static void RequestStop();
  static bool stopRequested();

  void Frame();  // one World::Step of frameTime
  void RunFrames(long frames);
  // As many frames as cover `seconds` of frame time (rounded up), at most kMostFrames.
  void RunSeconds(double seconds);
  static long FramesFor(double seconds, double frameTime);
  // Empty when `seconds` is a run within the limits above at `frameTime`; else what a duration
  // must be, to follow the option's or key's name in a message.
  static std::string DurationProblem(double seconds, double frameTime);

  const SessionOptions& options() const { return options_; }
  Context& context() { return context_; }
  double frameTime() const { return options_.frameTime; }
  World& world() { return *world_; }
  content::ContentLibrary& content() { return *content_; }
  settings::SettingsStore& settings() { return *settings_; }

 private:
  // First, so that it is current while everything else is made and outlives it all.
  Context context_;
  SessionOptions options_;
  bool ok_ = false;
  std::string error_;
  std::unique_ptr<settings::SettingsStore> settings_;
  std::unique_ptr<content::ContentLibrary> content_;
  std::unique_ptr<World> world_;
};

}  // namespace runtime::session

namespace runtime {
using session::Session;
using session::SessionOptions;
}  // namespace runtime
