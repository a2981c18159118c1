// Punycode (RFC 3492): the ASCII-compatible encoding of Unicode labels.
#ifndef VOK_IDNA_PUNYCODE_H
#define VOK_IDNA_PUNYCODE_H

#include "vok/utypes.h"

/* At most this many code points are encoded. */
#define PUNYCODE_MAX_CODE_POINTS 200

/*
 * Encodes src (srcLength -1: NUL-terminated) into dest under the fill-in
 * convention. caseFlags, if not null, holds one flag per source unit: true
 * writes the basic letter, or the last digit of a non-basic code point, in
 * uppercase. More than 200 code points: U_INDEX_OUTOFBOUNDS_ERROR; an
 * unpaired surrogate: U_INVALID_CHAR_FOUND.
 */
U_CAPI int32_t U_EXPORT2 u_strToPunycode(const UChar *src, int32_t srcLength, UChar *dest,
                                         int32_t destCapacity, const UBool *caseFlags,
                                         UErrorCode *pErrorCode);

/*
 * Decodes src into dest under the fill-in convention. caseFlags, if not null,
 * receives one flag per output unit written (never more than destCapacity):
 * whether that unit came from an uppercase letter or digit. A non-ASCII basic
 * unit or a non-digit: U_INVALID_CHAR_FOUND; a cut-off integer, an arithmetic
 * overflow or a decoded value that is not a code point: U_ILLEGAL_CHAR_FOUND.
 */
U_CAPI int32_t U_EXPORT2 u_strFromPunycode(const UChar *src, int32_t srcLength, UChar *dest,
                                           int32_t destCapacity, UBool *caseFlags,
                                           UErrorCode *pErrorCode);

#endif
