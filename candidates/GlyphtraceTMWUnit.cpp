// TMW's portable families: two comparands instead of a table.

#include "CandidateFamilies.h"
#include "CandidatePlacement.h"
#include "CandidateUnits.h"

namespace {

struct TComparands {
    std::uint8_t Lower;
    std::uint8_t Upper;
};

// Only ASCII letters get two different comparands: 'a' gives {97, 65}, while '7' gives {55, 55},
// so its second comparison cannot add a match.
static inline __attribute__((always_inline)) TComparands MakeComparands(std::uint8_t c) {
    if (c >= 97 && c <= 122)
        return {c, static_cast<std::uint8_t>(c - 32)};
    if (c >= 65 && c <= 90)
        return {static_cast<std::uint8_t>(c + 32), c};
    return {c, c};
}

static inline __attribute__((always_inline)) bool Matches(std::uint8_t byte, TComparands c) {
    if (byte == c.Lower)
        return true;
    GLYPHTRACE_KEEP_TEST_ORDER();
    return byte == c.Upper;
}

GLYPHTRACE_BODY TMW_Pas_11_BODY(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    // A null S counts as length 0, so neither loop runs and no byte is read.
    const TPosition L = S ? StoredLength(S) : 0;
    if (StartPos < 1)
        return 0;
    const TComparands c = MakeComparands(SearchChar);
    TPosition p = StartPos;
    // The bound keeps all four reads inside the string and leaves one to four bytes to the loop
    // below. With L = 8 and StartPos = 1, this loop tests 1 to 4, then p = 5 exceeds 4 and the
    // tail tests 5 to 8.
    while (p <= L - 4) {
        if (Matches(S[p - 1], c))
            return p;
        // p stays on the block's first position, so S[p] is position p + 1.
        if (Matches(S[p], c))
            return p + 1;
        if (Matches(S[p + 1], c))
            return p + 2;
        if (Matches(S[p + 2], c))
            return p + 3;
        p += 4;
    }
    // Also does the whole search when fewer than five bytes remain at the start.
    while (p <= L) {
        if (Matches(S[p - 1], c))
            return p;
        ++p;
    }
    return 0;
}

GLYPHTRACE_BODY TMW_Pas_12_BODY(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    const TPosition L = S ? StoredLength(S) : 0;
    if (StartPos < 1)
        return 0;
    const TComparands c = MakeComparands(SearchChar);
    if (L < StartPos)
        return 0;
    for (TPosition p = StartPos; p <= L; ++p)
        if (Matches(S[p - 1], c))
            return p;
    return 0;
}

} // namespace

#define GLYPHTRACE_PLACED_TMW_Pas GLYPHTRACE_SELECTED
#include "PlacePortableFamilies.inc"

void glyphtrace::GlyphtraceTMWUnitInitialization() { RegisterFamiliesOf("TMW"); }
