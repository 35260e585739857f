// Stored settings: integers, floats and strings under string keys, kept between runs.
// An absent key reads as 0, 0.0 or the empty text; every write is committed before it returns.
#pragma once

#include <string>

namespace engine::Settings {

// A key stored with another type reads as the neutral value (and logs a warning).
int GetInt(const std::string& key, int defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0.f);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
bool HasKey(const std::string& key);

void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);

// An integer; not 0 shows the test-only controls that normal play hides. The scenario runner
// stores 1 unless a scenario stores it itself.
inline constexpr const char* kDebugControlsKey = "DebugControls";

}  // namespace engine::Settings
