#pragma once
// The user's number, date and time formats, read from LC_NUMERIC and LC_TIME
// of the environment (LC_ALL, then the category, then LANG). The process-wide
// C locale is never consulted: Qt changes it at start-up. A locale that is
// named but not installed falls back to "C".

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace glyphtrace {

// The user's decimal separator, such as "." or ",".
std::string UserDecimalSeparator();

// The text as a number written with `decimalSeparator` (blanks around it allowed, a leading "+" too);
// none when it is no finite number. A point counts only when it is the separator.
std::optional<double> TextToNumber(std::string_view text, std::string_view decimalSeparator);

// `value` in fixed-point with one decimal and `decimalSeparator`, such as "2,5"; empty when it has no such form.
std::string FixedOneDecimal(double value, std::string_view decimalSeparator);

// `moment` as local time in the user's short date format, such as "12/22/26".
std::string ShortDateText(std::time_t moment);

// `moment` as local time in the user's long time format, such as "04:05:06".
std::string LongTimeText(std::time_t moment);

// `moment` as local time in ISO 8601 with the offset from UTC, such as "2025-12-22T04:05:06+01:00",
// the same in every locale.
std::string Iso8601Text(std::time_t moment);

} // namespace glyphtrace
