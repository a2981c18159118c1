/*
 * Runs the Unicode Bidirectional Algorithm on a line that mixes English and
 * Hebrew, prints its directional runs and writes it in visual order.
 *
 *   $ ./example_bidi_reorder
 *   direction: mixed, paragraph level 0
 *   run 0: logical 0..8, left-to-right
 *   ...
 */
#include <stdio.h>

#include "vok/ubidi.h"
#include "vok/ustrtrns.h"

int main(void) {
    /* "abc (" + Hebrew alef, bet, gimel + ") def" */
    static const char text[] = "abc (\xD7\x90\xD7\x91\xD7\x92) def";
    UErrorCode status = U_ZERO_ERROR;
    UChar logical[64];
    int32_t length;
    u_strFromUTF8(logical, 64, &length, text, -1, &status);

    UBiDi *bidi = ubidi_open();
    ubidi_setPara(bidi, logical, length, UBIDI_DEFAULT_LTR, NULL, &status);
    int32_t runs = ubidi_countRuns(bidi, &status);
    if (U_FAILURE(status)) {
        fprintf(stderr, "bidi failed: %s\n", u_errorName(status));
        ubidi_close(bidi);
        return 1;
    }
    static const char *const directions[] = {"left-to-right", "right-to-left", "mixed",
                                             "neutral"};
    printf("direction: %s, paragraph level %d\n", directions[ubidi_getDirection(bidi)],
           ubidi_getParaLevel(bidi));
    for (int32_t i = 0; i < runs; ++i) {
        int32_t start, runLength;
        UBiDiDirection dir = ubidi_getVisualRun(bidi, i, &start, &runLength);
        printf("run %d: logical %d..%d, %s\n", (int)i, (int)start,
               (int)(start + runLength - 1), directions[dir]);
    }

    UChar visual[64];
    int32_t visualLength =
        ubidi_writeReordered(bidi, visual, 64, UBIDI_DO_MIRRORING, &status);
    char out[256];
    u_strToUTF8(out, (int32_t)sizeof out, NULL, visual, visualLength, &status);
    ubidi_close(bidi);
    if (U_FAILURE(status)) {
        fprintf(stderr, "reordering failed: %s\n", u_errorName(status));
        return 1;
    }
    printf("visual: %s\n", out);
    return 0;
}
