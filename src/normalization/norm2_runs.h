// The fast loop shared by the normalization passes: skips the code units that
// need no work, 16 at a time while they are all below a threshold code point,
// looking up the trie only at or above it and assembling surrogate pairs only
// when a unit is a surrogate.
#ifndef VOK_NORMALIZATION_NORM2_RUNS_H
#define VOK_NORMALIZATION_NORM2_RUNS_H

#include "vok/utf16.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VOK_NORM2_RUNS_SSE2 1
#else
#define VOK_NORM2_RUNS_SSE2 0
#endif

U_NAMESPACE_BEGIN

/* Skips whole blocks of 16 units that are all below minNoCP; the rest is
   left to the unit loop. */
inline const UChar *norm2_skipBelow(const UChar *src, const UChar *limit, UChar32 minNoCP) {
#if VOK_NORM2_RUNS_SSE2
    if (minNoCP <= 0) {
        return src;
    }
    // A saturating subtraction of minNoCP - 1 leaves 0 exactly in the units
    // below minNoCP (every unit is below a threshold past the BMP).
    const uint16_t lastBelow = minNoCP > 0xffff ? 0xffff : (uint16_t)(minNoCP - 1);
    const __m128i below = _mm_set1_epi16((short)lastBelow);
    const __m128i zero = _mm_setzero_si128();
    while (limit - src >= 16) {
        const __m128i a = _mm_loadu_si128((const __m128i *)src);
        const __m128i b = _mm_loadu_si128((const __m128i *)(src + 8));
        const __m128i over = _mm_or_si128(_mm_subs_epu16(a, below), _mm_subs_epu16(b, below));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, zero)) != 0xffff) {
            break;
        }
        src += 16;
    }
#else
    (void)limit;
    (void)minNoCP;
#endif
    return src;
}

/*
 * Returns the start of the first code point at or after src whose value
 * (valueOf(c)) fails isSkippable, or limit; sets c and value to that code point's.
 * Units below minNoCP are skipped without a lookup. An unpaired surrogate is
 * looked up as itself.
 */
template <typename ValueOf, typename IsSkippable>
inline const UChar *norm2_skipRun(const UChar *src, const UChar *limit, UChar32 minNoCP,
                                  UChar32 &c, uint16_t &value, ValueOf valueOf,
                                  IsSkippable isSkippable) {
    src = norm2_skipBelow(src, limit, minNoCP);
    while (src != limit) {
        c = *src;
        if (c < minNoCP) {
            ++src;
            continue;
        }
        int32_t length = 1;
        if (U16_IS_LEAD(c) && src + 1 != limit && U16_IS_TRAIL(src[1])) {
            c = U16_GET_SUPPLEMENTARY(c, src[1]);
            length = 2;
        }
        value = valueOf(c);
        if (!isSkippable(value)) break;
        src += length;
        // Back to whole blocks where a run of low units begins.
        if (src != limit && *src < minNoCP) {
            src = norm2_skipBelow(src, limit, minNoCP);
        }
    }
    return src;
}

U_NAMESPACE_END

#endif
