// Out-of-line UTF-8 decoding and encoding for the macros of utf8.h: the rare
// lead bytes, the error cases and the strictness levels.
#include "vok/utf.h"

U_CAPI const uint8_t utf8_countTrailBytes[256] = {
    // 0x00..0xBF: ASCII and trail bytes announce nothing
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xC0..0xDF
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0xE0..0xEF
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    // 0xF0..0xF7, 0xF8..0xFB, 0xFC..0xFD, 0xFE..0xFF
    3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 0, 0};

namespace {

// Smallest value that each trail count may encode; below it is a non-shortest form.
const UChar32 kMinLegal[4] = {0, 0x80, 0x800, 0x10000};

// Error results of the non-negative strictness levels, indexed by the number of
// trail bytes that the error consumed; each takes that many bytes plus one in UTF-8.
const UChar32 kErrorValue[6] = {0x15, 0x9f, 0xffff, 0x10ffff, 0x3ffffff, 0x7fffffff};

UChar32 errorResult(int32_t trailsConsumed, UBool strict) {
    return strict >= 0 ? kErrorValue[trailsConsumed] : U_SENTINEL;
}

bool isTrail(uint8_t b) { return (b & 0xc0) == 0x80; }

// A value that is well formed except for the checks that depend on strict.
bool rejectedByStrictness(UChar32 c, UBool strict) {
    if (U_IS_SURROGATE(c)) {
        return strict != -2;
    }
    return strict > 0 && U_IS_UNICODE_NONCHAR(c);
}

}  // namespace

U_CAPI UChar32 U_EXPORT2 utf8_nextCharSafeBody(const uint8_t *s, int32_t *pi, int32_t length,
                                               UChar32 c, UBool strict) {
    int32_t i = *pi;
    const int32_t count = utf8_countTrailBytes[(uint8_t)c];
    UChar32 value = c & ((1 << (6 - count)) - 1);
    // Take the immediately following trail bytes, at most count of them and never
    // beyond the explicit length; with a NUL-terminated text the NUL stops it.
    int32_t trails = 0;
    while (trails < count && (length < 0 || trails < length - i) && isTrail(s[i + trails])) {
        value = (value << 6) | (s[i + trails] & 0x3f);
        ++trails;
    }
    bool illegal = count == 0 || count >= 4 || trails < count;
    if (!illegal) {
        illegal = value > 0x10ffff || value < kMinLegal[count] ||
                  (U_IS_SURROGATE(value) && strict != -2);
    }
    *pi = i + trails;
    if (illegal) {
        return errorResult(trails, strict);
    }
    if (strict > 0 && U_IS_UNICODE_NONCHAR(value)) {
        return kErrorValue[count];
    }
    return value;
}

U_CAPI int32_t U_EXPORT2 utf8_appendCharSafeBody(uint8_t *s, int32_t i, int32_t length,
                                                 UChar32 c, UBool *pIsError) {
    const int32_t needed = U8_LENGTH(c);
    const int32_t room = i < length ? length - i : 0;
    if (needed > 0 && needed <= room) {
        U8_APPEND_UNSAFE(s, i, c);
        return i;
    }
    if (pIsError != nullptr) {
        *pIsError = TRUE;
        return i;
    }
    // Fill the remaining room (up to three bytes) with an error value of that length.
    switch (room < 3 ? room : 3) {
    case 1:
        s[i++] = 0x15;
        break;
    case 2:
        s[i++] = 0xc2;
        s[i++] = 0x9f;
        break;
    case 3:
        s[i++] = 0xef;
        s[i++] = 0xbf;
        s[i++] = 0xbf;
        break;
    default:
        break;
    }
    return i;
}

U_CAPI UChar32 U_EXPORT2 utf8_prevCharSafeBody(const uint8_t *s, int32_t start, int32_t *pi,
                                               UChar32 c, UBool strict) {
    (void)c;  // the trail byte at *pi is read again with the others
    const int32_t trailIndex = *pi;
    int32_t leadIndex = trailIndex;
    int32_t collected = 1;
    for (;;) {
        if (leadIndex <= start) {
            return errorResult(0, strict);
        }
        const uint8_t b = s[leadIndex - 1];
        if (!isTrail(b)) {
            break;
        }
        if (collected == 5) {
            return errorResult(0, strict);
        }
        ++collected;
        --leadIndex;
    }
    --leadIndex;
    const uint8_t lead = s[leadIndex];
    const int32_t count = utf8_countTrailBytes[lead];
    if (count < collected) {
        // ASCII, FE, FF, or a lead whose sequence ends before the starting trail byte.
        return errorResult(0, strict);
    }
    *pi = leadIndex;
    if (count > collected) {
        return errorResult(collected, strict);
    }
    UChar32 value = lead & ((1 << (6 - count)) - 1);
    for (int32_t k = 1; k <= count; ++k) {
        value = (value << 6) | (s[leadIndex + k] & 0x3f);
    }
    const int32_t errorIndex = count < 3 ? count : 3;
    if (count >= 4 || value > 0x10ffff || value < kMinLegal[count] ||
        rejectedByStrictness(value, strict)) {
        return errorResult(errorIndex, strict);
    }
    return value;
}

U_CAPI int32_t U_EXPORT2 utf8_back1SafeBody(const uint8_t *s, int32_t start, int32_t i) {
    int32_t j = i;
    for (int32_t distance = 1; distance <= 5 && j > start; ++distance) {
        const uint8_t b = s[--j];
        if (isTrail(b)) {
            continue;
        }
        if (U8_IS_LEAD(b) && utf8_countTrailBytes[b] >= distance) {
            return j;
        }
        break;
    }
    return i;
}
