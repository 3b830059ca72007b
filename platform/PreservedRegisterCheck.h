#pragma once
// Calls a candidate with distinct sentinels in the registers the calling
// convention obliges it to preserve (rbx, rbp, r12-r15) and tells which of
// the convention's rules it broke: a changed preserved register, the
// direction flag left set, changed MXCSR control bits. Afterwards the
// direction flag is clear and MXCSR holds processMxcsr whatever the
// candidate left, so nothing it did escapes into its caller.

#include "GlyphtraceCandidates.h"

#include <cstdint>

namespace glyphtrace {

enum TConventionBreak : std::uint32_t {
    kChangedPreservedRegister = 1,
    kLeftDirectionFlagSet = 2,
    kChangedMxcsrControlBits = 4,
};

// The TConventionBreak bits of what the call broke; 0 when it kept every rule.
extern "C" std::uint32_t CallCheckingConvention(TGlyphtraceFunction candidate, std::uint8_t SearchChar,
                                                const std::uint8_t* S, std::int32_t StartPos, std::int32_t* result,
                                                std::uint32_t processMxcsr);

} // namespace glyphtrace
