// The game's window: SDL2 with an OpenGL 3.3 core context (OpenGL ES 3.0 where that is all there
// is), its event pump and its life (focus, background, resize, full screen). Off-screen rendering
// for tests: SDL_VIDEODRIVER=offscreen.
//
//   runtime::window::Window window({.width = 1280, .height = 720});
//   if (!window.ok()) { ... window.error() ... }
//   while (window.PumpEvents()) { ... draw ...; window.Swap(); }
#pragma once

#include <functional>
#include <string>

union SDL_Event;

namespace runtime::window {

struct WindowOptions {
  std::string title = "Outbreak";
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  bool hidden = false;  // off-screen tests and benchmarks
  bool sound = false;   // opens the sound output for as long as the window lives (the game's window)
};

// What the window does with the mouse, from the game's cursor flag and whether it is playing.
struct MouseMode {
  bool cursorShown = true;
  bool captured = false;  // relative mouse mode: hidden, held in the window, every motion is look
  bool operator==(const MouseMode&) const = default;
};
// Captured while the game hides the cursor and runs (a mission's look); released with the cursor
// shown when a menu or panel shows the cursor or stops the time, or the window is not in use.
MouseMode MouseModeFor(bool cursorVisible, float timeScale, bool windowActive);

class Window {
 public:
  explicit Window(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // The context is OpenGL ES: shaders take `#version 300 es`.
  bool es() const { return es_; }
  // The drawable's size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  bool fullScreen() const { return fullScreen_; }
  // False while the window has no focus or the app is in the background.
  bool active() const { return focused_ && foreground_; }
  // The mouse as the last PumpEvents left it.
  MouseMode mouseMode() const { return mouse_; }

  // Handles every waiting event; false once the player asked to close the window. Focus and
  // size changes are passed on to the engine (time scale, audio pause, engine::Screen), and
  // engine::Screen::SetResolution is applied to the window. It also brings the sound output up to
  // date with the last frame, and the mouse cursor and capture with the game (MouseModeFor).
  bool PumpEvents();
  void Swap();
  void SetResolution(int width, int height, bool fullScreen);

  // Each event also goes here (tests, tools).
  void SetEventListener(std::function<void(const SDL_Event&)> listener) { listener_ = std::move(listener); }

  // True when SDL can open a real display (not the off-screen or dummy drivers).
  static bool DisplayAvailable();
  // True when SDL_VIDEODRIVER=offscreen asks for drawing without a display.
  static bool OffscreenRequested();

 private:
  void SetActive(bool active);
  void SyncScreen();
  void SyncMouse();
  bool ok_ = false;
  bool es_ = false;
  std::string error_;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 0, height_ = 0;
  bool fullScreen_ = false;
  bool focused_ = true, foreground_ = true;
  bool paused_ = false;  // holding the clock and the sound
  bool sound_ = false;
  MouseMode mouse_;
  std::function<void(const SDL_Event&)> listener_;
};

}  // namespace runtime::window
