#pragma once
// The stored time limit of one guarded candidate call or timed block: seconds
// as a decimal number with a point ("0.3", "30"), from 0.01 to a day.

#include "ProfileFile.h"

#include <chrono>
#include <string>
#include <string_view>

namespace glyphtrace {

// The limit to use, and why the stored value was not usable.
struct TCallTimeLimitResolution {
    std::chrono::nanoseconds Limit;
    std::string Problem; // empty unless the value is unusable
};

// value: the stored text, empty when there is none (the default, without a problem).
TCallTimeLimitResolution ResolveCallTimeLimit(std::string_view value);

// Puts the settings' limit in force; what it resolved to.
TCallTimeLimitResolution ApplyCallTimeLimitSetting(const TProfile& settings);

} // namespace glyphtrace
