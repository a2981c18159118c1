// The data swapper: primitives for converting data items between byte orders
// and charset families, and the swap functions for the data header and for
// invariant-string blocks.

#include "data/udataswp.h"

#include <string.h>

#include "data/udatamem.h"
#include "foundation/cmemory.h"
#include "foundation/invchar.h"

// Packs the variable arguments into a va_list for the callback. Without a swapper or a callback
// the message is dropped, so callers report failure through their error code as well.
U_CAPI void U_EXPORT2 udata_printError(const UDataSwapper *ds, const char *fmt, ...) {
    if (ds == nullptr || ds->printError == nullptr) {
        return;
    }
    va_list args;
    va_start(args, fmt);
    ds->printError(ds->printErrorContext, fmt, args);
    va_end(args);
}

/* Primitives. Values are read and written with memcpy: data may be unaligned. */

U_CAPI uint16_t U_EXPORT2 uprv_readSwapUInt16(uint16_t x) { return (uint16_t)((x << 8) | (x >> 8)); }
// The direct variants do nothing to the value, but let the swapper hold a function pointer for
// either byte order, so callers never test the order themselves.
U_CAPI uint16_t U_EXPORT2 uprv_readDirectUInt16(uint16_t x) { return x; }
U_CAPI uint32_t U_EXPORT2 uprv_readSwapUInt32(uint32_t x) { return __builtin_bswap32(x); }
U_CAPI uint32_t U_EXPORT2 uprv_readDirectUInt32(uint32_t x) { return x; }

// Takes a native value and stores it in the opposite order: 0x1234 is written as 0x3412, which on
// a little-endian machine puts byte 12 first and 34 second.
U_CAPI void U_EXPORT2 uprv_writeSwapUInt16(uint16_t *p, uint16_t x) {
    x = uprv_readSwapUInt16(x);
    memcpy(p, &x, 2);
}
U_CAPI void U_EXPORT2 uprv_writeDirectUInt16(uint16_t *p, uint16_t x) { memcpy(p, &x, 2); }
U_CAPI void U_EXPORT2 uprv_writeSwapUInt32(uint32_t *p, uint32_t x) {
    x = __builtin_bswap32(x);
    memcpy(p, &x, 4);
}
U_CAPI void U_EXPORT2 uprv_writeDirectUInt32(uint32_t *p, uint32_t x) { memcpy(p, &x, 4); }

// The casts carry the bit pattern through the unsigned reader and restore the sign afterwards. A
// big-endian -2 is loaded as 0xFEFF, swapped to 0xFFFE and returned as -2.
U_CAPI int16_t U_EXPORT2 udata_readInt16(const UDataSwapper *ds, int16_t x) {
    return (int16_t)ds->readUInt16((uint16_t)x);
}
U_CAPI int32_t U_EXPORT2 udata_readInt32(const UDataSwapper *ds, int32_t x) {
    return (int32_t)ds->readUInt32((uint32_t)x);
}

namespace {

// Checks for the array functions, where length counts bytes and must be a multiple of unit: 6
// bytes pass for unit 2 but fail for unit 4. There is no preflighting here, so -1 is an error, and
// outData must be non-null even for length 0. An earlier failure in pErrorCode is kept.
bool arrayArgumentsOk(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                      int32_t unit, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return false;
    }
    if (ds == nullptr || inData == nullptr || outData == nullptr || length < 0 ||
        (length % unit) != 0) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return true;
}

// Argument checks shared by the swap functions: length -1 preflights.
bool swapArgumentsOk(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                     UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return false;
    }
    // Only a positive length needs an output buffer, so preflighting with -1 may pass a null
    // outData. Values below -1 are rejected.
    if (ds == nullptr || inData == nullptr || length < -1 || (length > 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return true;
}

}  // namespace

