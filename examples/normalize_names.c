/*
 * Normalizes a string to NFD and NFC and lists the characters of each form
 * with their names and general categories.
 *
 *   $ ./example_normalize_names
 *   NFD (3 code points):
 *     U+0041 Lu LATIN CAPITAL LETTER A
 *      U+030A Mn COMBINING RING ABOVE
 *     U+FB01 Ll LATIN SMALL LIGATURE FI
 *   ...
 */
#include <stdio.h>

#include "vok/uchar.h"
#include "vok/unorm2.h"
#include "vok/ustring.h"
#include "vok/ustrtrns.h"
#include "vok/utf16.h"

static void list(const char *title, const UChar *s, int32_t length) {
    printf("%s (%d code points):\n", title, (int)u_countChar32(s, length));
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(s, i, length, c);
        char name[128];
        UErrorCode status = U_ZERO_ERROR;
        u_charName(c, U_NAME_EXTENDED, name, (int32_t)sizeof name, &status);
        const char *category = u_getPropertyValueName(
            UCHAR_GENERAL_CATEGORY, u_charType(c), U_SHORT_PROPERTY_NAME);
        printf("  U+%04X %s %s\n", (unsigned)c, category, U_SUCCESS(status) ? name : "?");
    }
}

int main(void) {
    /* "Å" as one precomposed character, then "ﬁ" (a compatibility ligature). */
    static const char text[] = "\xC3\x85\xEF\xAC\x81";
    UErrorCode status = U_ZERO_ERROR;
    UChar source[16];
    int32_t sourceLength;
    u_strFromUTF8(source, 16, &sourceLength, text, -1, &status);

    static const struct { const char *title, *name; UNormalization2Mode mode; } forms[] = {
        {"NFD", "nfc", UNORM2_DECOMPOSE},
        {"NFC", "nfc", UNORM2_COMPOSE},
        {"NFKC", "nfkc", UNORM2_COMPOSE},
    };
    for (size_t i = 0; i < sizeof forms / sizeof forms[0]; ++i) {
        const UNormalizer2 *norm2 =
            unorm2_getInstance(NULL, forms[i].name, forms[i].mode, &status);
        UChar result[16];
        int32_t length = unorm2_normalize(norm2, source, sourceLength, result, 16, &status);
        if (U_FAILURE(status)) {
            fprintf(stderr, "%s failed: %s\n", forms[i].title, u_errorName(status));
            return 1;
        }
        list(forms[i].title, result, length);
    }
    return 0;
}
