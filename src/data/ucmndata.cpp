// Common data packages: the offset ("CmnD") and pointer ("ToCP") tables of
// contents, their validation, and lookup by entry name.

#include <string.h>

#include "data/udatamem.h"

namespace {

uint32_t readUInt32(const void *p) {
    uint32_t x;
    memcpy(&x, p, 4);
    return x;
}

/*
 * Compares the sought name with an entry name after the prefix both are
 * known to share; updates the prefix to the new shared length.
 */
int32_t strcmpAfterPrefix(const char *s1, const char *s2, int32_t &prefixLength) {
    int32_t length = prefixLength;
    s1 += length;
    s2 += length;
    int32_t cmp;
    for (;;) {
        int32_t c1 = (uint8_t)*s1++;
        int32_t c2 = (uint8_t)*s2++;
        cmp = c1 - c2;
        if (cmp != 0 || c1 == 0) {
            break;
        }
        ++length;
    }
    prefixLength = length;
    return cmp;
}

/*
 * Binary search over sorted names; every name between the bounds shares with
 * the sought name at least the shorter of the bounds' shared prefixes, so each
 * comparison starts after it.
 */
template <typename NameAt>
int32_t prefixBinarySearch(const char *s, int32_t count, NameAt nameAt) {
    if (count <= 0) {
        return -1;
    }
    int32_t start = 0, limit = count;
    int32_t startPrefixLength = 0, limitPrefixLength = 0;
    if (strcmpAfterPrefix(s, nameAt(0), startPrefixLength) == 0) {
        return 0;
    }
    ++start;
    if (strcmpAfterPrefix(s, nameAt(limit - 1), limitPrefixLength) == 0) {
        return limit - 1;
    }
    --limit;
    while (start < limit) {
        int32_t i = (start + limit) / 2;
        int32_t prefixLength =
            startPrefixLength < limitPrefixLength ? startPrefixLength : limitPrefixLength;
        int32_t cmp = strcmpAfterPrefix(s, nameAt(i), prefixLength);
        if (cmp < 0) {
            limit = i;
            limitPrefixLength = prefixLength;
        } else if (cmp == 0) {
            return i;
        } else {
            start = i + 1;
            startPrefixLength = prefixLength;
        }
    }
    return -1;
}

/* Offset table: count, then (name offset, data offset) pairs, relative to the table. */

const uint8_t *offsetTOC(const UDataMemory *pData) { return (const uint8_t *)pData->toc; }

uint32_t offsetTOCCount(const UDataMemory *pData) { return readUInt32(offsetTOC(pData)); }

uint32_t offsetTOCNameOffset(const UDataMemory *pData, uint32_t i) {
    return readUInt32(offsetTOC(pData) + 4 + 8 * i);
}

uint32_t offsetTOCDataOffset(const UDataMemory *pData, uint32_t i) {
    return readUInt32(offsetTOC(pData) + 8 + 8 * i);
}

// Bytes from the table's start to the end of the package, or -1 when unknown.
int64_t offsetTOCSize(const UDataMemory *pData) {
    if (pData->size < 0) {
        return -1;
    }
    return pData->size - (int64_t)((const uint8_t *)pData->toc - (const uint8_t *)pData->pHeader);
}

uint32_t offsetTOCEntryCount(const UDataMemory *pData) { return offsetTOCCount(pData); }

const DataHeader *offsetTOCLookupFn(const UDataMemory *pData, const char *tocEntryName,
                                    int32_t *pLength, int32_t *pSize) {
    int32_t count = (int32_t)offsetTOCCount(pData);
    const char *base = (const char *)pData->toc;
    int32_t number = prefixBinarySearch(tocEntryName, count, [&](int32_t i) {
        return base + offsetTOCNameOffset(pData, (uint32_t)i);
    });
    if (number < 0) {
        return nullptr;
    }
    uint32_t dataOffset = offsetTOCDataOffset(pData, (uint32_t)number);
    *pLength = number + 1 < count
                   ? (int32_t)(offsetTOCDataOffset(pData, (uint32_t)number + 1) - dataOffset)
                   : -1;
    int64_t tocSize = offsetTOCSize(pData);
    if (tocSize < 0) {
        *pSize = *pLength;
    } else {
        *pSize = *pLength >= 0 ? *pLength : (int32_t)(tocSize - dataOffset);
    }
    return (const DataHeader *)(base + dataOffset);
}

/*
 * Checks every count, offset and name of an offset table against the
 * package size: names end inside the package, data offsets ascend and leave
 * room for a data header.
 */
bool isValidOffsetTOC(const UDataMemory *pData) {
    int64_t tocSize = offsetTOCSize(pData);
    if (tocSize < 0) {
        return true;  // memory of unknown size (the built-in image) is trusted
    }
    if (tocSize < 4) {
        return false;
    }
    uint32_t count = offsetTOCCount(pData);
    if (count > (uint64_t)(tocSize - 4) / 8) {
        return false;
    }
    const char *base = (const char *)pData->toc;
    uint64_t previousDataOffset = 4 + 8 * (uint64_t)count;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameOffset = offsetTOCNameOffset(pData, i);
        uint32_t dataOffset = offsetTOCDataOffset(pData, i);
        if (nameOffset >= tocSize ||
            memchr(base + nameOffset, 0, (size_t)(tocSize - nameOffset)) == nullptr) {
            return false;
        }
        if (dataOffset < previousDataOffset || dataOffset > tocSize) {
            return false;
        }
        previousDataOffset = dataOffset;
    }
    return true;
}

