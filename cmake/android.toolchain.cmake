# The phone build: Android arm64-v8a, API 24 and up, through the Android NDK's own toolchain file.
#
#   cmake -S . -B build/android -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/android.toolchain.cmake \
#     -DANDROID_NDK=/path/to/ndk -DOUTBREAK_SDL_SOURCE=/path/to/SDL2 -DOUTBREAK_ANDROID_PREFIX=/path/to/libs
#
# or `cmake --preset android` with ANDROID_NDK_HOME set. docs/android.md has the whole procedure.
# Without an NDK the configure stops here with a message saying where one is looked for.

# The NDK: the cache variable, then the environment variables the Android tools set.
if(NOT ANDROID_NDK)
  foreach(var ANDROID_NDK_HOME ANDROID_NDK_ROOT ANDROID_NDK)
    if(DEFINED ENV{${var}} AND EXISTS "$ENV{${var}}")
      set(ANDROID_NDK "$ENV{${var}}")
      break()
    endif()
  endforeach()
endif()
if(NOT ANDROID_NDK AND DEFINED ENV{ANDROID_HOME} AND EXISTS "$ENV{ANDROID_HOME}/ndk")
  # The SDK manager's side-by-side folder: the newest version in it.
  file(GLOB _outbreak_ndks LIST_DIRECTORIES true "$ENV{ANDROID_HOME}/ndk/*")
  if(_outbreak_ndks)
    list(SORT _outbreak_ndks COMPARE NATURAL ORDER DESCENDING)
    list(GET _outbreak_ndks 0 ANDROID_NDK)
  endif()
endif()
set(_outbreak_ndk_toolchain "${ANDROID_NDK}/build/cmake/android.toolchain.cmake")
if(NOT ANDROID_NDK OR NOT EXISTS "${_outbreak_ndk_toolchain}")
  message(FATAL_ERROR
    "outbreak: no Android NDK found (looked at -DANDROID_NDK, $ANDROID_NDK_HOME, $ANDROID_NDK_ROOT, "
    "$ANDROID_NDK and $ANDROID_HOME/ndk/*; '${ANDROID_NDK}' has no build/cmake/android.toolchain.cmake). "
    "Install one with `sdkmanager \"ndk;26.3.11579264\"` and set ANDROID_NDK_HOME; see docs/android.md.")
endif()
set(ANDROID_NDK "${ANDROID_NDK}" CACHE PATH "The Android NDK" FORCE)

# What the game targets: 64-bit ARM phones from Android 7.0 (the first with OpenGL ES 3.2 and
# Vulkan as a rule, and SDL2's lowest supported level), the shared C++ library that SDL's
# Android project loads beside ours.
set(ANDROID_ABI "arm64-v8a" CACHE STRING "Android ABI")
set(ANDROID_PLATFORM "android-24" CACHE STRING "Lowest Android API level")
set(ANDROID_STL "c++_shared" CACHE STRING "C++ library")
set(ANDROID_ARM_NEON ON)
include("${_outbreak_ndk_toolchain}")

# The game builds as libmain.so, which SDL's Java activity (SDLActivity) loads; the unit tests,
# benchmarks and fuzz targets stay on the desktop.
set(OUTBREAK_ANDROID ON CACHE BOOL "The phone build" FORCE)
set(OUTBREAK_TESTS OFF CACHE BOOL "Build the unit tests" FORCE)
set(OUTBREAK_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)
set(OUTBREAK_FUZZ OFF CACHE BOOL "Build the libFuzzer targets" FORCE)

# SDL2 built from its source tree as part of the game (its own CMake project makes SDL2::SDL2,
# which cmake/Dependencies.cmake then takes instead of looking for an installed one).
set(OUTBREAK_SDL_SOURCE "$ENV{SDL2_SOURCE}" CACHE PATH "SDL2's source tree (its android-project/ is the app)")
# The other libraries (Bullet, Recast/Detour, SQLite, spdlog, fmt, nlohmann_json, glm, CLI11,
# SDL2_mixer, SDL2_ttf, stb) cross-built for arm64-v8a and installed under one prefix.
set(OUTBREAK_ANDROID_PREFIX "$ENV{OUTBREAK_ANDROID_PREFIX}" CACHE PATH "Prefix of the libraries built for Android")
if(OUTBREAK_ANDROID_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${OUTBREAK_ANDROID_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${OUTBREAK_ANDROID_PREFIX}")
endif()
