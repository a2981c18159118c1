// Byte-order swapping of StringPrep "spp" items.
#include <stdint.h>
#include <string.h>

#include "data/udatamem.h"
#include "idna/sprpimpl.h"

// Converts a StringPrep data item to another byte order, or only measures it when length is
// negative. The header is swapped first, because its size locates the body: an index array, then a
// trie, then 16-bit mapping data. The indexes give the sizes of the other two sections, so they
// are read and checked before any of the body is written. Failures are reported through pErrorCode
// with a return value of 0.
U_CAPI int32_t U_EXPORT2 usprep_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                     void *outData, UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    // The UDataInfo follows the 4-byte start of the header. The fields tested here are single
    // bytes, so they read the same in either byte order.
    const UDataInfo *pInfo = reinterpret_cast<const UDataInfo *>((const char *)inData + 4);
    if (!(pInfo->dataFormat[0] == SPRP_DATA_FORMAT_0 && pInfo->dataFormat[1] == SPRP_DATA_FORMAT_1 &&
          pInfo->dataFormat[2] == SPRP_DATA_FORMAT_2 && pInfo->dataFormat[3] == SPRP_DATA_FORMAT_3 &&
          pInfo->formatVersion[0] == SPRP_FORMAT_VERSION_0)) {
        udata_printError(ds,
                         "usprep_swap(): data format %02x.%02x.%02x.%02x (format version %02x) is not "
                         "recognized as StringPrep .spp data\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2],
                         pInfo->dataFormat[3], pInfo->formatVersion[0]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // The sections are read and swapped as 32- and 16-bit arrays in place.
    if ((headerSize & 3) != 0 || ((uintptr_t)inData & 3) != 0 || ((uintptr_t)outData & 3) != 0) {
        udata_printError(ds, "usprep_swap(): the StringPrep .spp data is not 4-byte aligned\n");
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    const uint8_t *inBytes = (const uint8_t *)inData + headerSize;
    uint8_t *outBytes = outData != nullptr ? (uint8_t *)outData + headerSize : nullptr;
    const int32_t *inIndexes = (const int32_t *)inBytes;
    // From here on, length counts only the bytes after the header; a negative value skips the
    // bounds checks and the body swap.
    if (length >= 0) {
        length -= headerSize;
        if (length < SPRP_INDEXES_SIZE) {
            udata_printError(ds, "usprep_swap(): too few bytes (%d after header) for StringPrep .spp data\n",
                             length);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
    }
    // A native-order copy is needed because an in-place swap overwrites inIndexes.
    int32_t indexes[SPRP_INDEX_TOP];
    for (int32_t i = 0; i < SPRP_INDEX_TOP; ++i) indexes[i] = udata_readInt32(ds, inIndexes[i]);
    int32_t trieSize = indexes[SPRP_INDEX_TRIE_SIZE], mappingSize = indexes[SPRP_INDEX_MAPPING_DATA_SIZE];
    // Subtracting from INT32_MAX keeps the test itself from overflowing, as both sizes are known
    // to be non-negative by then.
    if (trieSize < 0 || mappingSize < 0 || trieSize % 4 != 0 || mappingSize % 2 != 0 ||
        trieSize > INT32_MAX - SPRP_INDEXES_SIZE - mappingSize) {
        udata_printError(ds, "usprep_swap(): section sizes out of bounds\n");
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    int32_t total = SPRP_INDEXES_SIZE + trieSize + mappingSize;
    if (length >= 0) {
        if (length < total) {
            udata_printError(ds,
                             "usprep_swap(): too few bytes (%d after header) for all of StringPrep .spp data\n",
                             length);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        // Input and output must be either the same buffer or disjoint, since memcpy does not allow
        // overlap.
        if (inBytes != outBytes) memcpy(outBytes, inBytes, (size_t)total);
        int32_t offset = 0;
        ds->swapArray32(ds, inBytes, SPRP_INDEXES_SIZE, outBytes, pErrorCode);
        offset += SPRP_INDEXES_SIZE;
        utrie_swap(ds, inBytes + offset, trieSize, outBytes + offset, pErrorCode);
        offset += trieSize;
        ds->swapArray16(ds, inBytes + offset, mappingSize, outBytes + offset, pErrorCode);
    }
    // With a trie of 400 bytes and mappings of 20, this is headerSize + SPRP_INDEXES_SIZE + 420,
    // whether measured or swapped. A section swap that fails still gets here, so callers must
    // check pErrorCode.
    return headerSize + total;
}
