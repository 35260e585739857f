// The `outbreak` program: plays the game, runs scenes headless, runs scenario files, checks the
// content and edits the stored settings.
//
// Exit status: 0 success, 1 failure (an unknown scene, a failed scenario, content problems, an
// unknown setting), 2 a usage error.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/autoplay_run.h"
#include "app/frame_view.h"
#include "app/game_types.h"
#include "app/soak.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "runtime/content/content_library.h"
#include "runtime/content/content_path.h"
#include "runtime/render/textures.h"
#include "runtime/ui_draw/ui_draw.h"
#include "runtime/core/log_buffer.h"
#include "runtime/scenario/scenario.h"
#include "runtime/session/session.h"
#include "runtime/settings/settings_store.h"
#include "runtime/window/window.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Set by the signal handler and polled by the frame loops; volatile sig_atomic_t is a type that a
// handler may portably write. Nothing resets it, so after one signal a later loop would stop at
// its first test.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// An empty string means that the option was not given, and the default folder is looked up
// instead.
struct Globals {
  std::string contentDir;
  std::string dataDir;
};

// The optionals tell "not given" from a given value: with neither seconds nor frames the run goes
// on until interrupted, while a frame count of 0 is a valid request that ends at once.
struct RunArgs {
  bool headless = false;
  std::string scene;
  std::optional<double> seconds;
  std::optional<long> frames;
  double frameTime = 1.0 / 60.0;
  std::vector<std::string> sets;
  std::optional<std::uint32_t> seed;
  bool autoplay = false;
  std::optional<int> mission;  // 1-based; every mission when absent
  std::optional<int> failFirst;  // this mission is first played to failure and retried
};

// Frames in real time until interrupted, with a line per second of frame time.
void PlayUntilInterrupted(runtime::Session& session) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto frameLength = std::chrono::duration<double>(session.frameTime());
  long frames = 0;
  long nextReport = 1;
  while (!gStop) {
    session.Frame();
    ++frames;
    const double elapsed = static_cast<double>(frames) * session.frameTime();
    // The small margin absorbs rounding in the product, which could land a hair below the whole
    // second and delay the line by a frame. At 1/60 s per frame the lines come with frames 60, 120
    // and so on.
    if (elapsed + 1e-9 >= static_cast<double>(nextReport)) {
      const auto& world = session.world();
      std::cout << nextReport << " s: scene " << world.sceneName() << ", frame " << frames << ", "
                << world.objectCount() << " objects, game time " << world.time().time << " s" << std::endl;
      ++nextReport;
    }
    // The deadline is counted from the start of the run, not from the previous frame, so small
    // oversleeps do not add up. After a slow frame the deadline has passed, the sleep returns at
    // once and the loop catches up.
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(frameLength * frames));
  }
  std::cout << "Stopped after " << frames << " frames" << std::endl;
}

// The part of the options that Play and Run share; Run adds its frame time and seed to the result.
runtime::SessionOptions OptionsFor(const Globals& g, bool headless) {
  runtime::SessionOptions o;
  o.contentDir = g.contentDir;
  o.dataDir = g.dataDir;
  o.headless = headless;
  return o;
}

// An empty scene means the content's first one, and without seconds the window stays open until it
// is closed or interrupted.
struct PlayArgs {
  std::string scene;
  std::optional<double> seconds;
  std::string screenshot;
  std::string size;  // "WxH", empty for the screen's default
};

// The window's size from "WIDTHxHEIGHT"; none for anything else (a usage error).
constexpr int kLargestSide = 16384;  // beyond any display or GL texture limit
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  int width = 0, height = 0;
  char x = 0, extra = 0;
  // Exactly three conversions must succeed. "1280x720" gives three; "1280x" gives two; "1280x720p"
  // gives four, because the last %c is there to catch anything that trails the height.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &extra) != 3 || (x != 'x' && x != 'X'))
    return std::nullopt;
  // Numbers that parse can still be useless: "0x720" reads as 0, x, 720 and is turned away here.
  if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) return std::nullopt;
  return std::pair{width, height};
}

