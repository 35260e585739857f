// Platform facilities: web pages, graphics quality, screen, master volume, asset memory.
#pragma once

#include <string>

namespace engine {

namespace Platform {
// Opens a web page in the player's browser. Only http and https addresses are opened (never
// through a shell); anything else is refused with a warning. False when refused or failed.
bool OpenURL(const std::string& url);
// Releases loaded assets that nothing refers to any more.
void UnloadUnusedAssets();
}  // namespace Platform

namespace QualitySettings {
int GetQualityLevel();
void SetQualityLevel(int level);  // clamped to the levels that exist (0..5)
int levelCount();
}  // namespace QualitySettings

namespace Screen {
int width();
int height();
bool fullScreen();
void SetResolution(int width, int height, bool fullScreen);
}  // namespace Screen

namespace AudioListener {
float volume();            // master volume, 0..1
void SetVolume(float v);   // clamped to 0..1
bool pause();              // all audio paused
void SetPause(bool paused);
}  // namespace AudioListener

// Values of the game's configuration file (content/game.json, "config"): advert ids, store
// addresses. Absent keys read as the fallback.
namespace GameConfig {
std::string GetString(const std::string& key, const std::string& fallback = "");
}

}  // namespace engine
