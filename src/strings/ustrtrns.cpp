// Whole-string conversions between UTF-16 and UTF-8, UTF-32, wide characters
// and Java modified UTF-8, under the fill-in convention.
#include <limits.h>
#include <string.h>

#include "vok/ustring.h"
#include "vok/utf.h"
#include "vok/ustrtrns.h"

#include "strings/utf_blocks.h"

U_NAMESPACE_USE

namespace {

// Copies ASCII code units from [s, limit) to [next, destLimit) while both
// last; advances next and returns the first source unit not taken.
template <typename Source, typename Dest>
const Source *copyAsciiRun(const Source *s, const Source *limit, Dest *&next, Dest *destLimit) {
    int64_t n = limit - s;
    if (n > destLimit - next) {
        n = destLimit - next;
    }
    const Source *stop = s + n;
    Dest *d = next;
    while (s < stop && *s < 0x80) {
        *d++ = (Dest)*s++;
    }
    next = d;
    return s;
}

int32_t codePointsLength(const UChar32 *s) {
    const UChar32 *p = s;
    while (*p != 0) {
        ++p;
    }
    return (int32_t)(p - s);
}

// Writes the NUL and the warning or overflow status of the fill-in convention.
template <typename Unit>
void terminate(Unit *dest, int32_t capacity, int32_t length, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return;
    }
    if (length < capacity) {
        dest[length] = 0;
        if (*status == U_STRING_NOT_TERMINATED_WARNING) {
            *status = U_ZERO_ERROR;
        }
    } else if (length == capacity) {
        *status = U_STRING_NOT_TERMINATED_WARNING;
    } else {
        *status = U_BUFFER_OVERFLOW_ERROR;
    }
}

// The argument checks shared by every conversion. subchar -1 stands for "fail".
bool argumentsValid(const void *dest, int32_t destCapacity, const void *src, int32_t srcLength,
                    UChar32 subchar, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return false;
    }
    if ((src == nullptr && srcLength != 0) || srcLength < -1 || destCapacity < 0 ||
        (dest == nullptr && destCapacity > 0) || subchar > 0x10ffff || U_IS_SURROGATE(subchar)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return true;
}

// Reports the result length; lengths beyond int32_t cannot be reported at all.
template <typename Unit>
Unit *finish(Unit *dest, int32_t destCapacity, int32_t *pDestLength, int64_t length,
             UErrorCode *status) {
    if (length > INT32_MAX) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return nullptr;
    }
    if (pDestLength != nullptr) {
        *pDestLength = (int32_t)length;
    }
    terminate(dest, destCapacity, (int32_t)length, status);
    return dest;
}

// Collects UTF-16 output: writes what fits and only counts the rest. With
// splitPairs, a supplementary code point may leave its lead in the last unit.
class Utf16Output {
public:
    Utf16Output(UChar *dest, int32_t capacity, bool splitPairs)
        : fNext(dest), fLimit(dest + capacity), fSplitPairs(splitPairs) {}

    void putUnit(UChar u) {
        if (!fCounting && fNext < fLimit) {
            *fNext++ = u;
        } else {
            fCounting = true;
            ++fCounted;
        }
    }

    void put(UChar32 c) {
        if (c <= 0xffff) {
            putUnit((UChar)c);
        } else if (!fCounting && fLimit - fNext >= 2) {
            *fNext++ = U16_LEAD(c);
            *fNext++ = U16_TRAIL(c);
        } else if (fSplitPairs) {
            putUnit(U16_LEAD(c));
            putUnit(U16_TRAIL(c));
        } else {
            fCounting = true;
            fCounted += 2;
        }
    }

    // Copies ASCII bytes while both input and room last; returns the first byte not taken.
    const uint8_t *copyAscii(const uint8_t *s, const uint8_t *limit) {
        return fCounting ? s : copyAsciiRun(s, limit, fNext, fLimit);
    }

    // Whether nothing more can be written: the rest is only counted.
    bool full() const { return fCounting || fNext == fLimit; }
    void count(int64_t units) {
        fCounting = true;
        fCounted += units;
    }

