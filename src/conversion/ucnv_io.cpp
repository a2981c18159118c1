// Charset name comparison forms and the alias lookup. Only the built-in
// charsets exist so far and they are found by their comparison forms, so the
// lookup knows no aliases yet.
#include "vok/utypes.h"

#include "conversion/ucnv_io.h"

U_CAPI const char *U_EXPORT2 ucnv_io_getConverterName(const char *alias, UBool *containsOption,
                                                      UErrorCode *pErrorCode) {
    (void)alias;
    (void)pErrorCode;
    if (containsOption != nullptr) {
        *containsOption = TRUE;
    }
    return nullptr;
}

U_CAPI char *U_EXPORT2 ucnv_io_stripASCIIForCompare(char *dst, const char *name) {
    char *d = dst;
    bool afterDigit = false;
    for (const char *s = name; *s != 0; ++s) {
        char c = *s;
        if (c >= 'A' && c <= 'Z') {
            *d++ = (char)(c + ('a' - 'A'));
            afterDigit = false;
        } else if (c >= 'a' && c <= 'z') {
            *d++ = c;
            afterDigit = false;
        } else if (c >= '1' && c <= '9') {
            *d++ = c;
            afterDigit = true;
        } else if (c == '0') {
            // Leading zeros of a number vanish; a number of only zeros keeps its last one.
            if (afterDigit || !(s[1] >= '0' && s[1] <= '9')) {
                *d++ = c;
            }
        } else {
            afterDigit = false;
        }
    }
    *d = 0;
    return dst;
}
