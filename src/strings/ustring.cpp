// The u_str family: C-library-style functions on UTF-16 strings, with
// surrogate-safe searching and code point order comparison.
#include "vok/ustring.h"

#include <string.h>

#include "foundation/cmemory.h"
#include "vok/utf16.h"

namespace {

// A match at [match, matchLimit) must not split a pair with the text around
// it. limit is null for NUL-terminated text, whose unit after the match can
// always be read (it is at most the NUL).
bool isMatchAtCPBoundary(const UChar *start, const UChar *match, const UChar *matchLimit,
                         const UChar *limit) {
    // The start test comes first, so the unit before the text is not read. Searching for the
    // single unit DC00 in D800 DC00 finds it at index 1, but the lead before it makes this the
    // second half of a pair, so the candidate is refused.
    if (U16_IS_TRAIL(*match) && start != match && U16_IS_LEAD(*(match - 1))) {
        return false;
    }
    // The mirror case at the end: a match whose last unit is a lead is refused when the text goes
    // on with a trail. With a null limit the inequality holds, and the unit at matchLimit is then
    // read. The match must have at least one unit for matchLimit - 1 to lie inside it.
    if (U16_IS_LEAD(*(matchLimit - 1)) && matchLimit != limit && U16_IS_TRAIL(*matchLimit)) {
        return false;
    }
    return true;
}

// Patterns up to this many units are searched by comparing at each candidate,
// which is fastest for them; longer ones, where that can cost the text's
// length times the pattern's, with the linear-time search below.
constexpr int32_t kShortPattern = 32;

// Knuth-Morris-Pratt over units read through textAt(i) and patternAt(j), so
// that the same code searches backward over reversed strings. textLength -1
// means the text ends at a NUL. Calls accept(end) for each occurrence ending
// before text index end, in order, until accept returns true; returns that
// end, or -1. Without memory for the table of borders: -2.
template <typename TextAt, typename PatternAt, typename Accept>
int32_t searchLinear(int32_t textLength, TextAt textAt, int32_t patternLength, PatternAt patternAt,
                     Accept accept) {
    // The pattern must not be empty, because border[0] is written unconditionally below. Memory is
    // needed for one int32_t per pattern unit, and the -2 result lets callers tell a failed
    // allocation from a search that found nothing.
    int32_t *border = (int32_t *)uprv_malloc((size_t)patternLength * sizeof(int32_t));
    if (border == nullptr) {
        return -2;
    }
    // border[j]: the length of the longest proper prefix of pattern[0..j] that is also its suffix.
    border[0] = 0;
    // k is the border length of the prefix ending at j - 1, carried into each round. For the
    // pattern "abab" the table becomes 0, 0, 1, 2.
    for (int32_t j = 1, k = 0; j < patternLength; ++j) {
        // When the border cannot be extended, the next shorter border is tried. Each fallback
        // shortens k, and k grows by at most one per j, so building the table stays linear in the
        // pattern length.
        while (k > 0 && patternAt(j) != patternAt(k)) {
            k = border[k - 1];
        }
        if (patternAt(j) == patternAt(k)) {
            ++k;
        }
        border[j] = k;
    }
    int32_t found = -1;
    // k is the number of pattern units that match the text ending just before i. The text index
    // never moves back; only k falls back through the table.
    for (int32_t i = 0, k = 0; textLength < 0 || i < textLength; ++i) {
        UChar c = textAt(i);
        if (textLength < 0 && c == 0) {
            break;
        }
        while (k > 0 && c != patternAt(k)) {
            k = border[k - 1];
        }
        if (c == patternAt(k) && ++k == patternLength) {
            if (accept(i + 1)) {
                found = i + 1;
                break;
            }
            // A refused occurrence may overlap an acceptable one, so the search goes on from the
            // longest border instead of from zero. This also brings k below patternLength before
            // patternAt(k) is called again.
            k = border[k - 1];
        }
    }
    uprv_free(border);
    return found;
}

// Code point order differs from code unit order only in that U+E000..U+FFFF
// sort below supplementary code points: moves units that are not part of a
// pair below the surrogates. limit is null for NUL-terminated text.
int32_t codePointOrderFixup(const UChar *start, const UChar *p, const UChar *limit) {
    UChar c = *p;
    // The mismatch may sit on either half of a pair: on the lead, or on the trail when both
    // strings share the lead. The tests against limit and start keep the neighbor reads inside the
    // string.
    bool paired = (U16_IS_LEAD(c) && p + 1 != limit && U16_IS_TRAIL(p[1])) ||
                  (U16_IS_TRAIL(c) && p != start && U16_IS_LEAD(p[-1]));
    // The shift takes U+E000 to 0xB800 and U+FFFF to 0xD7FF, just below the lowest surrogate. For
    // U+FF61 against U+10002 (D800 DC02), 0xD761 is compared with 0xD800, so the BMP character
    // sorts first, although its unit is the larger one.
    return paired ? c : c - 0x2800;
}

// Shared comparison. strncmpStyle: both lengths are the same bound n, and a
// common NUL within it ends the comparison.
int32_t compareStrings(const UChar *s1, int32_t length1, const UChar *s2, int32_t length2,
                       bool strncmpStyle, bool codePointOrder) {
    const UChar *start1 = s1, *start2 = s2;
    const UChar *limit1 = nullptr, *limit2 = nullptr;
    int32_t lengthResult = 0;
    UChar c1, c2;
    // With both lengths negative the limits stay null, which tells the fixup that the unit after a
    // nonzero one can be read.
    if (length1 < 0 && length2 < 0) {
        if (s1 == s2) {
            return 0;
        }
        for (;;) {
            c1 = *s1;
            c2 = *s2;
            if (c1 != c2) {
                break;
            }
            if (c1 == 0) {
                return 0;
            }
            ++s1;
            ++s2;
        }
    } else if (strncmpStyle) {
        if (s1 == s2 || length1 == 0) {
            return 0;
        }
        // length1 bounds both strings here, since the caller passes the same n twice. The limits
        // are bounds and not real ends: a string may end at a NUL before its limit.
        limit1 = s1 + length1;
        limit2 = s2 + length1;
        for (;;) {
            if (s1 == limit1) {
                return 0;
            }
            c1 = *s1;
            c2 = *s2;
            if (c1 != c2) {
                break;
            }
            if (c1 == 0) {
                return 0;
            }
            ++s1;
            ++s2;
        }
    } else {
        // With at least one explicit length, a NUL is an ordinary unit, so a missing length is
        // measured first and the loop below runs by count only.
        if (length1 < 0) {
            length1 = u_strlen(s1);
        }
        if (length2 < 0) {
            length2 = u_strlen(s2);
        }
        // lengthResult is the answer if one string is a prefix of the other: the shorter one sorts
        // first. Equal lengths leave it at 0.
        int32_t commonLength;
        if (length1 < length2) {
            lengthResult = -1;
            commonLength = length1;
        } else if (length1 == length2) {
            commonLength = length1;
        } else {
            lengthResult = 1;
            commonLength = length2;
        }
        // The same start address means that the common part is equal, so only the lengths decide.
        if (s1 == s2) {
            return lengthResult;
        }
        limit1 = start1 + length1;
        limit2 = start2 + length2;
        const UChar *commonLimit = s1 + commonLength;
        for (;;) {
            if (s1 == commonLimit) {
                return lengthResult;
            }
            c1 = *s1;
            c2 = *s2;
            if (c1 != c2) {
                break;
            }
            ++s1;
            ++s2;
        }
    }
    // The fixup is needed only when both units are at or above the surrogates. If one is below
    // 0xD800, unit order and code point order agree, because the fixup never moves a unit under
    // 0xB000 and is not applied to the lower one at all.
    if (codePointOrder && c1 >= 0xD800 && c2 >= 0xD800) {
        return codePointOrderFixup(start1, s1, limit1) - codePointOrderFixup(start2, s2, limit2);
    }
    return (int32_t)c1 - (int32_t)c2;
}

// Index of the first code point of string that is (matching) or is not
// (non-matching) in matchSet, or -(length + 1) when there is none.
int32_t matchFromSet(const UChar *string, const UChar *matchSet, bool matching) {
    // Units before singleLength are BMP non-surrogates; the rest, from the
    // first surrogate on, is decoded into code points.
    int32_t singleLength = 0;
    while (matchSet[singleLength] != 0 && U16_IS_SINGLE(matchSet[singleLength])) {
        ++singleLength;
    }
    int32_t setLength = singleLength;
    while (matchSet[setLength] != 0) {
        ++setLength;
    }

    int32_t i = 0;
    UChar c;
    while ((c = string[i]) != 0) {
        int32_t cpStart = i++;
        bool found = false;
        if (U16_IS_SINGLE(c)) {
            // A single unit is compared with the whole set, surrogates included. This cannot give
            // a false match, because a non-surrogate never equals a surrogate unit.
            for (int32_t j = 0; j < setLength && !found; ++j) {
                found = matchSet[j] == c;
            }
        } else {
            UChar32 cp = c;
            if (U16_IS_LEAD(c) && U16_IS_TRAIL(string[i])) {
                cp = U16_GET_SUPPLEMENTARY(c, string[i]);
                ++i;
            }
            // The surrogate part of the set is decoded into code points, so a supplementary
            // character in the string is not matched by a set member that shares only its lead or
            // trail. An unpaired surrogate matches only an unpaired one in the set.
            for (int32_t j = singleLength; j < setLength && !found;) {
                UChar32 setCp;
                U16_NEXT(matchSet, j, setLength, setCp);
                found = setCp == cp;
            }
        }
        if (found == matching) {
            return cpStart;
        }
    }
    // At the NUL, i is the string length. The encoding keeps "none" negative even for an empty
    // string: length 0 gives -1, length 5 gives -6, and callers recover the length as -i - 1.
    return -i - 1;
}

// Returns the value of an ASCII digit in the radix, or -1. The last test refuses digits too large
// for the radix, such as '9' in octal; the letter ranges cover radixes up to 16.
int32_t digitValue(UChar c, int32_t radix) {
    int32_t d = -1;
    if (c >= u'0' && c <= u'9') {
        d = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
        d = c - u'a' + 10;
    } else if (c >= u'A' && c <= u'F') {
        d = c - u'A' + 10;
    }
    return d < radix ? d : -1;
}

// Escape letters and their values, sorted by letter.
const UChar UNESCAPE_MAP[][2] = {
    {u'a', 0x07}, {u'b', 0x08}, {u'e', 0x1B}, {u'f', 0x0C},
    {u'n', 0x0A}, {u'r', 0x0D}, {u't', 0x09}, {u'v', 0x0B},
};

// A lead surrogate followed by a trail at *offset is joined and consumed.
UChar32 joinTrail(UChar32 c, UNESCAPE_CHAR_AT charAt, int32_t *offset, int32_t length,
                  void *context) {
    if (U16_IS_LEAD(c) && *offset < length) {
        UChar c2 = charAt(*offset, context);
        if (U16_IS_TRAIL(c2)) {
            ++*offset;
            return U16_GET_SUPPLEMENTARY(c, c2);
        }
    }
    return c;
}

// A numeric escape: up to maxDigits digits of the radix, at least minDigits,
// closed by '}' when braced. The first octal digit has been read already
// (firstDigit >= 0). Returns -1 when malformed.
int32_t numericEscape(UNESCAPE_CHAR_AT charAt, int32_t *offset, int32_t length, void *context,
                      int32_t radix, int32_t minDigits, int32_t maxDigits, bool braces,
                      int32_t firstDigit) {
    uint32_t value = 0;
    int32_t n = 0;
    if (firstDigit >= 0) {
        value = (uint32_t)firstDigit;
        n = 1;
    }
    while (*offset < length && n < maxDigits) {
        int32_t d = digitValue(charAt(*offset, context), radix);
        if (d < 0) {
            break;
        }
        // Unsigned arithmetic holds the largest input, eight hexadecimal digits, without overflow.
        // The range test comes at the end of the function.
        value = value * (uint32_t)radix + (uint32_t)d;
        ++*offset;
        ++n;
    }
    if (n < minDigits) {
        return -1;
    }
    if (braces) {
        // A digit beyond maxDigits is still unread here and is not the closing brace, so an
        // overlong braced escape is malformed instead of being cut short.
        if (*offset >= length || charAt(*offset, context) != u'}') {
            return -1;
        }
        ++*offset;
    }
    return value > 0x10FFFF ? -1 : (int32_t)value;
}

// Parses one escape whose backslash has been consumed already: *offset is at the character after
// it. On success *offset is past the escape; on failure it is back where it was and the result is
// 0xFFFFFFFF. Callers can therefore detect failure by an unchanged offset, since a successful
// parse consumes at least one unit.
UChar32 unescapeOne(UNESCAPE_CHAR_AT charAt, int32_t *offset, int32_t length, void *context,
                    bool pairSurrogates) {
    int32_t start = *offset;
    if (start < 0 || start >= length) {
        return (UChar32)0xFFFFFFFF;
    }
    UChar c = charAt((*offset)++, context);
    int32_t value = -2; // -2: not a numeric escape
    if (c == u'u') {
        // Exactly four digits are taken and further ones stay literal text: u00E9a gives U+00E9,
        // and the 'a' is left unread.
        value = numericEscape(charAt, offset, length, context, 16, 4, 4, false, -1);
    } else if (c == u'U') {
        value = numericEscape(charAt, offset, length, context, 16, 8, 8, false, -1);
    } else if (c == u'x') {
        bool braces = *offset < length && charAt(*offset, context) == u'{';
        if (braces) {
            ++*offset;
        }
        // Without braces one or two digits are read, with braces one to eight, so a supplementary
        // code point can be written as x{1F600}.
        value = numericEscape(charAt, offset, length, context, 16, 1, braces ? 8 : 2, braces, -1);
    } else if (digitValue(c, 8) >= 0) {
        // The octal digit in c is already consumed and is passed on as the first of at most three.
        // For 101 the value is 1 * 64 + 0 * 8 + 1 = 65, the letter 'A'.
        value = numericEscape(charAt, offset, length, context, 8, 1, 3, false, digitValue(c, 8));
    }
    if (value == -1) {
        *offset = start;
        return (UChar32)0xFFFFFFFF;
    }
    if (value >= 0) {
        // A lead surrogate may be completed by a literal trail or by an escaped
        // one. The escape after it is parsed on its own (no further pairing),
        // which bounds the recursion, and only a BMP trail surrogate counts.
        if (pairSurrogates && U16_IS_LEAD(value) && *offset < length) {
            // ahead is a separate position, so that *offset stays behind the first escape when
            // what follows is not a trail. For uD83D followed by an escaped uDE00, the inner call
            // moves ahead past the second escape and the two values join to U+1F600.
            int32_t ahead = *offset + 1;
            UChar32 next = charAt(*offset, context);
            if (next == u'\\' && ahead < length) {
                next = unescapeOne(charAt, &ahead, length, context, false);
            }
            if (U16_IS_TRAIL(next)) {
                *offset = ahead;
                return U16_GET_SUPPLEMENTARY(value, next);
            }
        }
        return value;
    }
    for (const UChar *entry : UNESCAPE_MAP) {
        if (c == entry[0]) {
            return entry[1];
        }
        // The map is sorted by letter, so no later entry can match.
        if (c < entry[0]) {
            break;
        }
    }
    // A control escape keeps the low five bits of the next character: cA gives 1. If nothing
    // follows the 'c', it stands for itself through the last return.
    if (c == u'c' && *offset < length) {
        UChar32 x = charAt((*offset)++, context);
        return 0x1F & joinTrail(x, charAt, offset, length, context);
    }
    // Any other character stands for itself, which is how an escaped backslash or quote is read. A
    // supplementary character is taken whole, not just its lead.
    return joinTrail(c, charAt, offset, length, context);
}

// Adapts a char buffer to the UNESCAPE_CHAR_AT callback. The step through uint8_t avoids sign
// extension: where char is signed, the byte 0xE9 would otherwise become 0xFFE9 instead of 0x00E9.
UChar U_CALLCONV charPtrCharAt(int32_t offset, void *context) {
    return (UChar)(uint8_t)((const char *)context)[offset];
}

// Copies invariant bytes as units, at most the room that is left.
void appendInvariant(UChar *dest, int32_t destCapacity, int32_t destLength, const char *src,
                     int32_t srcLength) {
    // destLength is the full length counted so far and can be past the capacity, so this test must
    // come before the room is computed.
    if (dest == nullptr || destLength >= destCapacity) {
        return;
    }
    int32_t n = srcLength < destCapacity - destLength ? srcLength : destCapacity - destLength;
    for (int32_t i = 0; i < n; ++i) {
        dest[destLength + i] = (UChar)(uint8_t)src[i];
    }
}

// Narrows a size to the int32_t lengths used by the parsing callbacks. A larger size becomes
// INT32_MAX, so it cannot turn negative.
int32_t clippedLength(size_t n) { return n > (size_t)INT32_MAX ? INT32_MAX : (int32_t)n; }

// Finishes a fill-in call and returns length unchanged, also on overflow, so the caller can
// allocate that much and retry. Nothing is written or reported after an earlier failure, with a
// null error code or with a negative length. With capacity 4, length 3 is terminated, length 4
// gives the warning and length 5 the overflow error.
template <typename T>
int32_t terminate(T *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode) {
    if (pErrorCode != nullptr && U_SUCCESS(*pErrorCode) && length >= 0) {
        if (length < destCapacity) {
            dest[length] = 0;
            // Only this one warning is cleared, because it no longer holds after the NUL is
            // written; other warnings set earlier are kept.
            if (*pErrorCode == U_STRING_NOT_TERMINATED_WARNING) {
                *pErrorCode = U_ZERO_ERROR;
            }
        } else if (length == destCapacity) {
            *pErrorCode = U_STRING_NOT_TERMINATED_WARNING;
        } else {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
        }
    }
    return length;
}

} // namespace

