/*
 * Checks the SQLite-backed settings store from both sides: through its typed calls, and through a
 * plain database connection that sees or alters the file as another program would. Most tests
 * write, let the store go and open the file again, so that what they read has come from disk and
 * not from memory. Log lines are part of the contract and are counted, which is why tests clear
 * the log just before the step they examine. The last test kills a writing process to check that
 * finished writes last.
 */
#include "runtime/settings/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings.h"
#include "runtime/core/log_buffer.h"

namespace runtime::settings {
namespace {

namespace fs = std::filesystem;

// Lines at `level` that contain every needle.
int CountLog(LogLevel level, std::initializer_list<std::string_view> needles) {
  // With no needles the inner loop leaves all at true, so an empty list counts every line at the
  // level. The test of refused writes uses this to get its total.
  int count = 0;
  for (const LogLine& line : log::Lines()) {
    if (line.level != level) continue;
    bool all = true;
    for (std::string_view needle : needles) all = all && line.text.find(needle) != std::string::npos;
    count += all ? 1 : 0;
  }
  return count;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Direct access to a settings file, as an outside tool (or a damaged install) would have.
class RawDb {
 public:
  // sqlite3_open creates the database when there is none, which lets the tests below prepare a
  // file before the store has seen it. The connection stays open as long as this object lives,
  // along with its locks.
  explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
  ~RawDb() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << error;
    sqlite3_free(error);
  }
  // First column of the first row, or "<none>".
  std::string Query(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    std::string result = "<none>";
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      result = text != nullptr ? reinterpret_cast<const char*>(text) : "<null>";
    }
    sqlite3_finalize(stmt);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and pattern
    // holds the real folder name afterwards.
    std::string pattern = ::testing::TempDir() + "settings_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    log::SetEcho(false);
    log::Clear();
  }
  void TearDown() override {
    // Which store is current is state shared by the whole process, so it is reset here to keep one
    // test from passing its store on to the next.
    SetCurrent(nullptr);
    fs::remove_all(dir_);
  }
  fs::path File() const { return SettingsFileIn(dir_); }