// Exchanges the bytes of each 16-bit unit whatever orders ds names; udata_openSwapper installs it
// only when they differ. Working bytewise, it needs no alignment. Returns the byte count, or 0
// after an error.
U_CAPI int32_t U_EXPORT2 uprv_swapArray16(const UDataSwapper *ds, const void *inData,
                                          int32_t length, void *outData,
                                          UErrorCode *pErrorCode) {
    if (!arrayArgumentsOk(ds, inData, length, outData, 2, pErrorCode)) {
        return 0;
    }
    const uint8_t *p = (const uint8_t *)inData;
    uint8_t *q = (uint8_t *)outData;
    for (int32_t i = 0; i < length; i += 2) {
        uint8_t b0 = p[i], b1 = p[i + 1];  // read both before writing: in place is allowed
        q[i] = b1;
        q[i + 1] = b0;
    }
    return length;
}

// Stands in for uprv_swapArray16 when input and output orders match, with the same checks and
// return value. memmove permits overlapping buffers, and an in-place call has nothing to do.
U_CAPI int32_t U_EXPORT2 uprv_copyArray16(const UDataSwapper *ds, const void *inData,
                                          int32_t length, void *outData,
                                          UErrorCode *pErrorCode) {
    if (!arrayArgumentsOk(ds, inData, length, outData, 2, pErrorCode)) {
        return 0;
    }
    if (length > 0 && inData != outData) {
        memmove(outData, inData, (size_t)length);
    }
    return length;
}

U_CAPI int32_t U_EXPORT2 uprv_swapArray32(const UDataSwapper *ds, const void *inData,
                                          int32_t length, void *outData,
                                          UErrorCode *pErrorCode) {
    if (!arrayArgumentsOk(ds, inData, length, outData, 4, pErrorCode)) {
        return 0;
    }
    const uint8_t *p = (const uint8_t *)inData;
    uint8_t *q = (uint8_t *)outData;
    for (int32_t i = 0; i < length; i += 4) {
        uint32_t x;
        // Each unit is held in x before it is written back, which makes in-place swapping work as
        // well.
        memcpy(&x, p + i, 4);
        x = __builtin_bswap32(x);
        memcpy(q + i, &x, 4);
    }
    return length;
}

U_CAPI int32_t U_EXPORT2 uprv_copyArray32(const UDataSwapper *ds, const void *inData,
                                          int32_t length, void *outData,
                                          UErrorCode *pErrorCode) {
    if (!arrayArgumentsOk(ds, inData, length, outData, 4, pErrorCode)) {
        return 0;
    }
    if (length > 0 && inData != outData) {
        memmove(outData, inData, (size_t)length);
    }
    return length;
}