U_CAPI int32_t U_EXPORT2 u_strlen(const UChar *s) {
    const UChar *p = s;
    while (*p != 0) {
        ++p;
    }
    return (int32_t)(p - s);
}

U_CAPI UChar *U_EXPORT2 u_strcpy(UChar *dst, const UChar *src) {
    UChar *p = dst;
    while ((*p++ = *src++) != 0) {
    }
    return dst;
}

// Copies at most n units and stops after a copied NUL. When src has n or more units, no NUL is
// written, and the room after a shorter string is not padded.
U_CAPI UChar *U_EXPORT2 u_strncpy(UChar *dst, const UChar *src, int32_t n) {
    UChar *p = dst;
    while (n > 0 && (*p++ = *src++) != 0) {
        --n;
    }
    return dst;
}

U_CAPI UChar *U_EXPORT2 u_strcat(UChar *dst, const UChar *src) {
    u_strcpy(dst + u_strlen(dst), src);
    return dst;
}

// Appends at most n units and then a NUL, so dst needs room for n + 1 units after its present
// text. With n of 0 or less, dst is not touched.
U_CAPI UChar *U_EXPORT2 u_strncat(UChar *dst, const UChar *src, int32_t n) {
    if (n > 0) {
        UChar *p = dst + u_strlen(dst);
        while (n > 0 && (*p = *src++) != 0) {
            ++p;
            --n;
        }
        *p = 0;
    }
    return dst;
}

