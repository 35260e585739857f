#include "runtime/settings/settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <variant>

#include "engine/log.h"
#include "runtime/core/context.h"

namespace runtime::settings {

namespace Log = engine::Log;

namespace {

// Exactly what the file holds, so memory never disagrees with disk.
using Value = std::variant<std::int64_t, double, std::string>;

// Long enough for the game to ride out a settings command run while it plays; short enough
// that a stuck lock does not freeze a frame for long.
constexpr int kBusyTimeoutMs = 1000;

// The store behind engine::Settings belongs to the run.
struct CurrentStore {
  SettingsStore* store = nullptr;
};
SettingsStore*& CurrentSlot() { return Context::Current().Get<CurrentStore>().store; }

ValueType TypeOfValue(const Value& value) {
  switch (value.index()) {
    case 0: return ValueType::Int;
    case 1: return ValueType::Float;
    default: return ValueType::String;
  }
}

std::string ValueText(const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) return FloatText(*d);
  return std::get<std::string>(value);
}

// The double with the float's shortest decimal digits, so the file (and any tool reading it)
// shows 0.1 rather than 0.100000001490116. Falls back to the exact widening in the rare case
// where the decimal would not come back as the same float.
double StoredDouble(float value) {
  char buffer[64];
  auto printed = std::to_chars(buffer, buffer + sizeof buffer, value);
  double decimal = 0;
  auto parsed = std::from_chars(buffer, printed.ptr, decimal);
  if (printed.ec == std::errc() && parsed.ec == std::errc() && static_cast<float>(decimal) == value) {
    return decimal;
  }
  return static_cast<double>(value);
}

// Runs a statement that returns at most one row and gives the first column of it as text.
int QueryText(sqlite3* db, const char* sql, std::string* out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      if (out != nullptr) *out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      if (out != nullptr) out->clear();
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

struct SettingsStore::Impl {
  std::filesystem::path file;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;  // null when values are kept in memory only
  bool readOnly = false;
  bool loaded = false;
  std::string problem;  // why the file cannot be read or written; empty when it can
  std::unordered_map<std::string, Value> cache;

  ~Impl() { Close(); }

  void Close() {
    sqlite3_finalize(upsert);
    upsert = nullptr;
    sqlite3_close_v2(db);
    db = nullptr;
  }

  std::string Message() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

  // Checks an existing table before anything is written: a table some other program made must
  // not be altered. Returns a problem, or "" when the table is usable.
  std::string CheckLayout() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('settings')", -1, &stmt,
                           nullptr) != SQLITE_OK) {
      return Message();
    }
    int columns = 0;
    bool keyOk = false;
    bool valueOk = false;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      ++columns;
      auto text = [&](int column) {
        const unsigned char* t = sqlite3_column_text(stmt, column);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string();
      };
      std::string name = text(0);
      std::string type = Upper(text(1));
      int pk = sqlite3_column_int(stmt, 2);
      if (name == "key") keyOk = type == "TEXT" && pk == 1;
      // Only a column without affinity keeps integers, floats and strings as they were written.
      if (name == "value") valueOk = (type.empty() || type == "BLOB") && pk == 0;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return Message();
    if (columns != 2 || !keyOk || !valueOk) {
      return "its settings table has an unexpected layout (expected key TEXT PRIMARY KEY, value)";
    }
    return "";
  }

  std::string Load() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr) != SQLITE_OK) {
      return Message();
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || keyText == nullptr) {
        Log::Warning(Log::Str("Settings: ", file.string(), " has an entry whose key is not text ('",
                              keyText != nullptr ? keyText : "null", "'); skipped"));
        continue;
      }
      std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
      switch (sqlite3_column_type(stmt, 1)) {
        case SQLITE_INTEGER: cache[key] = static_cast<std::int64_t>(sqlite3_column_int64(stmt, 1)); break;
        case SQLITE_FLOAT: cache[key] = sqlite3_column_double(stmt, 1); break;
        case SQLITE_TEXT: {
          const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
          cache[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
          break;
        }
        default:
          // Left in the file untouched; a later write of this key replaces it.
          Log::Warning(Log::Str("Settings: '", key, "' in ", file.string(), " holds a ",
                                sqlite3_column_type(stmt, 1) == SQLITE_NULL ? "null" : "blob",
                                " value, not an integer, float or string; skipped"));
          break;
      }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? "" : Message();
  }

  // Returns a problem, or "" when the file is ready for writing.
  std::string Init() {
    std::string problem = InitReadWrite();
    const int code = db != nullptr ? sqlite3_errcode(db) & 0xff : SQLITE_OK;
    if (problem.empty() || loaded || (code != SQLITE_CANTOPEN && code != SQLITE_READONLY) ||
        !std::filesystem::is_regular_file(file)) {
      return problem;
    }
    // A file in write-ahead mode on a read-only medium cannot be opened the usual way (its
    // shared-memory file cannot be made there); read it as a file that cannot change instead, so
    // that its values still count.
    Close();
    cache.clear();
    if (sqlite3_open_v2(ImmutableUri(file).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
      return problem;
    }
    std::string kind;
    if (!ReadKind(&kind).empty() || kind.empty() || !Load().empty()) return problem;
    readOnly = loaded = true;
    return "it is on a read-only medium";
  }

  // "file:" URI of `path` that opens it read-only without locks or journal files.
  static std::string ImmutableUri(const std::filesystem::path& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
      if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
        uri += static_cast<char>(c);
      } else {
        uri += {'%', kHex[c >> 4], kHex[c & 15]};
      }
    }
    return uri + "?immutable=1";
  }

  // The first read of the file: a file that is not a database fails here, before any write.
  // `kind` is left empty when the file has no settings table yet.
  std::string ReadKind(std::string* kind) {
    if (QueryText(db, "SELECT type FROM sqlite_master WHERE name = 'settings'", kind) != SQLITE_OK) {
      return Message();
    }
    if (!kind->empty() && *kind != "table") return "its 'settings' entry is a " + *kind + ", not a table";
    return kind->empty() ? "" : CheckLayout();
  }

  std::string InitReadWrite() {
    std::error_code ec;
    if (file.has_parent_path()) {
      std::filesystem::create_directories(file.parent_path(), ec);
      if (ec) return "cannot create folder " + file.parent_path().string() + ": " + ec.message();
    }
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return db != nullptr ? Message() : sqlite3_errstr(rc);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    std::string kind;
    if (std::string problem = ReadKind(&kind); !problem.empty()) return problem;

    readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (!readOnly) {
      std::string mode;
      if (QueryText(db, "PRAGMA journal_mode = WAL", &mode) != SQLITE_OK) return Message();
      if (mode != "wal") {
        Log::Warning(Log::Str("Settings: ", file.string(), " cannot use a write-ahead journal; using ", mode));
      }
      // Every commit reaches the disk before the write returns: phones lose power.
      if (QueryText(db, "PRAGMA synchronous = FULL", nullptr) != SQLITE_OK) return Message();
      if (kind.empty() &&
          sqlite3_exec(db, "CREATE TABLE settings(key TEXT PRIMARY KEY, value)", nullptr, nullptr, nullptr) !=
              SQLITE_OK) {
        return Message();
      }
    }
    if (!kind.empty() || !readOnly) {
      std::string problem = Load();
      if (!problem.empty()) return problem;
    }
    loaded = true;
    if (readOnly) return "the file is read-only";
    if (sqlite3_prepare_v3(db,
                           "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
      return Message();
    }
    return "";
  }

  bool Write(const std::string& key, Value value) {
    if (key.empty()) {
      Log::Warning(Log::Str("Settings: refused a write with an empty key to ", Where()));
      return false;
    }
    if (upsert == nullptr) {
      cache.insert_or_assign(key, std::move(value));
      return true;
    }
    sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
      sqlite3_bind_int64(upsert, 2, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
      sqlite3_bind_double(upsert, 2, *d);
    } else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text64(upsert, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    // In autocommit mode the commit happens inside this step: DONE means it is on disk.
    int rc = sqlite3_step(upsert);
    std::string message = rc == SQLITE_DONE ? "" : Message();
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (rc != SQLITE_DONE) {
      Log::Error(Log::Str("Settings: could not save '", key, "' to ", file.string(), ": ", message));
      return false;
    }
    cache.insert_or_assign(key, std::move(value));
    return true;
  }

  std::string Where() const { return file.empty() ? std::string("the memory store") : file.string(); }

  void WrongType(const std::string& key, const Value& stored, ValueType wanted) const {
    Log::Warning(Log::Str("Settings: '", key, "' in ", Where(), " is stored as ", TypeName(TypeOfValue(stored)),
                          ", not ", TypeName(wanted), "; using the default"));
  }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() {
  if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  std::string problem = impl->Init();
  impl->problem = problem;
  if (!problem.empty()) {
    impl->Close();
    if (impl->readOnly && impl->loaded) {
      Log::Error(Log::Str("Settings: cannot save to ", file.string(), ": ", problem,
                          "; its values are used but changes are kept in memory only"));
    } else {
      impl->cache.clear();
      impl->loaded = false;
      Log::Error(Log::Str("Settings: cannot use ", file.string(), ": ", problem,
                          "; settings are kept in memory only"));
    }
  }
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::make_unique<Impl>()));
}