    int64_t length(const UChar *dest) const { return (fNext - dest) + fCounted; }

private:
    UChar *fNext;
    UChar *fLimit;
    bool fSplitPairs;
    bool fCounting = false;
    int64_t fCounted = 0;
};

// Writes the UTF-8 form of a valid code point; returns the pointer after it.
uint8_t *encodeUtf8(uint8_t *p, UChar32 c) {
    int32_t i = 0;
    U8_APPEND_UNSAFE(p, i, c);
    return p + i;
}

// Collects UTF-8 output: only whole characters; the first one that does not
// fit stops the writing, and everything after it is only counted.
class Utf8Output {
public:
    Utf8Output(char *dest, int32_t capacity)
        : fNext((uint8_t *)dest), fLimit((uint8_t *)dest + capacity) {}

    void put(UChar32 c) {
        const int32_t n = U8_LENGTH(c);
        if (!fCounting && fLimit - fNext >= n) {
            fNext = encodeUtf8(fNext, c);
        } else {
            fCounting = true;
            fCounted += n;
        }
    }

    // One UTF-16 unit on its own (modified UTF-8): U+0000 as C0 80, a surrogate as three bytes.
    void putModified(UChar u) {
        const int32_t n = u == 0 ? 2 : (u < 0x80 ? 1 : (u < 0x800 ? 2 : 3));
        if (fCounting || fLimit - fNext < n) {
            fCounting = true;
            fCounted += n;
        } else if (u == 0) {
            *fNext++ = 0xc0;
            *fNext++ = 0x80;
        } else if (n == 3) {
            *fNext++ = (uint8_t)(0xe0 | (u >> 12));
            *fNext++ = (uint8_t)(0x80 | ((u >> 6) & 0x3f));
            *fNext++ = (uint8_t)(0x80 | (u & 0x3f));
        } else {
            fNext = encodeUtf8(fNext, u);
        }
    }

    // Copies ASCII units while both input and room last; returns the first unit not taken.
    const UChar *copyAscii(const UChar *s, const UChar *limit) {
        return fCounting ? s : copyAsciiRun(s, limit, fNext, fLimit);
    }

    // Whether nothing more can be written: the rest is only counted.
    bool full() const { return fCounting || fNext == fLimit; }
    void count(int64_t bytes) {
        fCounting = true;
        fCounted += bytes;
    }

    int64_t length(const char *dest) const { return (fNext - (const uint8_t *)dest) + fCounted; }

private:
    uint8_t *fNext;
    uint8_t *fLimit;
    bool fCounting = false;
    int64_t fCounted = 0;
};

// Substitution of ill-formed input: subchar < 0 means that conversion fails.
class Substitution {
public:
    Substitution(UChar32 subchar, int32_t *pNumSubstitutions)
        : fSubchar(subchar), fCount(pNumSubstitutions) {
        if (fCount != nullptr) {
            *fCount = 0;
        }
    }
    bool fails() const { return fSubchar < 0; }
    // Counts one substitution and returns the code point to write.
    UChar32 take() {
        if (fCount != nullptr) {
            ++*fCount;
        }
        return fSubchar;
    }

private:
    UChar32 fSubchar;
    int32_t *fCount;
};

// C2..DF and a trail byte: always well formed.
inline bool isTwoByteForm(const uint8_t *s, const uint8_t *limit) {
    return limit - s >= 2 && (uint8_t)(s[0] - 0xc2) <= 0xdf - 0xc2 && (uint8_t)(s[1] - 0x80) <= 0x3f;
}

// E1..EC and two trail bytes: always well formed (no surrogates, no short forms).
inline bool isCommonThreeByteForm(const uint8_t *s, const uint8_t *limit) {
    return limit - s >= 3 && (uint8_t)(s[0] - 0xe1) <= 0xec - 0xe1 &&
           (uint8_t)(s[1] - 0x80) <= 0x3f && (uint8_t)(s[2] - 0x80) <= 0x3f;
}

