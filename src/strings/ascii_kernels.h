// Copying runs of ASCII between UTF-8 bytes and UTF-16 units, 16 at a time
// with SSE2 (always present on x86-64), else one at a time.
#ifndef VOK_STRINGS_ASCII_KERNELS_H
#define VOK_STRINGS_ASCII_KERNELS_H

#include <stddef.h>
#include <stdint.h>

#include "vok/utypes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

U_NAMESPACE_BEGIN

// Widens the ASCII bytes at the start of s (at most n) into d; returns how many.
inline size_t asciiBytesToUnits(const uint8_t *s, size_t n, UChar *d) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128((const __m128i *)(s + i));
        if (_mm_movemask_epi8(bytes) != 0) {
            break;  // a non-ASCII byte: finish one at a time
        }
        _mm_storeu_si128((__m128i *)(d + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128((__m128i *)(d + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; i < n && s[i] < 0x80; ++i) {
        d[i] = s[i];
    }
    return i;
}

// Narrows the ASCII units at the start of s (at most n) into d; returns how many.
inline size_t asciiUnitsToBytes(const UChar *s, size_t n, uint8_t *d) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i nonAscii = _mm_set1_epi16((short)0xff80);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i low = _mm_loadu_si128((const __m128i *)(s + i));
        const __m128i high = _mm_loadu_si128((const __m128i *)(s + i + 8));
        const __m128i bits = _mm_and_si128(_mm_or_si128(low, high), nonAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(bits, zero)) != 0xffff) {
            break;
        }
        _mm_storeu_si128((__m128i *)(d + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n && s[i] < 0x80; ++i) {
        d[i] = (uint8_t)s[i];
    }
    return i;
}

U_NAMESPACE_END

#endif
