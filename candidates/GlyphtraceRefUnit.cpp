/*
 * Finds the first byte at or after StartPos that equals SearchChar when ASCII case is ignored, and
 * returns its 1-based position, or 0 when there is none or the arguments are out of range.
 */
#include "GlyphtraceRefUnit.h"

#include <cstring>
#include <vector>

std::uint8_t AsciiUpperCase(std::uint8_t byte) {
    return (byte >= 97 && byte <= 122) ? static_cast<std::uint8_t>(byte - 32) : byte;
}

extern "C" std::int32_t GlyphtraceRef(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    if (StartPos <= 0)
        return 0;
    if (S == nullptr)
        return 0;
    std::int32_t L;
    // The length sits in the four bytes before S; memcpy reads it without assuming alignment.
    std::memcpy(&L, S - 4, sizeof L);
    if (L <= 0 || L < StartPos)
        return 0;
    const std::uint8_t c = AsciiUpperCase(SearchChar);
    // Deliberately simple: an upper-cased copy of the whole string on every call.
    std::vector<std::uint8_t> upper(S, S + L);
    for (auto& byte : upper)
        byte = AsciiUpperCase(byte);
    for (std::int32_t p = StartPos; p <= L; ++p)
        if (upper[p - 1] == c)
            return p;
    return 0;
}
