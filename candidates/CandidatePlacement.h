#pragma once
// Places the four copies of a portable family. Each copy is its own inlined
// instance of the body, started at its entry offset from a 16-byte boundary.
// Needs -fno-toplevel-reorder (and the other flags in CMakeLists.txt) so
// that the compiler keeps each copy right after its directive.

#include <cstdint>
#include <cstring>

#define GLYPHTRACE_PLACED_COPY(name, offset, body)                                                                     \
    asm(".text\n\t.p2align 4\n\t.if " #offset "\n\t.skip " #offset ", 0x90\n\t.endif");                                \
    extern "C" std::int32_t name(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {              \
        return body(SearchChar, S, StartPos);                                                                          \
    }

#define GLYPHTRACE_PLACED_FAMILY(family, body, offset_a, offset_b, offset_c, offset_d)                                 \
    GLYPHTRACE_PLACED_COPY(family##_a, offset_a, body)                                                                 \
    GLYPHTRACE_PLACED_COPY(family##_b, offset_b, body)                                                                 \
    GLYPHTRACE_PLACED_COPY(family##_c, offset_c, body)                                                                 \
    GLYPHTRACE_PLACED_COPY(family##_d, offset_d, body)

// A unit selects the kinds whose families it holds, and PlacePortableFamilies.inc
// places each family of GlyphtraceFamilies.def that is of a selected kind:
//   #define GLYPHTRACE_PLACED_QRV_Pas GLYPHTRACE_SELECTED
// GLYPHTRACE_IF_SELECTED(GLYPHTRACE_PLACED_author_tag) is GLYPHTRACE_PLACED_FAMILY
// when the kind is selected, and a macro that drops its arguments when not.
#define GLYPHTRACE_SELECTED ~, GLYPHTRACE_PLACED_FAMILY
#define GLYPHTRACE_SECOND(first, second, ...) second
#define GLYPHTRACE_IF_SELECTED(...) GLYPHTRACE_SECOND(__VA_ARGS__, GLYPHTRACE_SKIPPED_FAMILY, ~)
#define GLYPHTRACE_SKIPPED_FAMILY(...)

// A family's body is named after it, as the hand-written ones are: QRV_Pas_10_BODY.
#define GLYPHTRACE_BODY static inline __attribute__((always_inline)) std::int32_t

// A 1-based position. Wider than the length so that the step past
// L = 2^31 - 1 does not wrap; every position returned fits 32 bits.
using TPosition = std::int64_t;

// Emits nothing, but the compiler may not move a test across it: without it,
// side-effect-free tests that end alike get merged and reordered, and the
// order a family is timed for is lost.
#define GLYPHTRACE_KEEP_TEST_ORDER() asm volatile("")

// The length field stored in the 4 bytes before the first byte.
static inline __attribute__((always_inline)) std::int32_t StoredLength(const std::uint8_t* S) {
    std::int32_t length;
    std::memcpy(&length, S - 4, sizeof length);
    return length;
}