  fs::path dir_;
};

// One value of any type, written and read through the typed API.
struct Typed {
  std::string key;
  ValueType type;
  int i = 0;
  float f = 0;
  std::string s;
  const char* sqlType;  // what sqlite's typeof() must report
  std::string text;     // List() / Text() form
};

void Write(SettingsStore& store, const Typed& c) {
  bool ok = c.type == ValueType::Int     ? store.SetInt(c.key, c.i)
            : c.type == ValueType::Float ? store.SetFloat(c.key, c.f)
                                         : store.SetString(c.key, c.s);
  EXPECT_TRUE(ok) << c.key;
}

void ExpectStored(const SettingsStore& store, const Typed& c) {
  SCOPED_TRACE(c.key);
  EXPECT_TRUE(store.Has(c.key));
  EXPECT_EQ(store.TypeOf(c.key), c.type);
  EXPECT_EQ(store.Text(c.key), c.text);
  // The defaults 99, 99.f and "default" occur in none of the cases, so a value that was lost or
  // has the wrong type cannot pass as a correct read.
  switch (c.type) {
    case ValueType::Int: EXPECT_EQ(store.GetInt(c.key, 99), c.i); break;
    case ValueType::Float: EXPECT_EQ(store.GetFloat(c.key, 99.f), c.f); break;
    case ValueType::String: EXPECT_EQ(store.GetString(c.key, "default"), c.s); break;
  }
}

TEST_F(SettingsTest, EveryTypeRoundTripsThroughTheFile) {
  // The cases stand in key order, because List() is compared with them index by index further
  // down. A new case must go in at its sorted place: "f.tenth" comes before "f.tiny", for
  // instance.
  const std::vector<Typed> cases = {
      {"f.half", ValueType::Float, 0, 0.5f, "", "real", "0.5"},
      {"f.max", ValueType::Float, 0, FLT_MAX, "", "real", "3.4028235e+38"},
      {"f.tenth", ValueType::Float, 0, 0.1f, "", "real", "0.1"},
      {"f.tiny", ValueType::Float, 0, -1e-30f, "", "real", "-1e-30"},
      {"f.whole", ValueType::Float, 0, 1000.f, "", "real", "1000.0"},
      {"i.max", ValueType::Int, INT_MAX, 0, "", "integer", "2147483647"},
      {"i.min", ValueType::Int, INT_MIN, 0, "", "integer", "-2147483648"},
      {"i.zero", ValueType::Int, 0, 0, "", "integer", "0"},
      {"s.digits", ValueType::String, 0, 0, "12", "text", "12"},
      {"s.empty", ValueType::String, 0, 0, "", "text", ""},
      {"s.nul", ValueType::String, 0, 0, std::string("a\0b", 3), "text", std::string("a\0b", 3)},
      {"s.quotes", ValueType::String, 0, 0, "it's \"Zombie\" caf\xC3\xA9", "text", "it's \"Zombie\" caf\xC3\xA9"},
      {"z.changed", ValueType::String, 0, 0, "now text", "text", "now text"},
  };
  // Parent folders are created; a key may change type.
  const fs::path file = dir_ / "a" / "b" / "settings.db";
  {
    auto store = SettingsStore::Open(file);
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->path(), file);
    // Gives the key an integer first, so that the write of the last case has to replace both value
    // and type. It also puts this key into the file first although it sorts last.
    EXPECT_TRUE(store->SetInt("z.changed", 5));
    for (const Typed& c : cases) Write(*store, c);
    for (const Typed& c : cases) ExpectStored(*store, c);
  }
  // The first store was destroyed at the end of the block, so everything this one returns was
  // loaded from the file.
  auto store = SettingsStore::Open(file);
  ASSERT_TRUE(store->persistent());
  std::vector<Entry> list = store->List();
  ASSERT_EQ(list.size(), cases.size());
  RawDb raw(file);
  EXPECT_EQ(raw.Query("PRAGMA journal_mode"), "wal");
  for (size_t n = 0; n < cases.size(); ++n) {
    const Typed& c = cases[n];
    ExpectStored(*store, c);
    EXPECT_EQ(list[n].key, c.key);
    EXPECT_EQ(list[n].type, c.type);
    EXPECT_EQ(list[n].text, c.text);
    // The value column has no fixed type, so SQLite reports what was really written: 1000.0 must
    // remain "real" and the string "12" must remain "text".
    EXPECT_EQ(raw.Query("SELECT typeof(value) FROM settings WHERE key = '" + c.key + "'"), c.sqlType) << c.key;
  }
  // Outside tools see the digits that were meant, not float noise.
  EXPECT_EQ(raw.Query("SELECT value = 0.1 FROM settings WHERE key = 'f.tenth'"), "1");
  EXPECT_TRUE(log::Lines().empty());
}

TEST_F(SettingsTest, AbsentAndWrongTypeReadsGiveTheDefault) {
  auto store = SettingsStore::Open(File());
  store->SetInt("count", 5);
  store->SetFloat("volume", 0.75f);
  store->SetString("name", "Ash");
  log::Clear();

  for (const char* key : {"missing", ""}) {
    EXPECT_FALSE(store->Has(key));
    EXPECT_EQ(store->GetInt(key, 7), 7);
    EXPECT_EQ(store->GetFloat(key, 7.5f), 7.5f);
    EXPECT_EQ(store->GetString(key, "dflt"), "dflt");
    EXPECT_EQ(store->Text(key), std::nullopt);
  }
  EXPECT_TRUE(log::Lines().empty()) << "absent keys read silently";

  struct WrongRead {
    const char* key;
    const char* storedType;
    ValueType readAs;
  };
  const WrongRead reads[] = {
      {"count", "int", ValueType::Float},   {"count", "int", ValueType::String},
      {"volume", "float", ValueType::Int},  {"volume", "float", ValueType::String},
      {"name", "string", ValueType::Int},   {"name", "string", ValueType::Float},
  };
  for (const WrongRead& r : reads) {
    SCOPED_TRACE(std::string(r.key) + " read as " + TypeName(r.readAs));
    log::Clear();
    // The defaults differ from the stored 5, 0.75 and "Ash", so a silent conversion would show. An
    // int read as a float must give 7.5 and not 5.0.
    switch (r.readAs) {
      case ValueType::Int: EXPECT_EQ(store->GetInt(r.key, 7), 7); break;
      case ValueType::Float: EXPECT_EQ(store->GetFloat(r.key, 7.5f), 7.5f); break;
      case ValueType::String: EXPECT_EQ(store->GetString(r.key, "dflt"), "dflt"); break;
    }
    EXPECT_EQ(log::Lines().size(), 1u);
    EXPECT_EQ(CountLog(LogLevel::Warning, {std::string("'") + r.key + "'", r.storedType}), 1);
  }
  // The stored value itself is untouched by bad reads.
  EXPECT_EQ(store->GetInt("count"), 5);
}

