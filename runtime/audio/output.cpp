#include "runtime/audio/output.h"

#include "engine/log.h"

namespace runtime::audio {

#ifdef OUTBREAK_HAVE_SDL_MIXER
// sdl_device.cpp: nullptr (after its one line of why) when no device opens.
std::unique_ptr<Output> OpenSdlDevice();
#endif

namespace {
std::unique_ptr<Output>& Current() {
  static std::unique_ptr<Output> output;
  return output;
}
}  // namespace

bool OpenOutput(bool wantSound) {
  CloseOutput();
  if (!wantSound) return false;
#ifdef OUTBREAK_HAVE_SDL_MIXER
  Current() = OpenSdlDevice();
#else
  engine::Log::Info("Sound: built without SDL_mixer; playing silently");
#endif
  return Current() != nullptr;
}

void CloseOutput() { Current().reset(); }

void UpdateOutput() {
  if (Current()) Current()->Update();
}

Output* CurrentOutput() { return Current().get(); }

}  // namespace runtime::audio
