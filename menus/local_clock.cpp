#include "menus/local_clock.h"

#include <chrono>
#include <cstdio>

namespace menus {

std::tm LocalNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string FormatGeneralDateTime(const std::tm& t) {
  const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d/%d/%d %d:%02d:%02d %s", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, hour12,
                t.tm_min, t.tm_sec, t.tm_hour < 12 ? "AM" : "PM");
  return buffer;
}

std::string FormatClock(const std::tm& t) { return std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min); }

}  // namespace menus