TEST_F(SettingsTest, OutsideValuesAreClampedOrSkippedButKept) {
  {
    RawDb raw(File());
    // The untyped value column keeps each value in the form it was inserted. 1099511627776 is
    // 2^40, well beyond a 32-bit int, and -1e300 lies far outside float range, while a blob and
    // NULL match none of the three setting types.
    raw.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value);"
             "INSERT INTO settings VALUES ('big', 1099511627776), ('small', -1099511627776), ('huge', -1e300),"
             " ('blob', x'0102'), ('nothing', NULL), ('ok', 3), (42, 'numeric key');");
  }
  auto store = SettingsStore::Open(File());
  ASSERT_TRUE(store->persistent());
  EXPECT_EQ(CountLog(LogLevel::Warning, {"'blob'", "blob", File().string()}), 1);
  EXPECT_EQ(CountLog(LogLevel::Warning, {"'nothing'", "null"}), 1);
  EXPECT_FALSE(store->Has("blob"));
  EXPECT_FALSE(store->Has("nothing"));
  EXPECT_EQ(store->GetInt("ok"), 3);
  // Integer affinity on the key column turns 42 into text.
  EXPECT_EQ(store->GetString("42"), "numeric key");

  log::Clear();
  // Clamping happens on reading and goes to the nearer limit, with a warning that quotes the
  // stored number. The file is not corrected by it, as the query for 'big' shows further down.
  EXPECT_EQ(store->GetInt("big"), INT_MAX);
  EXPECT_EQ(store->GetInt("small"), INT_MIN);
  EXPECT_EQ(store->GetFloat("huge"), -FLT_MAX);
  EXPECT_EQ(CountLog(LogLevel::Warning, {"'big'", "1099511627776"}), 1);
  EXPECT_EQ(CountLog(LogLevel::Warning, {"'small'"}), 1);
  EXPECT_EQ(CountLog(LogLevel::Warning, {"'huge'"}), 1);

  // Skipped rows stay in the file until the game writes those keys itself.
  EXPECT_TRUE(store->SetInt("other", 1));
  RawDb raw(File());
  EXPECT_EQ(raw.Query("SELECT hex(value) FROM settings WHERE key = 'blob'"), "0102");
  EXPECT_EQ(raw.Query("SELECT typeof(value) FROM settings WHERE key = 'nothing'"), "null");
  EXPECT_EQ(raw.Query("SELECT value FROM settings WHERE key = 'big'"), "1099511627776");
  EXPECT_TRUE(store->SetString("blob", "replaced"));
  EXPECT_EQ(raw.Query("SELECT value FROM settings WHERE key = 'blob'"), "replaced");
}

