// Invariant characters and conversions between the ASCII and EBCDIC families.

#include "foundation/invchar.h"

#include <string.h>

#include "vok/ustring.h"

namespace {

// Bit (c & 31) of word (c >> 5) is set for each invariant character c < 0x80.
constexpr uint32_t invariantChars[4] = {0xfffffbff, 0xffffffe5, 0x87fffffe, 0x87fffffe};

// The range test comes first because a larger c would index past the four words. 'A' is 0x41: word
// 2, bit 1, which is set. '!' is 0x21: word 1, bit 1, which is clear. NUL tests as invariant too.
constexpr bool isInvariant(uint32_t c) {
    return c < 0x80 && (invariantChars[c >> 5] & ((uint32_t)1 << (c & 31))) != 0;
}

// EBCDIC code page 1047 codes of the ASCII characters 0x00..0x7F.
constexpr uint8_t kEbcdic1047[128] = {
    0x00, 0x01, 0x02, 0x03, 0x37, 0x2d, 0x2e, 0x2f, 0x16, 0x05, 0x25, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x3c, 0x3d, 0x32, 0x26, 0x18, 0x19, 0x3f, 0x27, 0x1c, 0x1d, 0x1e, 0x1f,
    0x40, 0x5a, 0x7f, 0x7b, 0x5b, 0x6c, 0x50, 0x7d, 0x4d, 0x5d, 0x5c, 0x4e, 0x6b, 0x60, 0x4b, 0x61,
    0xf0, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0x7a, 0x5e, 0x4c, 0x7e, 0x6e, 0x6f,
    0x7c, 0xc1, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xd1, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6,
    0xd7, 0xd8, 0xd9, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xad, 0xe0, 0xbd, 0x5f, 0x6d,
    0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xc0, 0x4f, 0xd0, 0xa1, 0x07,
};

struct ByteTable {
    uint8_t map[256];
};

// The EBCDIC code of each invariant character, 0 for every other byte.
constexpr ByteTable makeEbcdicFromAscii() {
    ByteTable t{};
    for (uint32_t c = 0; c < 128; ++c) {
        // A 0 marks an unmapped character, but NUL also maps to 0, so users of the table must deal
        // with NUL input separately.
        t.map[c] = isInvariant(c) ? kEbcdic1047[c] : 0;
    }
    return t;
}

// The ASCII code of each EBCDIC byte that has one; EBCDIC NL (0x15) reads as LF.
constexpr ByteTable makeAsciiFromEbcdic(bool lowercase) {
    ByteTable t{};
    for (uint32_t c = 0; c < 128; ++c) {
        uint32_t ascii = c;
        if (lowercase && 'A' <= c && c <= 'Z') {
            ascii = c + 0x20;
        }
        // Inverts the table by using its values as indexes: 'A' has code 0xc1, so map[0xc1]
        // becomes 0x41, or 0x61 in the lowercase table. Bytes that no ASCII character maps to keep
        // the 0 from the initializer.
        t.map[kEbcdic1047[c]] = (uint8_t)ascii;
    }
    t.map[0x15] = 0x0a;
    if (lowercase) {
        t.map[0xe0] = '|';
    }
    return t;
}

constexpr ByteTable ebcdicFromAscii = makeEbcdicFromAscii();
constexpr ByteTable asciiFromEbcdic = makeAsciiFromEbcdic(false);
constexpr ByteTable lowercaseAsciiFromEbcdic = makeAsciiFromEbcdic(true);

static_assert(ebcdicFromAscii.map['a'] == 0x81 && ebcdicFromAscii.map['!'] == 0, "table");
static_assert(asciiFromEbcdic.map[0xc1] == 'A' && asciiFromEbcdic.map[0x25] == 0x0a, "table");

// Gate for the conversion functions. A null pErrorCode or an earlier failure returns false with
// nothing written, so the first error is kept. outData may be null when length is 0, and -1 is not
// accepted as a length here.
bool checkSwapArguments(const UDataSwapper *ds, const void *inData, int32_t length,
                        const void *outData, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return false;
    }
    if (ds == nullptr || inData == nullptr || length < 0 || (length > 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return true;
}

// Reports the first byte that is not invariant in its own family.
// `isInvariantByte` decides for one input byte.
template <typename Test>
bool checkInvariantBytes(const UDataSwapper *ds, const uint8_t *s, int32_t length,
                         const char *functionName, Test isInvariantByte,
                         UErrorCode *pErrorCode) {
    // NUL passes without the test, so a block of several NUL-terminated strings can be checked in
    // one call. Callers run this over the whole input before writing any output.
    for (int32_t i = 0; i < length; ++i) {
        if (s[i] != 0 && !isInvariantByte(s[i])) {
            udata_printError(ds, "%s string[%d] contains a variant character in position %d\n",
                             functionName, (int)length, (int)i);
            *pErrorCode = U_INVALID_CHAR_FOUND;
            return false;
        }
    }
    return true;
}

bool isInvariantEbcdicByte(uint8_t b) { return isInvariant(asciiFromEbcdic.map[b]); }
bool isInvariantAsciiByte(uint8_t b) { return isInvariant(b); }

// Shared loop of the two invariant-string comparisons; `toAscii` maps an
// input byte to its ASCII code.
template <typename ToAscii>
int32_t compareInv(const char *outString, int32_t outLength, const UChar *localString,
                   int32_t localLength, ToAscii toAscii) {
    // Unusable arguments yield 0, the same result as equality. A length of -1 means that the
    // string ends at its NUL.
    if (outString == nullptr || outLength < -1 || localString == nullptr || localLength < -1) {
        return 0;
    }
    if (outLength < 0) {
        outLength = (int32_t)strlen(outString);
    }
    if (localLength < 0) {
        localLength = 0;
        while (localString[localLength] != 0) {
            ++localLength;
        }
    }
    int32_t minLength = outLength < localLength ? outLength : localLength;
    for (int32_t i = 0; i < minLength; ++i) {
        uint8_t b = (uint8_t)outString[i];
        int32_t c1 = b == 0 ? 0 : toAscii(b);
        if (c1 != 0 && !isInvariant((uint32_t)c1)) {
            c1 = -1;
        } else if (b != 0 && c1 == 0) {
            // The byte has no ASCII code. Leaving it at 0 would make it compare equal to an
            // embedded NUL.
            c1 = -1;
        }
        int32_t c2 = localString[i];
        if (!isInvariant((uint32_t)c2)) {
            // Variant characters count as -1 on one side and -2 on the other, so two of them never
            // match, even with the same code, and both sort below NUL. "a!" against u"a!" differs
            // at index 1 and returns -1 - (-2) = 1.
            c2 = -2;
        }
        if (c1 != c2) {
            return c1 - c2;
        }
    }
    // After a common prefix the shorter string sorts first: lengths 2 and 5 give -3.
    return outLength - localLength;
}

}  // namespace

U_CAPI void U_EXPORT2 u_charsToUChars(const char *cs, UChar *us, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        // The uint8_t cast prevents sign extension, so byte 0xe9 becomes 0x00e9 and not 0xffe9.
        // Bytes are not checked for invariance, and a terminator is copied only when length covers
        // it.
        us[i] = (UChar)(uint8_t)cs[i];
    }
}

