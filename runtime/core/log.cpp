#include "engine/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>

#include "runtime/core/log_buffer.h"

namespace runtime::log {
namespace {

struct State {
  std::vector<LogLine> lines;
  size_t capacity = 200000;
  bool echo = true;
  LogLevel minimum = LogLevel::Info;
  std::shared_ptr<spdlog::logger> out;

  State() {
    out = spdlog::stderr_color_st("outbreak");
    out->set_pattern("%^%l%$: %v");
    out->set_level(spdlog::level::info);
  }
};

State& S() {
  static State s;
  return s;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "INFO: ";
    case LogLevel::Warning: return "WARNING: ";
    case LogLevel::Error: return "ERROR: ";
  }
  return "";
}

void Write(LogLevel level, std::string_view message) {
  State& s = S();
  if (s.capacity != 0 && s.lines.size() >= s.capacity) {
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<long>(s.lines.size() / 2));
  }
  s.lines.push_back({level, std::string(Prefix(level)) + std::string(message)});
  if (s.echo && level >= s.minimum) {
    switch (level) {
      case LogLevel::Info: s.out->info("{}", message); break;
      case LogLevel::Warning: s.out->warn("{}", message); break;
      case LogLevel::Error: s.out->error("{}", message); break;
    }
  }
}

}  // namespace

const std::vector<LogLine>& Lines() { return S().lines; }
void Clear() { S().lines.clear(); }
bool Contains(std::string_view needle) {
  for (const auto& line : S().lines) {
    if (line.text.find(needle) != std::string::npos) return true;
  }
  return false;
}
void SetEcho(bool on, LogLevel minimum) {
  S().echo = on;
  S().minimum = minimum;
}
void SetCapacity(size_t lines) { S().capacity = lines; }

}  // namespace runtime::log

namespace engine::Log {
void Info(std::string_view message) { runtime::log::Write(runtime::LogLevel::Info, message); }
void Warning(std::string_view message) { runtime::log::Write(runtime::LogLevel::Warning, message); }
void Error(std::string_view message) { runtime::log::Write(runtime::LogLevel::Error, message); }
}  // namespace engine::Log
