// The conversion driver's loops, shared by the streaming functions and the
// charset-to-charset conversion.
#ifndef VOK_CONVERSION_UCNV_DRV_H
#define VOK_CONVERSION_UCNV_DRV_H

#include "conversion/ucnv_bld.h"
#include "vok/ucnv_err.h"
#include "vok/utypes.h"

/* Converts pArgs through the charset, calling the converter's callbacks for
   every error until the input is consumed or an error stays. A failure
   already in *err goes to the callback without a charset call. */
U_CAPI void U_EXPORT2 ucnv_toUnicodeWithCallback(UConverterToUArgs *pArgs, UErrorCode *err);
U_CAPI void U_EXPORT2 ucnv_fromUnicodeWithCallback(UConverterFromUArgs *pArgs, UErrorCode *err);

/* Writes the held overflow to *target (offsets -1); returns TRUE with
   U_BUFFER_OVERFLOW_ERROR when it does not fit. */
U_CAPI UBool U_EXPORT2 ucnv_outputOverflowToUnicode(UConverter *cnv, UChar **target,
                                                    const UChar *targetLimit, int32_t **pOffsets,
                                                    UErrorCode *err);
U_CAPI UBool U_EXPORT2 ucnv_outputOverflowFromUnicode(UConverter *cnv, char **target,
                                                      const char *targetLimit,
                                                      int32_t **pOffsets, UErrorCode *err);

/* The unbounded-limit convention: base plus 0x7FFFFFFF bytes, or the largest
   address value when that would wrap. */
inline const void *ucnv_maxPointer(const void *base) {
    uintptr_t b = (uintptr_t)base;
    return (const void *)(UINTPTR_MAX - b > 0x7fffffff ? b + 0x7fffffff : UINTPTR_MAX);
}

#endif