U_CAPI UChar *U_EXPORT2 u_memcpy(UChar *dest, const UChar *src, int32_t count) {
    // A negative count must not reach the cast to size_t, where it would become a huge size.
    if (count > 0) {
        memcpy(dest, src, (size_t)count * sizeof(UChar));
    }
    return dest;
}

// Unlike u_memcpy, this allows the two ranges to overlap.
U_CAPI UChar *U_EXPORT2 u_memmove(UChar *dest, const UChar *src, int32_t count) {
    if (count > 0) {
        memmove(dest, src, (size_t)count * sizeof(UChar));
    }
    return dest;
}

U_CAPI UChar *U_EXPORT2 u_memset(UChar *dest, UChar c, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        dest[i] = c;
    }
    return dest;
}

// Compares in code unit order. The units are widened before the subtraction, so the sign of the
// result is right for all values. A shorter string sorts first because its NUL is the smallest
// unit.
U_CAPI int32_t U_EXPORT2 u_strcmp(const UChar *s1, const UChar *s2) {
    for (;; ++s1, ++s2) {
        UChar c1 = *s1, c2 = *s2;
        if (c1 != c2 || c1 == 0) {
            return (int32_t)c1 - (int32_t)c2;
        }
    }
}

U_CAPI int32_t U_EXPORT2 u_strncmp(const UChar *s1, const UChar *s2, int32_t n) {
    for (; n > 0; --n, ++s1, ++s2) {
        UChar c1 = *s1, c2 = *s2;
        if (c1 != c2 || c1 == 0) {
            return (int32_t)c1 - (int32_t)c2;
        }
    }
    return 0;
}

