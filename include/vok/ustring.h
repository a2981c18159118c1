/*
 * vok: functions on UTF-16 strings (the u_str family) and conversions of
 * invariant characters between bytes and UTF-16.
 */
#ifndef VOK_USTRING_H
#define VOK_USTRING_H

#include "vok/utypes.h"
#include "vok/ustrtrns.h"

/* Each byte becomes the UChar of the same value; callers pass invariant characters. */
U_CAPI void U_EXPORT2 u_charsToUChars(const char *cs, UChar *us, int32_t length);

/* Each invariant code unit becomes its byte; every other unit becomes 0. */
U_CAPI void U_EXPORT2 u_UCharsToChars(const UChar *us, char *cs, int32_t length);

#endif