// F0 90..BF, F1..F3 80..BF, F4 80..8F, then two trail bytes: U+10000..U+10FFFF.
inline bool isFourByteForm(const uint8_t *s, const uint8_t *limit) {
    if (limit - s < 4 || (uint8_t)(s[0] - 0xf0) > 4 || (uint8_t)(s[1] - 0x80) > 0x3f ||
        (uint8_t)(s[2] - 0x80) > 0x3f || (uint8_t)(s[3] - 0x80) > 0x3f) {
        return false;
    }
    const int32_t top = ((s[0] & 7) << 6) | (s[1] & 0x3f);  // the code point >> 12
    return top >= 0x10 && top <= 0x10f;
}

// Decodes the UTF-8 character at s (a non-ASCII lead byte) under the strict
// rules; returns U_SENTINEL for an ill-formed sequence and advances s past
// what it consumed. The common two- and three-byte forms are decoded inline.
inline UChar32 decodeUtf8(const uint8_t *&s, const uint8_t *limit) {
    const uint8_t lead = *s;
    const int64_t left = limit - s;
    if (lead >= 0xc2 && lead <= 0xdf && left >= 2 && (uint8_t)(s[1] - 0x80) <= 0x3f) {
        UChar32 c = ((lead & 0x1f) << 6) | (s[1] & 0x3f);
        s += 2;
        return c;
    }
    if (lead >= 0xe0 && lead <= 0xef && left >= 3 && (uint8_t)(s[1] - 0x80) <= 0x3f &&
        (uint8_t)(s[2] - 0x80) <= 0x3f) {
        UChar32 c = ((lead & 0xf) << 12) | ((s[1] & 0x3f) << 6) | (s[2] & 0x3f);
        if (c >= 0x800 && !U_IS_SURROGATE(c)) {
            s += 3;
            return c;
        }
    } else if (lead >= 0xf0 && lead <= 0xf4 && left >= 4 && (uint8_t)(s[1] - 0x80) <= 0x3f &&
               (uint8_t)(s[2] - 0x80) <= 0x3f && (uint8_t)(s[3] - 0x80) <= 0x3f) {
        UChar32 c = ((lead & 7) << 18) | ((s[1] & 0x3f) << 12) | ((s[2] & 0x3f) << 6) |
                    (s[3] & 0x3f);
        if (c >= 0x10000 && c <= 0x10ffff) {
            s += 4;
            return c;
        }
    }
    // Chunks of at most INT32_MAX bytes keep the index arithmetic of the safe body in range.
    int32_t i = 1;
    const int32_t length = left > INT32_MAX ? INT32_MAX : (int32_t)left;
    UChar32 c = utf8_nextCharSafeBody(s, &i, length, lead, -1);
    s += i;
    return c;
}

int32_t bytesLength(const char *src, int32_t srcLength) {
    if (srcLength >= 0) {
        return srcLength;
    }
    const size_t n = strlen(src);
    return n > INT32_MAX ? INT32_MAX : (int32_t)n;
}

}  // namespace