U_CAPI int32_t U_EXPORT2 u_memcmp(const UChar *buf1, const UChar *buf2, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (buf1[i] != buf2[i]) {
            return (int32_t)buf1[i] - (int32_t)buf2[i];
        }
    }
    return 0;
}

U_CAPI int32_t U_EXPORT2 u_strcmpCodePointOrder(const UChar *s1, const UChar *s2) {
    return compareStrings(s1, -1, s2, -1, false, true);
}

U_CAPI int32_t U_EXPORT2 u_strncmpCodePointOrder(const UChar *s1, const UChar *s2, int32_t n) {
    // The guard keeps a negative n out of compareStrings, which would take it for NUL-terminated
    // strings and compare without a bound.
    return n > 0 ? compareStrings(s1, n, s2, n, true, true) : 0;
}

U_CAPI int32_t U_EXPORT2 u_memcmpCodePointOrder(const UChar *s1, const UChar *s2,
                                                int32_t count) {
    // strncmpStyle is false here, so a NUL inside the buffers is compared like any other unit and
    // does not end the comparison.
    return count > 0 ? compareStrings(s1, count, s2, count, false, true) : 0;
}

U_CAPI int32_t U_EXPORT2 u_strCompare(const UChar *s1, int32_t length1, const UChar *s2,
                                      int32_t length2, UBool codePointOrder) {
    if (s1 == nullptr || length1 < -1 || s2 == nullptr || length2 < -1) {
        return 0;
    }
    return compareStrings(s1, length1, s2, length2, false, codePointOrder);
}