/* Pointer table: count, padding, then (name pointer, data pointer) pairs. */

struct PointerTOCEntry {
    const char *entryName;
    const void *pHeader;
};

const PointerTOCEntry *pointerTOCEntries(const UDataMemory *pData) {
    return (const PointerTOCEntry *)((const uint8_t *)pData->toc + 8);
}

uint32_t pointerTOCEntryCount(const UDataMemory *pData) { return readUInt32(pData->toc); }

const DataHeader *pointerTOCLookupFn(const UDataMemory *pData, const char *tocEntryName,
                                     int32_t *pLength, int32_t *pSize) {
    const PointerTOCEntry *entries = pointerTOCEntries(pData);
    int32_t number = prefixBinarySearch(tocEntryName, (int32_t)pointerTOCEntryCount(pData),
                                        [&](int32_t i) { return entries[i].entryName; });
    if (number < 0) {
        return nullptr;
    }
    *pLength = -1;
    *pSize = -1;
    return UDataMemory_normalizeDataPointer(entries[number].pHeader);
}

const commonDataFuncs CmnDFuncs = {offsetTOCLookupFn, offsetTOCEntryCount};
const commonDataFuncs ToCPFuncs = {pointerTOCLookupFn, pointerTOCEntryCount};

bool hasFormat(const UDataInfo &info, const char *format) {
    return memcmp(info.dataFormat, format, 4) == 0 && info.formatVersion[0] == 1;
}

}  // namespace

U_CAPI void U_EXPORT2 udata_checkCommonData(UDataMemory *udm, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    const DataHeader *header = udm != nullptr ? udm->pHeader : nullptr;
    bool ok = header != nullptr && udata_isValidHeader(header, udm->size) &&
              header->info.isBigEndian == 0 && header->info.charsetFamily == U_CHARSET_FAMILY;
    if (ok) {
        udm->toc = (const char *)header + udata_getHeaderSize(header);
        if (hasFormat(header->info, "CmnD")) {
            udm->vFuncs = &CmnDFuncs;
            ok = isValidOffsetTOC(udm);
        } else if (hasFormat(header->info, "ToCP") && udm->size < 0) {
            // Pointers mean something only in memory linked into this process, never in a file.
            udm->vFuncs = &ToCPFuncs;
        } else {
            ok = false;
        }
    }
    if (!ok) {
        *err = U_INVALID_FORMAT_ERROR;
        udata_close(udm);
    }
}