U_CAPI UChar *U_EXPORT2 u_strFromUTF8WithSub(UChar *dest, int32_t destCapacity,
                                             int32_t *pDestLength, const char *src,
                                             int32_t srcLength, UChar32 subchar,
                                             int32_t *pNumSubstitutions, UErrorCode *pErrorCode) {
    if (!argumentsValid(dest, destCapacity, src, srcLength, subchar, pErrorCode)) {
        return nullptr;
    }
    Substitution substitution(subchar, pNumSubstitutions);
    const uint8_t *s = (const uint8_t *)src;
    const uint8_t *limit = s + bytesLength(src, srcLength);
    // While there is room for any character, write without further checks.
    UChar *d = dest;
    UChar *const destLimit = dest + destCapacity;
    const uint8_t *blocksFrom = s;
    while (s < limit && destLimit - d >= 2) {
        if (s >= blocksFrom) {
            utf8BlocksToUtf16(s, limit, d, destLimit);
            // Where whole blocks stop, go on character by character for a block's length.
            blocksFrom = limit - s > kUtf8BlockBytes ? s + kUtf8BlockBytes : limit;
            continue;
        }
        UChar32 c = *s;
        if (c < 0x80) {
            *d++ = (UChar)c;
            ++s;
            continue;
        }
        // The common two- and three-byte forms first, inline, in runs.
        if (isTwoByteForm(s, limit)) {
            do {
                *d++ = (UChar)(((s[0] & 0x1f) << 6) | (s[1] & 0x3f));
                s += 2;
            } while (destLimit - d >= 2 && isTwoByteForm(s, limit));
            continue;
        }
        if (isCommonThreeByteForm(s, limit)) {
            do {
                *d++ = (UChar)(((s[0] & 0xf) << 12) | ((s[1] & 0x3f) << 6) | (s[2] & 0x3f));
                s += 3;
            } while (destLimit - d >= 2 && isCommonThreeByteForm(s, limit));
            continue;
        }
        if (isFourByteForm(s, limit)) {
            do {
                const UChar32 supplementary = ((s[0] & 7) << 18) | ((s[1] & 0x3f) << 12) |
                                              ((s[2] & 0x3f) << 6) | (s[3] & 0x3f);
                d[0] = U16_LEAD(supplementary);
                d[1] = U16_TRAIL(supplementary);
                d += 2;
                s += 4;
            } while (destLimit - d >= 2 && isFourByteForm(s, limit));
            continue;
        }
        if ((c = decodeUtf8(s, limit)) < 0) {
            if (substitution.fails()) {
                *pErrorCode = U_INVALID_CHAR_FOUND;
                return nullptr;
            }
            c = substitution.take();
        }
        if (c <= 0xffff) {
            *d++ = (UChar)c;
        } else {
            *d++ = U16_LEAD(c);
            *d++ = U16_TRAIL(c);
        }
    }
    // Near the end of the buffer: write what fits and count the rest, in
    // blocks once nothing more fits (preflighting counts from the start).
    Utf16Output out(d, (int32_t)(destLimit - d), true);
    blocksFrom = s;
    while (s < limit) {
        if (out.full() && s >= blocksFrom) {
            out.count(utf8BlocksLength(s, limit));
            blocksFrom = limit - s > kUtf8BlockBytes ? s + kUtf8BlockBytes : limit;
            continue;
        }
        s = out.copyAscii(s, limit);
        if (s == limit) {
            break;
        }
        UChar32 c = *s;
        if (c < 0x80) {
            ++s;  // the output is full: only counting
        } else if ((c = decodeUtf8(s, limit)) < 0) {
            if (substitution.fails()) {
                *pErrorCode = U_INVALID_CHAR_FOUND;
                return nullptr;
            }
            c = substitution.take();
        }
        out.put(c);
    }
    return finish(dest, destCapacity, pDestLength, (d - dest) + out.length(d), pErrorCode);
}

U_CAPI UChar *U_EXPORT2 u_strFromUTF8(UChar *dest, int32_t destCapacity, int32_t *pDestLength,
                                      const char *src, int32_t srcLength,
                                      UErrorCode *pErrorCode) {
    return u_strFromUTF8WithSub(dest, destCapacity, pDestLength, src, srcLength, U_SENTINEL,
                                nullptr, pErrorCode);
}

U_CAPI UChar *U_EXPORT2 u_strFromUTF8Lenient(UChar *dest, int32_t destCapacity,
                                             int32_t *pDestLength, const char *src,
                                             int32_t srcLength, UErrorCode *pErrorCode) {
    if (!argumentsValid(dest, destCapacity, src, srcLength, U_SENTINEL, pErrorCode)) {
        return nullptr;
    }
    Utf16Output out(dest, destCapacity, true);
    const uint8_t *s = (const uint8_t *)src;
    const uint8_t *limit = s + bytesLength(src, srcLength);
    while (s < limit) {
        const uint8_t lead = *s++;
        if (lead < 0xc0) {
            out.putUnit(lead);
            continue;
        }
        const int32_t trails = lead < 0xe0 ? 1 : (lead < 0xf0 ? 2 : 3);
        UChar32 c = lead & (0x3f >> trails);
        int32_t k = 0;
        // A sequence cut by the end of the text (or by a NUL) ends the input.
        while (k < trails && s < limit && *s != 0) {
            c = (c << 6) | (*s++ & 0x3f);
            ++k;
        }
        if (k < trails) {
            out.putUnit(0xfffd);
            break;
        }
        if (trails == 3) {
            out.putUnit((UChar)((c >> 10) + 0xd7c0));
            out.putUnit((UChar)((c & 0x3ff) | 0xdc00));
        } else {
            out.putUnit((UChar)c);
        }
    }
    return finish(dest, destCapacity, pDestLength, out.length(dest), pErrorCode);
}

