#pragma once
// How long a test waits for something that must happen: only a hang takes so long, however busy
// the machine is with other work. A test that judges speed has no place among these.

#include <chrono>
#include <thread>

namespace glyphtrace {

// Below the test runner's own bound of 15 minutes, so that the test tells what it waited for.
inline constexpr std::chrono::minutes kHangBound{10};
// The same for Qt's waits, which take milliseconds.
inline constexpr int kHangBoundMilliseconds = static_cast<int>(std::chrono::milliseconds(kHangBound).count());

// Looks at `holds` every millisecond until it does, for at most kHangBound; returns whether it does.
template <class Predicate>
bool WaitUntil(Predicate holds) {
    const auto end = std::chrono::steady_clock::now() + kHangBound;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace glyphtrace
