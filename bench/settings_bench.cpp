// Settings reads should cost about a hash lookup; writes about one bare SQLite upsert (the
// fsync dominates both).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/log_buffer.h"
#include "runtime/settings/settings_store.h"

namespace {

namespace fs = std::filesystem;
using runtime::settings::SettingsStore;

constexpr int kKeys = 1000;

// The list is built on the first call, and later calls return the same vector, so the benchmarks
// run over the same 1000 keys, "video.option.0" to "video.option.999".
const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    for (int i = 0; i < kKeys; ++i) out.push_back("video.option." + std::to_string(i));
    return out;
  }();
  return keys;
}

// A scratch folder removed when the benchmark ends.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; with TMPDIR=/var/tmp the pattern is
    // /var/tmp/settings_bench.XXXXXX.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/settings_bench.XXXXXX";
    // mkdtemp writes the chosen name over the six X's in place, which is why it gets the string's
    // writable buffer.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code form reports a failed removal through ec; the throwing form could end the
    // program from inside a destructor.
    fs::remove_all(path, ec);
  }
};

void BM_StoreGetInt(benchmark::State& state) {
  runtime::log::SetEcho(false);
  ScratchDir dir;
  // Locals are destroyed in reverse order, so the store must be declared after the folder that
  // holds its file.
  auto store = SettingsStore::Open(dir.path / "settings.db");
  for (int i = 0; i < kKeys; ++i) store->SetInt(Keys()[i], i);
  size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(Keys()[n]));
    // Wraps from 999 back to 0, so the reads cycle through the whole key set.
    n = n + 1 == Keys().size() ? 0 : n + 1;
  }
}
BENCHMARK(BM_StoreGetInt);

// The yardstick for BM_StoreGetInt: the same keys and values, read in the same order from a bare
// hash map.
void BM_UnorderedMapLookup(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  for (int i = 0; i < kKeys; ++i) map[Keys()[i]] = i;
  size_t n = 0;
  for (auto _ : state) {
    auto it = map.find(Keys()[n]);
    benchmark::DoNotOptimize(it != map.end() ? it->second : 0);
    n = n + 1 == Keys().size() ? 0 : n + 1;
  }
}
BENCHMARK(BM_UnorderedMapLookup);

void BM_StoreSetInt(benchmark::State& state) {
  runtime::log::SetEcho(false);
  ScratchDir dir;
  auto store = SettingsStore::Open(dir.path / "settings.db");
  if (!store->persistent()) state.SkipWithError("settings file could not be opened");
  size_t n = 0;
  int value = 0;
  for (auto _ : state) {
    // The rising value gives a key new content each time it comes round: key 0 gets 1, then 1001 a
    // full cycle later.
    if (!store->SetInt(Keys()[n], ++value)) state.SkipWithError("write failed");
    n = n + 1 == Keys().size() ? 0 : n + 1;
  }
}
BENCHMARK(BM_StoreSetInt);

// The same commit with nothing around it: same table, pragmas and statement.
void BM_RawSqliteUpsert(benchmark::State& state) {
  ScratchDir dir;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  const std::string file = (dir.path / "raw.db").string();
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db,
                   "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                   "CREATE TABLE settings(key TEXT PRIMARY KEY, value)",
                   nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db,
                         "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
  }
  sqlite3_busy_timeout(db, 1000);
  size_t n = 0;
  int value = 0;
  for (auto _ : state) {
    const std::string& key = Keys()[n];
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the key must outlive the
    // binding; it does, in the static list.
    sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(upsert, 2, ++value);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    // A stepped statement must be reset before it can be bound again, and a reset keeps the old
    // bindings, hence the separate clear.
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    n = n + 1 == Keys().size() ? 0 : n + 1;
  }
  // sqlite3_close refuses with SQLITE_BUSY while a prepared statement is still open, so the
  // statement goes first.
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteUpsert);

}  // namespace
