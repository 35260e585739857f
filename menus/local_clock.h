// The local date and time as the in-game menu shows them. The clock and the save slots' dates
// share one time-of-day form, so a slot saved a moment ago reads like the clock above it.
#pragma once

#include <ctime>
#include <string>

namespace menus {

// The local time now.
std::tm LocalNow();

// The time of day on a 12-hour clock, minutes and seconds in two digits: "9:05:12 AM".
std::string FormatTimeOfDay(const std::tm& t);

// The general date-and-time form, month first: "12/23/2026 9:05:12 AM".
std::string FormatGeneralDateTime(const std::tm& t);

}  // namespace menus