// Real time in the window: a Step of the frame's real length (capped), then the frame drawn,
// paced to the target frame rate.
int PlayInWindow(runtime::Session& session, const PlayArgs& a) {
  // The size comes from engine::Screen, which Play has already set from --size where one was
  // given.
  runtime::window::Window window({.title = "Outbreak",
                                  .width = engine::Screen::width(),
                                  .height = engine::Screen::height(),
                                  .fullScreen = engine::Screen::fullScreen(),
                                  .sound = true});
  if (!window.ok()) {
    std::cerr << "outbreak: " << window.error() << std::endl;
    return kFailed;
  }
  FrameView view(window.es());
  if (!view.ok()) return kFailed;  // the log has said why
  runtime::render::Renderer& renderer = view.renderer();
  // The picture is the frame's last phase; the view goes with this window, and so does its hook.
  runtime::FramePipeline& pipeline = session.world().pipeline();
  // The lambda refers to view, window and session by reference, so it must be unhooked before any
  // of them goes.
  pipeline.Hook(runtime::Phase::Render, "renderer", [&] { view.Draw(session.world(), window.width(), window.height()); });
  // Its destructor removes the hook on each way out, including an early return or an exception. It
  // is declared after window and view and so destroyed before them, which keeps the pipeline from
  // calling into a dead view.
  struct Unhook {
    runtime::FramePipeline& pipeline;
    ~Unhook() { pipeline.Unhook(runtime::Phase::Render, "renderer"); }
  } unhook{pipeline};
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  using Clock = std::chrono::steady_clock;
  constexpr double kLongestFrame = 0.1;  // a stall (a breakpoint, a dragged window) is not a jump
  const auto start = Clock::now();
  auto last = start;
  long frames = 0;
  bool open = true;
  while (!gStop && open) {
    // A request to close does not cut the frame short: it is still stepped and drawn, so that a
    // screenshot can show it.
    open = window.PumpEvents();
    const auto now = Clock::now();
    // The first frame has no earlier one to measure from and takes the session's frame time. After
    // that the step is the measured time: 0.016 s passes as it is, while a stall of 2 s is cut to
    // 0.1 s.
    double dt = frames == 0 ? session.frameTime() : std::min(std::chrono::duration<double>(now - last).count(), kLongestFrame);
    last = now;
    session.world().Step(dt);
    ++frames;
    // Measured in real time from the start of the loop, so capped steps do not lengthen the stay.
    // The test follows the step, so at least one frame is drawn however short --seconds is.
    const bool done = a.seconds && std::chrono::duration<double>(now - start).count() >= *a.seconds;
    if ((done || !open || gStop) && !a.screenshot.empty()) {
      // Has to come before Swap: OpenGL leaves the back buffer undefined after a swap, so the
      // frame just drawn might no longer be there to read.
      if (!renderer.SaveScreenshot(a.screenshot, window.width(), window.height())) return kFailed;
    }
    window.Swap();
    if (done) break;
    // "As fast as the platform allows" is the display's rate; 60 where nothing says (a window
    // without vertical sync would otherwise spin).
    const int asked = engine::Application::targetFrameRate();
    const int rate = asked > 0 ? asked : 60;
    // Counted from this frame's start, unlike the headless loop, which counts from the start of
    // the run. The step already follows real time, so a late frame needs no catching up.
    std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate)));
  }
  std::cout << "Closed after " << frames << " frames" << std::endl;
  return kOk;
}