U_CAPI char *U_EXPORT2 u_strToUTF8WithSub(char *dest, int32_t destCapacity, int32_t *pDestLength,
                                          const UChar *src, int32_t srcLength, UChar32 subchar,
                                          int32_t *pNumSubstitutions, UErrorCode *pErrorCode) {
    if (!argumentsValid(dest, destCapacity, src, srcLength, subchar, pErrorCode)) {
        return nullptr;
    }
    Substitution substitution(subchar, pNumSubstitutions);
    const UChar *s = src;
    const UChar *limit = s + (srcLength >= 0 ? srcLength : u_strlen(src));
    // While there is room for any character, write without further checks.
    uint8_t *d = (uint8_t *)dest;
    uint8_t *const destLimit = d + destCapacity;
    const UChar *blocksFrom = s;
    while (s < limit && destLimit - d >= 4) {
        if (s >= blocksFrom) {
            utf16BlocksToUtf8(s, limit, d, destLimit);
            // Where whole blocks stop, go on character by character for a block's length.
            blocksFrom = limit - s > kUtf16BlockUnits ? s + kUtf16BlockUnits : limit;
            continue;
        }
        UChar32 c = *s;
        if (c < 0x80) {
            *d++ = (uint8_t)c;
            ++s;
            continue;
        }
        ++s;
        if (c < 0x800) {
            // Runs of two-byte characters (Latin, Greek, Cyrillic, ...) in a tight loop.
            for (;;) {
                d[0] = (uint8_t)(0xc0 | (c >> 6));
                d[1] = (uint8_t)(0x80 | (c & 0x3f));
                d += 2;
                if (s == limit || destLimit - d < 4 || (c = *s) < 0x80 || c >= 0x800) {
                    break;
                }
                ++s;
            }
            continue;
        }
        if (!U_IS_SURROGATE(c)) {
            for (;;) {  // runs of three-byte characters (CJK, ...)
                d[0] = (uint8_t)(0xe0 | (c >> 12));
                d[1] = (uint8_t)(0x80 | ((c >> 6) & 0x3f));
                d[2] = (uint8_t)(0x80 | (c & 0x3f));
                d += 3;
                if (s == limit || destLimit - d < 4 || (c = *s) < 0x800 || U_IS_SURROGATE(c)) {
                    break;
                }
                ++s;
            }
            continue;
        }
        // A surrogate: a pair, or an unpaired one to substitute.
        if (U16_IS_SURROGATE_LEAD(c) && s < limit && U16_IS_TRAIL(*s)) {
            for (;;) {  // runs of supplementary code points (emoji, ...)
                c = U16_GET_SUPPLEMENTARY(c, *s++);
                d[0] = (uint8_t)(0xf0 | (c >> 18));
                d[1] = (uint8_t)(0x80 | ((c >> 12) & 0x3f));
                d[2] = (uint8_t)(0x80 | ((c >> 6) & 0x3f));
                d[3] = (uint8_t)(0x80 | (c & 0x3f));
                d += 4;
                if (limit - s < 2 || destLimit - d < 4 || !U16_IS_LEAD(s[0]) || !U16_IS_TRAIL(s[1])) {
                    break;
                }
                c = *s++;
            }
            continue;
        }
        if (substitution.fails()) {
            *pErrorCode = U_INVALID_CHAR_FOUND;
            return nullptr;
        } else {
            c = substitution.take();
        }
        d = encodeUtf8(d, c);
    }
    // Near the end of the buffer: whole characters while they fit, then
    // count, in blocks once nothing more fits (preflighting counts from the start).
    Utf8Output out((char *)d, (int32_t)(destLimit - d));
    blocksFrom = s;
    while (s < limit) {
        if (out.full() && s >= blocksFrom) {
            out.count(utf16BlocksLength(s, limit));
            blocksFrom = limit - s > kUtf16BlockUnits ? s + kUtf16BlockUnits : limit;
            continue;
        }
        s = out.copyAscii(s, limit);
        if (s == limit) {
            break;
        }
        UChar32 c = *s++;
        if (U_IS_SURROGATE(c)) {
            if (U16_IS_SURROGATE_LEAD(c) && s < limit && U16_IS_TRAIL(*s)) {
                c = U16_GET_SUPPLEMENTARY(c, *s++);
            } else if (substitution.fails()) {
                *pErrorCode = U_INVALID_CHAR_FOUND;
                return nullptr;
            } else {
                c = substitution.take();
            }
        }
        out.put(c);
    }
    return finish(dest, destCapacity, pDestLength, (d - (uint8_t *)dest) + out.length((char *)d),
                  pErrorCode);
}

