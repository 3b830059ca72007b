#pragma once
// The user's number, date and time formats, read from LC_NUMERIC and LC_TIME
// of the environment (LC_ALL, then the category, then LANG). The process-wide
// C locale is never consulted: Qt changes it at start-up. A locale that is
// named but not installed falls back to "C".

#include <ctime>
#include <string>

// The user's decimal separator, such as "." or ",".
std::string UserDecimalSeparator();

// `moment` as local time in the user's short date format, such as "12/22/26".
std::string ShortDateText(std::time_t moment);

// `moment` as local time in the user's long time format, such as "04:05:06".
std::string LongTimeText(std::time_t moment);
