#include "CallTimeLimitSetting.h"

#include "CallWatchdog.h"
#include "ProfileFile.h"

#include <charconv>
#include <cmath>

namespace glyphtrace {

namespace {
// Below a hundredth of a second the watchdog's own looks would decide; above a day nobody waits.
constexpr double kShortestSeconds = 0.01;
constexpr double kLongestSeconds = 86400;
} // namespace

TCallTimeLimitResolution ResolveCallTimeLimit(std::string_view value) {
    if (value.empty())
        return {kDefaultCallTimeLimit, {}};
    double seconds = 0;
    // from_chars ignores the locale, so the decimal sign is a point, and the fixed format takes no
    // exponent.
    const auto [end, error] =
        std::from_chars(value.data(), value.data() + value.size(), seconds, std::chars_format::fixed);
    // The whole text must be used up: "30s" parses as 30 but stops at the "s" and is refused. A
    // NaN fails both range comparisons.
    if (error == std::errc{} && end == value.data() + value.size() && seconds >= kShortestSeconds &&
        seconds <= kLongestSeconds)
        return {std::chrono::round<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)), {}};
    std::string problem = "Watchdog CallLimitSeconds \"";
    problem.append(value);
    problem += "\" is not a number of seconds from 0.01 to 86400; a call is stopped after " +
               CallTimeLimitText(kDefaultCallTimeLimit);
    return {kDefaultCallTimeLimit, problem};
}

TCallTimeLimitResolution ApplyCallTimeLimitSetting(const TProfile& settings) {
    TCallTimeLimitResolution limit = ResolveCallTimeLimit(settings.String("Watchdog", "CallLimitSeconds", ""));
    SetCallTimeLimit(limit.Limit);
    return limit;
}

} // namespace glyphtrace