TEST_F(SettingsTest, UnusableFilesAreLeftUntouchedAndValuesLiveInMemory) {
  // Each make function puts something unusable at the given path. It gets a path whose parent
  // folder already exists and where nothing stands yet.
  struct Broken {
    const char* name;
    void (*make)(const fs::path& file);
  };
  const Broken cases[] = {
      {"text file",
       [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "volume=0.5\nname=Ash\n"; }},
      {"binary junk",
       [](const fs::path& file) {
         std::string junk(8192, '\0');
         // 131 is odd, so the low byte runs through all 256 values before it repeats. The data
         // starts with 7, 138, 13 and so lacks the text header of a SQLite file.
         for (size_t n = 0; n < junk.size(); ++n) junk[n] = static_cast<char>(n * 131 + 7);
         std::ofstream(file, std::ios::binary) << junk;
       }},
      {"typed value column",
       [](const fs::path& file) {
         RawDb(file).Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT); INSERT INTO settings VALUES('a', 1)");
       }},
      {"key without primary key",
       [](const fs::path& file) { RawDb(file).Exec("CREATE TABLE settings(key TEXT, value)"); }},
      {"extra column",
       [](const fs::path& file) { RawDb(file).Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value, note)"); }},
      {"view named settings",
       [](const fs::path& file) { RawDb(file).Exec("CREATE VIEW settings AS SELECT 'a' AS key, 1 AS value"); }},
      {"folder in the way", [](const fs::path& file) { fs::create_directory(file); }},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case keeps the leftovers of one from being counted in another when the
    // directory entries are added up at the end.
    const fs::path file = dir_ / c.name / "settings.db";
    fs::create_directories(file.parent_path());
    c.make(file);
    const bool isFile = fs::is_regular_file(file);
    // Read before the store opens the file, for the byte comparison afterwards. The case with a
    // folder in the way has no bytes to compare, so there only the kind of entry is checked.
    const std::string before = isFile ? ReadBytes(file) : "";
    log::Clear();
    {
      auto store = SettingsStore::Open(file);
      EXPECT_FALSE(store->persistent());
      EXPECT_EQ(log::Lines().size(), 1u);
      EXPECT_EQ(CountLog(LogLevel::Error, {file.string()}), 1);
      EXPECT_TRUE(store->List().empty());
      EXPECT_TRUE(store->SetInt("count", 4));
      EXPECT_TRUE(store->SetString("name", "Ash"));
      EXPECT_EQ(store->GetInt("count"), 4);
      EXPECT_EQ(store->GetString("name"), "Ash");
    }
    EXPECT_EQ(fs::is_regular_file(file), isFile);
    if (isFile) {
      EXPECT_EQ(ReadBytes(file), before) << "the user's file was changed";
    }
    // The one entry allowed is settings.db itself. SQLite would put its -wal, -shm or -journal
    // files in the same folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
        << "journal files were left next to it";
  }
}

