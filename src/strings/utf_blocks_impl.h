// What the block conversions of each instruction set share: the shuffle
// tables (defined once, in utf_blocks.cpp) and the entry points that
// utf_blocks.cpp chooses from at run time.
#ifndef VOK_STRINGS_UTF_BLOCKS_IMPL_H
#define VOK_STRINGS_UTF_BLOCKS_IMPL_H

#include <stdint.h>

#include "vok/utypes.h"

U_NAMESPACE_BEGIN

// Byte shuffles for the shuffle instructions (0x80 clears a byte), indexed by
// an 8-bit key, with the number of units or bytes each one produces.
struct ShuffleTable {
    alignas(16) uint8_t shuffle[256][16];
    uint8_t length[256];
};

// Keeps the 16-bit lanes whose key bit is set, packed to the front (length in units).
extern const ShuffleTable kLaneCompaction;
// 16-bit lanes of one or two UTF-8 bytes: lane k keeps its second byte when key bit k is set.
extern const ShuffleTable kTwoByteCompaction;
// 32-bit lanes of one to three UTF-8 bytes: key bit k is set when lane k has
// a second byte, bit k + 4 when it has a third.
extern const ShuffleTable kThreeByteCompaction;

using Utf8BlocksFn = void (*)(const uint8_t *&s, const uint8_t *limit, UChar *&d,
                              const UChar *destLimit);
using Utf16BlocksFn = void (*)(const UChar *&s, const UChar *limit, uint8_t *&d,
                               const uint8_t *destLimit);

void utf8BlocksSsse3(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit);
void utf16BlocksSsse3(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit);
void utf8BlocksAvx2(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit);
void utf16BlocksAvx2(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit);

U_NAMESPACE_END

#endif
