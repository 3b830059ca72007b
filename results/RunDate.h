#pragma once
// A run's date as the database keeps it, so that runs sort and filter by it: ISO 8601.

#include <string>
#include <string_view>

namespace glyphtrace {

// A log's "[date time]" in the short date and long time formats the program writes in the user's
// locale ("12/22/26 04:05:06", "22.12.26 04:05:06", "2026-12-22 16:05:06", "12/22/26 4:05:06 PM"), as
// "2026-12-22T04:05:06" (local time: a log names no offset). The date's order: a four-digit first
// number is the year (year, month, day); with slashes the month comes first unless the first number is
// above 12; with points or dashes the day comes first. Two-digit years are 2000 to 2069 and 1970 to
// 1999. An ISO 8601 text (an export's) is kept as it is. Empty when the text is none of these.
std::string IsoRunDate(std::string_view written);

} // namespace glyphtrace
