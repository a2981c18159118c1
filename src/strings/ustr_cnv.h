// The default converter that the string functions share: one idle converter
// for the default code page is kept between calls, so that converting a
// byte string does not open a converter each time.
#ifndef VOK_STRINGS_USTR_CNV_H
#define VOK_STRINGS_USTR_CNV_H

#include "vok/ucnv.h"

/* The cached idle default converter, or a newly opened one; null on failure. */
U_CAPI UConverter *U_EXPORT2 u_getDefaultConverter(UErrorCode *status);
/* Gives a converter back: it becomes the cached one when the cache is empty, else it is closed. */
U_CAPI void U_EXPORT2 u_releaseDefaultConverter(UConverter *converter);
/* Closes the cached converter (the default code page changed, or cleanup). */
U_CAPI void U_EXPORT2 u_flushDefaultConverter(void);

#endif
