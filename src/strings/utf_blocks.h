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

// The length passes: step over whole well-formed blocks from the start of
// [s, limit), as far as the conversions would take them without a
// destination limit, to a character boundary; return the units (UTF-16) or
// bytes (UTF-8) the conversions would write for them. They stop, leaving the
// rest to a character-at-a-time count, at the first block with an
// ill-formed character or too near the end.
int64_t utf8BlocksLength(const uint8_t *&s, const uint8_t *limit);

int64_t utf16BlocksLength(const UChar *&s, const UChar *limit);

// The source length of the narrowest block: after a stop, a caller converts
// at least this much one character at a time before it tries blocks again.
constexpr int32_t kUtf8BlockBytes = 16;
constexpr int32_t kUtf16BlockUnits = 8;

U_NAMESPACE_END

#endif
