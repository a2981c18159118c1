// Byte-order and charset-family swapping of binary data items.
#ifndef VOK_DATA_UDATASWP_H
#define VOK_DATA_UDATASWP_H

#include <stdarg.h>

#include "vok/udata.h"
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

/*
 * A swapper from one platform type (byte order, charset family) to another.
 * Close it with udata_closeSwapper.
 */
U_CAPI UDataSwapper *U_EXPORT2 udata_openSwapper(UBool inIsBigEndian, uint8_t inCharset,
                                                 UBool outIsBigEndian, uint8_t outCharset,
                                                 UErrorCode *pErrorCode);
/* A swapper whose input type is read from the data header at data. */
U_CAPI UDataSwapper *U_EXPORT2 udata_openSwapperForInputData(const void *data, int32_t length,
                                                             UBool outIsBigEndian,
                                                             uint8_t outCharset,
                                                             UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 udata_closeSwapper(UDataSwapper *ds);

/* An input value as a signed integer. */
U_CAPI int16_t U_EXPORT2 udata_readInt16(const UDataSwapper *ds, int16_t x);
U_CAPI int32_t U_EXPORT2 udata_readInt32(const UDataSwapper *ds, int32_t x);

/*
 * Validates and swaps the standard data header; returns its size. With
 * length -1 only validates and returns the size.
 */
U_CAPI int32_t U_EXPORT2 udata_swapDataHeader(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode);
/*
 * Converts a block of NUL-terminated invariant strings up to its last NUL;
 * bytes after the last NUL are copied unchanged. Returns length.
 */
U_CAPI int32_t U_EXPORT2 udata_swapInvStringBlock(const UDataSwapper *ds, const void *inData,
                                                  int32_t length, void *outData,
                                                  UErrorCode *pErrorCode);

/* Array converters of the swapper record; lengths are in bytes. */
U_CAPI int32_t U_EXPORT2 uprv_swapArray16(const UDataSwapper *ds, const void *inData,
                                          int32_t length, void *outData,
                                          UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 uprv_copyArray16(const UDataSwapper *ds, const void *inData,
                                          int32_t length, void *outData,
                                          UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 uprv_swapArray32(const UDataSwapper *ds, const void *inData,
                                          int32_t length, void *outData,
                                          UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 uprv_copyArray32(const UDataSwapper *ds, const void *inData,
                                          int32_t length, void *outData,
                                          UErrorCode *pErrorCode);

/* Primitive readers and writers of the swapper record. */
U_CAPI uint16_t U_EXPORT2 uprv_readSwapUInt16(uint16_t x);
U_CAPI uint16_t U_EXPORT2 uprv_readDirectUInt16(uint16_t x);
U_CAPI uint32_t U_EXPORT2 uprv_readSwapUInt32(uint32_t x);
U_CAPI uint32_t U_EXPORT2 uprv_readDirectUInt32(uint32_t x);
U_CAPI void U_EXPORT2 uprv_writeSwapUInt16(uint16_t *p, uint16_t x);
U_CAPI void U_EXPORT2 uprv_writeDirectUInt16(uint16_t *p, uint16_t x);
U_CAPI void U_EXPORT2 uprv_writeSwapUInt32(uint32_t *p, uint32_t x);
U_CAPI void U_EXPORT2 uprv_writeDirectUInt32(uint32_t *p, uint32_t x);

/* Swaps a serialized legacy trie (signature "Trie"). */
U_CAPI int32_t U_EXPORT2 utrie_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                    void *outData, UErrorCode *pErrorCode);

/*
 * Collation data: the swappers validate headers and versions; swapping the
 * tables themselves is not supported (U_UNSUPPORTED_ERROR).
 */
U_CAPI int32_t U_EXPORT2 ucol_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                   void *outData, UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 ucol_swapBinary(const UDataSwapper *ds, const void *inData,
                                         int32_t length, void *outData, UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 ucol_swapInverseUCA(const UDataSwapper *ds, const void *inData,
                                             int32_t length, void *outData,
                                             UErrorCode *pErrorCode);
/* Quick test: at least 168 bytes, the collation magic and a matching version byte. */
U_CAPI UBool U_EXPORT2 ucol_looksLikeCollationBinary(const UDataSwapper *ds, const void *inData,
                                                     int32_t length);

#endif
