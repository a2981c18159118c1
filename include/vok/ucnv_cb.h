/**
 * @file
 * vok: functions through which a conversion callback writes output into the
 * running conversion. Each does nothing when *pErrorCode already holds a
 * failure. Output that does not fit the target is held in the converter
 * (U_BUFFER_OVERFLOW_ERROR) and written first by its next call; a callback
 * that writes more than the converter can hold gets U_INTERNAL_PROGRAM_ERROR
 * and nothing is written past the converter's buffers. offsetIndex is the
 * offset given to each output unit, relative to the offending input (normally
 * 0). This header compiles as C99 and as C++.
 */
#ifndef VOK_UCNV_CB_H
#define VOK_UCNV_CB_H

#include "vok/ucnv.h"
#include "vok/ucnv_err.h"
#include "vok/utypes.h"

/** Writes length charset bytes as they are. */
U_CAPI void U_EXPORT2 ucnv_cbFromUWriteBytes(UConverterFromUArgs *args, const char *source,
                                             int32_t length, int32_t offsetIndex,
                                             UErrorCode *pErrorCode);

/** Converts the UTF-16 text *source..sourceLimit through the same converter
   into the target and advances *source. */
U_CAPI void U_EXPORT2 ucnv_cbFromUWriteUChars(UConverterFromUArgs *args, const UChar **source,
                                              const UChar *sourceLimit, int32_t offsetIndex,
                                              UErrorCode *pErrorCode);

/** Writes the converter's substitution. */
U_CAPI void U_EXPORT2 ucnv_cbFromUWriteSub(UConverterFromUArgs *args, int32_t offsetIndex,
                                           UErrorCode *pErrorCode);

/** Writes length UTF-16 units as they are. */
U_CAPI void U_EXPORT2 ucnv_cbToUWriteUChars(UConverterToUArgs *args, const UChar *source,
                                            int32_t length, int32_t offsetIndex,
                                            UErrorCode *pErrorCode);

/** Writes one substitution unit: U+001A for a single offending byte of a
   charset with a single-byte substitution character, else U+FFFD. */
U_CAPI void U_EXPORT2 ucnv_cbToUWriteSub(UConverterToUArgs *args, int32_t offsetIndex,
                                         UErrorCode *pErrorCode);

#endif
