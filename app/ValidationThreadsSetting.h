#pragma once
// The stored number of threads Validate All validates copies on: a whole
// number from 1 (one copy after the other) to kMostValidationThreads; empty
// means one per processor the program may use.

#include <string>
#include <string_view>

namespace glyphtrace {

inline constexpr unsigned kMostValidationThreads = 1024;

// The number to use, and why the stored value was not usable.
struct TValidationThreadsResolution {
    unsigned Threads;
    std::string Problem; // empty unless the value is unusable
};

// value: the stored text, empty when there is none; usableProcessors: the default (at least 1 is used).
TValidationThreadsResolution ResolveValidationThreads(std::string_view value, unsigned usableProcessors);

} // namespace glyphtrace
