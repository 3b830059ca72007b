// Glyphtrace_XMP_AVX2_1: 32 bytes compared at a time, for both cases of a letter at once.
// Four copies of the same body, entered at offsets 0, 4, 8 and 12 from a 16-byte boundary.

#include "GlyphtraceCandidateLibrary.h"

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uintptr_t kPageSize = 4096;

inline __attribute__((always_inline)) std::int32_t XmpAvx2Body(std::uint8_t SearchChar, const std::uint8_t* S,
                                                               std::int32_t StartPos) {
    if (StartPos < 1 || !S)
        return 0;
    std::int32_t length;
    std::memcpy(&length, S - 4, sizeof length);
    if (length < StartPos) // also every empty string
        return 0;
    const std::uint8_t upper = SearchChar >= 'a' && SearchChar <= 'z' ? SearchChar - 32 : SearchChar;
    const std::uint8_t lower = upper >= 'A' && upper <= 'Z' ? upper + 32 : upper;
    const __m256i wantedUpper = _mm256_set1_epi8(static_cast<char>(upper));
    const __m256i wantedLower = _mm256_set1_epi8(static_cast<char>(lower));
    const auto hitsAt = [&](const std::uint8_t* at) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(block, wantedUpper), _mm256_cmpeq_epi8(block, wantedLower))));
    };
    const std::uint8_t* at = S + (StartPos - 1);
    const std::uint8_t* const end = S + length;
    for (; end - at >= 32; at += 32)
        if (const std::uint32_t hits = hitsAt(at))
            return static_cast<std::int32_t>(at - S) + __builtin_ctz(hits) + 1;
    const auto left = static_cast<std::uint32_t>(end - at); // 0 to 31
    if (left == 0)
        return 0;
    const auto lastByte = reinterpret_cast<std::uintptr_t>(end - 1);
    if ((reinterpret_cast<std::uintptr_t>(at) + 31) / kPageSize == lastByte / kPageSize) {
        // The bytes read past the end lie in the last byte's page, which may always be read.
        if (const std::uint32_t hits = hitsAt(at) & ((1u << left) - 1))
            return static_cast<std::int32_t>(at - S) + __builtin_ctz(hits) + 1;
        return 0;
    }
    // A whole block would reach into the next page, which may be inaccessible: byte by byte.
    for (; at < end; ++at)
        if (*at == upper || *at == lower)
            return static_cast<std::int32_t>(at - S) + 1;
    return 0;
}

} // namespace

#define XMP_PLACED_COPY(name, offset)                                                                                  \
    asm(".text\n\t.p2align 4\n\t.if " #offset "\n\t.skip " #offset ", 0x90\n\t.endif");                                \
    extern "C" std::int32_t name(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {              \
        return XmpAvx2Body(SearchChar, S, StartPos);                                                                   \
    }

XMP_PLACED_COPY(Glyphtrace_XMP_AVX2_1_a, 0)
XMP_PLACED_COPY(Glyphtrace_XMP_AVX2_1_b, 4)
XMP_PLACED_COPY(Glyphtrace_XMP_AVX2_1_c, 8)
XMP_PLACED_COPY(Glyphtrace_XMP_AVX2_1_d, 12)
