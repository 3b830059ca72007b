#pragma once
// Calls a candidate with garbage in every argument-register bit that the
// calling convention leaves undefined, so that a routine relying on a
// zero-extended SearchChar or StartPos shows it.

#include "GlyphtraceCandidates.h"

#include <cstdint>

extern "C" std::int32_t CallWithDirtyArgumentBits(TGlyphtraceFunction function, std::uint8_t SearchChar,
                                                  const std::uint8_t* S, std::int32_t StartPos);
