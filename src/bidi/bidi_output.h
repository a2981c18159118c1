// Output buffers of the bidi writers and the shaper: a sink that writes what
// fits, counts everything, and finishes with the fill-in convention.
#ifndef VOK_BIDI_BIDI_OUTPUT_H
#define VOK_BIDI_BIDI_OUTPUT_H

#include "vok/utypes.h"

namespace vok_bidi_output {

struct UCharSink {
    UChar *dest;
    int32_t capacity;
    int32_t length;

    void append(UChar c) {
        if (length < capacity) dest[length] = c;
        ++length;
    }
    void appendCodePoint(UChar32 c) {
        if (c <= 0xffff) {
            append((UChar)c);
        } else {
            append((UChar)((c >> 10) + 0xd7c0));
            append((UChar)((c & 0x3ff) | 0xdc00));
        }
    }
};

/* NUL-terminates when there is room and reports the length by the fill-in
   convention: not-terminated warning when it fills the buffer exactly,
   overflow when it does not fit. */
inline int32_t terminate(UChar *dest, int32_t capacity, int32_t length, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) return length;
    if (length < capacity) {
        dest[length] = 0;
        if (*pErrorCode == U_STRING_NOT_TERMINATED_WARNING) *pErrorCode = U_ZERO_ERROR;
    } else if (length == capacity) {
        *pErrorCode = U_STRING_NOT_TERMINATED_WARNING;
    } else {
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    }
    return length;
}

/* True when [a, a + aLength) and [b, b + bLength) share memory. */
inline bool overlaps(const UChar *a, int32_t aLength, const UChar *b, int32_t bLength) {
    return a != nullptr && b != nullptr && aLength > 0 && bLength > 0 &&
           ((a >= b && a < b + bLength) || (b >= a && b < a + aLength));
}

}  // namespace vok_bidi_output

#endif
