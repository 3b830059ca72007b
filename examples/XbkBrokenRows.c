/* A library whose rows the program must refuse or judge "Failed": a name without a
   decimal variant number, a name that is already registered, a routine that never
   returns and one that faults. */

#include "GlyphtraceCandidateLibrary.h"
#include "ScanByteByByte.h"

/* Never changed: read on every turn, the loop cannot be optimised away. */
static volatile int kKeepLooping = 1;

static int32_t LoopsForever(uint8_t SearchChar, const uint8_t* S, int32_t StartPos) {
    (void)SearchChar, (void)S, (void)StartPos;
    while (kKeepLooping)
        ;
    return 0;
}

/* An address that is never mapped: reading it is an access violation. */
static volatile uintptr_t kUnmappedAddress = 16;

static int32_t Faults(uint8_t SearchChar, const uint8_t* S, int32_t StartPos) {
    (void)SearchChar, (void)S, (void)StartPos;
    return *(volatile const uint8_t*)kUnmappedAddress; /* NOLINT(performance-no-int-to-ptr): the fault is the point */
}

static const TGlyphtraceCandidateRow kRows[] = {
    {"Glyphtrace_XBK_Pas_one_a", ScanByteByByte}, /* refused: no decimal variant number */
    {"Glyphtrace_QRV_Pas_10_a", ScanByteByByte},  /* refused: a built-in copy's name */
    {"Glyphtrace_XBK_Pas_1_a", LoopsForever},
    {"Glyphtrace_XBK_Pas_2_a", Faults},
};

static const TGlyphtraceCandidateList kList = {GLYPHTRACE_CANDIDATE_INTERFACE_VERSION,
                                               (int32_t)(sizeof kRows / sizeof kRows[0]), kRows};

const TGlyphtraceCandidateList* GlyphtraceCandidateList(void) { return &kList; }
