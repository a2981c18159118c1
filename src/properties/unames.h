// Library-internal functions of the character names.
#ifndef VOK_PROPERTIES_UNAMES_H
#define VOK_PROPERTIES_UNAMES_H

#include "data/udataswp.h"
#include "vok/uset.h"
#include "vok/utypes.h"

/* Length of the longest name of any choice; 0 when the names cannot be loaded. */
U_CAPI int32_t U_EXPORT2 uprv_getMaxCharNameLength(void);

/* Adds every character that occurs in a name. */
U_CAPI void U_EXPORT2 uprv_getCharNameCharacters(const USetAdder *sa);

/* Swaps a names item between byte orders and charset families. */
U_CAPI int32_t U_EXPORT2 uchar_swapNames(const UDataSwapper *ds, const void *inData, int32_t length,
                                         void *outData, UErrorCode *pErrorCode);

#endif
