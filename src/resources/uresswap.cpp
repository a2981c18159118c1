// Byte-order and charset-family conversion of ".res" bundles. Every item is
// visited once from the root; the offsets and counts of the input are
// checked against the bundle before they are followed.
#include <string.h>

#include "containers/uarrsort.h"
#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "resources/uresimp.h"

// Converts a bundle in a fixed order: header, key characters, 16-bit units, the resource items
// reached from the root word, and last the root word and the indexes. ures_swap derives the bounds
// of these areas from the indexes and puts them into a TempTable, which swapResource and swapTable
// share while they call each other down the tree. A container's item words are converted after the
// recursion into its items, because input and output may be the same memory and the recursion
// needs those words in input order. Sorting compares keys in the converted key area, so that area
// has to be ready before the walk starts.
U_NAMESPACE_USE

namespace {

/* Marks the key of a table item whose key lies in the pool bundle. */
const char gUnknownKey[] = "";
const UChar gCollationBinKey[] = {0x25, 0x25, 0x43, 0x6f, 0x6c, 0x6c, 0x61, 0x74, 0x69,
                                  0x6f, 0x6e, 0x42, 0x69, 0x6e, 0};
/* Nesting of containers beyond which the data is taken to be damaged. */
const int32_t kMaxSwapDepth = 512;

struct Row {
    int32_t keyIndex, sortIndex;
};

struct TempTable {
    const char *keyChars;  // the converted keys, in the output
    int32_t keysBottom;    // byte offsets of the key area
    int32_t keysEnd;       // keys that start below it end with a NUL before it
    // 16-bit key offsets below this byte offset are local, the others belong to the pool bundle.
    // It is 0 for a bundle without keys of its own, which makes each 16-bit key a pool key.
    int32_t localKeyLimit;
    int32_t top;           // 32-bit units of the bundle
    uint8_t majorFormatVersion;
    uint32_t *resFlags;    // one bit per 32-bit unit: item already swapped
    // rows and resort serve one table after another. A table fills them after the recursion into
    // its items has returned, so a nested table cannot overwrite entries still in use.
    MaybeStackArray<Row, 200> rows;
    MaybeStackArray<uint32_t, 200> resort;
};

// Orders rows by the bytes of the converted keys. strcmp needs a NUL after each key, which holds
// because swapTable has passed each offset through localKey before it sorts.
int32_t U_CALLCONV compareRows(const void *context, const void *left, const void *right) {
    const TempTable *pTempTable = (const TempTable *)context;
    const char *keyChars = pTempTable->keyChars;
    return (int32_t)strcmp(keyChars + ((const Row *)left)->keyIndex,
                           keyChars + ((const Row *)right)->keyIndex);
}

// Works in 64 bits so that offset + count cannot overflow on damaged 32-bit values. The end is
// exclusive: offset 10 with count 5 passes a limit of 15 and fails one of 14.
inline bool fits(int64_t offset, int64_t count, int64_t limit) {
    return count >= 0 && offset >= 0 && offset + count <= limit;
}

/* The converted key at a local byte offset, or null when it is not a valid local key. */
const char *localKey(const TempTable *t, int32_t keyOffset) {
    return keyOffset >= t->keysBottom && keyOffset < t->keysEnd ? t->keyChars + keyOffset : nullptr;
}

void swapResource(const UDataSwapper *ds, const Resource *inBundle, Resource *outBundle,
                  Resource res, const char *key, TempTable *pTempTable, int32_t depth,
                  UErrorCode *pErrorCode);

void swapTable(const UDataSwapper *ds, const Resource *inBundle, Resource *outBundle,
               Resource res, TempTable *pTempTable, int32_t depth, UErrorCode *pErrorCode) {
    int32_t offset = (int32_t)RES_GET_OFFSET(res);
    const Resource *p = inBundle + offset;
    Resource *q = outBundle + offset;
    const uint16_t *pKey16 = nullptr;
    uint16_t *qKey16 = nullptr;
    const int32_t *pKey32 = nullptr;
    int32_t *qKey32 = nullptr;
    int32_t count;
    if (RES_GET_TYPE(res) == URES_TABLE) {
        pKey16 = (const uint16_t *)p;
        qKey16 = (uint16_t *)q;
        count = ds->readUInt16(*pKey16);
        // The count and the keys are 16-bit units padded to whole words, followed by one word per
        // item. With count 4 that is 5 units in (4 + 2) / 2 = 3 words, then 4 items, so top must
        // be at least offset + 7.
        if (!fits((int64_t)offset + (count + 2) / 2, count, pTempTable->top)) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
        ds->swapArray16(ds, pKey16++, 2, qKey16++, pErrorCode);
        offset += ((1 + count) + 1) / 2;
    } else {
        pKey32 = (const int32_t *)p;
        qKey32 = (int32_t *)q;
        count = udata_readInt32(ds, *pKey32);
        if (!fits((int64_t)offset + 1, 2 * (int64_t)count, pTempTable->top)) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
        ds->swapArray32(ds, pKey32++, 4, qKey32++, pErrorCode);
        offset += 1 + count;
    }
    if (count == 0) {
        return;
    }
    p = inBundle + offset;
    q = outBundle + offset;
    // A format 1 table is sorted again when the charset family changes; otherwise the items keep
    // their positions.
    bool resort = pTempTable->majorFormatVersion == 1 && ds->inCharset != ds->outCharset;
    for (int32_t i = 0; i < count; ++i) {
        const char *itemKey = gUnknownKey;
        int32_t keyOffset = pKey16 != nullptr ? ds->readUInt16(pKey16[i]) : udata_readInt32(ds, pKey32[i]);
        // A 16-bit key is local when it lies below localKeyLimit, a 32-bit key when it is not
        // negative. An item with a pool key keeps gUnknownKey, which swapResource recognizes by
        // its address.
        bool isLocal = pKey16 != nullptr ? keyOffset < pTempTable->localKeyLimit : keyOffset >= 0;
        if (isLocal) {
            itemKey = localKey(pTempTable, keyOffset);
            if (itemKey == nullptr) {
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                return;
            }
        } else if (resort) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;  // keys to sort must be readable
            return;
        }
        Resource item = ds->readUInt32(p[i]);
        swapResource(ds, inBundle, outBundle, item, itemKey, pTempTable, depth + 1, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            udata_printError(ds, "ures_swapResource(table res=%08x)[%d].recurse(%08x) failed\n",
                             res, i, item);
            return;
        }
    }
    if (!resort) {
        if (pKey16 != nullptr) {
            ds->swapArray16(ds, pKey16, count * 2, qKey16, pErrorCode);
            ds->swapArray32(ds, p, count * 4, q, pErrorCode);
        } else {
            ds->swapArray32(ds, pKey32, count * 2 * 4, qKey32, pErrorCode);
        }
        return;
    }
    // Keys sorted in the input family must be sorted again in the output family.
    if ((count > pTempTable->rows.getCapacity() && pTempTable->rows.resize(count) == nullptr) ||
        (count > pTempTable->resort.getCapacity() && pTempTable->resort.resize(count) == nullptr)) {
        udata_printError(ds, "ures_swap(): unable to allocate memory for sorting tables (max length: %d)\n",
                         count);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    Row *rows = pTempTable->rows.getAlias();
    for (int32_t i = 0; i < count; ++i) {
        rows[i].keyIndex = pKey16 != nullptr ? ds->readUInt16(pKey16[i]) : udata_readInt32(ds, pKey32[i]);
        rows[i].sortIndex = i;
    }
    uprv_sortArray(rows, count, (int32_t)sizeof(Row), compareRows, pTempTable, FALSE, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        udata_printError(ds, "ures_swapResource(table res=%08x).uprv_sortArray(%d items) failed\n",
                         res, count);
        return;
    }
    if (pKey16 != nullptr) {
        // In place, writing sorted keys straight to the output would overwrite keys not yet read:
        // if the rows name old positions 2, 0, 1, the first write destroys old position 0 before
        // the second one reads it. The keys are therefore gathered in resort and copied back. The
        // items below are handled in the same way.
        uint16_t *rKey16 = pKey16 != qKey16 ? qKey16 : (uint16_t *)pTempTable->resort.getAlias();
        for (int32_t i = 0; i < count; ++i) {
            ds->swapArray16(ds, pKey16 + rows[i].sortIndex, 2, rKey16 + i, pErrorCode);
        }
        if (qKey16 != rKey16) {
            memcpy(qKey16, rKey16, 2 * (size_t)count);
        }
    } else {
        int32_t *rKey32 = pKey32 != qKey32 ? qKey32 : (int32_t *)pTempTable->resort.getAlias();
        for (int32_t i = 0; i < count; ++i) {
            ds->swapArray32(ds, pKey32 + rows[i].sortIndex, 4, rKey32 + i, pErrorCode);
        }
        if (qKey32 != rKey32) {
            memcpy(qKey32, rKey32, 4 * (size_t)count);
        }
    }
    Resource *r = p != q ? q : (Resource *)pTempTable->resort.getAlias();
    for (int32_t i = 0; i < count; ++i) {
        ds->swapArray32(ds, p + rows[i].sortIndex, 4, r + i, pErrorCode);
    }
    if (q != r) {
        memcpy(q, r, 4 * (size_t)count);
    }
}

void swapResource(const UDataSwapper *ds, const Resource *inBundle, Resource *outBundle,
                  Resource res, const char *key, TempTable *pTempTable, int32_t depth,
                  UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    switch (RES_GET_TYPE(res)) {
    case URES_TABLE16:
    case URES_STRING_V2:
    case URES_INT:
    case URES_ARRAY16:
        return;  // in the 16-bit area (already swapped) or in the word itself
    default:
        break;
    }
    int32_t offset = (int32_t)RES_GET_OFFSET(res);
    // Offset 0 is the place of the root word, so no item is stored there and nothing needs
    // converting.
    if (offset == 0) {
        return;
    }
    if (offset >= pTempTable->top || depth > kMaxSwapDepth) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    // Offset 70 uses bit 6 of flag word 2. Several containers may share an item, and converting it
    // twice in place would bring back the input order. The bit is set before descending, so a
    // container that contains itself ends the recursion at its second visit.
    uint32_t bit = (uint32_t)1 << (offset & 0x1f);
    if (pTempTable->resFlags[offset >> 5] & bit) {
        return;
    }
    pTempTable->resFlags[offset >> 5] |= bit;
    const Resource *p = inBundle + offset;
    Resource *q = outBundle + offset;
    // Taken before the first word is converted. For URES_TABLE this word holds a 16-bit count next
    // to another 16-bit unit, so swapTable reads its own count.
    int32_t count = udata_readInt32(ds, (int32_t)*p);
    switch (RES_GET_TYPE(res)) {
    case URES_ALIAS:
    case URES_STRING:
        // Measured in 16-bit units, with one more for the NUL: offset 10 and length 5 start at
        // unit 22 and end at unit 28, so top must be at least 14. The NUL is left out of the swap
        // below, as zero reads the same in both byte orders.
        if (!fits(2 * ((int64_t)offset + 1), (int64_t)count + 1, 2 * (int64_t)pTempTable->top)) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
        ds->swapArray32(ds, p, 4, q, pErrorCode);
        ds->swapArray16(ds, p + 1, 2 * count, q + 1, pErrorCode);
        break;
    case URES_BINARY:
        if (!fits(4 * ((int64_t)offset + 1), count, 4 * (int64_t)pTempTable->top)) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
        ds->swapArray32(ds, p, 4, q, pErrorCode);
        // Binary contents are copied as they are, except collation data, which has its own inner
        // structure. It is known by its key if the key is local, and by its contents if the key
        // lies in the pool. Array items and the root come with a null key and are not tested.
        if (key != nullptr &&
            (key != gUnknownKey
                 ? ds->compareInvChars(ds, key, -1, gCollationBinKey,
                                       (int32_t)(sizeof(gCollationBinKey) / 2 - 1)) == 0
                 : ucol_looksLikeCollationBinary(ds, p + 1, count))) {
            ucol_swapBinary(ds, p + 1, count, q + 1, pErrorCode);
        }
        break;
    case URES_TABLE:
    case URES_TABLE32:
        swapTable(ds, inBundle, outBundle, res, pTempTable, depth, pErrorCode);
        break;
    case URES_ARRAY: {
        if (!fits((int64_t)offset + 1, count, pTempTable->top)) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
        ds->swapArray32(ds, p++, 4, q++, pErrorCode);
        for (int32_t i = 0; i < count; ++i) {
            Resource item = ds->readUInt32(p[i]);
            swapResource(ds, inBundle, outBundle, item, nullptr, pTempTable, depth + 1, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                udata_printError(ds, "ures_swapResource(array res=%08x)[%d].recurse(%08x) failed\n",
                                 res, i, item);
                return;
            }
        }
        ds->swapArray32(ds, p, 4 * count, q, pErrorCode);
        break;
    }
    case URES_INT_VECTOR:
        if (!fits((int64_t)offset + 1, count, pTempTable->top)) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
        ds->swapArray32(ds, p, 4 * (1 + count), q, pErrorCode);
        break;
    default:
        *pErrorCode = U_UNSUPPORTED_ERROR;
        break;
    }
}

}  // namespace

