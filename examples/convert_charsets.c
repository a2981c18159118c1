/*
 * Converts ISO-8859-1 bytes to UTF-16 and then to UTF-8 and to US-ASCII with
 * a converter each; US-ASCII has no "é", so that converter writes its
 * substitution character instead.
 *
 *   $ ./example_convert_charsets
 *   ISO-8859-1: 63 61 66 E9 (4 bytes)
 *   UTF-16: 0063 0061 0066 00E9 (4 units)
 *   UTF-8: 63 61 66 C3 A9 (5 bytes)
 *   US-ASCII: 63 61 66 1A (4 bytes)
 */
#include <stdio.h>

#include "vok/ucnv.h"

static void printBytes(const char *title, const char *bytes, int32_t length) {
    printf("%s:", title);
    for (int32_t i = 0; i < length; ++i) {
        printf(" %02X", (unsigned)(unsigned char)bytes[i]);
    }
    printf(" (%d bytes)\n", (int)length);
}

/* Converts UTF-16 text to the named charset; returns 0 on failure. */
static int fromUnicode(const char *charset, const UChar *text, int32_t length) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(charset, &status);
    char bytes[32];
    int32_t byteLength = ucnv_fromUChars(cnv, bytes, (int32_t)sizeof bytes, text, length, &status);
    ucnv_close(cnv);
    if (U_FAILURE(status)) {
        fprintf(stderr, "%s: %s\n", charset, u_errorName(status));
        return 0;
    }
    printBytes(charset, bytes, byteLength);
    return 1;
}

int main(void) {
    static const char latin1[] = "caf\xE9";
    printBytes("ISO-8859-1", latin1, 4);

    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("ISO-8859-1", &status);
    UChar text[16];
    int32_t length = ucnv_toUChars(cnv, text, 16, latin1, 4, &status);
    ucnv_close(cnv);
    if (U_FAILURE(status)) {
        fprintf(stderr, "ISO-8859-1: %s\n", u_errorName(status));
        return 1;
    }
    printf("UTF-16:");
    for (int32_t i = 0; i < length; ++i) {
        printf(" %04X", (unsigned)text[i]);
    }
    printf(" (%d units)\n", (int)length);

    return fromUnicode("UTF-8", text, length) && fromUnicode("US-ASCII", text, length) ? 0 : 1;
}
