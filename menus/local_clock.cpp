/*
 * Reads the system clock as local time and formats it with fixed patterns, independent of the
 * user's locale.
 */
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

std::string FormatTimeOfDay(const std::tm& t) {
  // Hours 0 and 12 both show as 12: 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
  const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d %s", hour12, t.tm_min, t.tm_sec, t.tm_hour < 12 ? "AM" : "PM");
  return buffer;
}

std::string FormatGeneralDateTime(const std::tm& t) {
  char date[32];
  std::snprintf(date, sizeof date, "%d/%d/%d ", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return date + FormatTimeOfDay(t);
}

}  // namespace menus