// Finds the first occurrence of sub that does not split a surrogate pair at either end. Lengths of
// -1 mean NUL-terminated. A null, invalid or empty sub matches at s itself, and this is tested
// before s is checked.
U_CAPI UChar *U_EXPORT2 u_strFindFirst(const UChar *s, int32_t length, const UChar *sub,
                                       int32_t subLength) {
    if (sub == nullptr || subLength < -1) {
        return (UChar *)s;
    }
    if (s == nullptr || length < -1) {
        return nullptr;
    }
    const UChar *start = s;
    if (subLength < 0) {
        subLength = u_strlen(sub);
    }
    if (subLength == 0) {
        return (UChar *)s;
    }
    if (subLength > kShortPattern) {
        const UChar *limit = length < 0 ? nullptr : s + length;
        int32_t end = searchLinear(
            length, [s](int32_t i) { return s[i]; }, subLength, [sub](int32_t j) { return sub[j]; },
            [&](int32_t matchEnd) {
                return isMatchAtCPBoundary(start, s + matchEnd - subLength, s + matchEnd, limit);
            });
        // If the border table could not be allocated, the search falls through to the plain
        // comparison below, which gives the same result without extra memory.
        if (end != -2) {
            return end >= 0 ? (UChar *)(s + end - subLength) : nullptr;
        }
    }
    // Look for the first unit, then compare the rest.
    UChar first = *sub++;
    // From here on, sub and subLength describe the pattern without its first unit.
    const UChar *subLimit = sub + --subLength;
    // Surrogates must not be handed over: u_strchr and u_memchr send them back to this function,
    // and the calls would never end.
    if (subLength == 0 && !U16_IS_SURROGATE(first)) {
        return length < 0 ? u_strchr(s, first) : u_memchr(s, first, length);
    }
    if (length < 0) {
        UChar c;
        while ((c = *s++) != 0) {
            if (c != first) {
                continue;
            }
            for (const UChar *p = s, *q = sub;; ++p, ++q) {
                if (q == subLimit) {
                    if (isMatchAtCPBoundary(start, s - 1, p, nullptr)) {
                        return (UChar *)(s - 1);
                    }
                    break;
                }
                if (*p == 0) {
                    // No later candidate can fit either, since it would have even less text left.
                    return nullptr; // the text ends inside a candidate
                }
                if (*p != *q) {
                    break;
                }
            }
        }
        return nullptr;
    }
    // subLength is one less than the full pattern, so equality already means that the text is too
    // short.
    if (length <= subLength) {
        return nullptr;
    }
    const UChar *limit = s + length;
    // Candidates start before preLimit, which leaves room for the rest of the pattern. With 10
    // units of text and a pattern of 4, subLength is 3 and the starts tried are 0 to 6, so the
    // inner loop needs no test against limit.
    const UChar *preLimit = limit - subLength;
    while (s != preLimit) {
        if (*s++ != first) {
            continue;
        }
        for (const UChar *p = s, *q = sub;; ++p, ++q) {
            if (q == subLimit) {
                if (isMatchAtCPBoundary(start, s - 1, p, limit)) {
                    return (UChar *)(s - 1);
                }
                break;
            }
            if (*p != *q) {
                break;
            }
        }
    }
    return nullptr;
}