U_CAPI void U_EXPORT2 u_UCharsToChars(const UChar *us, char *cs, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        UChar u = us[i];
        // A variant unit is stored as 0, so the output can hold a NUL before its end: u"A!"
        // becomes 'A', 0.
        cs[i] = isInvariant(u) ? (char)u : 0;
    }
}

U_CAPI UBool U_EXPORT2 uprv_isInvariantUChar(UChar c) { return isInvariant(c); }

U_CAPI UBool U_EXPORT2 uprv_isInvariantString(const char *s, int32_t length) {
    for (int32_t i = 0; length < 0 || i < length; ++i) {
        uint8_t c = (uint8_t)s[i];
        if (c == 0 && length < 0) {
            break;
        }
        if (c != 0 && !isInvariant(c)) {
            return FALSE;
        }
    }
    return TRUE;
}

U_CAPI UBool U_EXPORT2 uprv_isInvariantUString(const UChar *s, int32_t length) {
    for (int32_t i = 0; length < 0 || i < length; ++i) {
        UChar c = s[i];
        if (c == 0 && length < 0) {
            break;
        }
        if (c != 0 && !isInvariant(c)) {
            return FALSE;
        }
    }
    return TRUE;
}

U_CAPI int32_t U_EXPORT2 uprv_compareInvAscii(const UDataSwapper *, const char *outString,
                                              int32_t outLength, const UChar *localString,
                                              int32_t localLength) {
    return compareInv(outString, outLength, localString, localLength,
                      [](uint8_t b) { return (int32_t)b; });
}

U_CAPI int32_t U_EXPORT2 uprv_compareInvEbcdic(const UDataSwapper *, const char *outString,
                                               int32_t outLength, const UChar *localString,
                                               int32_t localLength) {
    return compareInv(outString, outLength, localString, localLength,
                      [](uint8_t b) { return (int32_t)asciiFromEbcdic.map[b]; });
}

U_CAPI int32_t U_EXPORT2 uprv_compareInvEbcdicAsAscii(const char *s1, const char *s2) {
    for (;; ++s1, ++s2) {
        uint8_t b1 = (uint8_t)*s1, b2 = (uint8_t)*s2;
        // Equal bytes need no mapping; the first difference decides. 0xc1 ('A') against 0x81 ('a')
        // gives 0x41 - 0x61 = -32, although the raw bytes order the other way. When one string
        // ends first, its NUL differs from the other byte, so the loop does not run past the
        // shorter string.
        if (b1 != b2) {
            int32_t c1 = asciiFromEbcdic.map[b1];
            int32_t c2 = asciiFromEbcdic.map[b2];
            // A byte without an invariant ASCII code counts as its negated value, so different
            // variant bytes stay distinct and sort before NUL and the invariant characters.
            c1 = (b1 == 0 || (c1 != 0 && isInvariant((uint32_t)c1))) ? c1 : -(int32_t)b1;
            c2 = (b2 == 0 || (c2 != 0 && isInvariant((uint32_t)c2))) ? c2 : -(int32_t)b2;
            return c1 - c2;
        }
        if (b1 == 0) {
            return 0;
        }
    }
}

