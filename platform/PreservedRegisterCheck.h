#pragma once
// Calls a candidate with distinct sentinels in the registers the calling
// convention obliges it to preserve (rbx, rbp, r12-r15) and tells whether
// every one still holds its sentinel afterwards.

#include "GlyphtraceCandidates.h"

#include <cstdint>

extern "C" bool CallCheckingPreservedRegisters(TGlyphtraceFunction candidate, std::uint8_t SearchChar,
                                               const std::uint8_t* S, std::int32_t StartPos,
                                               std::int32_t* result);