// Checks --seconds and --size before a session is made, so that a usage error starts nothing. Then
// it opens the session, sets the size, loads the scene, and picks the window or a headless run.
int Play(const Globals& g, const PlayArgs& a) {
  if (std::string problem = a.seconds ? runtime::Session::DurationProblem(*a.seconds, 1.0 / 60.0) : "";
      !problem.empty()) {
    std::cerr << "outbreak: --seconds " << problem << std::endl;
    return kUsage;
  }
  std::optional<std::pair<int, int>> size;
  // Without --size the optional stays empty and the screen keeps its default. A text that
  // ParseSize refuses leaves it empty too, but ends in the usage error.
  if (!a.size.empty() && !(size = ParseSize(a.size))) {
    std::cerr << "outbreak: --size takes WIDTHxHEIGHT in pixels (1 to " << kLargestSide << " each), not '" << a.size
              << "'" << std::endl;
    return kUsage;
  }
  // Screenshots can be drawn off screen too (SDL_VIDEODRIVER=offscreen).
  const bool display = runtime::window::Window::DisplayAvailable() ||
                       (!a.screenshot.empty() && runtime::window::Window::OffscreenRequested());
  runtime::Session session(OptionsFor(g, false), RegisterGameTypes);
  if (!session.ok()) {
    std::cerr << "outbreak: " << session.error() << std::endl;
    return kFailed;
  }
  std::string first = a.scene.empty() ? session.content().firstScene() : a.scene;
  if (first.empty()) {
    std::cerr << "outbreak: the content names no first scene (content/game.json)" << std::endl;
    return kFailed;
  }
  // After the session: it starts the screen at the default size.
  if (size) engine::Screen::SetResolution(size->first, size->second, false);
  if (!session.LoadScene(first)) return kFailed;  // the log has said why
  // From here on there is no display. A screenshot request then fails, --seconds runs that much
  // frame time headless, and with neither the scene plays headless until interrupted.
  if (display) return PlayInWindow(session, a);
  if (!a.screenshot.empty()) {
    std::cerr << "outbreak: there is no display to draw a screenshot on" << std::endl;
    return kFailed;
  }
  if (a.seconds) {
    std::cerr << "outbreak: there is no display; running " << *a.seconds << " s headless" << std::endl;
    session.RunSeconds(*a.seconds);
    return kOk;
  }
  std::cerr << "outbreak: there is no display; playing headless until interrupted (Ctrl+C)" << std::endl;
  PlayUntilInterrupted(session);
  return kOk;
}

// Empty when the frame time and the length of the run are within the session's limits.
std::string RunLengthProblem(const RunArgs& a) {
  using runtime::Session;
  // Autoplay ends when its missions do, so options that choose a scene or a length would
  // contradict it and are refused.
  if (a.autoplay && (a.frames || a.seconds || !a.scene.empty())) {
    return "--autoplay plays GP's missions to their end; it takes no --scene, --frames or --seconds";
  }
  if (a.failFirst && !a.autoplay) return "--fail-first goes with --autoplay";
  // Written as !(x > 0) instead of x <= 0 so that NaN is refused too: each comparison with NaN is
  // false.
  if (!(a.frameTime > 0) || a.frameTime > Session::kLongestFrameTime) {
    return engine::Log::Str("--frame-time takes a number of seconds above 0, up to ", Session::kLongestFrameTime);
  }
  if (a.frames && (*a.frames < 0 || *a.frames > Session::kMostFrames)) {
    return engine::Log::Str("--frames takes a whole number from 0 to ", Session::kMostFrames);
  }
  if (a.seconds) {
    // Has to follow the frame-time check, because the duration is judged together with that frame
    // time.
    if (std::string problem = Session::DurationProblem(*a.seconds, a.frameTime); !problem.empty()) {
      return "--seconds " + problem;
    }
  }
  return "";
}

