#include "runtime/audio/output.h"

#include "engine/log.h"
#include "runtime/core/context.h"

namespace runtime::audio {

#ifdef OUTBREAK_HAVE_SDL_MIXER
// sdl_device.cpp: nullptr (after its one line of why) when no device opens.
std::unique_ptr<Output> OpenSdlDevice();
#endif

namespace {
struct OpenOutputSlot {
  std::unique_ptr<Output> output;
};
// The sound output belongs to the run that opened it.
std::unique_ptr<Output>& Current() { return Context::Current().Get<OpenOutputSlot>().output; }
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
