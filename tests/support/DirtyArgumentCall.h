#pragma once
// Calls a candidate with junk in every argument-register bit that the
// calling convention leaves undefined, so that a routine relying on a
// zero-extended SearchChar or StartPos shows it. Returns whether the
// direction flag came back clear; the candidate's result goes to *result.

#include "GlyphtraceCandidates.h"

#include <cstdint>

namespace glyphtrace {

extern "C" bool CallWithDirtyArgumentRegisters(TGlyphtraceFunction candidate, std::uint8_t SearchChar,
                                               const std::uint8_t* S, std::int32_t StartPos, std::int32_t* result);

} // namespace glyphtrace
