// The UDataMemory record of an opened data item, and its accessors.

#include "data/udatamem.h"

#include <string.h>

#include "foundation/cmemory.h"

namespace {

// Loads the word through memcpy, so p needs no 2-byte alignment. Bytes 00 20 of a big-endian item
// load as 0x2000 on a little-endian machine and come back as 0x0020, a size of 32.
uint16_t readHeaderWord(const void *p, bool bigEndian) {
    uint16_t x;
    memcpy(&x, p, 2);
    return bigEndian ? (uint16_t)((x << 8) | (x >> 8)) : x;
}

}  // namespace

U_CAPI void U_EXPORT2 UDataMemory_init(UDataMemory *This) {
    // Zeroing leaves the pointers null and heapAllocated false. The two lengths then become -1,
    // because 0 would read as a known, empty size.
    memset(This, 0, sizeof(UDataMemory));
    This->length = -1;
    This->size = -1;
}

// heapAllocated tells where dest itself lives, not what it holds, so it survives the copy. With
// the source's flag, udata_close could free a record that never came from uprv_malloc, or leak one
// that did.
U_CAPI void U_EXPORT2 UDatamemory_assign(UDataMemory *dest, const UDataMemory *source) {
    UBool heapAllocated = dest->heapAllocated;
    memcpy(dest, source, sizeof(UDataMemory));
    dest->heapAllocated = heapAllocated;
}

U_CAPI UDataMemory *U_EXPORT2 UDataMemory_createNewInstance(UErrorCode *pErr) {
    if (U_FAILURE(*pErr)) {
        return nullptr;
    }
    UDataMemory *This = (UDataMemory *)uprv_malloc(sizeof(UDataMemory));
    if (This == nullptr) {
        *pErr = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    UDataMemory_init(This);
    // Must follow UDataMemory_init, which clears the flag.
    This->heapAllocated = TRUE;
    return This;
}

// If the magic is not at offsets 2 and 3, the header is taken to start 8 bytes later without
// looking for the magic there, so p needs at least 4 readable bytes.
U_CAPI const DataHeader *U_EXPORT2 UDataMemory_normalizeDataPointer(const void *p) {
    if (p == nullptr) {
        return nullptr;
    }
    const uint8_t *bytes = (const uint8_t *)p;
    if (bytes[2] == 0xda && bytes[3] == 0x27) {
        return (const DataHeader *)p;
    }
    // Images linked into a program may start with an 8-byte alignment value.
    return (const DataHeader *)((const char *)p + 8);
}

U_CAPI void U_EXPORT2 UDataMemory_setData(UDataMemory *This, const void *dataAddr) {
    This->pHeader = UDataMemory_normalizeDataPointer(dataAddr);
    // Drops the size of an earlier item, so udata_getReadableLength gives -1 instead of a stale
    // bound. The length field is not touched.
    This->size = -1;
}

U_CAPI void U_EXPORT2 UDataMemory_setSizedData(UDataMemory *This, const void *dataAddr,
                                               int32_t size) {
    This->pHeader = (const DataHeader *)dataAddr;
    // A negative size becomes 0, since -1 would mean unknown and turn off the size comparisons.
    This->size = size < 0 ? 0 : size;
}

U_CAPI UBool U_EXPORT2 UDataMemory_isLoaded(const UDataMemory *This) {
    return This->pHeader != nullptr;
}

U_CAPI uint16_t U_EXPORT2 udata_getHeaderSize(const DataHeader *udh) {
    if (udh == nullptr) {
        return 0;
    }
    const uint8_t *bytes = (const uint8_t *)udh;
    return readHeaderWord(bytes, bytes[8] != 0);
}

U_CAPI uint16_t U_EXPORT2 udata_getInfoSize(const UDataInfo *info) {
    if (info == nullptr) {
        return 0;
    }
    const uint8_t *bytes = (const uint8_t *)info;
    // The byte-order flag is at offset 4 of the info block, hence offset 8 of the header, where 4
    // bytes of MappedData come first.
    return readHeaderWord(bytes, bytes[4] != 0);
}

U_CAPI UBool U_EXPORT2 udata_isValidHeader(const DataHeader *header, int32_t size) {
    // Readers access the header and their payload as aligned words.
    if (header == nullptr || ((uintptr_t)header & 3) != 0 ||
        (size >= 0 && size < UDATA_MIN_HEADER_SIZE)) {
        return FALSE;
    }
    const uint8_t *bytes = (const uint8_t *)header;
    if (bytes[2] != 0xda || bytes[3] != 0x27) {
        return FALSE;
    }
    // The whole UDataInfo record lies inside the header, and the header inside the item.
    int32_t headerSize = udata_getHeaderSize(header);
    int32_t infoSize = udata_getInfoSize(&header->info);
    // An info size of 30 needs a header of at least 34 bytes. A negative size skips only the last
    // comparison.
    return headerSize >= UDATA_MIN_HEADER_SIZE && headerSize >= infoSize + 4 &&
           (size < 0 || headerSize <= size);
}

U_CAPI void U_EXPORT2 udata_close(UDataMemory *pData) {
    if (pData == nullptr) {
        return;
    }
    // Unmapping comes first because it works from the record, which is freed or reset next.
    uprv_unmapFile(pData);
    if (pData->heapAllocated) {
        uprv_free(pData);
    } else {
        UDataMemory_init(pData);
    }
}

U_CAPI const void *U_EXPORT2 udata_getMemory(UDataMemory *pData) {
    if (pData == nullptr || pData->pHeader == nullptr) {
        return nullptr;
    }
    return (const char *)pData->pHeader + udata_getHeaderSize(pData->pHeader);
}

U_CAPI int32_t U_EXPORT2 udata_getLength(const UDataMemory *pData) {
    if (pData == nullptr || pData->pHeader == nullptr || pData->length < 0) {
        return -1;
    }
    return pData->length - udata_getHeaderSize(pData->pHeader);
}

U_CAPI int32_t U_EXPORT2 udata_getReadableLength(const UDataMemory *pData) {
    if (pData == nullptr || pData->pHeader == nullptr || pData->size < 0) {
        return -1;
    }
    // An opened item's header was checked to fit in its size.
    return pData->size - udata_getHeaderSize(pData->pHeader);
}

U_CAPI const void *U_EXPORT2 udata_getRawMemory(const UDataMemory *pData) {
    return pData != nullptr ? pData->pHeader : nullptr;
}

// On entry pInfo->size is the caller's capacity in bytes; on return it is the number filled in, or
// 0 when nothing is loaded. Fields beyond it keep their old values.
U_CAPI void U_EXPORT2 udata_getInfo(UDataMemory *pData, UDataInfo *pInfo) {
    if (pInfo == nullptr) {
        return;
    }
    if (pData == nullptr || pData->pHeader == nullptr) {
        pInfo->size = 0;
        return;
    }
    const UDataInfo *info = &pData->pHeader->info;
    uint16_t infoSize = udata_getInfoSize(info);
    if (pInfo->size > infoSize) {
        pInfo->size = infoSize;
    }
    // The size word is left out of the copy because pInfo->size already holds the result in native
    // order.
    if (pInfo->size > 2) {
        memcpy((uint8_t *)pInfo + 2, (const uint8_t *)info + 2, (size_t)pInfo->size - 2);
    }
    // The flag is read from the item, since with a size of 4 the caller's copy stops before it.
    if (pInfo->size >= 4 && info->isBigEndian) {
        pInfo->reservedWord = (uint16_t)((pInfo->reservedWord << 8) | (pInfo->reservedWord >> 8));
    }
}