// Chooses every conversion function once, from the two byte orders and charset families, so that
// swap code can call through the struct without further tests. The caller releases the result with
// udata_closeSwapper.
U_CAPI UDataSwapper *U_EXPORT2 udata_openSwapper(UBool inIsBigEndian, uint8_t inCharset,
                                                 UBool outIsBigEndian, uint8_t outCharset,
                                                 UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    // With larger values refused here, the choices below can treat whatever is not ASCII as
    // EBCDIC.
    if (inCharset > U_EBCDIC_FAMILY || outCharset > U_EBCDIC_FAMILY) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UDataSwapper *ds = (UDataSwapper *)uprv_malloc(sizeof(UDataSwapper));
    if (ds == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Leaves printError and its context null, so messages are dropped until the caller sets a
    // callback.
    memset(ds, 0, sizeof(*ds));
    // Reduced to 0 or 1 so that the flags can be compared directly: inputs 1 and 2 both mean
    // big-endian and must count as the same order.
    ds->inIsBigEndian = inIsBigEndian != 0;
    ds->inCharset = inCharset;
    ds->outIsBigEndian = outIsBigEndian != 0;
    ds->outCharset = outCharset;

    // This platform is little-endian: big-endian values are swapped.
    ds->readUInt16 = ds->inIsBigEndian ? uprv_readSwapUInt16 : uprv_readDirectUInt16;
    ds->readUInt32 = ds->inIsBigEndian ? uprv_readSwapUInt32 : uprv_readDirectUInt32;
    ds->writeUInt16 = ds->outIsBigEndian ? uprv_writeSwapUInt16 : uprv_writeDirectUInt16;
    ds->writeUInt32 = ds->outIsBigEndian ? uprv_writeSwapUInt32 : uprv_writeDirectUInt32;
    // Depends on the input family alone, unlike swapInvChars below, which needs both.
    ds->compareInvChars = inCharset == U_ASCII_FAMILY ? uprv_compareInvAscii : uprv_compareInvEbcdic;

    // Arrays depend on whether the orders differ, not on the platform. From big-endian to
    // big-endian they are copied, even though readUInt16 and writeUInt16 both swap.
    bool sameOrder = ds->inIsBigEndian == ds->outIsBigEndian;
    ds->swapArray16 = sameOrder ? uprv_copyArray16 : uprv_swapArray16;
    ds->swapArray32 = sameOrder ? uprv_copyArray32 : uprv_swapArray32;
    if (inCharset == U_ASCII_FAMILY) {
        ds->swapInvChars = outCharset == U_ASCII_FAMILY ? uprv_copyAscii : uprv_ebcdicFromAscii;
    } else {
        ds->swapInvChars = outCharset == U_EBCDIC_FAMILY ? uprv_copyEbcdic : uprv_asciiFromEbcdic;
    }
    return ds;
}

namespace {

uint16_t read16(const void *p, bool bigEndian) {
    uint16_t x;
    memcpy(&x, p, 2);
    return bigEndian ? uprv_readSwapUInt16(x) : x;
}

}  // namespace

// Takes the input order and charset from the item's own header, then leaves the rest to
// udata_openSwapper. A negative length means unknown and skips the length comparisons, so the
// caller must then ensure that the header is readable.
U_CAPI UDataSwapper *U_EXPORT2 udata_openSwapperForInputData(const void *data, int32_t length,
                                                             UBool outIsBigEndian,
                                                             uint8_t outCharset,
                                                             UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (data == nullptr || (length >= 0 && length < UDATA_MIN_HEADER_SIZE) ||
        outCharset > U_EBCDIC_FAMILY) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const uint8_t *bytes = (const uint8_t *)data;
    // The flag has to be read before the sizes, which are stored in the order it names.
    bool bigEndian = bytes[8] != 0;
    uint16_t headerSize = read16(bytes, bigEndian);
    uint16_t infoSize = read16(bytes + 4, bigEndian);
    if (bytes[2] != 0xda || bytes[3] != 0x27 || bytes[10] != U_SIZEOF_UCHAR ||
        headerSize < UDATA_MIN_HEADER_SIZE || infoSize < UDATA_MIN_INFO_SIZE ||
        headerSize < infoSize + 4 || (length >= 0 && length < headerSize)) {
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    // The charset byte was not checked above; udata_openSwapper rejects a value out of range.
    return udata_openSwapper(bigEndian, bytes[9], outIsBigEndian, outCharset, pErrorCode);
}

U_CAPI void U_EXPORT2 udata_closeSwapper(UDataSwapper *ds) { uprv_free(ds); }

// Checks the header, converts it and returns its size, which is where the payload begins. With
// length -1 it checks and returns the size but writes nothing. outData may equal inData.
U_CAPI int32_t U_EXPORT2 udata_swapDataHeader(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode) {
    if (!swapArgumentsOk(ds, inData, length, outData, pErrorCode)) {
        return 0;
    }
    const uint8_t *bytes = (const uint8_t *)inData;
    // The fixed fields are read only when they lie within the given length.
    if (length >= 0 && length < UDATA_MIN_HEADER_SIZE) {
        udata_printError(ds,
                         "udata_swapDataHeader(): header size mismatch - headerSize %d "
                         "infoSize %d length %d\n",
                         0, 0, length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    if (bytes[2] != 0xda || bytes[3] != 0x27 || bytes[10] != U_SIZEOF_UCHAR) {
        udata_printError(ds, "udata_swapDataHeader(): initial bytes do not look like VOK data\n");
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // read16 with false only loads the raw word; the swapper's reader then applies the input
    // order. The order thus comes from ds, not from the flag at offset 8.
    uint16_t headerSize = ds->readUInt16(read16(bytes, false));
    uint16_t infoSize = ds->readUInt16(read16(bytes + 4, false));
    if (headerSize < UDATA_MIN_HEADER_SIZE || infoSize < UDATA_MIN_INFO_SIZE ||
        headerSize < infoSize + 4 || (length >= 0 && length < headerSize)) {
        udata_printError(ds,
                         "udata_swapDataHeader(): header size mismatch - headerSize %d "
                         "infoSize %d length %d\n",
                         headerSize, infoSize, length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // Preflighting ends here, before outData is used, as it may be null.
    if (length < 0) {
        return headerSize;
    }
    uint8_t *out = (uint8_t *)outData;
    // Copies the whole header first, so that bytes not converted below, such as the magic and
    // anything after the description's NUL, reach the output. In place they are already there, and
    // memcpy must not be given overlapping buffers.
    if (out != bytes) {
        memcpy(out, bytes, headerSize);
    }
    // Set after the copy, which would otherwise restore the input's values. In place this
    // overwrites the input flags, which are not needed again.
    out[8] = ds->outIsBigEndian;
    out[9] = ds->outCharset;
    ds->swapArray16(ds, bytes, 2, out, pErrorCode);          // header size
    // Covers offsets 4 to 7 as two 16-bit units. The magic at offsets 2 and 3 consists of single
    // bytes and is not swapped.
    ds->swapArray16(ds, bytes + 4, 4, out + 4, pErrorCode);  // info size, reserved word

    // The description text after the info block ends at its NUL or at the header end.
    int32_t descriptionStart = 4 + infoSize;
    const char *description = (const char *)bytes + descriptionStart;
    // The count cannot be negative, because the header size was checked to be at least infoSize +
    // 4. With a header of 32 and an info size of 20, the text starts at 24 and the search covers 8
    // bytes.
    const void *nul = memchr(description, 0, (size_t)(headerSize - descriptionStart));
    int32_t descriptionLength = nul != nullptr ? (int32_t)((const char *)nul - description)
                                               : headerSize - descriptionStart;
    if (descriptionLength > 0) {
        ds->swapInvChars(ds, description, descriptionLength, out + descriptionStart, pErrorCode);
    }
    return U_SUCCESS(*pErrorCode) ? headerSize : 0;
}

// Converts a block of NUL-terminated strings between charset families, up to and including the
// last NUL. Bytes after it count as padding and are copied unchanged. Returns length, or 0 on
// failure.
U_CAPI int32_t U_EXPORT2 udata_swapInvStringBlock(const UDataSwapper *ds, const void *inData,
                                                  int32_t length, void *outData,
                                                  UErrorCode *pErrorCode) {
    if (!swapArgumentsOk(ds, inData, length, outData, pErrorCode)) {
        return 0;
    }
    if (length < 0) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;  // a block has no self-described length
        return 0;
    }
    const char *in = (const char *)inData;
    int32_t stringsLength = length;
    // Backs up to just past the last NUL. For the 5 bytes a, b, NUL, x, y it stops at 3, so three
    // bytes are converted and two copied. Without a NUL it reaches 0 and the whole block is copied
    // as it is.
    while (stringsLength > 0 && in[stringsLength - 1] != 0) {
        --stringsLength;
    }
    if (stringsLength > 0) {
        ds->swapInvChars(ds, in, stringsLength, outData, pErrorCode);
    }
    // In place the trailing bytes are already where they belong.
    if (in != outData && length > stringsLength) {
        memcpy((char *)outData + stringsLength, in + stringsLength, (size_t)(length - stringsLength));
    }
    return U_SUCCESS(*pErrorCode) ? length : 0;
}
