// Stored settings: integers, floats and strings under string keys, kept in one SQLite file.
//
// Every write is a single autocommitted statement that is on disk before the call returns (WAL
// journal, synchronous=FULL), so a killed process or a lost battery keeps every write it reported.
// Reads come from a memory copy loaded at open and kept in step with each successful write.
//
// A store is used from one thread at a time.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace runtime::settings {

enum class ValueType { Int, Float, String };

struct Entry {
  std::string key;
  ValueType type;
  std::string text;  // as printed by `outbreak settings get`
};

class SettingsStore {
 public:
  // Opens or creates the file (and its parent folders). Never returns null: a file that cannot be
  // used is left exactly as it is, one error line is logged and the store keeps values in memory
  // only (persistent() is false). A read-only file still provides its values.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);
  // A store without a file, for tools and tests.
  static std::unique_ptr<SettingsStore> OpenInMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool persistent() const;
  // False when the file's values could not be read at all (a corrupt file, a locked database):
  // the store then starts empty. A read-only file, or one on a read-only medium, is read.
  bool readable() const;
  // Why the file cannot be read or written, as logged at open; empty when it can.
  const std::string& problem() const;
  const std::filesystem::path& path() const;

  // An absent key reads as the default. A key stored with another type also reads as the default
  // and logs a warning; an integer or float beyond the API's range is clamped with a warning.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  bool Has(const std::string& key) const;
  std::optional<ValueType> TypeOf(const std::string& key) const;
  // The value as text (floats as FloatText), or nothing when the key is absent.
  std::optional<std::string> Text(const std::string& key) const;

  // True once the value is committed to disk (or, for a store without a file, kept in memory).
  // A failed write logs an error and changes nothing: reads keep returning what the file holds.
  // Empty keys and non-finite floats are refused with a warning.
  bool SetInt(const std::string& key, int value);
  bool SetFloat(const std::string& key, float value);
  bool SetString(const std::string& key, const std::string& value);

  // Every readable entry, sorted by key.
  std::vector<Entry> List() const;

  struct Impl;

 private:
  explicit SettingsStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The store behind engine::Settings, kept in the current context. Null means none:
// engine::Settings then uses a store kept in memory for that context. A store that is destroyed while current stops being current.
void SetCurrent(SettingsStore* store);
SettingsStore* Current();

// $XDG_DATA_HOME/outbreak, else $HOME/.local/share/outbreak, else ./outbreak-data.
std::filesystem::path DefaultDataDir();
// The settings file inside a data folder.
std::filesystem::path SettingsFileIn(const std::filesystem::path& dataDir);

// Stores text typed by a person (command line, scenario files): an integer as written ("12",
// "-3") becomes an int, a number with a fraction or exponent ("0.5", "1e3") a float, anything else
// a string. A number outside the int or float range is refused with a warning. Returns the write's
// result.
bool SetFromText(SettingsStore& store, const std::string& key, const std::string& text);

// Text forms that read back to the same type and value through SetFromText: floats use the
// shortest digits that round-trip and always show a fraction or exponent (0.5 -> "0.5",
// 1000 -> "1000.0").
std::string FloatText(double value);
// "int", "float" or "string".
std::string TypeName(ValueType type);

}  // namespace runtime::settings
