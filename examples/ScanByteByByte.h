/* A plain correct candidate: one byte at a time, a-z folded to A-Z. For rows
   whose only fault is elsewhere (their name, for instance). */
#ifndef GLYPHTRACE_SCAN_BYTE_BY_BYTE_H
#define GLYPHTRACE_SCAN_BYTE_BY_BYTE_H

#include <stdint.h>
#include <string.h>

static inline uint8_t FoldedByte(uint8_t b) { return b >= 'a' && b <= 'z' ? b - 32 : b; }

static inline int32_t ScanByteByByte(uint8_t SearchChar, const uint8_t* S, int32_t StartPos) {
    if (StartPos < 1 || !S)
        return 0;
    int32_t length;
    memcpy(&length, S - 4, sizeof length);
    const uint8_t wanted = FoldedByte(SearchChar);
    for (int32_t p = StartPos; p <= length; ++p)
        if (FoldedByte(S[p - 1]) == wanted)
            return p;
    return 0;
}

#endif
