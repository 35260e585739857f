// The runtime's side of the game log: what was written, for tests, scenarios and the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;  // "INFO: ...", "WARNING: ...", "ERROR: ..."
};

namespace log {

// Lines written since the last Clear().
const std::vector<LogLine>& Lines();
void Clear();
bool Contains(std::string_view needle);
// Lines at or above `level` are echoed to standard error; Echo(false) silences it.
void SetEcho(bool on, LogLevel minimum = LogLevel::Info);
// Keeps at most this many lines (older ones are dropped); 0 means unlimited.
void SetCapacity(size_t lines);

}  // namespace log
}  // namespace runtime