bool SettingsStore::persistent() const { return impl_->upsert != nullptr; }
bool SettingsStore::readable() const { return impl_->file.empty() || impl_->loaded; }
const std::string& SettingsStore::problem() const { return impl_->problem; }
const std::filesystem::path& SettingsStore::path() const { return impl_->file; }

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return defaultValue;
  const auto* value = std::get_if<std::int64_t>(&it->second);
  if (value == nullptr) {
    impl_->WrongType(key, it->second, ValueType::Int);
    return defaultValue;
  }
  if (*value < INT_MIN || *value > INT_MAX) {
    int clamped = *value < INT_MIN ? INT_MIN : INT_MAX;
    Log::Warning(Log::Str("Settings: '", key, "' in ", impl_->Where(), " holds ", *value,
                          ", beyond the int range; using ", clamped));
    return clamped;
  }
  return static_cast<int>(*value);
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return defaultValue;
  const auto* value = std::get_if<double>(&it->second);
  if (value == nullptr) {
    impl_->WrongType(key, it->second, ValueType::Float);
    return defaultValue;
  }
  // Converting a double beyond the float range is undefined; SQLite never stores NaN as a float.
  // Values up to half a step past FLT_MAX still round to it (FloatText(FLT_MAX) is one).
  static const double kOverflow = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
  if (std::fabs(*value) >= kOverflow) {
    float clamped = *value < 0 ? -FLT_MAX : FLT_MAX;
    Log::Warning(Log::Str("Settings: '", key, "' in ", impl_->Where(), " holds ", FloatText(*value),
                          ", beyond the float range; using ", FloatText(clamped)));
    return clamped;
  }
  return static_cast<float>(*value);
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return defaultValue;
  const auto* value = std::get_if<std::string>(&it->second);
  if (value == nullptr) {
    impl_->WrongType(key, it->second, ValueType::String);
    return defaultValue;
  }
  return *value;
}