// Goes in a fixed order: check the arguments, open the session, store the --set values, load the
// scene. The values must be in the store before the load, since components read settings as they
// start.
int Run(const Globals& g, const RunArgs& a) {
  if (std::string problem = RunLengthProblem(a); !problem.empty()) {
    std::cerr << "outbreak run: " << problem << std::endl;
    return kUsage;
  }
  // Check every --set before anything starts, so that a typo changes nothing.
  std::vector<std::pair<std::string, std::string>> sets;
  for (const auto& s : a.sets) {
    size_t eq = s.find('=');
    // The text is split at the first equals sign, so "title=a=b" stores "a=b" under "title".
    // "title=" stores an empty value, while "=5" has no key and is refused.
    if (eq == std::string::npos || eq == 0) {
      std::cerr << "outbreak run: --set takes KEY=VALUE, not '" << s << "'" << std::endl;
      return kUsage;
    }
    sets.emplace_back(s.substr(0, eq), s.substr(eq + 1));
  }
  runtime::SessionOptions options = OptionsFor(g, true);
  options.frameTime = a.frameTime;
  options.seed = a.seed;
  runtime::Session session(options, RegisterGameTypes);
  if (!session.ok()) {
    std::cerr << "outbreak: " << session.error() << std::endl;
    return kFailed;
  }
  for (const auto& [key, value] : sets) {
    if (!runtime::settings::SetFromText(session.settings(), key, value)) {
      std::cerr << "outbreak run: could not store --set " << key << "=" << value << std::endl;
      return kFailed;
    }
  }
  if (a.autoplay) {
    // The missions live in GP, which plays the stored "Activity" (0-based) when it loads.
    const int first = a.mission.value_or(1);
    // Missions count from 1 on the command line and from 0 in the store, so --mission 3 writes 2.
    // This comes after the --set values and so overrides an "Activity" given there.
    session.settings().SetInt("Activity", first - 1);
    if (!session.LoadScene("GP")) return kFailed;
    // Without --mission the plan starts at 1 and goes on to the last mission; with it, that one
    // alone is played. The 0 for an absent --fail-first equals no mission number, so none is lost
    // on purpose.
    return Autoplay(session, {first, !a.mission, a.failFirst.value_or(0)}, std::cout) ? kOk : kFailed;
  }
  std::string scene = a.scene.empty() ? session.content().firstScene() : a.scene;
  if (!session.LoadScene(scene)) return kFailed;  // the log has listed the scenes
  if (!a.frames && !a.seconds) {
    PlayUntilInterrupted(session);
    return kOk;
  }
  // The parser does not accept --frames together with --seconds, so at most one is set here.
  // Seconds are turned into a whole number of frames of the session's length.
  long frames = a.frames ? *a.frames : runtime::Session::FramesFor(*a.seconds, session.frameTime());
  session.RunFrames(frames);
  const auto& world = session.world();
  std::cout << "Ran " << frames << " frames (" << static_cast<double>(frames) * session.frameTime() << " s); scene "
            << world.sceneName() << ", " << world.objectCount() << " objects" << std::endl;
  return kOk;
}

// Does not pass --data-dir on, as each scenario file gets a fresh data folder. The result of
// RunFiles becomes the exit status.
int Scenario(const Globals& g, const std::vector<std::string>& files) {
  runtime::scenario::RunOptions options;
  options.contentDir = g.contentDir;
  options.registerTypes = RegisterGameTypes;
  // Shared by all the files, so the hidden window is opened once at most, and not before a step
  // asks for a picture. The callback holds it by reference, so it must outlive RunFiles.
  Screenshots screenshots;
  options.screenshot = [&screenshots](runtime::World& world, const fs::path& file) { return screenshots.Take(world, file); };
  std::vector<fs::path> paths(files.begin(), files.end());
  return runtime::scenario::RunFiles(paths, options, std::cout);
}

// Empty when a texture name of content is a texture of ours or an image file in the content
// folder that loads; else why not.
std::string PictureProblem(const fs::path& dir, const std::string& name, bool sprite) {
  // An empty name means that no picture was asked for, which is no problem. Sprites and mesh
  // textures are looked up in separate sets of built-in names, hence the flag.
  if (name.empty() || (sprite ? runtime::ui_draw::IsProceduralSprite(name) : runtime::render::IsProceduralTexture(name))) {
    return "";
  }
  std::string why;
  const fs::path file = runtime::content::FileInFolder(dir, name, why);
  // When no file was found the test stops before LoadImageFile, so the reason from the lookup is
  // the one reported.
  if (!file.empty() && !runtime::render::LoadImageFile(file, why).empty()) return "";
  return "'" + name + "' " + why;
}

// Climbs from the object to its root and puts each name in front: for a Lamp under Room the path
// grows from "/Lamp" to "/Room/Lamp".
std::string PathIn(const engine::GameObject& o) {
  std::string path;
  for (const engine::Transform* t = &o.transform(); t; t = t->parent()) path = "/" + t->gameObject().name() + path;
  return path;
}

