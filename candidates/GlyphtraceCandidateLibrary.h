/*
 * What a candidate library hands to GlyphtraceBV.
 *
 * A candidate library is a shared object (*.so) that exports one function,
 * GlyphtraceCandidateList, returning its list of candidates. GlyphtraceBV
 * loads every library in $XDG_DATA_HOME/GlyphtraceBV/candidates/ (by default
 * ~/.local/share/GlyphtraceBV/candidates/) and every library named by an
 * argument --candidates=PATH, and registers their rows beside its own.
 *
 * A candidate is a TGlyphtraceFunction: given a search byte, a candidate
 * string and a 1-based start position, it returns the 1-based position of the
 * first byte at or after the start that equals the search byte when a-z and
 * A-Z are compared without regard to case, or 0. A candidate string points at
 * its first byte; the 4 bytes before it hold the signed 32-bit length, and the
 * null pointer is the empty string. The routine follows the System V AMD64
 * convention, preserves rbx, rbp and r12-r15, leaves the x87 control word and
 * MXCSR as it found them, returns with the direction flag clear, executes emms
 * after MMX code, and reads no byte after the string's last one outside the
 * memory page that holds it.
 *
 * A name has the form Glyphtrace_AUTHOR_TAG_NUMBER_COPY, for example
 * Glyphtrace_XMP_AVX2_1_a: at least four underscores, with a decimal variant
 * number between the third and the fourth. The list is ordered by author,
 * then by tag (Pas, IA32, MMX, SSE, SSE2, SSE3, AVX, AVX2, AVX512), then by
 * number. A row whose name breaks this rule, is already registered, or has a
 * null entry point is refused; so is a library with a wrong interface version
 * or more than GLYPHTRACE_CANDIDATE_MAX_ROWS rows. The library stays loaded
 * until the program ends.
 */
#ifndef GLYPHTRACE_CANDIDATE_LIBRARY_H
#define GLYPHTRACE_CANDIDATE_LIBRARY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever the meaning of the structures below changes. */
#define GLYPHTRACE_CANDIDATE_INTERFACE_VERSION 1

#define GLYPHTRACE_CANDIDATE_MAX_ROWS 4096

/* Marks the one function a library exports. */
#define GLYPHTRACE_CANDIDATE_EXPORT __attribute__((visibility("default")))

typedef int32_t (*TGlyphtraceFunction)(uint8_t SearchChar, const uint8_t* S, int32_t StartPos);

typedef struct TGlyphtraceCandidateRow {
    const char* Name; /* zero-terminated */
    TGlyphtraceFunction Entry;
} TGlyphtraceCandidateRow;

typedef struct TGlyphtraceCandidateList {
    int32_t InterfaceVersion; /* GLYPHTRACE_CANDIDATE_INTERFACE_VERSION */
    int32_t Count;            /* rows in Rows */
    const TGlyphtraceCandidateRow* Rows;
} TGlyphtraceCandidateList;

/* The library's list; it must stay valid while the program runs. */
GLYPHTRACE_CANDIDATE_EXPORT const TGlyphtraceCandidateList* GlyphtraceCandidateList(void);

#define GLYPHTRACE_CANDIDATE_LIST_SYMBOL "GlyphtraceCandidateList"
typedef const TGlyphtraceCandidateList* (*TGlyphtraceCandidateListFunction)(void);

#ifdef __cplusplus
}
#endif

#endif
