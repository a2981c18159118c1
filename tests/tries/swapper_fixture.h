// A byte-reversing data swapper for the trie swap tests (same charset family).
#ifndef VOK_TESTS_TRIES_SWAPPER_FIXTURE_H
#define VOK_TESTS_TRIES_SWAPPER_FIXTURE_H

#include <string.h>

#include "data/udataswp.h"

namespace trietest {

// The operands are promoted to int and the cast drops the excess: 0x1234 gives 0x123400 | 0x12,
// cut to 0x3412.
inline uint16_t U_CALLCONV reverse16(uint16_t x) { return (uint16_t)((x << 8) | (x >> 8)); }
inline uint32_t U_CALLCONV reverse32(uint32_t x) { return __builtin_bswap32(x); }
inline uint16_t U_CALLCONV read16(uint16_t x) { return x; }
inline uint32_t U_CALLCONV read32(uint32_t x) { return x; }

// Copying through a local with memcpy allows unaligned buffers and in == out. A trailing odd byte
// is not written, though length is returned unchanged.
inline int32_t U_CALLCONV swap16(const UDataSwapper *, const void *in, int32_t length, void *out,
                                 UErrorCode *) {
    for (int32_t i = 0; i + 1 < length; i += 2) {
        uint16_t x;
        memcpy(&x, (const char *)in + i, 2);
        x = reverse16(x);
        memcpy((char *)out + i, &x, 2);
    }
    return length;
}

// Works like swap16 on groups of four bytes.
inline int32_t U_CALLCONV swap32(const UDataSwapper *, const void *in, int32_t length, void *out,
                                 UErrorCode *) {
    for (int32_t i = 0; i + 3 < length; i += 4) {
        uint32_t x;
        memcpy(&x, (const char *)in + i, 4);
        x = reverse32(x);
        memcpy((char *)out + i, &x, 4);
    }
    return length;
}

/* inIsNative: the input is in this platform's byte order (swap to the other one). */
inline UDataSwapper makeSwapper(bool inIsNative) {
    UDataSwapper ds;
    // Whatever is not assigned below stays zero, so callbacks left out are null pointers.
    memset(&ds, 0, sizeof(ds));
    ds.inIsBigEndian = inIsNative ? U_IS_BIG_ENDIAN : !U_IS_BIG_ENDIAN;
    ds.outIsBigEndian = !ds.inIsBigEndian;
    // The readers turn an input value into a native one: native input passes through and foreign
    // input is reversed. The array functions reverse in both directions.
    ds.readUInt16 = inIsNative ? read16 : reverse16;
    ds.readUInt32 = inIsNative ? read32 : reverse32;
    ds.swapArray16 = swap16;
    ds.swapArray32 = swap32;
    return ds;
}

}  // namespace trietest

#endif