U_CAPI char U_EXPORT2 uprv_ebcdicToLowercaseAscii(char c) {
    // The uint8_t cast keeps the index in 0..255 where char is signed. A byte with no ASCII code
    // returns 0.
    return (char)lowercaseAsciiFromEbcdic.map[(uint8_t)c];
}

namespace {

// Works like strncpy with a mapping: conversion stops at the NUL or after n bytes, and the rest of
// n is filled with zeros. "ab" with n = 5 gives two mapped bytes and three zeros. A source of n or
// more bytes leaves dst without a terminator. Returns the start of dst.
uint8_t *familyCopy(uint8_t *dst, const uint8_t *src, int32_t n, const ByteTable &table,
                    bool questionMarkForUnmapped) {
    uint8_t *result = dst;
    if (n == -1) {
        // Counting the NUL makes the zero fill below write the terminator.
        n = (int32_t)strlen((const char *)src) + 1;
    }
    for (; n > 0 && *src != 0; --n) {
        uint8_t mapped = table.map[*src++];
        // A 0 here means no mapping, since the loop has already stopped at a NUL. Storing it would
        // cut the converted string short.
        if (mapped == 0 && questionMarkForUnmapped) {
            mapped = 0x6f;  // EBCDIC question mark
        }
        *dst++ = mapped;
    }
    while (n-- > 0) {
        *dst++ = 0;
    }
    return result;
}

}  // namespace

U_CAPI uint8_t *U_EXPORT2 uprv_aestrncpy(uint8_t *dst, const uint8_t *src, int32_t n) {
    return familyCopy(dst, src, n, asciiFromEbcdic, false);
}

U_CAPI uint8_t *U_EXPORT2 uprv_eastrncpy(uint8_t *dst, const uint8_t *src, int32_t n) {
    return familyCopy(dst, src, n, ebcdicFromAscii, true);
}

U_CAPI int32_t U_EXPORT2 uprv_asciiFromEbcdic(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode) {
    if (!checkSwapArguments(ds, inData, length, outData, pErrorCode)) {
        return 0;
    }
    const uint8_t *s = (const uint8_t *)inData;
    // Runs before the first write, so a rejected input leaves outData untouched.
    if (!checkInvariantBytes(ds, s, length, "uprv_asciiFromEbcdic()", isInvariantEbcdicByte,
                             pErrorCode)) {
        return 0;
    }
    uint8_t *t = (uint8_t *)outData;
    for (int32_t i = 0; i < length; ++i) {
        // Each byte is read before the same position is written, so inData and outData may be the
        // same buffer.
        t[i] = asciiFromEbcdic.map[s[i]];
    }
    return length;
}

U_CAPI int32_t U_EXPORT2 uprv_ebcdicFromAscii(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode) {
    if (!checkSwapArguments(ds, inData, length, outData, pErrorCode)) {
        return 0;
    }
    const uint8_t *s = (const uint8_t *)inData;
    if (!checkInvariantBytes(ds, s, length, "uprv_ebcdicFromAscii()", isInvariantAsciiByte,
                             pErrorCode)) {
        return 0;
    }
    uint8_t *t = (uint8_t *)outData;
    for (int32_t i = 0; i < length; ++i) {
        // After the check, a 0 from the table can only come from a NUL in the input.
        t[i] = ebcdicFromAscii.map[s[i]];
    }
    return length;
}

namespace {

// Checks the bytes and then copies them unchanged, for data that stays in its own family. A result
// of 0 can mean failure or empty input; the error code tells which.
template <typename Test>
int32_t checkedCopy(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                    const char *functionName, Test isInvariantByte, UErrorCode *pErrorCode) {
    if (!checkSwapArguments(ds, inData, length, outData, pErrorCode)) {
        return 0;
    }
    if (!checkInvariantBytes(ds, (const uint8_t *)inData, length, functionName,
                             isInvariantByte, pErrorCode)) {
        return 0;
    }
    // memcpy must not be given overlapping buffers, so in-place use skips it. The length test
    // covers the case where outData may be null.
    if (length > 0 && inData != outData) {
        memcpy(outData, inData, (size_t)length);
    }
    return length;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 uprv_copyAscii(const UDataSwapper *ds, const void *inData,
                                        int32_t length, void *outData, UErrorCode *pErrorCode) {
    return checkedCopy(ds, inData, length, outData, "uprv_copyFromAscii()", isInvariantAsciiByte,
                       pErrorCode);
}

U_CAPI int32_t U_EXPORT2 uprv_copyEbcdic(const UDataSwapper *ds, const void *inData,
                                         int32_t length, void *outData,
                                         UErrorCode *pErrorCode) {
    // The bytes are tested through their ASCII codes but copied as EBCDIC.
    return checkedCopy(ds, inData, length, outData, "uprv_copyEbcdic()", isInvariantEbcdicByte,
                       pErrorCode);
}
