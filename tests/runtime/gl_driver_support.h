// For off-screen OpenGL tests under LeakSanitizer. The OpenGL driver keeps allocations of its
// own until the process ends, and unloads itself before the leak check runs; the drivers are kept
// loaded so that the suppressions can name them. Nothing of ours is suppressed. Include it in
// one file of a test program.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "runtime/render/renderer.h"
#include "runtime/window/window.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libglapi\n"
         "leak:libgbm\nleak:libdrm\n";
}

namespace testing_gl {

// Marks the loaded graphics driver libraries as never to be unloaded.
inline void KeepDriversLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        std::string name = info->dlpi_name ? info->dlpi_name : "";
        for (const char* part : {"_dri.so", "gallium", "LLVM", "EGL_mesa", "GLX_mesa", "glapi", "gbm"})
          if (name.find(part) != std::string::npos) {
            dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
          }
        return 0;
      },
      nullptr);
}

// A hidden off-screen window of `width` x `height` with the renderer on its context. Fails the
// calling test (check HasFatalFailure) when either does not start.
inline void OpenOffscreen(int width, int height, std::unique_ptr<runtime::window::Window>& window,
                          std::unique_ptr<runtime::render::Renderer>& renderer) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  window = std::make_unique<runtime::window::Window>(
      runtime::window::WindowOptions{.width = width, .height = height, .hidden = true});
  ASSERT_TRUE(window->ok()) << window->error();
  KeepDriversLoaded();
  renderer = std::make_unique<runtime::render::Renderer>(window->es());
  ASSERT_TRUE(renderer->ok());
}

}  // namespace testing_gl
