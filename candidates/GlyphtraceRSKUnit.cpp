// RSK's portable families: a lower-case fold with a bit pre-test, and a table scan.

#include "CandidateFamilies.h"
#include "CandidatePlacement.h"
#include "CandidateUnits.h"
#include "GlyphtraceCandidates.h"

namespace {

static inline __attribute__((always_inline)) std::uint8_t LowerCase(std::uint8_t c) {
    return static_cast<std::uint8_t>(c - 65) < 26 ? static_cast<std::uint8_t>(c + 32) : c;
}

GLYPHTRACE_BODY RSK_Pas_1_BODY(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    const TPosition L = S ? StoredLength(S) : 0;
    if (StartPos <= 0 || L < StartPos)
        return 0;
    const std::uint8_t c = LowerCase(SearchChar);
    for (TPosition p = StartPos; p <= L; ++p) {
        const std::uint8_t b = S[p - 1];
        if ((c & (b | 32)) != c)
            continue;
        if (LowerCase(b) == c)
            return p;
    }
    return 0;
}

GLYPHTRACE_BODY RSK_Pas_2_BODY(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    const TPosition L = S ? StoredLength(S) : 0;
    if (StartPos <= 0 || L < StartPos)
        return 0;
    const std::uint8_t folded = RskFoldTable[SearchChar];
    for (TPosition p = StartPos; p <= L; ++p)
        if (RskFoldTable[S[p - 1]] == folded)
            return p;
    return 0;
}

} // namespace

#define GLYPHTRACE_PLACED_RSK_Pas GLYPHTRACE_SELECTED
#include "PlacePortableFamilies.inc"

// Placement is done by directives, so the unit has no filler routines to call.
void glyphtrace::GlyphtraceRSKUnitInitialization() {
    BuildRskFoldTable();
    RegisterFamiliesOf("RSK");
}
