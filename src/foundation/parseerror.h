// Filling a UParseError from the position of a syntax error.
#ifndef VOK_FOUNDATION_PARSEERROR_H
#define VOK_FOUNDATION_PARSEERROR_H

#include "vok/parseerr.h"

/* Clears the record: no line, offset 0, empty contexts. Null is allowed. */
U_CAPI void U_EXPORT2 uprv_clearParseError(UParseError *parseError);

/*
 * Records an error at `index` of `text` (`length` units): the offset, line 0,
 * up to 15 units before and from the index. With `keepPairs` a context never
 * cuts a surrogate pair. Null `parseError` writes nothing.
 */
U_CAPI void U_EXPORT2 uprv_setParseError(const UChar *text, int32_t length, int32_t index,
                                         UBool keepPairs, UParseError *parseError);

#endif