U_CAPI char *U_EXPORT2 u_strToUTF8(char *dest, int32_t destCapacity, int32_t *pDestLength,
                                   const UChar *src, int32_t srcLength, UErrorCode *pErrorCode) {
    return u_strToUTF8WithSub(dest, destCapacity, pDestLength, src, srcLength, U_SENTINEL,
                              nullptr, pErrorCode);
}

U_CAPI UChar32 *U_EXPORT2 u_strToUTF32WithSub(UChar32 *dest, int32_t destCapacity,
                                              int32_t *pDestLength, const UChar *src,
                                              int32_t srcLength, UChar32 subchar,
                                              int32_t *pNumSubstitutions, UErrorCode *pErrorCode) {
    if (!argumentsValid(dest, destCapacity, src, srcLength, subchar, pErrorCode)) {
        return nullptr;
    }
    Substitution substitution(subchar, pNumSubstitutions);
    const UChar *s = src;
    const UChar *limit = s + (srcLength >= 0 ? srcLength : u_strlen(src));
    int64_t length = 0;
    while (s < limit) {
        UChar32 c = *s++;
        if (U_IS_SURROGATE(c)) {
            if (U16_IS_SURROGATE_LEAD(c) && s < limit && U16_IS_TRAIL(*s)) {
                c = U16_GET_SUPPLEMENTARY(c, *s++);
            } else if (substitution.fails()) {
                *pErrorCode = U_INVALID_CHAR_FOUND;
                return nullptr;
            } else {
                c = substitution.take();
            }
        }
        if (length < destCapacity) {
            dest[length] = c;
        }
        ++length;
    }
    return finish(dest, destCapacity, pDestLength, length, pErrorCode);
}

U_CAPI UChar32 *U_EXPORT2 u_strToUTF32(UChar32 *dest, int32_t destCapacity, int32_t *pDestLength,
                                       const UChar *src, int32_t srcLength,
                                       UErrorCode *pErrorCode) {
    return u_strToUTF32WithSub(dest, destCapacity, pDestLength, src, srcLength, U_SENTINEL,
                               nullptr, pErrorCode);
}

U_CAPI UChar *U_EXPORT2 u_strFromUTF32WithSub(UChar *dest, int32_t destCapacity,
                                              int32_t *pDestLength, const UChar32 *src,
                                              int32_t srcLength, UChar32 subchar,
                                              int32_t *pNumSubstitutions, UErrorCode *pErrorCode) {
    if (!argumentsValid(dest, destCapacity, src, srcLength, subchar, pErrorCode)) {
        return nullptr;
    }
    Substitution substitution(subchar, pNumSubstitutions);
    Utf16Output out(dest, destCapacity, false);
    const UChar32 *s = src;
    const UChar32 *limit = s + (srcLength >= 0 ? srcLength : codePointsLength(src));
    while (s < limit) {
        UChar32 c = *s++;
        if ((uint32_t)c > 0x10ffff || U_IS_SURROGATE(c)) {
            if (substitution.fails()) {
                *pErrorCode = U_INVALID_CHAR_FOUND;
                return nullptr;
            }
            c = substitution.take();
        }
        out.put(c);
    }
    return finish(dest, destCapacity, pDestLength, out.length(dest), pErrorCode);
}

