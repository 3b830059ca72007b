// QRV's portable families. The four differ in table, access path and unrolling.

#include "CandidateFamilies.h"
#include "CandidatePlacement.h"
#include "CandidateUnits.h"
#include "GlyphtraceCandidates.h"

namespace {

// The argument checks all QRV scans share, in their order.
static inline __attribute__((always_inline)) bool QrvArgumentsInRange(const std::uint8_t* S, std::int32_t StartPos,
                                                                      TPosition& L) {
    // The order matters: StoredLength needs a real string, so the null test must come before it. L
    // is assigned only after the first two tests pass, so a caller may use it only when the result
    // is true.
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
    // With L = 5, a start of 5 passes and 6 fails. True therefore means 1 <= StartPos <= L, which
    // lets the unrolled scans test a byte before their first bound check.
    return L >= StartPos;
}

// The pointer variable is read anew for every position, as a real global would be.
static inline __attribute__((always_inline)) const std::uint8_t* CurrentDynTable() {
    return *static_cast<std::uint8_t* const volatile*>(&QrvDynFoldTable);
}

GLYPHTRACE_BODY QRV_Pas_10_BODY(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    TPosition L;
    if (!QrvArgumentsInRange(S, StartPos, L))
        return 0;
    // Both sides of the comparison go through the same table: 'a' (97) and 'A' (65) each become 65
    // and so match.
    const std::uint8_t folded = CurrentDynTable()[SearchChar];
    for (TPosition p = StartPos; p <= L; ++p)
        if (CurrentDynTable()[S[p - 1]] == folded)
            return p;
    return 0;
}

GLYPHTRACE_BODY QRV_Pas_13_BODY(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    TPosition L;
    if (!QrvArgumentsInRange(S, StartPos, L))
        return 0;
    const std::uint8_t folded = QrvFoldTable[SearchChar];
    TPosition p = StartPos;
    // Three positions per turn, with the bound checked after each step. For L = 4 and StartPos = 1
    // the first turn tests 1, 2 and 3, the second tests 4, then p becomes 5 and the scan returns
    // 0.
    do {
        if (QrvFoldTable[S[p - 1]] == folded)
            return p;
        if (++p > L)
            return 0;
        if (QrvFoldTable[S[p - 1]] == folded)
            return p;
        if (++p > L)
            return 0;
        if (QrvFoldTable[S[p - 1]] == folded)
            return p;
        ++p;
    } while (p <= L);
    return 0;
}

GLYPHTRACE_BODY QRV_Pas_16_BODY(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    TPosition L;
    if (!QrvArgumentsInRange(S, StartPos, L))
        return 0;
    const std::uint8_t folded = QrvFoldTable[SearchChar];
    TPosition p = StartPos;
    // The same scheme with five positions per turn. The last step leaves its bound check to the
    // loop condition, so S[p - 1] is not read beyond L.
    do {
        if (QrvFoldTable[S[p - 1]] == folded)
            return p;
        if (++p > L)
            return 0;
        if (QrvFoldTable[S[p - 1]] == folded)
            return p;
        if (++p > L)
            return 0;
        if (QrvFoldTable[S[p - 1]] == folded)
            return p;
        if (++p > L)
            return 0;
        if (QrvFoldTable[S[p - 1]] == folded)
            return p;
        if (++p > L)
            return 0;
        if (QrvFoldTable[S[p - 1]] == folded)
            return p;
        ++p;
    } while (p <= L);
    return 0;
}

GLYPHTRACE_BODY QRV_Pas_17_BODY(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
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

#define GLYPHTRACE_PLACED_QRV_Pas GLYPHTRACE_SELECTED
#include "PlacePortableFamilies.inc"

// Placement is done by directives, so the unit has no filler routines to call.
void glyphtrace::GlyphtraceQRVUnitInitialization() {
    // Both tables are filled before registration because the scans read them without checking that
    // they were built.
    BuildQrvDynFoldTable();
    BuildQrvFoldTable();
    RegisterFamiliesOf("QRV");
}

// Only the dynamic table lives on the heap; the fixed array needs no release.
void glyphtrace::GlyphtraceQRVUnitFinalization() { ReleaseQrvDynFoldTable(); }
