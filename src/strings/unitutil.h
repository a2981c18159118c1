// Small helpers on UTF-16 units shared by the string and iterator classes.
#ifndef VOK_STRINGS_UNITUTIL_H
#define VOK_STRINGS_UNITUTIL_H

#include "vok/utf.h"

U_NAMESPACE_BEGIN

// Number of units before the NUL.
inline int32_t unitsLength(const UChar *s) {
    const UChar *p = s;
    while (*p != 0) {
        ++p;
    }
    return (int32_t)(p - s);
}

// Units before the first NUL within capacity (capacity when there is none).
inline int32_t unitsLengthWithin(const UChar *s, int32_t capacity) {
    int32_t n = 0;
    while (n < capacity && s[n] != 0) {
        ++n;
    }
    return n;
}

// The library's string hash: hash * 37 + unit over every step-th unit, with
// step growing for long strings so that hashing stays cheap.
inline int32_t hashUnits(const UChar *s, int32_t length) {
    uint32_t hash = 0;
    if (s != nullptr && length > 0) {
        const int32_t step = ((length - 32) / 32) + 1;
        for (int32_t i = 0; i < length; i += step) {
            hash = hash * 37u + s[i];
        }
    }
    return (int32_t)hash;
}

// Code point order fix-up for the first differing units c1 = s1[i], c2 = s2[i]:
// units 0xE000..0xFFFF and unpaired surrogates move below the paired surrogates.
inline int32_t codePointOrderFixup(const UChar *s1, int32_t length1, const UChar *s2,
                                   int32_t length2, int32_t i) {
    int32_t c1 = s1[i];
    int32_t c2 = s2[i];
    if (c1 >= 0xd800 && c2 >= 0xd800) {
        const bool paired1 = (U16_IS_LEAD(c1) && i + 1 < length1 && U16_IS_TRAIL(s1[i + 1])) ||
                             (U16_IS_TRAIL(c1) && i > 0 && U16_IS_LEAD(s1[i - 1]));
        const bool paired2 = (U16_IS_LEAD(c2) && i + 1 < length2 && U16_IS_TRAIL(s2[i + 1])) ||
                             (U16_IS_TRAIL(c2) && i > 0 && U16_IS_LEAD(s2[i - 1]));
        if (!paired1) {
            c1 -= 0x2800;
        }
        if (!paired2) {
            c2 -= 0x2800;
        }
    }
    return c1 - c2;
}

U_NAMESPACE_END

#endif
