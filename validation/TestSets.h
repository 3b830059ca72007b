#pragma once
// The fixed validation table that Validate1 walks through.

#include "CandidateString.h"

#include <cstdint>
#include <vector>

namespace glyphtrace {

struct TTestSet {
    std::uint8_t SearchChar;
    TCandidateString S; // empty is the null string
    std::int32_t StartPos;
    std::int32_t Expected;
};

// The 49 rows, in order; every Expected is what the reference returns.
std::vector<TTestSet> BuildTestSets();

} // namespace glyphtrace
