// Collation data swappers. This layer carries no collation tables: the
// swappers check the headers and versions and report U_UNSUPPORTED_ERROR for
// the table contents, whose layout belongs to the collation layer.

#include <string.h>

#include "data/udataswp.h"
#include "data/udatamem.h"

namespace {

// Identifies collation data without swapping its tables. ucol_swap and ucol_swapInverseUCA first
// have swapHeader swap the data header and copy out the format fields, then test those; ucol_swap
// hands the bytes after the header to ucol_swapBinary, which tests size and magic number. The
// three swap functions return 0 on every path, so callers learn the outcome from the status alone.
// A negative length means the size is unknown and skips the size tests.
constexpr int32_t kCollationHeaderSize = 168;
constexpr uint32_t kCollationMagic = 0x20030618;
constexpr int32_t kMagicOffset = 4;  // after the image's size field

// Copies the four bytes out, because the address may not be aligned, and lets the swapper turn
// them from the data's byte order into a value that can be compared directly.
uint32_t read32At(const UDataSwapper *ds, const void *data, int32_t offset) {
    uint32_t raw;
    memcpy(&raw, (const uint8_t *)data + offset, 4);
    return ds->readUInt32(raw);
}

// Swaps the data header and copies the item's UDataInfo; false on failure.
bool swapHeader(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                int32_t &headerSize, UDataInfo &info, UErrorCode *pErrorCode) {
    headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return false;
    }
    // The copy keeps the input's byte order. That suffices because the callers read only
    // dataFormat and formatVersion, which are single bytes.
    memcpy(&info, (const uint8_t *)inData + 4, sizeof(info));  // the data may be unaligned
    return true;
}

}  // namespace

U_CAPI UBool U_EXPORT2 ucol_looksLikeCollationBinary(const UDataSwapper *ds, const void *inData,
                                                     int32_t length) {
    // With a negative length nothing is measured, so the caller must have at least 8 readable
    // bytes: the magic number occupies bytes 4 to 7.
    if (ds == nullptr || inData == nullptr || (length >= 0 && length < kCollationHeaderSize)) {
        return FALSE;
    }
    return read32At(ds, inData, kMagicOffset) == kCollationMagic;
}

U_CAPI int32_t U_EXPORT2 ucol_swapBinary(const UDataSwapper *ds, const void *inData,
                                         int32_t length, void *outData, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    // A length of 0 passes without an output buffer here, but then fails the size test below with
    // U_INDEX_OUTOFBOUNDS_ERROR.
    if (ds == nullptr || inData == nullptr || length < -1 || (length > 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (length >= 0 && length < kCollationHeaderSize) {
        udata_printError(ds, "ucol_swapBinary(): too few bytes (%d) for collation data\n", length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    if (!ucol_looksLikeCollationBinary(ds, inData, length)) {
        udata_printError(ds, "ucol_swapBinary(): magic 0x%08x is not collation data\n",
                         read32At(ds, inData, kMagicOffset));
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    *pErrorCode = U_UNSUPPORTED_ERROR;
    return 0;
}

U_CAPI int32_t U_EXPORT2 ucol_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                   void *outData, UErrorCode *pErrorCode) {
    int32_t headerSize;
    UDataInfo infoCopy;
    if (!swapHeader(ds, inData, length, outData, headerSize, infoCopy, pErrorCode)) {
        return 0;
    }
    const UDataInfo *info = &infoCopy;
    if (!(info->dataFormat[0] == 0x55 && info->dataFormat[1] == 0x43 &&
          info->dataFormat[2] == 0x6f && info->dataFormat[3] == 0x6c &&
          info->formatVersion[0] == 3)) {
        udata_printError(ds,
                         "ucol_swap(): data format %02x.%02x.%02x.%02x (format version "
                         "%02x.%02x) is not a collation file\n",
                         info->dataFormat[0], info->dataFormat[1], info->dataFormat[2],
                         info->dataFormat[3], info->formatVersion[0], info->formatVersion[1]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // The header's size comes off the length before the size test in ucol_swapBinary: a 200-byte
    // item with a 32-byte header leaves 168 bytes, the smallest amount accepted.
    const uint8_t *in = (const uint8_t *)inData + headerSize;
    // For an unknown length the output pointer stays null, since outData may itself be null then
    // and must not be offset.
    uint8_t *out = length >= 0 ? (uint8_t *)outData + headerSize : nullptr;
    ucol_swapBinary(ds, in, length >= 0 ? length - headerSize : -1, out, pErrorCode);
    return 0;
}

U_CAPI int32_t U_EXPORT2 ucol_swapInverseUCA(const UDataSwapper *ds, const void *inData,
                                             int32_t length, void *outData,
                                             UErrorCode *pErrorCode) {
    int32_t headerSize;
    UDataInfo infoCopy;
    if (!swapHeader(ds, inData, length, outData, headerSize, infoCopy, pErrorCode)) {
        return 0;
    }
    const UDataInfo *info = &infoCopy;
    // The minor version counts too: 2.1 passes, 2.0 is refused.
    if (!(info->dataFormat[0] == 0x49 && info->dataFormat[1] == 0x6e &&
          info->dataFormat[2] == 0x76 && info->dataFormat[3] == 0x43 &&
          info->formatVersion[0] == 2 && info->formatVersion[1] != 0)) {
        udata_printError(ds,
                         "ucol_swapInverseUCA(): data format %02x.%02x.%02x.%02x (format "
                         "version %02x.%02x) is not an inverse UCA collation file\n",
                         info->dataFormat[0], info->dataFormat[1], info->dataFormat[2],
                         info->dataFormat[3], info->formatVersion[0], info->formatVersion[1]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // The inverse table starts with its own size field.
    if (length >= 0 && length - headerSize < 4) {
        udata_printError(ds,
                         "ucol_swapInverseUCA(): too few bytes (%d after header) for inverse "
                         "UCA collation data\n",
                         length - headerSize);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    *pErrorCode = U_UNSUPPORTED_ERROR;
    return 0;
}
