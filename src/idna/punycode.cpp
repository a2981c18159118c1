// Punycode (RFC 3492) with case flags.
#include "idna/punycode.h"

#include <string.h>

#include "foundation/cmemory.h"
#include "vok/ustring.h"
#include "vok/utf.h"
#include "vok/utf16.h"

// Converts between UTF-16 and Punycode, carrying an optional case flag per unit. Both directions
// hold code points in an int32_t array with the flag in bit 31, which Unicode values leave free.
// The encoder copies the ASCII characters, then writes the gap to each further code point as a
// variable-length number; the decoder reads those numbers back and inserts the code points. They
// must update n, delta or i, and the bias in step, or the text no longer round-trips. Output
// beyond the capacity is counted but not stored.
U_NAMESPACE_USE

namespace {

constexpr int32_t BASE = 36, TMIN = 1, TMAX = 26, SKEW = 38, DAMP = 700;
constexpr int32_t INITIAL_BIAS = 72, INITIAL_N = 0x80;
constexpr UChar DELIMITER = 0x2d;

// Digit d as a basic code point: 0..25 are letters, 26..35 are '0'..'9'.
inline UChar digitToBasic(int32_t digit, UBool uppercase) {
    if (digit < 26) return (UChar)((uppercase ? 0x41 : 0x61) + digit);
    return (UChar)(0x30 + digit - 26);
}

inline int32_t basicToDigit(UChar c) {
    if (0x30 <= c && c <= 0x39) return c - 0x30 + 26;
    if (0x41 <= c && c <= 0x5a) return c - 0x41;
    if (0x61 <= c && c <= 0x7a) return c - 0x61;
    return -1;
}

inline UChar asciiCaseMap(UChar c, UBool uppercase) {
    if (uppercase) {
        if (0x61 <= c && c <= 0x7a) c -= 0x20;
    } else if (0x41 <= c && c <= 0x5a) {
        c += 0x20;
    }
    return c;
}

// Picks the next bias from the last delta so that numbers of similar size stay short. For delta
// 1000, 10 points and not first: 500, plus 50 is 550; that exceeds 455, so it becomes 15 with k =
// 36, and the result is 36 + 540 / 53 = 46.
int32_t adaptBias(int32_t delta, int32_t numPoints, UBool first) {
    delta = first ? delta / DAMP : delta / 2;
    delta += delta / numPoints;
    int32_t k = 0;
    for (; delta > ((BASE - TMIN) * TMAX) / 2; k += BASE) delta /= BASE - TMIN;
    return k + (BASE - TMIN + 1) * delta / (delta + SKEW);
}

// The smallest digit that means "more follow" at position k. With bias 72, k = 36 and 72 give 1,
// and k = 108 gives 26.
inline int32_t threshold(int32_t k, int32_t bias) {
    int32_t t = k - bias;
    return t < TMIN ? TMIN : t > TMAX ? TMAX : t;
}

// Appends one unit, counting it also when it does not fit.
inline void put(UChar *dest, int32_t destCapacity, int32_t &length, UChar c) {
    if (length < destCapacity) dest[length] = c;
    ++length;
}

// Length -1 means NUL-terminated. A null dest is allowed with capacity 0, which measures the
// output.
UBool badArguments(const UChar *src, int32_t srcLength, const UChar *dest, int32_t destCapacity) {
    return src == nullptr || srcLength < -1 || destCapacity < 0 ||
           (dest == nullptr && destCapacity != 0);
}

}  // namespace

