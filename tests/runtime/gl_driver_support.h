// For off-screen OpenGL tests under LeakSanitizer. The OpenGL driver keeps allocations of its
// own until the process ends, and unloads itself before the leak check runs; the drivers are kept
// loaded so that the suppressions can name them. Nothing of ours is suppressed. Include it in
// one file of a test program.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <string>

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

}  // namespace testing_gl
