// Where sources' sounds go: a real device (SDL_mixer) when one opens, else nowhere (the silent
// device keeps the record either way). The window opens it; headless runs never do.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace runtime::audio {

class Output {
 public:
  virtual ~Output() = default;
  // A source started its clip (oneShot false: it replaces the source's previous clip) or a one-shot.
  virtual void Started(const engine::AudioSource& source, const std::shared_ptr<engine::AudioClip>& clip,
                       bool oneShot, float volumeScale) = 0;
  // Once per frame: follows the sources' volume, pause, stop and position, and the listener.
  virtual void Update() = 0;

  // What sounds now, for tests and a debug overlay.
  struct Voice {
    std::string clip;  // the clip's asset name
    bool oneShot = false;
    float volume = 0;  // 0..1 after the source, groups, master volume and distance
    float pan = 0;     // -1 left .. 1 right
    bool paused = false;
    std::string file;  // the recorded file it plays; empty when generated
  };
  virtual std::vector<Voice> Voices() const = 0;
  // How many sounds the device has started since it opened.
  int played() const { return played_; }
  // Where clip files are read from; empty: the content folder of the current world's scenes.
  void SetContentFolder(std::filesystem::path folder) { contentFolder_ = std::move(folder); }

 protected:
  int played_ = 0;
  std::filesystem::path contentFolder_;
};

// Opens the sound output. wantSound false (headless, tests): the silent device only. Returns true
// when a real device plays, with one information line naming it; when none opens it logs one
// information line and returns false.
bool OpenOutput(bool wantSound);
void CloseOutput();
// Call once per frame after the world's step (the window's loop does).
void UpdateOutput();
// The open output, or nullptr.
Output* CurrentOutput();

}  // namespace runtime::audio