// Every MeshRenderer.texture of the scenes and templates, and every Sprite.texture of the assets,
// names a picture that the game can draw; the loading checks cannot see that.
void CheckPictures(runtime::content::ContentLibrary& library, const fs::path& dir,
                   std::vector<runtime::content::Problem>& problems) {
  // Takes the file name along with the root, because the built objects are reported under the
  // content file they came from. The 0 in a problem stands where a line number would go.
  auto visit = [&](const std::string& file, const engine::GameObject& root) {
    for (const engine::MeshRenderer* mr : root.GetComponentsInChildren<engine::MeshRenderer>(true)) {
      if (std::string why = PictureProblem(dir, mr->texture, false); !why.empty()) {
        problems.push_back({file, 0, PathIn(mr->gameObject()), "MeshRenderer.texture", why});
      }
    }
  };
  for (const auto& name : library.SceneNames()) {
    // A new world for each scene keeps the objects of one out of the next.
    runtime::World scratch;
    scratch.BeginBuilding();
    if (library.BuildScene(name, scratch)) {
      for (const engine::Transform* root : scratch.roots()) visit((dir / "scenes" / (name + ".json")).string(), root->gameObject());
    }
    // Stands outside the test, so that the building begun above is abandoned after a failed build
    // as well.
    scratch.AbandonBuilding();
  }
  for (const auto& name : library.TemplateNames()) {
    runtime::World scratch;
    if (const engine::GameObject* root = library.BuildTemplate(name, scratch)) {
      visit((dir / "templates" / (name + ".json")).string(), *root);
    }
  }
  for (const auto& name : library.AssetNames()) {
    // The cast gives null for an asset of another kind, and the line below then treats it as
    // having no problem.
    auto* sprite = dynamic_cast<engine::Sprite*>(library.FindAsset(name).get());
    if (std::string why = sprite ? PictureProblem(dir, sprite->texture, true) : ""; !why.empty()) {
      problems.push_back({(dir / "assets" / (name + ".json")).string(), 0, "", "Sprite.texture", why});
    }
  }
}

int Check(const Globals& g, const std::string& dirArg) {
  RegisterGameTypes();
  // The problems are the output; echoing the log would print each one twice.
  runtime::log::SetEcho(false);
  // The command's own folder argument wins over --content, and the search for the default folder
  // is left for when neither is given.
  fs::path dir = !dirArg.empty() ? fs::path(dirArg) : runtime::FindContentDir(g.contentDir);
  runtime::content::ContentLibrary library;
  std::vector<runtime::content::Problem> problems;
  // When the library cannot be opened the further checks have nothing to work on, and the problems
  // that Open collected are the whole report.
  if (library.Open(dir, &problems)) {
    auto more = library.CheckAll();
    problems.insert(problems.end(), more.begin(), more.end());
    auto ads = runtime::CheckAdsConfig(dir);
    problems.insert(problems.end(), ads.begin(), ads.end());
    CheckPictures(library, dir, problems);
  }
  std::set<std::string> seen;
  size_t count = 0, warnings = 0;
  for (const auto& p : problems) {
    std::string line = p.ToString();
    // Two checks may find the same fault. Lines are compared as printed and counted after this
    // test, so the totals match what is on the screen.
    if (!seen.insert(line).second) continue;
    std::cout << line << "\n";
    // The conditional yields the counter itself, not a copy, so the increment lands on warnings or
    // on count.
    ++(p.warning ? warnings : count);
  }
  // Warnings are printed but do not fail the check: such content works, if oddly.
  std::cout << count << (count == 1 ? " problem" : " problems");
  if (warnings > 0) std::cout << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
  std::cout << " in " << dir.string() << std::endl;
  return count == 0 ? kOk : kFailed;
}

fs::path DataDir(const Globals& g) {
  return g.dataDir.empty() ? runtime::settings::DefaultDataDir() : fs::path(g.dataDir);
}

