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

// Group g's key for kThreeByteCompaction from the masks of a block's units
// (bit k: unit k): its four units' second-byte bits, then their third-byte bits.
inline uint32_t threeByteKeys(uint32_t multi, uint32_t three) {
    auto spreadNibbles = [](uint32_t m) {  // nibble g of a 16-bit mask to the low half of byte g
        m = (m | (m << 8)) & 0x00ff00ff;
        return (m | (m << 4)) & 0x0f0f0f0f;
    };
    return spreadNibbles(multi) | (spreadNibbles(three) << 4);
}

using Utf8BlocksFn = void (*)(const uint8_t *&s, const uint8_t *limit, UChar *&d,
                              const UChar *destLimit);
using Utf16BlocksFn = void (*)(const UChar *&s, const UChar *limit, uint8_t *&d,
                               const uint8_t *destLimit);

// The length passes: step over whole well-formed blocks from the start of
// [s, limit) as the conversions would, to a character boundary, and return
// the units (UTF-16) or bytes (UTF-8) the conversion would write for them.
using Utf8LengthFn = int64_t (*)(const uint8_t *&s, const uint8_t *limit);
using Utf16LengthFn = int64_t (*)(const UChar *&s, const UChar *limit);

void utf8BlocksSsse3(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit);
void utf16BlocksSsse3(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit);
void utf8BlocksAvx2(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit);
void utf16BlocksAvx2(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit);
void utf8BlocksAvx512(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit);
void utf16BlocksAvx512(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit);
int64_t utf8LengthSsse3(const uint8_t *&s, const uint8_t *limit);
int64_t utf16LengthSsse3(const UChar *&s, const UChar *limit);
int64_t utf8LengthAvx2(const uint8_t *&s, const uint8_t *limit);
int64_t utf16LengthAvx2(const UChar *&s, const UChar *limit);
int64_t utf8LengthAvx512(const uint8_t *&s, const uint8_t *limit);
int64_t utf16LengthAvx512(const UChar *&s, const UChar *limit);

U_NAMESPACE_END

#endif
