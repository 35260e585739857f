// The runtime's side of the platform facilities: where the configuration comes from, the state
// a new session starts from, and what tests put in place of the browser.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace runtime::platform {

// Reads the "config" object of game.json for engine::GameConfig; replaces what was read before.
// A missing file or "config" leaves no values; a broken one is one warning naming the file.
void LoadGameConfig(const std::filesystem::path& gameJson);
// Sets one value; a dotted key ("ads.gameId") makes the objects on its way.
void SetGameConfigValue(const std::string& key, const std::string& value);

// Quality level, screen, volume and audio pause back to their defaults; the configuration
// emptied. Each session starts from here.
void ResetState();

// Who opens an accepted address; empty gives back the browser (xdg-open with a display, only
// the log without one). Tests put a recorder here so that nothing is launched.
void SetUrlOpener(std::function<bool(const std::string& url)> opener);

// Runs on engine::Platform::UnloadUnusedAssets (the asset store fills it in).
void SetUnloadUnusedAssetsHook(std::function<void()> hook);

}  // namespace runtime::platform
