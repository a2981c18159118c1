// UTF-8 sequence tables and the incomplete-sequence state of a UTF-8
// converter, shared by UTF-8 and CESU-8 and by the direct paths from UTF-8
// into other charsets.
#ifndef VOK_CONVERSION_UCNV_U8_H
#define VOK_CONVERSION_UCNV_U8_H

#include <stdint.h>

#include "conversion/ucnv_bld.h"

U_NAMESPACE_BEGIN

/* Total length of a sequence by its lead byte; 0 for trail bytes and FE, FF. */
extern const uint8_t bytesFromUTF8[256];
/* Subtracted from value = value * 64 + byte accumulated over all n bytes. */
extern const uint32_t offsetsFromUTF8[7];
/* The smallest code point a sequence of n bytes may encode. */
extern const uint32_t utf8_minChar32[7];

inline bool isUtf8Trail(uint8_t b) { return (b & 0xc0) == 0x80; }

/* Makes bytes[0..length) (a lead byte and trail bytes) the converter's incomplete sequence. */
inline void utf8HoldIncomplete(UConverter *utf8, const uint8_t *bytes, int32_t length) {
    uint32_t value = 0;
    for (int32_t i = 0; i < length; ++i) {
        utf8->toUBytes[i] = bytes[i];
        value = (value << 6) + bytes[i];
    }
    utf8->toUnicodeStatus = value;
    utf8->mode = bytesFromUTF8[bytes[0]];
    utf8->toULength = (int8_t)length;
}

inline void utf8ClearIncomplete(UConverter *utf8) {
    utf8->toUnicodeStatus = 0;
    utf8->mode = 0;
    utf8->toULength = 0;
}

U_NAMESPACE_END

#endif
