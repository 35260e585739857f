// The local date and time as the in-game menu shows them.
#pragma once

#include <ctime>
#include <string>

namespace menus {

// The local time now.
std::tm LocalNow();

// The general date-and-time form, month first with a 12-hour clock: "12/23/2026 9:05:12 AM".
std::string FormatGeneralDateTime(const std::tm& t);

// Hour and minute as plain numbers, no leading zeros: 9:05 reads "9:5".
std::string FormatClock(const std::tm& t);

}  // namespace menus