U_CAPI int32_t U_EXPORT2 ures_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                   void *outData, UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    // The data info starts after the 4 bytes of header size and magic numbers. The fields tested
    // here are single bytes, so they read the same even when the header has just been converted in
    // place.
    const UDataInfo *pInfo = (const UDataInfo *)((const char *)inData + 4);
    if (!(pInfo->dataFormat[0] == 0x52 && pInfo->dataFormat[1] == 0x65 &&
          pInfo->dataFormat[2] == 0x73 && pInfo->dataFormat[3] == 0x42 &&
          ((pInfo->formatVersion[0] == 1 && pInfo->formatVersion[1] >= 1) ||
           pInfo->formatVersion[0] == 2))) {
        udata_printError(ds,
                         "ures_swap(): data format %02x.%02x.%02x.%02x (format version %02x.%02x) "
                         "is not a resource bundle\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2],
                         pInfo->dataFormat[3], pInfo->formatVersion[0], pInfo->formatVersion[1]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const Resource *inBundle = (const Resource *)((const char *)inData + headerSize);
    Resource *outBundle = (Resource *)((char *)outData + headerSize);
    int32_t bundleLength = -1;
    if (length >= 0) {
        bundleLength = (length - headerSize) / 4;
        if (bundleLength < 1 + 5) {
            udata_printError(ds, "ures_swap(): too few bytes (%d after header) for a resource bundle\n",
                             length - headerSize);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
    }
    const int32_t *inIndexes = (const int32_t *)(inBundle + 1);
    int32_t indexLength = udata_readInt32(ds, inIndexes[URES_INDEX_LENGTH]) & 0xff;
    if (indexLength <= URES_INDEX_MAX_TABLE_LENGTH) {
        udata_printError(ds, "ures_swap(): too few indexes for a 1.1+ resource bundle\n");
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    if (bundleLength >= 0 && bundleLength < 1 + indexLength) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // The areas follow each other as root word, indexes, keys, 16-bit units and resource items,
    // with the borders counted in 32-bit words from the root word.
    int32_t keysBottom = 1 + indexLength;
    int32_t keysTop = udata_readInt32(ds, inIndexes[URES_INDEX_KEYS_TOP]);
    int32_t top = udata_readInt32(ds, inIndexes[URES_INDEX_BUNDLE_TOP]);
    int32_t resBottom = keysTop;
    if (indexLength > URES_INDEX_16BIT_TOP) {
        resBottom = udata_readInt32(ds, inIndexes[URES_INDEX_16BIT_TOP]);
    }
    if (bundleLength >= 0 && bundleLength < top) {
        udata_printError(ds, "ures_swap(): resource top %d exceeds bundle length %d\n", top,
                         bundleLength);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // Keeps the borders in ascending order, so that none of the sizes computed from them below can
    // be negative.
    if (keysTop < keysBottom || resBottom < keysTop || top < resBottom) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (length < 0) {
        return headerSize + 4 * top;
    }

    // The whole bundle is copied first, so that parts the later steps leave alone, such as
    // padding, the NULs of strings and plain binary contents, are present in the output.
    if (inData != outData) {
        memcpy(outBundle, inBundle, 4 * (size_t)top);
    }
    udata_swapInvStringBlock(ds, inBundle + keysBottom, 4 * (keysTop - keysBottom),
                             outBundle + keysBottom, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        udata_printError(ds, "ures_swap().udata_swapInvStringBlock(keys[%d]) failed\n",
                         4 * (keysTop - keysBottom));
        return 0;
    }
    // The 16-bit kinds of strings, arrays and tables live here and are converted as one block,
    // which is why swapResource returns at once for them.
    if (keysTop < resBottom) {
        ds->swapArray16(ds, inBundle + keysTop, (resBottom - keysTop) * 4, outBundle + keysTop,
                        pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            udata_printError(ds, "ures_swap().swapArray16(16-bit units[%d]) failed\n",
                             2 * (resBottom - keysTop));
            return 0;
        }
    }

    TempTable tempTable;
    tempTable.majorFormatVersion = pInfo->formatVersion[0];
    tempTable.keyChars = (const char *)outBundle;
    tempTable.keysBottom = 4 * keysBottom;
    tempTable.localKeyLimit = keysTop > keysBottom ? keysTop << 2 : 0;
    int32_t keysEnd = 4 * keysTop;
    // Moves the end of the keys back to just after the last NUL. A key that starts below keysEnd
    // then meets a NUL inside the area; if the area has none, the end falls to keysBottom and
    // localKey accepts nothing.
    while (keysEnd > tempTable.keysBottom && tempTable.keyChars[keysEnd - 1] != 0) {
        --keysEnd;
    }
    tempTable.keysEnd = keysEnd;
    tempTable.top = top;
    MaybeStackArray<uint32_t, 200> resFlags;  // 800 bytes on the stack
    // Rounds up to whole flag words: a top of 70 needs 3, and the last offset, 69, falls into word
    // 2.
    int32_t flagWords = (top + 31) >> 5;
    if (flagWords > resFlags.getCapacity() && resFlags.resize(flagWords) == nullptr) {
        udata_printError(ds, "ures_swap(): unable to allocate memory for tracking resources\n");
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return 0;
    }
    memset(resFlags.getAlias(), 0, 4 * (size_t)flagWords);
    tempTable.resFlags = resFlags.getAlias();

    Resource rootRes = ds->readUInt32(*inBundle);
    swapResource(ds, inBundle, outBundle, rootRes, nullptr, &tempTable, 0, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        udata_printError(ds, "ures_swapResource(root res=%08x) failed\n", rootRes);
        return 0;
    }
    ds->swapArray32(ds, inBundle, keysBottom * 4, outBundle, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return 0;
    }
    return headerSize + 4 * top;
}