// The data folder's store for a settings command; null, after one message, when its values cannot
// be read (or, `forWriting`, not saved). The store's own error line tells of a game carrying on
// in memory, so it is held back; its warnings (entries it skipped) still show.
std::unique_ptr<runtime::settings::SettingsStore> OpenStore(const Globals& g, bool forWriting) {
  runtime::log::SetEcho(false);
  // Empties the buffer first, so that the loop below repeats the warnings of this opening and no
  // older ones.
  runtime::log::Clear();
  auto store = runtime::settings::SettingsStore::Open(runtime::settings::SettingsFileIn(DataDir(g)));
  runtime::log::SetEcho(true);
  for (const auto& line : runtime::log::Lines()) {
    if (line.level == runtime::LogLevel::Warning) std::cerr << line.text << "\n";
  }
  // A store that can be read but not saved is good enough for list and get. For set it is refused,
  // because the new value would be lost when the program ends.
  if (!store->readable() || (forWriting && !store->persistent())) {
    std::cerr << "outbreak settings: cannot " << (store->readable() ? "write " : "read ") << store->path().string()
              << ": " << store->problem() << std::endl;
    return nullptr;
  }
  return store;
}

int SettingsList(const Globals& g) {
  auto store = OpenStore(g, false);
  if (!store) return kFailed;
  for (const auto& e : store->List()) {
    std::cout << e.key << " (" << runtime::settings::TypeName(e.type) << ") = " << e.text << "\n";
  }
  std::cout.flush();
  return kOk;
}

int SettingsGet(const Globals& g, const std::string& key) {
  auto store = OpenStore(g, false);
  if (!store) return kFailed;
  auto text = store->Text(key);
  // A missing key is a failure with status 1, so a script can tell it from a setting whose text is
  // empty.
  if (!text) {
    std::cerr << "outbreak settings: there is no setting '" << key << "' in " << store->path().string() << std::endl;
    return kFailed;
  }
  std::cout << *text << std::endl;
  return kOk;
}

int SettingsSet(const Globals& g, const std::string& key, const std::string& value) {
  auto store = OpenStore(g, true);
  if (!store) return kFailed;
  // The same conversion that Run uses for --set, so a value written either way is stored with the
  // same type.
  return runtime::settings::SetFromText(*store, key, value) ? kOk : kFailed;
}

