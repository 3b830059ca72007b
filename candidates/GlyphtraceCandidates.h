/*
 * Public contract of the Glyphtrace candidates, usable from C and C++.
 *
 * A candidate string is a pointer to its first byte; the 4 bytes before it
 * hold the signed 32-bit length, the 4 before those a reference count, and a
 * zero byte follows the last byte. The null pointer is the empty string.
 *
 * Link glyphtrace_candidates, call GlyphtraceBuildFoldTables() once, then call
 * any copy by its name.
 */
#ifndef GLYPHTRACE_CANDIDATES_H
#define GLYPHTRACE_CANDIDATES_H

#include "GlyphtraceCandidateLibrary.h" /* the routine type, shared with loaded libraries */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Case-folding tables: a-z map to A-Z, every other byte to itself. */
extern uint8_t* QrvDynFoldTable; /* heap, reached through this pointer */
extern uint8_t QrvFoldTable[256];
extern uint8_t RskFoldTable[256];

void BuildQrvDynFoldTable(void);
void BuildQrvFoldTable(void);
void BuildRskFoldTable(void);
void ReleaseQrvDynFoldTable(void);

/* Builds all three tables; safe to call more than once. */
void GlyphtraceBuildFoldTables(void);

#define GLYPHTRACE_DECLARE_COPY(author, tag, number, copy)                                                             \
    int32_t Glyphtrace_##author##_##tag##_##number##_##copy(uint8_t SearchChar, const uint8_t* S, int32_t StartPos);
#define GLYPHTRACE_FAMILY(author, tag, number, offset_a, offset_b, offset_c, offset_d)                                 \
    GLYPHTRACE_DECLARE_COPY(author, tag, number, a)                                                                    \
    GLYPHTRACE_DECLARE_COPY(author, tag, number, b)                                                                    \
    GLYPHTRACE_DECLARE_COPY(author, tag, number, c)                                                                    \
    GLYPHTRACE_DECLARE_COPY(author, tag, number, d)
#include "GlyphtraceFamilies.def"
#undef GLYPHTRACE_FAMILY
#undef GLYPHTRACE_DECLARE_COPY

#ifdef __cplusplus
}
#endif

#endif
