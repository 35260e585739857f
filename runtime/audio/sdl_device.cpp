// The sound card through SDL_mixer. Sources keep their playback state themselves (see
// audio_source.cpp); this device only mirrors it onto mixer channels every frame.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "runtime/audio/output.h"
#include "runtime/audio/procedural_clips.h"
#include "runtime/content/content_library.h"
#include "runtime/content/content_path.h"
#include "runtime/core/world.h"

namespace runtime::audio {
namespace {

constexpr int kChannels = 32;
constexpr int kRate = 44100;

struct Chunk {
  std::vector<Uint8> data;      // owns the samples of generated clips
  Mix_Chunk* chunk = nullptr;
  std::string file;             // the file it was read from; empty when generated
};

struct Playing {
  bool active = false;
  const engine::AudioSource* source = nullptr;
  bool oneShot = false;
  float volumeScale = 1.f;
  std::shared_ptr<engine::AudioClip> clip;  // keeps the chunk's key alive while it plays
  float volume = 0, pan = 0;
  bool paused = false;
};

Vec3f ToVec(engine::Vec3 v) { return {v.x, v.y, v.z}; }

class SdlDevice final : public Output {
 public:
  SdlDevice(int rate, Uint16 format, int channels) : rate_(rate), format_(format), channels_(channels) {
    Mix_AllocateChannels(kChannels);
    playing_.resize(kChannels);
  }

  ~SdlDevice() override {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) {
      if (c.chunk) Mix_FreeChunk(c.chunk);  // a QuickLoad chunk frees only itself; data is ours
    }
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Started(const engine::AudioSource& source, const std::shared_ptr<engine::AudioClip>& clip, bool oneShot,
               float volumeScale) override {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    if (!oneShot) {
      for (int ch = 0; ch < kChannels; ++ch) {
        if (playing_[ch].active && playing_[ch].source == &source && !playing_[ch].oneShot) Halt(ch);
      }
    }
    const int ch = Mix_PlayChannel(-1, chunk, !oneShot && source.loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return;  // every channel busy: this sound is dropped
    ++played_;
    playing_[ch] = {true, &source, oneShot, volumeScale, clip, 0.f, 0.f, false};
    Follow(ch, Listener(), false);
  }

  void Update() override {
    alive_.clear();
    for (auto* s : engine::FindObjectsOfType<engine::AudioSource>(true)) alive_.insert(s);
    const ListenerPlace listener = Listener();
    for (int ch = 0; ch < kChannels; ++ch) {
      if (!playing_[ch].active) continue;
      if (!Mix_Playing(ch)) {
        playing_[ch] = {};
        continue;
      }
      Follow(ch, listener, true);
    }
  }

  std::vector<Voice> Voices() const override {
    std::vector<Voice> out;
    for (const Playing& p : playing_) {
      if (p.active) out.push_back({p.clip->assetName(), p.oneShot, p.volume, p.pan, p.paused, chunks_.at(p.clip).file});
    }
    return out;
  }

 private:
  struct ListenerPlace {
    Vec3f position;
    Vec3f right{1, 0, 0};
  };

  static ListenerPlace Listener() {
    ListenerPlace place;
    if (engine::Camera* camera = engine::Camera::main()) {
      const engine::Transform& t = camera->transform();
      place.position = ToVec(t.position());
      place.right = ToVec(t.rotation() * engine::Vec3::right());
    }
    return place;
  }

  void Halt(int ch) {
    Mix_HaltChannel(ch);
    playing_[ch] = {};
  }

  // checkAlive false: the source is calling us, so it exists.
  void Follow(int ch, const ListenerPlace& listener, bool checkAlive) {
    Playing& p = playing_[ch];
    const engine::AudioSource* s = p.source;
    if (checkAlive && !alive_.count(s)) return Halt(ch);
    const bool paused = s->isPaused() || (engine::AudioListener::pause() && !s->ignoreListenerPause);
    if (!paused) {
      // The source's own clock decides when a sound is over (Stop, disable, the clip's end).
      if (!p.oneShot && !s->isPlaying()) return Halt(ch);
      if (p.oneShot && s->oneShotsPlaying() == 0) return Halt(ch);
    }
    if (paused && !Mix_Paused(ch)) Mix_Pause(ch);
    if (!paused && Mix_Paused(ch)) Mix_Resume(ch);
    const Placement place = PlaceSound(listener.position, listener.right, ToVec(s->transform().position()),
                                       s->spatialBlend);
    const float volume = std::clamp(s->effectiveVolume() * p.volumeScale * place.gain, 0.f, 1.f);
    Mix_Volume(ch, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
    const auto left = static_cast<Uint8>(255.f * std::clamp(1.f - place.pan, 0.f, 1.f));
    const auto right = static_cast<Uint8>(255.f * std::clamp(1.f + place.pan, 0.f, 1.f));
    Mix_SetPanning(ch, left, right);
    p.volume = volume;
    p.pan = place.pan;
    p.paused = paused;
  }

  // A clip's file, read inside the content folder, wins over its generator; a file that cannot be
  // used falls back to the generator (or silence) with one warning, remembered with the clip.
  Mix_Chunk* ChunkFor(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return nullptr;
    auto found = chunks_.find(clip);
    if (found != chunks_.end()) return found->second.chunk;
    Chunk& c = chunks_[clip];  // a clip that fails stays null: one warning, not one per play
    std::string why;
    if (!clip->file.empty()) {
      const std::filesystem::path folder = ContentFolder();
      const std::filesystem::path file =
          folder.empty() ? std::filesystem::path() : content::FileInFolder(folder, clip->file, why);
      if (folder.empty()) why = "there is no content folder to read it from";
      if (!file.empty()) {
        // The file is closed here: SDL_mixer does not free it when it cannot decode it.
        if (SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb")) {
          c.chunk = Mix_LoadWAV_RW(rw, 0);
          SDL_RWclose(rw);
        }
        if (c.chunk) {
          c.file = file.string();
          return c.chunk;
        }
        why = std::string("cannot be read (") + Mix_GetError() + ")";
      }
    }
    if (!clip->generator.empty()) {
      c.data = Convert(GeneratePcm(clip->generator, clip->Length(), kRate, clip->variant));
      if (!c.data.empty()) c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
    }
    if (!why.empty()) {
      engine::Log::Warning(engine::Log::Str("Audio clip '", clip->assetName(), "': file '", clip->file, "' ", why,
                                            clip->generator.empty() ? "; the clip stays silent"
                                                                    : "; playing its generator instead"));
    } else if (clip->file.empty() && clip->generator.empty()) {
      engine::Log::Warning(engine::Log::Str("Audio clip '", clip->assetName(), "' has neither a generator nor a file"));
    }
    return c.chunk;
  }

  std::filesystem::path ContentFolder() const {
    if (!contentFolder_.empty()) return contentFolder_;
    if (auto* world = World::Current())
      if (auto* library = dynamic_cast<content::ContentLibrary*>(world->sceneSource())) return library->dir();
    return {};
  }

  // Our mono 16-bit samples into whatever the device opened with.
  std::vector<Uint8> Convert(const std::vector<int16_t>& pcm) const {
    if (pcm.empty()) return {};
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, kRate, format_, static_cast<Uint8>(channels_), rate_) < 0) {
      engine::Log::Warning(engine::Log::Str("Sound: cannot convert generated audio: ", SDL_GetError()));
      return {};
    }
    const size_t bytes = pcm.size() * sizeof(int16_t);
    std::vector<Uint8> buffer(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(buffer.data(), pcm.data(), bytes);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
      engine::Log::Warning(engine::Log::Str("Sound: cannot convert generated audio: ", SDL_GetError()));
      return {};
    }
    buffer.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    return buffer;
  }