U_CAPI UChar *U_EXPORT2 u_strFromUTF32(UChar *dest, int32_t destCapacity, int32_t *pDestLength,
                                       const UChar32 *src, int32_t srcLength,
                                       UErrorCode *pErrorCode) {
    return u_strFromUTF32WithSub(dest, destCapacity, pDestLength, src, srcLength, U_SENTINEL,
                                 nullptr, pErrorCode);
}

static_assert(sizeof(wchar_t) == sizeof(UChar32), "wide characters are UTF-32 here");

U_CAPI wchar_t *U_EXPORT2 u_strToWCS(wchar_t *dest, int32_t destCapacity, int32_t *pDestLength,
                                     const UChar *src, int32_t srcLength,
                                     UErrorCode *pErrorCode) {
    if (!argumentsValid(dest, destCapacity, src, srcLength, U_SENTINEL, pErrorCode)) {
        return nullptr;
    }
    return (wchar_t *)u_strToUTF32((UChar32 *)dest, destCapacity, pDestLength, src, srcLength,
                                   pErrorCode);
}

U_CAPI UChar *U_EXPORT2 u_strFromWCS(UChar *dest, int32_t destCapacity, int32_t *pDestLength,
                                     const wchar_t *src, int32_t srcLength,
                                     UErrorCode *pErrorCode) {
    if (!argumentsValid(dest, destCapacity, src, srcLength, U_SENTINEL, pErrorCode)) {
        return nullptr;
    }
    return u_strFromUTF32(dest, destCapacity, pDestLength, (const UChar32 *)src, srcLength,
                          pErrorCode);
}

U_CAPI char *U_EXPORT2 u_strToJavaModifiedUTF8(char *dest, int32_t destCapacity,
                                               int32_t *pDestLength, const UChar *src,
                                               int32_t srcLength, UErrorCode *pErrorCode) {
    if (!argumentsValid(dest, destCapacity, src, srcLength, U_SENTINEL, pErrorCode)) {
        return nullptr;
    }
    Utf8Output out(dest, destCapacity);
    const UChar *s = src;
    const UChar *limit = s + (srcLength >= 0 ? srcLength : u_strlen(src));
    while (s < limit) {
        out.putModified(*s++);
    }
    return finish(dest, destCapacity, pDestLength, out.length(dest), pErrorCode);
}

U_CAPI UChar *U_EXPORT2 u_strFromJavaModifiedUTF8WithSub(UChar *dest, int32_t destCapacity,
                                                         int32_t *pDestLength, const char *src,
                                                         int32_t srcLength, UChar32 subchar,
                                                         int32_t *pNumSubstitutions,
                                                         UErrorCode *pErrorCode) {
    if (!argumentsValid(dest, destCapacity, src, srcLength, subchar, pErrorCode)) {
        return nullptr;
    }
    Substitution substitution(subchar, pNumSubstitutions);
    Utf16Output out(dest, destCapacity, true);
    const uint8_t *s = (const uint8_t *)src;
    const uint8_t *limit = s + bytesLength(src, srcLength);
    while (s < limit) {
        const uint8_t lead = *s;
        const int64_t left = limit - s;
        UChar32 c;
        if (lead < 0x80) {
            c = lead;
            ++s;
        } else if (lead >= 0xc0 && lead <= 0xdf && left >= 2 && (s[1] & 0xc0) == 0x80) {
            c = ((lead & 0x1f) << 6) | (s[1] & 0x3f);
            s += 2;
        } else if (lead >= 0xe0 && lead <= 0xef && left >= 3 && (s[1] & 0xc0) == 0x80 &&
                   (s[2] & 0xc0) == 0x80) {
            c = ((lead & 0xf) << 12) | ((s[1] & 0x3f) << 6) | (s[2] & 0x3f);
            s += 3;
        } else {
            // Skip what the strict decoding would read, then substitute.
            decodeUtf8(s, limit);
            if (substitution.fails()) {
                *pErrorCode = U_INVALID_CHAR_FOUND;
                return nullptr;
            }
            c = substitution.take();
        }
        out.put(c);
    }
    return finish(dest, destCapacity, pDestLength, out.length(dest), pErrorCode);
}
