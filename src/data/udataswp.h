// Byte-order and charset-family swapping of binary data items.
#ifndef VOK_DATA_UDATASWP_H
#define VOK_DATA_UDATASWP_H

#include <stdarg.h>

#include "vok/utypes.h"

typedef struct UDataSwapper UDataSwapper;

typedef uint16_t U_CALLCONV UDataReadUInt16(uint16_t x);
typedef uint32_t U_CALLCONV UDataReadUInt32(uint32_t x);
typedef void U_CALLCONV UDataWriteUInt16(uint16_t *p, uint16_t x);
typedef void U_CALLCONV UDataWriteUInt32(uint32_t *p, uint32_t x);
typedef int32_t U_CALLCONV UDataCompareInvChars(const UDataSwapper *ds, const char *outString,
                                                int32_t outLength, const UChar *localString,
                                                int32_t localLength);
typedef int32_t U_CALLCONV UDataSwapFn(const UDataSwapper *ds, const void *inData,
                                       int32_t length, void *outData, UErrorCode *pErrorCode);
typedef void U_CALLCONV UDataPrintError(void *context, const char *fmt, va_list args);

/* Primitives that convert data from one platform type to another. */
struct UDataSwapper {
    UBool inIsBigEndian;
    uint8_t inCharset;
    UBool outIsBigEndian;
    uint8_t outCharset;

    UDataReadUInt16 *readUInt16;
    UDataReadUInt32 *readUInt32;
    UDataCompareInvChars *compareInvChars;

    UDataWriteUInt16 *writeUInt16;
    UDataWriteUInt32 *writeUInt32;

    UDataSwapFn *swapArray16;
    UDataSwapFn *swapArray32;
    UDataSwapFn *swapInvChars;

    UDataPrintError *printError;
    void *printErrorContext;
};

/* Passes a diagnostic message to the swapper's print function, if any. */
U_CAPI void U_EXPORT2 udata_printError(const UDataSwapper *ds, const char *fmt, ...);

#endif