// The counterpart of u_strFindFirst, working from the end of the text. The end must be known for
// that, so NUL-terminated text is measured first. An empty sub gives s here too, not the end of
// the text.
U_CAPI UChar *U_EXPORT2 u_strFindLast(const UChar *s, int32_t length, const UChar *sub,
                                      int32_t subLength) {
    if (sub == nullptr || subLength < -1) {
        return (UChar *)s;
    }
    if (s == nullptr || length < -1) {
        return nullptr;
    }
    if (subLength < 0) {
        subLength = u_strlen(sub);
    }
    if (subLength == 0) {
        return (UChar *)s;
    }
    if (subLength > kShortPattern) {
        if (length < 0) {
            length = u_strlen(s);
        }
        const UChar *start = s, *limit = s + length, *subEnd = sub + subLength;
        // Over the reversed text and pattern, the first occurrence is the last one.
        int32_t end = searchLinear(
            length, [limit](int32_t i) { return limit[-1 - i]; }, subLength,
            [subEnd](int32_t j) { return subEnd[-1 - j]; },
            [&](int32_t matchEnd) {
                // matchEnd counts units back from the end of the text, so the match starts at
                // limit - matchEnd. With 100 units of text, a pattern of 40 and matchEnd 50, the
                // match covers indexes 50 to 89.
                return isMatchAtCPBoundary(start, limit - matchEnd, limit - matchEnd + subLength, limit);
            });
        if (end != -2) {
            return end >= 0 ? (UChar *)(limit - end) : nullptr;
        }
    }
    // Look for the last unit from the end, then compare backward.
    const UChar *subLimit = sub + subLength - 1;
    UChar last = *subLimit;
    --subLength;
    if (subLength == 0 && !U16_IS_SURROGATE(last)) {
        return length < 0 ? u_strrchr(s, last) : u_memrchr(s, last, length);
    }
    if (length < 0) {
        length = u_strlen(s);
    }
    if (length <= subLength) {
        return nullptr;
    }
    const UChar *start = s;
    const UChar *limit = s + length;
    // The last unit of a match has subLength units before it, so it cannot lie before this
    // position. The backward comparison therefore stays inside the text without its own test.
    const UChar *earliestLast = s + subLength;
    for (const UChar *p = limit; p != earliestLast;) {
        if (*--p != last) {
            continue;
        }
        const UChar *q = p;
        for (const UChar *r = subLimit;;) {
            if (r == sub) {
                if (isMatchAtCPBoundary(start, q, p + 1, limit)) {
                    return (UChar *)q;
                }
                break;
            }
            if (*--q != *--r) {
                break;
            }
        }
    }
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_strstr(const UChar *s, const UChar *substring) {
    return u_strFindFirst(s, -1, substring, -1);
}

U_CAPI UChar *U_EXPORT2 u_strrstr(const UChar *s, const UChar *substring) {
    return u_strFindLast(s, -1, substring, -1);
}

// The match is tested before the end, so searching for NUL returns the terminator's address.
U_CAPI UChar *U_EXPORT2 u_strchr(const UChar *s, UChar c) {
    if (U16_IS_SURROGATE(c)) {
        return u_strFindFirst(s, -1, &c, 1); // only an unpaired surrogate matches
    }
    for (;; ++s) {
        if (*s == c) {
            return (UChar *)s;
        }
        if (*s == 0) {
            return nullptr;
        }
    }
}

U_CAPI UChar *U_EXPORT2 u_memchr(const UChar *s, UChar c, int32_t count) {
    if (count <= 0) {
        return nullptr;
    }
    if (U16_IS_SURROGATE(c)) {
        return u_strFindFirst(s, count, &c, 1);
    }
    for (const UChar *limit = s + count; s != limit; ++s) {
        if (*s == c) {
            return (UChar *)s;
        }
    }
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_strchr32(const UChar *s, UChar32 c) {
    if ((uint32_t)c <= 0xFFFF) {
        return u_strchr(s, (UChar)c);
    }
    if ((uint32_t)c > 0x10FFFF) {
        return nullptr;
    }
    // A lead followed by a trail is always a whole pair, so no boundary test is needed. Reading
    // s[1] is allowed because *s is not the NUL.
    UChar lead = U16_LEAD(c), trail = U16_TRAIL(c);
    for (; *s != 0; ++s) {
        if (*s == lead && s[1] == trail) {
            return (UChar *)s;
        }
    }
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_memchr32(const UChar *s, UChar32 c, int32_t count) {
    if ((uint32_t)c <= 0xFFFF) {
        return u_memchr(s, (UChar)c, count);
    }
    if (count < 2 || (uint32_t)c > 0x10FFFF) {
        return nullptr;
    }
    UChar lead = U16_LEAD(c), trail = U16_TRAIL(c);
    // Stopping one unit early keeps s[1] within count.
    for (const UChar *limit = s + count - 1; s != limit; ++s) {
        if (*s == lead && s[1] == trail) {
            return (UChar *)s;
        }
    }
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_strrchr(const UChar *s, UChar c) {
    if (U16_IS_SURROGATE(c)) {
        return u_strFindLast(s, -1, &c, 1);
    }
    // One forward pass remembers the latest match, so the length is not measured first. A NUL is
    // found as well, since the comparison precedes the end test.
    const UChar *result = nullptr;
    for (;; ++s) {
        if (*s == c) {
            result = s;
        }
        if (*s == 0) {
            return (UChar *)result;
        }
    }
}

U_CAPI UChar *U_EXPORT2 u_memrchr(const UChar *s, UChar c, int32_t count) {
    if (count <= 0) {
        return nullptr;
    }
    if (U16_IS_SURROGATE(c)) {
        return u_strFindLast(s, count, &c, 1);
    }
    for (const UChar *p = s + count; p != s;) {
        if (*--p == c) {
            return (UChar *)p;
        }
    }
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_strrchr32(const UChar *s, UChar32 c) {
    if ((uint32_t)c <= 0xFFFF) {
        return u_strrchr(s, (UChar)c);
    }
    if ((uint32_t)c > 0x10FFFF) {
        return nullptr;
    }
    UChar lead = U16_LEAD(c), trail = U16_TRAIL(c);
    const UChar *result = nullptr;
    for (; *s != 0; ++s) {
        if (*s == lead && s[1] == trail) {
            result = s;
        }
    }
    return (UChar *)result;
}

U_CAPI UChar *U_EXPORT2 u_memrchr32(const UChar *s, UChar32 c, int32_t count) {
    if ((uint32_t)c <= 0xFFFF) {
        return u_memrchr(s, (UChar)c, count);
    }
    if (count < 2 || (uint32_t)c > 0x10FFFF) {
        return nullptr;
    }
    UChar lead = U16_LEAD(c), trail = U16_TRAIL(c);
    // The first position tried is count - 2, the last one where a pair can start.
    for (const UChar *p = s + count - 1; p != s;) {
        --p;
        if (*p == lead && p[1] == trail) {
            return (UChar *)p;
        }
    }
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_strpbrk(const UChar *string, const UChar *matchSet) {
    int32_t i = matchFromSet(string, matchSet, true);
    return i >= 0 ? (UChar *)string + i : nullptr;
}

U_CAPI int32_t U_EXPORT2 u_strcspn(const UChar *string, const UChar *matchSet) {
    int32_t i = matchFromSet(string, matchSet, true);
    return i >= 0 ? i : -i - 1;
}

U_CAPI int32_t U_EXPORT2 u_strspn(const UChar *string, const UChar *matchSet) {
    int32_t i = matchFromSet(string, matchSet, false);
    return i >= 0 ? i : -i - 1;
}

// Splits src in place: the first call passes the string, later ones pass null and continue from
// *saveState. Delimiters are overwritten with NUL, so src must be writable, and the tokens point
// into it.
U_CAPI UChar *U_EXPORT2 u_strtok_r(UChar *src, const UChar *delim, UChar **saveState) {
    if (saveState == nullptr) {
        return nullptr;
    }
    UChar *token = src != nullptr ? src : *saveState;
    if (token == nullptr) {
        return nullptr;
    }
    // Skipping leading delimiters means that there are no empty tokens: "a,,b" split at "," gives
    // "a" and then "b".
    token += u_strspn(token, delim);
    if (*token == 0) {
        *saveState = nullptr;
        // The saved null makes further calls with a null src return null at once. The same state
        // is stored after a token that reaches the end of the string.
        return nullptr;
    }
    UChar *next = u_strpbrk(token, delim);
    if (next == nullptr) {
        *saveState = nullptr;
    } else {
        // Continue after the whole delimiter, so that a supplementary delimiter
        // does not leave its trail surrogate at the start of the next token.
        int32_t delimLength = (U16_IS_LEAD(next[0]) && U16_IS_TRAIL(next[1])) ? 2 : 1;
        *next = 0;
        *saveState = next + delimLength;
    }
    return token;
}

U_CAPI int32_t U_EXPORT2 u_countChar32(const UChar *s, int32_t length) {
    if (s == nullptr || length < -1) {
        return 0;
    }
    int32_t count = 0;
    if (length >= 0) {
        for (int32_t i = 0; i < length; ++count) {
            // A pair counts once and an unpaired surrogate counts as one code point. The length
            // test comes before the second read, so a lead in the last position does not read past
            // the end.
            if (U16_IS_LEAD(s[i++]) && i < length && U16_IS_TRAIL(s[i])) {
                ++i;
            }
        }
    } else {
        for (UChar c; (c = *s++) != 0; ++count) {
            if (U16_IS_LEAD(c) && U16_IS_TRAIL(*s)) {
                ++s;
            }
        }
    }
    return count;
}

// Answers whether the text has more than number code points, stopping as soon as that is settled
// instead of counting them all. A negative number gives TRUE even for a null s, since any count
// exceeds it.
U_CAPI UBool U_EXPORT2 u_strHasMoreChar32Than(const UChar *s, int32_t length, int32_t number) {
    if (number < 0) {
        return TRUE;
    }
    if (s == nullptr || length < -1) {
        return FALSE;
    }
    if (length == -1) {
        for (;;) {
            UChar c = *s++;
            if (c == 0) {
                return FALSE;
            }
            if (number == 0) {
                return TRUE;
            }
            if (U16_IS_LEAD(c) && U16_IS_TRAIL(*s)) {
                ++s;
            }
            --number;
        }
    }
    // Every code point takes at most two units.
    if ((int32_t)(((int64_t)length + 1) / 2) > number) {
        return TRUE;
    }
    // Each pair lowers the count by one from length, so this many pairs bring it down to number.
    // With 5 units and number 3 the value is 2: one pair leaves 4 code points, which is more,
    // while two leave 3, which is not.
    int32_t maxSupplementary = length - number;
    if (maxSupplementary <= 0) {
        return FALSE;
    }
    const UChar *limit = s + length;
    for (;;) {
        if (s == limit) {
            return FALSE;
        }
        if (number == 0) {
            return TRUE;
        }
        if (U16_IS_LEAD(*s++) && s != limit && U16_IS_TRAIL(*s)) {
            ++s;
            if (--maxSupplementary <= 0) {
                return FALSE; // too many pairs for more than number code points
            }
        }
        --number;
    }
}

U_CAPI UChar32 U_EXPORT2 u_unescapeAt(UNESCAPE_CHAR_AT charAt, int32_t *offset, int32_t length,
                                      void *context) {
    return unescapeOne(charAt, offset, length, context, true);
}

// Converts src with its escapes and returns the full length in units, even when dest is null or
// too small, so a first call can measure. Literal text is collected as segments between escapes
// and copied in one go. A result of 0 means either empty input or a malformed escape.
U_CAPI int32_t U_EXPORT2 u_unescape(const char *src, UChar *dest, int32_t destCapacity) {
    const char *segment = src;
    const char *srcLimit = src + strlen(src);
    int32_t length = 0;
    while (*src != 0) {
        if (*src != '\\') {
            ++src;
            continue;
        }
        int32_t segmentLength = (int32_t)(src - segment);
        appendInvariant(dest, destCapacity, length, segment, segmentLength);
        length += segmentLength;
        ++src; // the backslash
        // The offset is relative to src, which is now after the backslash. It stays 0 exactly when
        // the escape fails.
        int32_t parsed = 0;
        UChar32 c = u_unescapeAt(charPtrCharAt, &parsed, clippedLength((size_t)(srcLimit - src)), (void *)src);
        if (parsed == 0) {
            // Malformed escape or a final backslash: the whole result is void.
            if (dest != nullptr && destCapacity > 0) {
                *dest = 0;
            }
            return 0;
        }
        src += parsed;
        int32_t units = U16_LENGTH(c);
        // If only one unit is left for a pair, both units are just counted. That takes length past
        // the capacity, so no later text is written into the gap.
        if (dest != nullptr && length < destCapacity && units <= destCapacity - length) {
            U16_APPEND_UNSAFE(dest, length, c);
        } else {
            length += units; // counted, never split
        }
        segment = src;
    }
    int32_t segmentLength = (int32_t)(src - segment);
    appendInvariant(dest, destCapacity, length, segment, segmentLength);
    length += segmentLength;
    // The NUL is written only if there is room for it and is not part of the returned length.
    if (dest != nullptr && length < destCapacity) {
        dest[length] = 0;
    }
    return length;
}

U_CAPI int32_t U_EXPORT2 u_terminateUChars(UChar *dest, int32_t destCapacity, int32_t length,
                                           UErrorCode *pErrorCode) {
    return terminate(dest, destCapacity, length, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 u_terminateChars(char *dest, int32_t destCapacity, int32_t length,
                                          UErrorCode *pErrorCode) {
    return terminate(dest, destCapacity, length, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 u_terminateUChar32s(UChar32 *dest, int32_t destCapacity,
                                             int32_t length, UErrorCode *pErrorCode) {
    return terminate(dest, destCapacity, length, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 u_terminateWChars(wchar_t *dest, int32_t destCapacity, int32_t length,
                                           UErrorCode *pErrorCode) {
    return terminate(dest, destCapacity, length, pErrorCode);
}
