#include "runtime/session/session.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <sstream>
#include <random>
#include <system_error>

#include "engine/log.h"
#include "runtime/ads/local_ads.h"
#include "runtime/content/content_path.h"
#include "runtime/core/input_state.h"
#include "runtime/core/random_source.h"
#include "runtime/platform/platform_state.h"
#include "runtime/session/subsystems.h"

namespace runtime::session {

namespace fs = std::filesystem;

namespace {

// Headless runs start from the same seed so that two runs of a scene repeat exactly.
constexpr std::uint32_t kHeadlessSeed = 1;

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "(none)" : out;
}

}  // namespace

Session::Session(SessionOptions options, const std::function<void()>& registerTypes) : options_(std::move(options)) {
  log::SetEcho(options_.echoLog, options_.echoMinimum);
  if (!(options_.frameTime > 0) || !std::isfinite(options_.frameTime)) {
    engine::Log::Warning(
        engine::Log::Str("Frame time ", options_.frameTime, " is not a positive number; using 1/60 s"));
    options_.frameTime = 1.0 / 60.0;
  }
  if (registerTypes) registerTypes();

  fs::path dataDir = options_.dataDir.empty() ? settings::DefaultDataDir() : options_.dataDir;
  settings_ = settings::SettingsStore::Open(settings::SettingsFileIn(dataDir));
  settings::SetCurrent(settings_.get());

  content_ = std::make_unique<content::ContentLibrary>();
  world_ = std::make_unique<World>();
  world_->SetSceneSource(content_.get());
  world_->MakeCurrent();
  InstallSubsystems(*world_);
  input::Reset();
  if (options_.seed) {
    random::Seed(*options_.seed);
  } else if (options_.headless) {
    random::Seed(kHeadlessSeed);
  } else {
    random::Seed(std::random_device{}());
  }

  fs::path contentDir = FindContentDir(options_.contentDir);
  std::vector<content::Problem> problems;
  if (!content_->Open(contentDir, &problems)) {
    error_ = "Cannot open the content in '" + contentDir.string() + "'";
    if (!problems.empty()) error_ += ": " + problems.front().ToString();
    return;
  }
  // Quality, screen and volume as a fresh start has them, and the content's configuration.
  platform::ResetState();
  platform::LoadGameConfig(contentDir / "game.json");
  // Fresh advert services for this run, behaving as the content's ads.json says.
  std::string why;
  if (content::StaysInFolder(contentDir, contentDir / "ads.json", why)) {
    ads::Begin(*world_, ads::LoadConfigFile(contentDir / "ads.json"));
  } else {
    engine::Log::Error(engine::Log::Str((contentDir / "ads.json").string(), ": ", why, "; not read"));
    ads::Begin(*world_, ads::AdConfig{});
  }
  ok_ = true;
}

Session::~Session() {
  // The scene goes first: its components may still read settings or content while torn down.
  world_.reset();
  content_.reset();
  if (settings::Current() == settings_.get()) settings::SetCurrent(nullptr);
  settings_.reset();
  input::Reset();
}

bool Session::LoadScene(const std::string& name) {
  if (!ok_) return false;
  if (!content_->HasScene(name)) {
    error_ = "There is no scene '" + name + "'. Scenes: " + JoinNames(content_->SceneNames());
    engine::Log::Error(error_);
    return false;
  }
  if (!world_->LoadSceneNow(name)) {
    error_ = "Scene '" + name + "' has errors and was not started";
    const auto& problems = content_->lastProblems();
    if (!problems.empty()) {
      error_ += ": " + problems.front().ToString();
      if (problems.size() > 1) error_ += engine::Log::Str(" (and ", problems.size() - 1, " more)");
    }
    return false;
  }
  engine::Log::Info(engine::Log::Str("Scene '", name, "' loaded (", world_->objectCount(), " objects)"));
  return true;
}

void Session::Frame() { world_->Step(options_.frameTime); }

namespace {
volatile std::sig_atomic_t gStopRequested = 0;
}  // namespace

void Session::RequestStop() { gStopRequested = 1; }
bool Session::stopRequested() { return gStopRequested != 0; }

void Session::RunFrames(long frames) {
  for (long i = 0; i < frames && !stopRequested(); ++i) Frame();
}

long Session::FramesFor(double seconds, double frameTime) {
  if (!(seconds > 0) || !(frameTime > 0)) return 0;
  // A hair of slack so that 1.5 s at 0.0166667 s per frame is 90 frames, not 91. Capped before
  // the cast: a double beyond the range of long has no defined conversion.
  return static_cast<long>(std::min(std::ceil(seconds / frameTime - 1e-4), static_cast<double>(kMostFrames)));
}

std::string Session::DurationProblem(double seconds, double frameTime) {
  if (seconds >= 0 && seconds <= kMostSeconds && std::ceil(seconds / frameTime - 1e-4) <= kMostFrames) return "";
  return engine::Log::Str("takes a number of seconds from 0 to ", kMostSeconds, " (and at most ", kMostFrames,
                          " frames of ", frameTime, " s)");
}

void Session::RunSeconds(double seconds) { RunFrames(FramesFor(seconds, options_.frameTime)); }

}  // namespace runtime::session
