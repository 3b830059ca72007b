#pragma once
// Sets the guarded regions' time limit for one test and puts the earlier one back.

#include "CallWatchdog.h"

#include <chrono>

namespace glyphtrace {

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
