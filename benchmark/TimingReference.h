#pragma once
// The routine the relative method times every copy against: a plain byte loop with the contract's
// meaning, in assembly so that its speed does not change with the build. Never a candidate.

#include <cstdint>

extern "C" std::int32_t GlyphtraceTimingReference(std::uint8_t SearchChar, const std::uint8_t* S,
                                                  std::int32_t StartPos);