TEST_F(SettingsTest, RefusedAndFailedWritesChangeNothing) {
  auto store = SettingsStore::Open(File());
  ASSERT_TRUE(store->SetInt("locked", 1));
  ASSERT_TRUE(store->SetString("name", "a"));
  log::Clear();

  // Bad input is refused with a warning.
  EXPECT_FALSE(store->SetInt("", 1));
  EXPECT_FALSE(store->SetFloat("f.nan", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(store->SetFloat("f.inf", -std::numeric_limits<float>::infinity()));
  // The empty list counts all warnings, so the three refused writes gave one each and no more.
  EXPECT_EQ(CountLog(LogLevel::Warning, {}), 3);
  EXPECT_EQ(CountLog(LogLevel::Warning, {"'f.nan'"}), 1);
  EXPECT_FALSE(store->Has("") || store->Has("f.nan") || store->Has("f.inf"));

  // A write the database rejects leaves memory agreeing with the file.
  RawDb raw(File());
  // Overwriting an existing key and adding a new one can reach the table as an update or an
  // insert, so both are blocked. The pattern catches 'locked' and 'locked.new' but lets 'name'
  // through, and RAISE(ABORT) hands its text back as the error message looked for below.
  raw.Exec("CREATE TRIGGER no_insert BEFORE INSERT ON settings WHEN NEW.key LIKE 'locked%'"
           " BEGIN SELECT RAISE(ABORT, 'rejected by test'); END;"
           "CREATE TRIGGER no_update BEFORE UPDATE ON settings WHEN NEW.key LIKE 'locked%'"
           " BEGIN SELECT RAISE(ABORT, 'rejected by test'); END;");
  log::Clear();
  EXPECT_FALSE(store->SetInt("locked", 2));
  EXPECT_FALSE(store->SetString("locked.new", "x"));
  EXPECT_EQ(CountLog(LogLevel::Error, {"'locked'", File().string(), "rejected by test"}), 1);
  EXPECT_EQ(CountLog(LogLevel::Error, {"'locked.new'"}), 1);
  EXPECT_EQ(store->GetInt("locked"), 1);
  EXPECT_FALSE(store->Has("locked.new"));
  EXPECT_TRUE(store->SetString("name", "b")) << "other keys still save";

  // Opening again shows that the file agrees with what memory said: the old number, the new name,
  // and no trace of the rejected key, hence two entries.
  store = SettingsStore::Open(File());
  ASSERT_TRUE(store->persistent());
  EXPECT_EQ(store->GetInt("locked"), 1);
  EXPECT_EQ(store->GetString("name"), "b");
  EXPECT_EQ(store->List().size(), 2u);
}

TEST_F(SettingsTest, TextIsStoredAsTheTypeItLooksLike) {
  struct Parsed {
    std::string text;
    ValueType type;
    std::string shown;  // Text() afterwards
  };
  // A leading plus or zeros are dropped from an int. A float is shown in the shortest digits that
  // give the same float, so 3.14159265358979 becomes 3.1415927. Whole floats keep ".0", as 1e3
  // does in "1000.0", since "1000" would come back as an int. Spaces, hex, inf, nan and a decimal
  // comma leave the text a string.
  const std::vector<Parsed> cases = {
      {"12", ValueType::Int, "12"},          {"-3", ValueType::Int, "-3"},
      {"+7", ValueType::Int, "7"},           {"007", ValueType::Int, "7"},
      {"-2147483648", ValueType::Int, "-2147483648"},
      {"0.5", ValueType::Float, "0.5"},      {"1e3", ValueType::Float, "1000.0"},
      {"0.1", ValueType::Float, "0.1"},      {"-2.5E-3", ValueType::Float, "-0.0025"},
      {".5", ValueType::Float, "0.5"},       {"5.", ValueType::Float, "5.0"},
      {"1e20", ValueType::Float, "1e+20"},   {"3.14159265358979", ValueType::Float, "3.1415927"},
      {"hello", ValueType::String, "hello"}, {"", ValueType::String, ""},
      {" 12", ValueType::String, " 12"},     {"12 ", ValueType::String, "12 "},
      {"1e", ValueType::String, "1e"},       {"e5", ValueType::String, "e5"},
      {"0x10", ValueType::String, "0x10"},   {"inf", ValueType::String, "inf"},
      {"nan", ValueType::String, "nan"},     {"1.2.3", ValueType::String, "1.2.3"},
      {"-", ValueType::String, "-"},         {".", ValueType::String, "."},
      {"1,5", ValueType::String, "1,5"},
  };
  {
    auto store = SettingsStore::Open(File());
    for (size_t n = 0; n < cases.size(); ++n) {
      // The index makes the key, so "k0" belongs to the first case, and the loop after reopening
      // finds each case again by the same number.
      EXPECT_TRUE(SetFromText(*store, "k" + std::to_string(n), cases[n].text)) << cases[n].text;
    }
  }
  auto store = SettingsStore::Open(File());
  for (size_t n = 0; n < cases.size(); ++n) {
    const std::string key = "k" + std::to_string(n);
    SCOPED_TRACE("'" + cases[n].text + "'");
    EXPECT_EQ(store->TypeOf(key), cases[n].type);
    EXPECT_EQ(store->Text(key), cases[n].shown);
    // What `get` prints can be fed back to `set` without changing type or value.
    ASSERT_TRUE(SetFromText(*store, "again", cases[n].shown));
    EXPECT_EQ(store->TypeOf("again"), cases[n].type);
    EXPECT_EQ(store->Text("again"), cases[n].shown);
  }
  EXPECT_TRUE(log::Lines().empty());

  // Numbers the API cannot hold are refused rather than stored as something else.
  for (const char* text : {"2147483648", "-99999999999", "1e40", "-1e39"}) {
    SCOPED_TRACE(text);
    log::Clear();
    EXPECT_FALSE(SetFromText(*store, "big", text));
    EXPECT_FALSE(store->Has("big"));
    EXPECT_EQ(CountLog(LogLevel::Warning, {"'big'", text}), 1);
  }
}

TEST_F(SettingsTest, DefaultDataDirFollowsXdgThenHome) {
  // Returns a copy because a later setenv may invalidate the pointer from getenv. The optional
  // keeps an unset variable apart from an empty one, and put relies on that to restore either
  // state.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  auto put = [](const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  };
  const auto xdgBefore = saved("XDG_DATA_HOME");
  const auto homeBefore = saved("HOME");
  struct Env {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  // XDG_DATA_HOME counts only when it is an absolute path: unset, empty and relative all fall
  // through to HOME. An empty HOME is treated like a missing one and leads to a folder under the
  // working directory.
  const Env cases[] = {
      {"/data/xdg", "/home/ash", "/data/xdg/outbreak"},
      {std::nullopt, "/home/ash", "/home/ash/.local/share/outbreak"},
      {"", "/home/ash", "/home/ash/.local/share/outbreak"},
      {"relative/dir", "/home/ash", "/home/ash/.local/share/outbreak"},
      {std::nullopt, std::nullopt, "./outbreak-data"},
      {std::nullopt, "", "./outbreak-data"},
  };
  for (const Env& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(DefaultDataDir(), c.expected) << c.xdg.value_or("<unset>") << " " << c.home.value_or("<unset>");
  }
  // The environment belongs to the whole process, so both variables are put back for the tests
  // that run after this one.
  put("XDG_DATA_HOME", xdgBefore);
  put("HOME", homeBefore);
  EXPECT_EQ(SettingsFileIn("/data/outbreak"), fs::path("/data/outbreak/settings.db"));
}

TEST_F(SettingsTest, ReadableTellsAStoreThatReadItsFileFromOneThatStartedEmpty) {
  ASSERT_TRUE(SettingsStore::Open(File())->SetInt("Level1", 3));
  EXPECT_TRUE(SettingsStore::Open(File())->readable());
  EXPECT_TRUE(SettingsStore::OpenInMemory()->readable());
  {
    // Another program holds the file locked for writing: its values cannot be read.
    RawDb other(File());
    // The locking mode is needed besides the transaction: the file is in WAL mode, where BEGIN
    // EXCLUSIVE by itself would still let other connections read.
    other.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE");
    auto store = SettingsStore::Open(File());
    EXPECT_FALSE(store->readable());
    EXPECT_FALSE(store->persistent());
    EXPECT_NE(store->problem().find("locked"), std::string::npos) << store->problem();
  }
  // The other connection closed at the end of the block, which released its lock and rolled back
  // its transaction, so the file can be read again.
  auto again = SettingsStore::Open(File());
  EXPECT_TRUE(again->readable());
  EXPECT_EQ(again->GetInt("Level1"), 3) << "the locked file was changed";
}

TEST_F(SettingsTest, EngineSettingsUseTheCurrentStoreElseMemory) {
  // The part that follows is about the fallback in memory, so it must begin with no store
  // selected.
  ASSERT_EQ(Current(), nullptr);
  engine::Settings::SetInt("engine.memory", 3);
  EXPECT_EQ(engine::Settings::GetInt("engine.memory"), 3);

  {
    auto store = SettingsStore::Open(File());
    // Passes a plain pointer, so the store remains owned by this block. Its destruction at the
    // closing brace has to clear the current store, which the check after the block confirms.
    SetCurrent(store.get());
    EXPECT_FALSE(engine::Settings::HasKey("engine.memory"));
    engine::Settings::SetFloat("volume", 0.25f);
    engine::Settings::SetString("name", "Ash");
    EXPECT_EQ(store->GetFloat("volume"), 0.25f);
    EXPECT_EQ(engine::Settings::GetInt("volume", 9), 9);  // wrong type
  }
  EXPECT_EQ(Current(), nullptr) << "a destroyed store stops being current";
  // The memory values were hidden while a file store was current, not dropped or copied into it,
  // so the 3 written at the start is back.
  EXPECT_EQ(engine::Settings::GetInt("engine.memory"), 3);

  auto store = SettingsStore::Open(File());
  EXPECT_EQ(store->GetFloat("volume"), 0.25f);
  EXPECT_EQ(store->GetString("name"), "Ash");
}

// A child writes keys and reports each write once it has returned; the parent kills it at an
// arbitrary moment. Every reported write must be in the file, which must be intact. Several
// rounds so that later opens also recover a journal left by a killed writer.
TEST_F(SettingsTest, ReportedWritesSurviveAKill) {
  constexpr int kRounds = 3;
  std::vector<int> reportedPerRound;
  for (int round = 0; round < kRounds; ++round) {
    const std::string prefix = "r" + std::to_string(round) + ".";
    // 1500, 2200 and 2900 reports for the three rounds, so the kill falls at a different point of
    // the writing each time.
    const int killAfter = 1500 + 700 * round;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on every path, so it does not run the test framework's exit
    // handlers or continue with the parent's checks. Codes 2, 3 and 4 tell a failed open, a failed
    // setting and a failed report apart.
    if (child == 0) {
      close(fds[0]);
      auto store = SettingsStore::Open(File());
      if (!store->persistent()) _exit(2);
      for (int i = 0; i < 1000000; ++i) {
        if (!store->SetInt(prefix + std::to_string(i), i)) _exit(3);
        // The report goes out only after SetInt has returned true, which is what makes it a
        // promise the file must keep. An int is small enough for a pipe to take in one piece, so
        // the kill cannot leave half a number behind.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
      }
      _exit(0);
    }
    // The parent has to give up its own write end, or the read loop would wait forever after the
    // child's death, as the pipe would still have a writer.
    close(fds[1]);
    std::vector<int> reported;
    int index = 0;
    bool killed = false;
    while (read(fds[0], &index, sizeof index) == sizeof index) {
      reported.push_back(index);
      if (!killed && static_cast<int>(reported.size()) >= killAfter) {
        kill(child, SIGKILL);
        killed = true;  // keep reading what it reported before dying
      }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have died from the signal. An ordinary exit means that it failed or finished
    // before the kill, and then the round would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended early with code " << WEXITSTATUS(status);
    reportedPerRound.push_back(static_cast<int>(reported.size()));
    // The reports must be 0, 1, 2 and so on without a gap. That is why the count alone is enough
    // later to know which keys a round owes.
    for (size_t n = 0; n < reported.size(); ++n) ASSERT_EQ(reported[n], static_cast<int>(n));

    EXPECT_EQ(RawDb(File()).Query("PRAGMA integrity_check"), "ok");
    auto store = SettingsStore::Open(File());
    ASSERT_TRUE(store->persistent());
    // Goes back over the earlier rounds too, so a recovery that saved the newest keys at the cost
    // of older ones would be noticed.
    for (int r = 0; r <= round; ++r) {
      const std::string p = "r" + std::to_string(r) + ".";
      for (int i = 0; i < reportedPerRound[r]; ++i) {
        ASSERT_EQ(store->GetInt(p + std::to_string(i), -1), i) << p << i;
      }
    }
    // Each write is its own commit: at most the one in flight at the kill is extra.
    size_t inRound = 0;
    // rfind with position 0 can match only at the start of the key, so this counts the keys of the
    // current round and leaves out the others.
    for (const Entry& e : store->List()) inRound += e.key.rfind(prefix, 0) == 0 ? 1 : 0;
    EXPECT_GE(inRound, reported.size());
    EXPECT_LE(inRound, reported.size() + 1);
  }
}

}  // namespace
}  // namespace runtime::settings
