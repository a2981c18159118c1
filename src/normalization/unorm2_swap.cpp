// Byte-order swapping of "Nrm2" normalization data items.
#include "normalization/norm2_swap.h"

#include <string.h>

#include "data/udatamem.h"
#include "data/udataswp.h"
#include "normalization/norm2_format.h"
#include "tries/utrie2.h"

// Converts a normalization data item to another byte order, either into a separate buffer or in
// place. The data header is swapped first and its format checked. The indexes are then read into
// local integers, and these locate the index array, the trie and the 16-bit extra data, which are
// swapped separately. A negative length asks for the total size only, so the body is neither
// checked nor written.
U_CAPI int32_t U_EXPORT2 unorm2_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                     void *outData, UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    const UDataInfo *pInfo = reinterpret_cast<const UDataInfo *>((const char *)inData + 4);
    // These fields are single bytes, so they read the same before and after the header swap, even
    // in place.
    if (!(pInfo->dataFormat[0] == NORM2_DATA_FORMAT_0 && pInfo->dataFormat[1] == NORM2_DATA_FORMAT_1 &&
          pInfo->dataFormat[2] == NORM2_DATA_FORMAT_2 && pInfo->dataFormat[3] == NORM2_DATA_FORMAT_3 &&
          pInfo->formatVersion[0] == NORM2_FORMAT_VERSION_0)) {
        udata_printError(ds,
                         "unorm2_swap(): data format %02x.%02x.%02x.%02x (format version %02x) is not "
                         "recognized as Normalizer2 data\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2],
                         pInfo->dataFormat[3], pInfo->formatVersion[0]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const uint8_t *inBytes = (const uint8_t *)inData + headerSize;
    uint8_t *outBytes = outData != nullptr ? (uint8_t *)outData + headerSize : nullptr;
    const int32_t *inIndexes = (const int32_t *)inBytes;
    if (length >= 0) {
        // A nonnegative length shorter than the header turns negative here but fails the next
        // test, so a negative length further down still means a size request.
        length -= headerSize;
        if (length < NORM2_IX_MIN_COUNT * 4) {
            udata_printError(ds, "unorm2_swap(): too few bytes (%d after header) for Normalizer2 data\n",
                             length);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
    }
    int32_t indexes[NORM2_IX_TOTAL_SIZE + 1];
    // The local copy keeps the values usable after an in-place swapArray32 overwrites the index
    // array.
    for (int32_t i = 0; i <= NORM2_IX_TOTAL_SIZE; ++i) indexes[i] = udata_readInt32(ds, inIndexes[i]);
    int32_t size = indexes[NORM2_IX_TOTAL_SIZE];
    if (length >= 0) {
        if (length < size) {
            udata_printError(ds, "unorm2_swap(): too few bytes (%d after header) for all of Normalizer2 data\n",
                             length);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        // The sections must lie in order inside the item before anything is swapped.
        int32_t trieOffset = indexes[NORM2_IX_NORM_TRIE_OFFSET], extraOffset = indexes[NORM2_IX_EXTRA_DATA_OFFSET],
                extraEnd = indexes[NORM2_IX_RESERVED2_OFFSET];
        // Together these tests force size to be positive, so its cast for memcpy cannot wrap. The
        // remainders matter because the array swaps take byte counts of whole units.
        if (trieOffset < NORM2_IX_MIN_COUNT * 4 || trieOffset % 4 != 0 || extraOffset < trieOffset ||
            extraEnd < extraOffset || extraEnd > size || (extraEnd - extraOffset) % 2 != 0) {
            udata_printError(ds, "unorm2_swap(): section offsets out of order or out of bounds\n");
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return 0;
        }
        // No swap call touches the bytes from extraEnd to size, so this copy alone carries them to
        // the output.
        if (inBytes != outBytes) memcpy(outBytes, inBytes, (size_t)size);
        ds->swapArray32(ds, inBytes, trieOffset, outBytes, pErrorCode);
        utrie2_swap(ds, inBytes + trieOffset, extraOffset - trieOffset, outBytes + trieOffset, pErrorCode);
        ds->swapArray16(ds, inBytes + extraOffset, extraEnd - extraOffset, outBytes + extraOffset,
                        pErrorCode);
    }
    return headerSize + size;
}
