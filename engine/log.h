// The game log: information, warnings and errors. Every line is also kept in memory, so tests and
// scenarios can ask what was written.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace engine::Log {

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

// Builds a message from pieces: Log::Warning(Log::Str("Level ", n, " missing")).
template <class... Parts>
std::string Str(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

}  // namespace engine::Log