// Binds the options to local variables, parses, then hands the filled structures to the function
// of the command given. The locals must live until that call, because the parser writes to them by
// reference.
int Main(int argc, char** argv) {
  CLI::App cli{
      "Outbreak: a first-person zombie shooter.\n"
      "Without a command, opens the window at the first scene (headless, printing a line per second, when "
      "there is no display).",
      "outbreak"};
  cli.set_version_flag("--version", "outbreak " + engine::Application::version());
  // Options of the program itself are accepted after a command's name too.
  cli.fallthrough();
  // At most one command may be given; with none, control falls through to Play at the end.
  cli.require_subcommand(0, 1);

  Globals g;
  cli.add_option("--content", g.contentDir, "Content folder (default: found beside the program or in its source tree)")
      ->type_name("DIR");
  cli.add_option("--data-dir", g.dataDir, "Folder of the stored settings (default: the user's data folder)")
      ->type_name("DIR");
  // These --scene and --seconds belong to the program itself. The run command declares its own
  // under the same names, which are matched first after the word run and fill runArgs instead.
  PlayArgs playArgs;
  cli.add_option("--scene", playArgs.scene, "Scene to open the window at (default: the first scene)");
  cli.add_option("--seconds", playArgs.seconds, "Close the window after this many seconds");
  cli.add_option("--screenshot", playArgs.screenshot, "Write a PNG of the last frame when the window closes")
      ->type_name("FILE");
  cli.add_option("--size", playArgs.size, "Open the window at this size in pixels (default 1280x720)")
      ->type_name("WxH");

  RunArgs runArgs;
  CLI::App* run = cli.add_subcommand(
      "run",
      "Run a scene without a window: as fast as it goes for --seconds or --frames, else in real time until "
      "interrupted");
  run->add_flag("--headless", runArgs.headless, "Run without a window (always so for this command; kept for scripts)");
  run->add_option("--scene", runArgs.scene, "Scene to run (default: the first scene)");
  CLI::Option* seconds = run->add_option("--seconds", runArgs.seconds, "Seconds of frame time to run");
  CLI::Option* frames = run->add_option("--frames", runArgs.frames, "Frames to run");
  seconds->excludes(frames);
  run->add_option("--frame-time", runArgs.frameTime, "Seconds per frame (default 1/60)");
  // In CLI11 an option bound to a vector takes the plain words that follow it as further values.
  // Turning extra arguments off makes each --set take one, so several settings need several --set.
  run->add_option("--set", runArgs.sets, "Store a setting before the scene loads (repeatable)")
      ->type_name("KEY=VALUE")
      ->allow_extra_args(false);
  run->add_option("--seed", runArgs.seed, "Seed of the random numbers");
  run->add_flag("--autoplay", runArgs.autoplay,
                "A bot plays GP's missions through the player's controls and prints a line per mission; exit 0 "
                "when every mission played was completed");
  // The range is checked by the parser, so Run can subtract 1 and store 0 to 6 without a test of
  // its own.
  run->add_option("--mission", runArgs.mission, "With --autoplay: play only this mission (1 to 7)")
      ->check(CLI::Range(1, kMissionCount));
  run->add_option("--fail-first", runArgs.failFirst,
                  "With --autoplay: play mission N to failure first, then retry it through the rewarded video")
      ->check(CLI::Range(1, kMissionCount));

  std::vector<std::string> scenarioFiles;
  CLI::App* scenario = cli.add_subcommand(
      "scenario", "Run scenario files and report each expectation (each file gets a fresh data folder)");
  scenario->add_option("files", scenarioFiles, "Scenario files (JSON)")->required();

  SoakOptions soakOptions;
  CLI::App* soak = cli.add_subcommand(
      "soak", "Play GP's missions over and over headless, print figures each game minute; fails if they grow");
  soak->add_option("--minutes", soakOptions.minutes, "Minutes of game time (default 60)")->check(CLI::Range(1, 10000));
  soak->add_option("--mission-seconds", soakOptions.missionSeconds, "Seconds each mission is played (default 30)")
      ->check(CLI::Range(1.0, 3600.0));
  soak->add_flag("--ignore-memory", soakOptions.ignoreMemory,
                 "Judge the object count only (under the address sanitizer, whose quarantine holds freed memory)");

  std::string checkDir;
  CLI::App* check = cli.add_subcommand("check", "Check all content and list every problem");
  check->add_option("dir", checkDir, "Content folder (default: the program's content)");

  CLI::App* settings = cli.add_subcommand("settings", "Show or change the stored settings");
  // Without list, get or set after it, settings is a usage error.
  settings->require_subcommand(1);
  CLI::App* list = settings->add_subcommand("list", "List every stored setting");
  std::string getKey;
  CLI::App* get = settings->add_subcommand("get", "Print one setting's value");
  get->add_option("key", getKey, "Setting")->required();
  std::string setKey, setValue;
  CLI::App* set = settings->add_subcommand("set", "Store a setting: an integer, a float or a text as written");
  set->add_option("key", setKey, "Setting")->required();
  set->add_option("value", setValue, "Value")->required();

  // CLI11 reports --help and --version by exception as well, so they also end up in the handler,
  // where exit prints the text and returns 0 for them.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 has its own exit codes; here every usage error is 2 (help and version are 0).
    return cli.exit(e) == 0 ? kOk : kUsage;
  }

  // An App tests as true when its command was on the command line. The list, get and set commands
  // can be tested without settings, because they are parsed only beneath it.
  if (*run) return Run(g, runArgs);
  if (*scenario) return Scenario(g, scenarioFiles);
  if (*soak) {
    soakOptions.contentDir = g.contentDir;
    return RunSoak(soakOptions, std::cout);
  }
  if (*check) return Check(g, checkDir);
  if (*list) return SettingsList(g);
  if (*get) return SettingsGet(g, getKey);
  if (*set) return SettingsSet(g, setKey, setValue);
  return Play(g, playArgs);
}

}  // namespace
}  // namespace app

int main(int argc, char** argv) {
  // An exception that left main would call std::terminate, possibly without running destructors.
  // Caught here, it becomes one message and status 1, like other failures.
  try {
    return app::Main(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "outbreak: " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "outbreak: stopped on an unknown error" << std::endl;
  }
  return 1;
}
