// Block conversion between UTF-8 and UTF-16 for the bulk of well-formed text.
// Each function converts whole blocks (of the processor's vector width) from
// the start of [s, limit) while the blocks are well formed and both buffers
// have room for a whole block, and advances s and d past what it converted,
// always to a character boundary. It stops, leaving the rest to a
// character-at-a-time converter, at the first block it cannot take whole:
// an ill-formed character, or either end too near.
#ifndef VOK_STRINGS_UTF_BLOCKS_H
#define VOK_STRINGS_UTF_BLOCKS_H

#include <stdint.h>

#include "vok/utypes.h"

U_NAMESPACE_BEGIN

void utf8BlocksToUtf16(const uint8_t *&s, const uint8_t *limit, UChar *&d, const UChar *destLimit);

void utf16BlocksToUtf8(const UChar *&s, const UChar *limit, uint8_t *&d, const uint8_t *destLimit);

// The source length of the narrowest block: after a stop, a caller converts
// at least this much one character at a time before it tries blocks again.
constexpr int32_t kUtf8BlockBytes = 16;
constexpr int32_t kUtf16BlockUnits = 8;

U_NAMESPACE_END

#endif
