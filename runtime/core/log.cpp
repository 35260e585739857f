/*
 * Stores each message with its level in the current Context and, if echo is on and the level
 * reaches the minimum, also prints it to standard error through spdlog. Info, Warning and Error
 * all go through Write. Lines and Contains read the store, so a message kept from the echo can
 * still be found.
 */
#include "engine/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>

#include "runtime/core/context.h"
#include "runtime/core/log_buffer.h"

namespace runtime::log {
namespace {

// What was written belongs to the run; standard error is the process's.
Context::Log& S() { return Context::Current().log; }

spdlog::logger& Out() {
  // Built once, on first use: spdlog registers the logger by name and throws if that name is
  // registered again.
  static std::shared_ptr<spdlog::logger> out = [] {
    auto logger = spdlog::stderr_color_st("outbreak");
    logger->set_pattern("%^%l%$: %v");
    logger->set_level(spdlog::level::info);
    return logger;
  }();
  return *out;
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
  Context::Log& s = S();
  // Dropping the older half at once keeps the costly shift of the vector rare: at 200000 lines the
  // first 100000 go, and about as many writes pass before the next cut. A capacity of 0 means no
  // limit.
  if (s.capacity != 0 && s.lines.size() >= s.capacity) {
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<long>(s.lines.size() / 2));
  }
  // The stored text carries the prefix, so Contains can match "ERROR: " too; the echo gets its
  // level from the logger's pattern instead.
  s.lines.push_back({level, std::string(Prefix(level)) + std::string(message)});
  if (s.echo && level >= s.minimum) {
    switch (level) {
      // Passed as an argument and not as the format, so braces in a message print as they are.
      case LogLevel::Info: Out().info("{}", message); break;
      case LogLevel::Warning: Out().warn("{}", message); break;
      case LogLevel::Error: Out().error("{}", message); break;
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
