/*
 * Keeps the settings a game can read and change, such as quality, screen, volume and config
 * values, and opens web addresses in the desktop's browser. The settings sit in a State fetched
 * from the current Context through S(), so the engine functions at the end are thin, checked
 * accessors to it. Hooks and browser processes sit in a process-wide Devices, which ResetState
 * leaves alone. Config values are loaded from the game's JSON file or set by key, then read
 * through the same dotted path.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "runtime/core/context.h"
#include "runtime/platform/platform_state.h"

// Passed to the spawned browser so that it inherits the environment, including the display
// variables tested in OpenInBrowser.
extern char** environ;

namespace runtime::platform {

namespace {

using json = nlohmann::json;
using engine::Log::Str;

// Valid levels run from 0 to one less than this.
constexpr int kQualityLevels = 6;
constexpr int kDefaultQuality = 3;
constexpr int kDefaultWidth = 1280, kDefaultHeight = 720;

struct State {
  int quality = kDefaultQuality;
  int width = kDefaultWidth, height = kDefaultHeight;
  bool fullScreen = false;
  float volume = 1.f;
  bool audioPaused = false;
  json config = json::object();
};

// What the game sees belongs to the run; what stands in for the browser and the asset store,
// and the browsers still to be reaped, belong to the process.
State& S() { return Context::Current().Get<State>(); }

struct Devices {
  std::function<bool(const std::string&)> urlOpener;
  std::function<void()> unloadHook;
  std::vector<pid_t> browsers;  // started and not yet reaped
};

Devices& D() {
  static Devices d;
  return d;
}

// For messages: control characters written out, so an address cannot forge log lines.
std::string Printable(const std::string& s) {
  std::string out;
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, are not mistaken for control
  // characters. A newline comes out as the four characters \x0a.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Only `s` is lowered, so `prefix` has to be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

// An http or https address with a host, and nothing in it that could be read as a second word.
bool IsWebAddress(const std::string& url) {
  size_t rest = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
  if (rest == 0 || rest == url.size()) return false;
  char first = url[rest];
  if (first == '/' || first == '?' || first == '#') return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

void ReapBrowsers() {
  auto& pids = D().browsers;
  std::erase_if(pids, [](pid_t pid) {
    int status = 0;
    // With WNOHANG the call returns 0 while the child still runs, and that entry is kept. A
    // finished child gives its pid and an error gives -1; both are removed. Nothing here waits.
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

// The desktop's browser through xdg-open, the address one argument of its own; no shell.
bool OpenInBrowser(const std::string& url) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(x11 && *x11) && !(wayland && *wayland)) return true;  // headless: the log line is all
  // Children that have ended stay as zombies until they are waited for, so each launch first
  // clears up after earlier ones.
  ReapBrowsers();
  // The argument array needs writable char pointers, so both strings are local copies.
  std::string program = "xdg-open", address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  // Returns the error code directly and does not set errno, hence strerror(rc) below.
  int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine::Log::Warning(Str("Cannot open URL ", url, ": xdg-open did not start (", std::strerror(rc), ")"));
    return false;
  }
  D().browsers.push_back(pid);
  return true;
}

// Follows a dotted key through nested objects: "a.b" reads config["a"]["b"]. Gives null for a
// missing or empty part, or when a value that is not an object stands in the way. The pointer
// refers into the config, so it must not be kept across a change to it.
const json* Lookup(const std::string& key) {
  const json* node = &S().config;
  size_t start = 0;
  while (true) {
    size_t dot = key.find('.', start);
    std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (part.empty() || !node->is_object()) return nullptr;
    auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string::npos) return node;
    start = dot + 1;
  }
}

}  // namespace

void LoadGameConfig(const std::filesystem::path& gameJson) {
  // Cleared before anything can fail, so no early return leaves values from a previous load
  // behind.
  S().config = json::object();
  std::ifstream in(gameJson, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  // The false turns exceptions off; bad JSON comes back as a discarded value, tested next.
  json doc = json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Warning(Str("Game config '", gameJson.string(), "' is not a JSON object; no config values"));
    return;
  }
  auto it = doc.find("config");
  if (it == doc.end()) return;
  if (!it->is_object()) {
    engine::Log::Warning(Str("Game config '", gameJson.string(), "': \"config\" is not an object; no config values"));
    return;
  }
  S().config = *it;
}

void SetGameConfigValue(const std::string& key, const std::string& value) {
  json* node = &S().config;
  size_t start = 0;
  while (true) {
    size_t dot = key.find('.', start);
    std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (part.empty()) {
      engine::Log::Warning(Str("Game config key '", key, "' has an empty part; not set"));
      return;
    }
    // A plain value in the way gives place to an object: setting "a.b" over {"a": 5} leaves {"a":
    // {"b": value}}. This also turns the null that operator[] creates for a new part into an
    // object.
    if (!node->is_object()) *node = json::object();
    node = &(*node)[part];
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  *node = value;
}

// Restores the defaults that State starts with, so a field added there needs a line here too.
void ResetState() {
  State& s = S();
  s.quality = kDefaultQuality;
  s.width = kDefaultWidth;
  s.height = kDefaultHeight;
  s.fullScreen = false;
  s.volume = 1.f;
  s.audioPaused = false;
  s.config = json::object();
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) { D().urlOpener = std::move(opener); }

void SetUnloadUnusedAssetsHook(std::function<void()> hook) { D().unloadHook = std::move(hook); }

}  // namespace runtime::platform

namespace engine {

using runtime::platform::D;
using runtime::platform::S;

namespace Platform {

bool OpenURL(const std::string& url) {
  if (!runtime::platform::IsWebAddress(url)) {
    Log::Warning(Log::Str("Refusing to open URL '", runtime::platform::Printable(url),
                          "': only http:// and https:// addresses without spaces are opened"));
    return false;
  }
  Log::Info("Opening URL " + url);
  auto& opener = D().urlOpener;
  // An installed opener takes the browser's place entirely, and it sees only addresses that passed
  // the check above.
  return opener ? opener(url) : runtime::platform::OpenInBrowser(url);
}

void UnloadUnusedAssets() {
  if (D().unloadHook) D().unloadHook();
}

}  // namespace Platform

namespace QualitySettings {

int GetQualityLevel() { return S().quality; }

void SetQualityLevel(int level) {
  int clamped = math::Clamp(level, 0, runtime::platform::kQualityLevels - 1);
  if (clamped != level) {
    Log::Warning(Log::Str("Quality level ", level, " does not exist; using ", clamped));
  }
  S().quality = clamped;
}

int levelCount() { return runtime::platform::kQualityLevels; }

}  // namespace QualitySettings

namespace Screen {

int width() { return S().width; }
int height() { return S().height; }
bool fullScreen() { return S().fullScreen; }

// Takes all three values or none: a refused size leaves the full-screen flag as it was too.
void SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    Log::Warning(Log::Str("Screen resolution ", width, "x", height, " refused: both sides must be above 0"));
    return;
  }
  S().width = width;
  S().height = height;
  S().fullScreen = fullScreen;
  Log::Info(Log::Str("Screen resolution set to ", width, "x", height, fullScreen ? " (full screen)" : ""));
}

}  // namespace Screen

namespace AudioListener {

float volume() { return S().volume; }

void SetVolume(float v) {
  // Tested first because NaN fails every ordered comparison, so clamping could not be relied on to
  // bring it into range.
  if (std::isnan(v)) {
    Log::Warning("Master volume NaN ignored");
    return;
  }
  float clamped = math::Clamp01(v);
  if (clamped != v) Log::Warning(Log::Str("Master volume ", v, " is outside 0..1; using ", clamped));
  S().volume = clamped;
}

// Either reason is enough, so SetPause(false) does not bring sound back while Time holds it.
bool pause() { return S().audioPaused || engine::Time::soundHeld(); }
void SetPause(bool paused) { S().audioPaused = paused; }

}  // namespace AudioListener

namespace GameConfig {

// Missing and null values give the fallback silently, objects and arrays give it with a warning.
std::string GetString(const std::string& key, const std::string& fallback) {
  const nlohmann::json* v = runtime::platform::Lookup(key);
  if (!v || v->is_null()) return fallback;
  // Handled apart from numbers and booleans because dump() would put quotes round a string; for
  // those it gives plain text such as 2.5 or true.
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number() || v->is_boolean()) return v->dump();
  Log::Warning(Log::Str("Game config '", key, "' is not a single value; using the fallback"));
  return fallback;
}

}  // namespace GameConfig
}  // namespace engine
