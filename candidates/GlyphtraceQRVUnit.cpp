// QRV's portable families. The four differ in table, access path and unrolling.

#include "CandidateFamilies.h"
#include "CandidatePlacement.h"
#include "CandidateUnits.h"
#include "GlyphtraceCandidates.h"

namespace {

// The argument checks all QRV scans share, in their order.
static inline __attribute__((always_inline)) bool QrvArgumentsInRange(const std::uint8_t* S, std::int32_t StartPos,
                                                                       TPosition& L) {
    if (StartPos <= 0)
        return false;
    GLYPHTRACE_KEEP_TEST_ORDER();
    if (S == nullptr)
        return false;
    GLYPHTRACE_KEEP_TEST_ORDER();
    L = StoredLength(S);
    if (L <= 0)
        return false;
    GLYPHTRACE_KEEP_TEST_ORDER();
    return L >= StartPos;
}

// The pointer variable is read anew for every position, as a real global would be.
static inline __attribute__((always_inline)) const std::uint8_t* CurrentDynTable() {
    return *static_cast<std::uint8_t* const volatile*>(&QrvDynFoldTable);
}

GLYPHTRACE_BODY QrvPas10(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    TPosition L;
    if (!QrvArgumentsInRange(S, StartPos, L))
        return 0;
    const std::uint8_t folded = CurrentDynTable()[SearchChar];
    for (TPosition p = StartPos; p <= L; ++p)
        if (CurrentDynTable()[S[p - 1]] == folded)
            return p;
    return 0;
}

GLYPHTRACE_BODY QrvPas13(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    TPosition L;
    if (!QrvArgumentsInRange(S, StartPos, L))
        return 0;
    const std::uint8_t folded = QrvFoldTable[SearchChar];
    TPosition p = StartPos;
    do {
        if (QrvFoldTable[S[p - 1]] == folded) return p;
        if (++p > L) return 0;
        if (QrvFoldTable[S[p - 1]] == folded) return p;
        if (++p > L) return 0;
        if (QrvFoldTable[S[p - 1]] == folded) return p;
        ++p;
    } while (p <= L);
    return 0;
}

GLYPHTRACE_BODY QrvPas16(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    TPosition L;
    if (!QrvArgumentsInRange(S, StartPos, L))
        return 0;
    const std::uint8_t folded = QrvFoldTable[SearchChar];
    TPosition p = StartPos;
    do {
        if (QrvFoldTable[S[p - 1]] == folded) return p;
        if (++p > L) return 0;
        if (QrvFoldTable[S[p - 1]] == folded) return p;
        if (++p > L) return 0;
        if (QrvFoldTable[S[p - 1]] == folded) return p;
        if (++p > L) return 0;
        if (QrvFoldTable[S[p - 1]] == folded) return p;
        if (++p > L) return 0;
        if (QrvFoldTable[S[p - 1]] == folded) return p;
        ++p;
    } while (p <= L);
    return 0;
}

GLYPHTRACE_BODY QrvPas17(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    TPosition L;
    if (!QrvArgumentsInRange(S, StartPos, L))
        return 0;
    const std::uint8_t folded = QrvFoldTable[SearchChar];
    for (TPosition p = StartPos; p <= L; ++p)
        if (QrvFoldTable[S[p - 1]] == folded)
            return p;
    return 0;
}

} // namespace

GLYPHTRACE_PLACED_FAMILY(Glyphtrace_QRV_Pas_10, QrvPas10, 0, 8, 4, 12)
GLYPHTRACE_PLACED_FAMILY(Glyphtrace_QRV_Pas_13, QrvPas13, 4, 0, 12, 8)
GLYPHTRACE_PLACED_FAMILY(Glyphtrace_QRV_Pas_16, QrvPas16, 4, 8, 12, 0)
GLYPHTRACE_PLACED_FAMILY(Glyphtrace_QRV_Pas_17, QrvPas17, 0, 4, 8, 12)

// Placement is done by directives, so the unit has no filler routines to call.
void GlyphtraceQRVUnitInitialization() {
    BuildQrvDynFoldTable();
    BuildQrvFoldTable();
    RegisterFamiliesOf("QRV");
}

void GlyphtraceQRVUnitFinalization() { ReleaseQrvDynFoldTable(); }