bool SettingsStore::Has(const std::string& key) const { return impl_->cache.count(key) != 0; }

std::optional<ValueType> SettingsStore::TypeOf(const std::string& key) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return std::nullopt;
  return TypeOfValue(it->second);
}

std::optional<std::string> SettingsStore::Text(const std::string& key) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return std::nullopt;
  return ValueText(it->second);
}

bool SettingsStore::SetInt(const std::string& key, int value) {
  return impl_->Write(key, static_cast<std::int64_t>(value));
}

bool SettingsStore::SetFloat(const std::string& key, float value) {
  // SQLite would turn NaN into NULL, and neither reads back through the text form.
  if (!std::isfinite(value)) {
    Log::Warning(Log::Str("Settings: refused to save '", key, "' to ", impl_->Where(), ": ", value,
                          " is not a finite number"));
    return false;
  }
  return impl_->Write(key, StoredDouble(value));
}

bool SettingsStore::SetString(const std::string& key, const std::string& value) {
  return impl_->Write(key, value);
}

std::vector<Entry> SettingsStore::List() const {
  std::vector<Entry> entries;
  entries.reserve(impl_->cache.size());
  for (const auto& [key, value] : impl_->cache) entries.push_back({key, TypeOfValue(value), ValueText(value)});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

void SetCurrent(SettingsStore* store) { CurrentSlot() = store; }
SettingsStore* Current() { return CurrentSlot(); }

std::filesystem::path DefaultDataDir() {
  // Relative XDG paths are invalid by the XDG rules and are ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "outbreak";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".local" / "share" / "outbreak";
  return std::filesystem::path(".") / "outbreak-data";
}

std::filesystem::path SettingsFileIn(const std::filesystem::path& dataDir) { return dataDir / "settings.db"; }

namespace {

enum class Shape { Text, Int, Float };

// Only plain decimal numbers count, so "inf", "0x10", "1e" and " 12" stay strings.
Shape ShapeOf(std::string_view text) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  auto sign = [&] {
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  };
  sign();
  size_t mantissaDigits = digits();
  bool fraction = i < text.size() && text[i] == '.';
  if (fraction) {
    ++i;
    mantissaDigits += digits();
  }
  if (mantissaDigits == 0) return Shape::Text;
  bool exponent = i < text.size() && (text[i] == 'e' || text[i] == 'E');
  if (exponent) {
    ++i;
    sign();
    if (digits() == 0) return Shape::Text;
  }
  if (i != text.size()) return Shape::Text;
  return fraction || exponent ? Shape::Float : Shape::Int;
}

}  // namespace

bool SetFromText(SettingsStore& store, const std::string& key, const std::string& text) {
  Shape shape = ShapeOf(text);
  if (shape == Shape::Text) return store.SetString(key, text);

  // from_chars takes no leading '+'.
  std::string_view number = text;
  if (number.front() == '+') number.remove_prefix(1);
  const char* end = number.data() + number.size();
  if (shape == Shape::Int) {
    int value = 0;
    auto result = std::from_chars(number.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) {
      Log::Warning(Log::Str("Settings: refused '", key, "' = ", text, ": beyond the int range"));
      return false;
    }
    return store.SetInt(key, value);
  }
  float value = 0;
  auto result = std::from_chars(number.data(), end, value);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
    Log::Warning(Log::Str("Settings: refused '", key, "' = ", text, ": beyond the float range"));
    return false;
  }
  return store.SetFloat(key, value);
}

std::string FloatText(double value) {
  char buffer[64];
  auto printed = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, printed.ptr);
  // "1000" would read back as an integer.
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}

std::string TypeName(ValueType type) {
  switch (type) {
    case ValueType::Int: return "int";
    case ValueType::Float: return "float";
    case ValueType::String: return "string";
  }
  return "unknown";
}

}  // namespace runtime::settings
