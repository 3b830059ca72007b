/* A plain C program can set the candidates up and call any copy by name. */
#include "GlyphtraceCandidates.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
    struct {
        int32_t count;
        int32_t length;
        uint8_t bytes[4];
    } s = {-1, 2, {'b', 'A', 0, 0}};
    GlyphtraceBuildFoldTables();
    const TGlyphtraceFunction copies[] = {Glyphtrace_QRV_Pas_10_a, Glyphtrace_QRV_Pas_17_d, Glyphtrace_TMW_Pas_11_b,
                                          Glyphtrace_RSK_Pas_2_c};
    for (size_t i = 0; i < sizeof copies / sizeof copies[0]; ++i) {
        if (copies[i]('a', s.bytes, 1) != 2 || copies[i]('A', s.bytes, 3) != 0) {
            fprintf(stderr, "copy %zu gave a wrong result\n", i);
            return EXIT_FAILURE;
        }
    }
    puts("1 passed, 0 failed");
    return EXIT_SUCCESS;
}
