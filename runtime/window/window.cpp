// The SDL2 window and its OpenGL context.
#include "runtime/window/window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "runtime/audio/output.h"
#include "runtime/core/input_state.h"
#include "runtime/core/world.h"

#ifdef OUTBREAK_WITH_SDL_INPUT
#include "runtime/input_sdl/sdl_input.h"
#endif

namespace runtime::window {
namespace {

namespace Log = engine::Log;

#ifndef OUTBREAK_WITH_SDL_INPUT
// Without the full input module: the keys the game reads, straight onto the input state.
engine::KeyCode KeyFor(SDL_Keycode k) {
  using engine::KeyCode;
  // Letters, digits and function keys are mapped by their offset in a run, which works only while
  // KeyCode keeps each run in SDL's unbroken order: SDLK_c is 2 past SDLK_a and becomes KeyCode::A
  // + 2. A key matched neither here nor in the switch becomes None, which FeedInput drops.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

void FeedInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (auto key = KeyFor(e.key.keysym.sym); key != engine::KeyCode::None)
        input::SetKey(key, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Left is 0, right is 1 and any other button, side buttons included, is 2. The number is
      // added to Mouse0, so the three mouse codes must be consecutive in KeyCode.
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      input::SetKey(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Mouse0) + b),
                    e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEMOTION: {
      // The game's screen has y up from the bottom edge.
      int h = 0;
      // SDL counts y down from the top, so it is subtracted from the window's height: 100 in a
      // window 720 high becomes 620. Asking for the height at each motion keeps this right after a
      // resize.
      SDL_GetWindowSize(SDL_GetWindowFromID(e.motion.windowID), nullptr, &h);
      input::SetMousePosition({static_cast<float>(e.motion.x), static_cast<float>(h - e.motion.y)});
      break;
    }
    default:
      break;
  }
}
#endif

// A null name, which SDL gives when no video driver is running, counts as no real display.
bool RealDriver(const char* name) {
  return name && std::strcmp(name, "offscreen") != 0 && std::strcmp(name, "dummy") != 0;
}

}  // namespace

// The two flags are always opposites. A hidden cursor, time scale 1 and an active window give a
// captured mouse; with time scale 0 the same call gives a shown, free cursor.
MouseMode MouseModeFor(bool cursorVisible, float timeScale, bool windowActive) {
  // A stopped game is a menu or a panel to click on, whatever the flag says.
  const bool captured = windowActive && !cursorVisible && timeScale > 0;
  return {!captured, captured};
}

bool Window::DisplayAvailable() {
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  // A forced off-screen or dummy driver is answered from the environment alone, without starting
  // SDL video.
  if (forced && !RealDriver(forced)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool real = RealDriver(SDL_GetCurrentVideoDriver());
  // Balances the init above. SDL counts subsystem inits, so a Window that is already open keeps
  // its video running.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

bool Window::OffscreenRequested() {
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  return forced && std::strcmp(forced, "offscreen") == 0;
}

Window::Window(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("no video: ") + SDL_GetError();
    return;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Desktop OpenGL 3.3 core first; OpenGL ES 3.0 where there is no desktop GL (phones).
  struct Attempt { int profile, major, minor; bool es; };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
  for (const auto& a : attempts) {
    // SDL applies these attributes when it creates the window and its context, so they are set
    // before both, and a failed attempt starts again with a new window. The first attempt that
    // gets both ends the loop.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (!w) {
      error_ = std::string("no window: ") + SDL_GetError();
      continue;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
      error_ = std::string("no OpenGL context: ") + SDL_GetError();
      SDL_DestroyWindow(w);
      continue;
    }
    window_ = w;
    context_ = c;
    es_ = a.es;
    break;
  }
  // The init is undone here, and the destructor, finding window_ null, does not undo it a second
  // time. ok_ stays false and error_ keeps the message of the last attempt.
  if (!window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), context_);
  // Asks Swap to wait for the display's refresh. The result is not checked: a driver that refuses
  // still leaves a usable window.
  SDL_GL_SetSwapInterval(1);
  fullScreen_ = options.fullScreen;
  // With high-DPI allowed, the drawable can be larger than the size asked for: 1280x720 on a
  // display with scale 2 may give 2560x1440 pixels. The members hold pixels.
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width_, &height_);
  ok_ = true;
  // The desktop attempt may have failed and left its message before the ES one succeeded.
  error_.clear();
  Log::Info(Log::Str("Window ", width_, "x", height_, " on ", SDL_GetCurrentVideoDriver(), es_ ? " (OpenGL ES)" : ""));
  SyncScreen();
  // The game's window plays sound: a real device, or the silent one with a line saying why.
  sound_ = options.sound;
  if (sound_) runtime::audio::OpenOutput(true);
}