  int rate_;
  Uint16 format_;
  int channels_;
  std::map<std::shared_ptr<engine::AudioClip>, Chunk> chunks_;
  std::vector<Playing> playing_;
  std::set<const engine::AudioSource*> alive_;
};

// The default output's name where the driver tells it; SDL_mixer opens that one.
std::string DeviceName() {
#if SDL_VERSION_ATLEAST(2, 24, 0)
  char* name = nullptr;
  SDL_AudioSpec spec;
  if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && name) {
    std::string out = std::string("'") + name + "'";
    SDL_free(name);
    return out;
  }
#endif
  return "the default device";
}

}  // namespace

std::unique_ptr<Output> OpenSdlDevice() {
  const bool hadAudio = SDL_WasInit(SDL_INIT_AUDIO) != 0;
  if (!hadAudio && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Info(engine::Log::Str("Sound: no audio device (", SDL_GetError(), "); playing silently"));
    return nullptr;
  }
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    engine::Log::Info(engine::Log::Str("Sound: no audio device (", Mix_GetError(), "); playing silently"));
    if (!hadAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = kRate, channels = 2;
  Uint16 format = AUDIO_S16SYS;
  Mix_QuerySpec(&rate, &format, &channels);
  // The device quits the audio subsystem on close, so it takes its own reference.
  if (hadAudio) SDL_InitSubSystem(SDL_INIT_AUDIO);
  engine::Log::Info(engine::Log::Str("Sound: playing on ", DeviceName(), " (", SDL_GetCurrentAudioDriver(), "), ", rate,
                                     " Hz, ", channels, channels == 1 ? " channel" : " channels"));
  return std::make_unique<SdlDevice>(rate, format, channels);
}

}  // namespace runtime::audio