U_CAPI int32_t U_EXPORT2 u_strToPunycode(const UChar *src, int32_t srcLength, UChar *dest,
                                         int32_t destCapacity, const UBool *caseFlags,
                                         UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (badArguments(src, srcLength, dest, destCapacity)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (srcLength == -1) srcLength = u_strlen(src);

    // The code points, with the case flag of each in bit 31.
    int32_t cpBuffer[PUNYCODE_MAX_CODE_POINTS];
    int32_t srcCPCount = 0, destLength = 0;
    for (int32_t j = 0; j < srcLength; ++j) {
        if (srcCPCount == PUNYCODE_MAX_CODE_POINTS) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        UChar c = src[j];
        UBool upper = caseFlags != nullptr && caseFlags[j];
        if (c < 0x80) {
            // A placeholder: zero sorts below every n, so basic characters still count as
            // positions in the delta loop.
            cpBuffer[srcCPCount++] = 0;
            put(dest, destCapacity, destLength, caseFlags != nullptr ? asciiCaseMap(c, upper) : c);
            continue;
        }
        int32_t cp = c;
        if (U16_IS_LEAD(c) && j + 1 < srcLength && U16_IS_TRAIL(src[j + 1])) {
            cp = U16_GET_SUPPLEMENTARY(c, src[++j]);
        } else if (U16_IS_SURROGATE(c)) {
            *pErrorCode = U_INVALID_CHAR_FOUND;
            return 0;
        }
        // For a surrogate pair the flag is the one at the lead unit.
        cpBuffer[srcCPCount++] = upper ? (int32_t)(cp | 0x80000000u) : cp;
    }

    int32_t basicLength = destLength;
    if (basicLength > 0) put(dest, destCapacity, destLength, DELIMITER);

    // The distinct non-basic code points in ascending order: one round each.
    int32_t rounds[PUNYCODE_MAX_CODE_POINTS];
    int32_t roundCount = 0;
    for (int32_t j = 0; j < srcCPCount; ++j) {
        int32_t q = cpBuffer[j] & 0x7fffffff;
        // Skips the zero placeholders of basic characters.
        if (q < INITIAL_N) continue;
        int32_t k = roundCount;
        while (k > 0 && rounds[k - 1] > q) --k;
        if (k > 0 && rounds[k - 1] == q) continue;
        // Insertion keeps the list sorted; the duplicate test above gives a repeated code point a
        // single round.
        memmove(rounds + k + 1, rounds + k, (size_t)(roundCount - k) * sizeof(int32_t));
        rounds[k] = q;
        ++roundCount;
    }

    int32_t n = INITIAL_N, delta = 0, bias = INITIAL_BIAS, handled = basicLength;
    for (int32_t r = 0; r < roundCount; ++r) {
        int32_t m = rounds[r];
        // Tested by division, before the multiplication could overflow. Subtracting
        // PUNYCODE_MAX_CODE_POINTS leaves room for the increments of the round below.
        if (m - n > (0x7fffffff - PUNYCODE_MAX_CODE_POINTS - delta) / (handled + 1)) {
            *pErrorCode = U_INTERNAL_PROGRAM_ERROR;
            return 0;
        }
        delta += (m - n) * (handled + 1);
        n = m;
        for (int32_t j = 0; j < srcCPCount; ++j) {
            int32_t q = cpBuffer[j] & 0x7fffffff;
            if (q < n) {
                ++delta;
            } else if (q == n) {
                // The generalized variable-length integer of delta.
                int32_t value = delta;
                for (int32_t k = BASE;; k += BASE) {
                    int32_t t = threshold(k, bias);
                    if (value < t) break;
                    put(dest, destCapacity, destLength, digitToBasic(t + (value - t) % (BASE - t), FALSE));
                    value = (value - t) / (BASE - t);
                }
                // The last digit is below t, hence below 26 and always a letter, so its case can
                // carry the flag.
                put(dest, destCapacity, destLength, digitToBasic(value, cpBuffer[j] < 0));
                bias = adaptBias(delta, handled + 1, (UBool)(handled == basicLength));
                delta = 0;
                ++handled;
            }
        }
        // Steps past the end of the text to the next code point value, where the decoder's
        // position wraps as well.
        ++delta;
        ++n;
    }
    return u_terminateUChars(dest, destCapacity, destLength, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 u_strFromPunycode(const UChar *src, int32_t srcLength, UChar *dest,
                                           int32_t destCapacity, UBool *caseFlags,
                                           UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (badArguments(src, srcLength, dest, destCapacity)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (srcLength == -1) srcLength = u_strlen(src);

    // The last delimiter counts, since the basic part may itself contain hyphens.
    int32_t basicLength = srcLength;
    while (basicLength > 0 && src[basicLength - 1] != DELIMITER) --basicLength;
    if (basicLength > 0) --basicLength;  // before the last delimiter
    for (int32_t j = 0; j < basicLength; ++j) {
        if (src[j] >= 0x80) {
            *pErrorCode = U_INVALID_CHAR_FOUND;
            return 0;
        }
    }

    // Insertion positions depend on the whole output, so it is decoded into
    // code points here (each input unit gives at most one) and copied out at
    // the end; the case flag of each code point is kept in bit 31.
    MaybeStackArray<int32_t, 64> cps;
    if (srcLength > cps.getCapacity() && cps.resize(srcLength) == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return 0;
    }
    int32_t cpCount = 0, utf16Length = basicLength;
    for (int32_t j = 0; j < basicLength; ++j) {
        UChar c = src[j];
        cps[cpCount++] = (0x41 <= c && c <= 0x5a) ? (int32_t)(c | 0x80000000u) : c;
    }

    int32_t n = INITIAL_N, i = 0, bias = INITIAL_BIAS;
    // A delimiter with nothing before it is not skipped, so it is read as a digit and rejected.
    for (int32_t in = basicLength > 0 ? basicLength + 1 : 0; in < srcLength;) {
        int32_t oldi = i, w = 1, digit = 0;
        for (int32_t k = BASE;; k += BASE) {
            if (in >= srcLength) {
                *pErrorCode = U_ILLEGAL_CHAR_FOUND;
                return 0;
            }
            UChar unit = src[in++];
            digit = basicToDigit(unit);
            if (digit < 0) {
                *pErrorCode = U_INVALID_CHAR_FOUND;
                return 0;
            }
            // Division keeps the test itself from overflowing; the same holds for w below.
            if (digit > (0x7fffffff - i) / w) {
                *pErrorCode = U_ILLEGAL_CHAR_FOUND;
                return 0;
            }
            i += digit * w;
            int32_t t = threshold(k, bias);
            if (digit < t) {
                if (0x41 <= unit && unit <= 0x5a) digit = -1;  // remembers the uppercase last digit
                break;
            }
            if (w > 0x7fffffff / (BASE - t)) {
                *pErrorCode = U_ILLEGAL_CHAR_FOUND;
                return 0;
            }
            w *= BASE - t;
        }
        // The ++i after an insertion leaves i at 1 or more, so an old value of 0 marks the first
        // number.
        bias = adaptBias(i - oldi, cpCount + 1, (UBool)(oldi == 0));
        if (i / (cpCount + 1) > 0x7fffffff - n) {
            *pErrorCode = U_ILLEGAL_CHAR_FOUND;
            return 0;
        }
        // i encodes both value and position. "kva" after five basic characters gives 745: 745 / 6
        // = 124 raises n to 0xfc, and 745 % 6 = 1 inserts it after the "b".
        n += i / (cpCount + 1);
        i %= cpCount + 1;
        if (n > 0x10ffff || U_IS_SURROGATE(n)) {
            *pErrorCode = U_ILLEGAL_CHAR_FOUND;
            return 0;
        }
        memmove(cps + i + 1, cps + i, (size_t)(cpCount - i) * sizeof(int32_t));
        cps[i] = digit < 0 ? (int32_t)(n | 0x80000000u) : n;
        ++cpCount;
        // Counts the full result in units, apart from the copy loop, which may stop early.
        utf16Length += U16_LENGTH(n);
        ++i;
    }

    int32_t length = 0;
    for (int32_t j = 0; j < cpCount && length < destCapacity; ++j) {
        UChar32 c = cps[j] & 0x7fffffff;
        UBool upper = cps[j] < 0;
        if (c <= 0xffff) {
            dest[length] = (UChar)c;
            if (caseFlags != nullptr) caseFlags[length] = upper;
            ++length;
        } else if (length + 1 < destCapacity) {
            dest[length] = U16_LEAD(c);
            dest[length + 1] = U16_TRAIL(c);
            // Both halves of a pair get the flag, so caseFlags needs as many entries as dest.
            if (caseFlags != nullptr) caseFlags[length] = caseFlags[length + 1] = upper;
            length += 2;
        } else {
            break;  // a pair never goes in half
        }
    }
    return u_terminateUChars(dest, destCapacity, utf16Length, pErrorCode);
}