Window::~Window() {
  // Give back what the pause took, while there is still a world to give it to.
  if (paused_ && World::Current()) SetActive(true);
  if (sound_) runtime::audio::CloseOutput();
  if (mouse_.captured) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (!mouse_.cursorShown) SDL_ShowCursor(SDL_ENABLE);
  // The context is deleted before the window it was made for, and the video subsystem is given
  // back last. A Window whose constructor failed skips these steps, as both pointers are null.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void Window::SyncScreen() {
  if (engine::Screen::width() != width_ || engine::Screen::height() != height_ ||
      engine::Screen::fullScreen() != fullScreen_)
    engine::Screen::SetResolution(width_, height_, fullScreen_);
#ifdef OUTBREAK_WITH_SDL_INPUT
  // The last argument is the number of drawable pixels per window unit: 2560 pixels over a window
  // 1280 wide give 2. A width of 0 falls back to 1 instead of dividing by it.
  int w = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, nullptr);
  sdl_input::SetScreen(width_, height_, w > 0 ? static_cast<float>(width_) / static_cast<float>(w) : 1.f);
#endif
}

// PumpEvents calls this every frame. paused_ lets only a change of state through, so each Hold is
// matched by one Release.
void Window::SetActive(bool active) {
  // Losing focus holds the game and its sound; coming back lets go, so a pause or a time scale
  // the game set meanwhile is what applies then.
  if (!active && !paused_) {
    paused_ = true;
    engine::Time::Hold();
#ifdef OUTBREAK_WITH_SDL_INPUT
    sdl_input::Release();
#else
    input::Reset();
#endif
  } else if (active && paused_) {
    paused_ = false;
    engine::Time::Release();
  }
}

void Window::SyncMouse() {
  const MouseMode want = MouseModeFor(engine::Cursor::visible(), engine::Time::timeScale(), active());
  if (want == mouse_) return;
  // Relative mode hides the cursor itself; leaving it gives the cursor back where it was.
  if (want.captured != mouse_.captured && SDL_SetRelativeMouseMode(want.captured ? SDL_TRUE : SDL_FALSE) != 0 &&
      want.captured)
    Log::Info(Log::Str("Window: the mouse cannot be captured here (", SDL_GetError(), "); look still follows it"));
  if (!want.captured) SDL_ShowCursor(want.cursorShown ? SDL_ENABLE : SDL_DISABLE);
  // Stored even when the capture failed, so the call and its log line come once per change of mode
  // and not on every pump.
  mouse_ = want;
}

void Window::SetResolution(int width, int height, bool fullScreen) {
  if (!window_ || width <= 0 || height <= 0) return;
  auto* w = static_cast<SDL_Window*>(window_);
  // This kind of full screen takes the desktop's size, so width and height are passed to SDL only
  // for a windowed result. Full screen is left first, so that the new size applies to the window.
  SDL_SetWindowFullscreen(w, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!fullScreen) SDL_SetWindowSize(w, width, height);
  fullScreen_ = fullScreen;
  SDL_GL_GetDrawableSize(w, &width_, &height_);
  // The off-screen driver keeps no size of its own: take the one asked for.
  if (width_ <= 0 || height_ <= 0 || std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0) {
    width_ = width;
    height_ = height;
  }
  // Writes back the size the window really got, which may differ from the request, so that
  // PumpEvents compares the engine's screen with that.
  SyncScreen();
}

bool Window::PumpEvents() {
  if (!window_) return false;
  // The game asked for another resolution (the options menu).
  if (engine::Screen::width() != width_ || engine::Screen::height() != height_ ||
      engine::Screen::fullScreen() != fullScreen_)
    SetResolution(engine::Screen::width(), engine::Screen::height(), engine::Screen::fullScreen());
#ifdef OUTBREAK_WITH_SDL_INPUT
  sdl_input::BeginFrame();
#endif
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop goes on after a request to close, so the remaining events still reach the input
        // and the listener.
        open = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        foreground_ = false;
        break;
      case SDL_APP_WILLENTERFOREGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
        foreground_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          // Focus and foreground are separate flags and active() needs both: a window restored
          // without focus stays paused until the focus arrives too.
          case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
          case SDL_WINDOWEVENT_MINIMIZED: foreground_ = false; break;
          case SDL_WINDOWEVENT_RESTORED: foreground_ = true; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
            // An empty drawable is ignored, so the last usable size stays in force.
            if (w > 0 && h > 0) {
              width_ = w;
              height_ = h;
              SyncScreen();
            }
            break;
          }
          case SDL_WINDOWEVENT_CLOSE: open = false; break;
          default: break;
        }
        break;
      default:
        break;
    }
#ifdef OUTBREAK_WITH_SDL_INPUT
    sdl_input::HandleEvent(e);
#else
    FeedInput(e);
#endif
    if (listener_) listener_(e);
  }
  // Applied once, after the queue is empty, so a focus lost and regained within one batch causes
  // no pause. SyncMouse comes second because it reads the time scale, which the hold or release
  // may have changed.
  SetActive(active());
  SyncMouse();
  return open;
}

void Window::Swap() {
  if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

}  // namespace runtime::window
