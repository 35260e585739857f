// The game as the program starts it, for the benchmarks that run real scenes: a session over the
// source tree's content with the game's types registered, its stored settings in a scratch
// folder that goes when the benchmark ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/game_types.h"
#include "runtime/session/session.h"

namespace bench {

class GameSession {
 public:
  // `frameTime`: seconds per frame; 0 keeps the program's.
  explicit GameSession(double frameTime = 0)
      : data_(std::filesystem::temp_directory_path() / ("outbreak_bench_" + std::to_string(getpid()))),
        session_(std::make_unique<runtime::Session>(Options(data_, frameTime), app::RegisterGameTypes)) {}
  ~GameSession() {
    session_.reset();  // closes the settings file before its folder goes
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  runtime::Session& operator*() { return *session_; }
  runtime::Session* operator->() { return session_.get(); }

  // Empty when the scene runs; else why not.
  std::string Load(const std::string& scene) {
    if (!session_->ok()) return "the content did not open: " + session_->error();
    if (!session_->LoadScene(scene)) return "scene " + scene + " did not load (run `outbreak check`)";
    return {};
  }

 private:
  static runtime::SessionOptions Options(const std::filesystem::path& data, double frameTime) {
    runtime::SessionOptions o;
    if (frameTime > 0) o.frameTime = frameTime;
    o.contentDir = OUTBREAK_CONTENT_DIR;
    o.dataDir = data;
    o.echoLog = false;
    return o;
  }
  std::filesystem::path data_;
  std::unique_ptr<runtime::Session> session_;
};

}  // namespace bench
