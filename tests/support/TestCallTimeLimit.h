#pragma once
// The short time limit that tests cut endless routines with, how late a cut may come, and
// setting the limit for one test.

#include "CallWatchdog.h"

#include <chrono>

namespace glyphtrace {

inline constexpr std::chrono::milliseconds kTestCallTimeLimit{300};
// The watchdog's look period and a machine busy with other tests.
inline constexpr std::chrono::seconds kTestCallTimeLateness{1};

// Sets the limit and puts the earlier one back.
class ScopedCallTimeLimit {
public:
    explicit ScopedCallTimeLimit(std::chrono::nanoseconds limit) : earlier_(CallTimeLimit()) {
        SetCallTimeLimit(limit);
    }
    ~ScopedCallTimeLimit() { SetCallTimeLimit(earlier_); }
    ScopedCallTimeLimit(const ScopedCallTimeLimit&) = delete;
    ScopedCallTimeLimit& operator=(const ScopedCallTimeLimit&) = delete;

private:
    std::chrono::nanoseconds earlier_;
};

} // namespace glyphtrace
