// The resource bundle reader: validation of a loaded ".res" body and the
// decoding of its items, with every offset checked against the body.
#include "resources/uresdata.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "data/udatamem.h"
#include "vok/utf16.h"

namespace {

// Indexed by the four type bits of a resource word, so the sixteen entries cover any word.
// Internal variants fold into the public type they behave as: 4 and 5 read as URES_TABLE, 6 as
// URES_STRING and 9 as URES_ARRAY.
const int32_t gPublicTypes[URES_LIMIT] = {
    URES_STRING, URES_BINARY, URES_TABLE, URES_ALIAS, URES_TABLE, URES_TABLE, URES_STRING,
    URES_INT,    URES_ARRAY,  URES_ARRAY, URES_NONE,  URES_NONE,  URES_NONE,  URES_NONE,
    URES_INT_VECTOR, URES_NONE};

// Returned for offset 0, which marks an empty item. A real pointer lets callers tell an empty
// value from a damaged or mistyped one, which gives nullptr.
const UChar gEmptyString[1] = {0};
// Stands in for the 16-bit area when a bundle has none. Its single zero reads as an empty string
// at offset 0, or as a 16-bit table or array with count 0.
const uint16_t gEmpty16[1] = {0};
const int32_t gEmptyInts[1] = {0};
const uint8_t gEmptyBytes[1] = {0};

UBool U_CALLCONV isAcceptable(void * /*context*/, const char * /*type*/, const char * /*name*/,
                              const UDataInfo *pInfo) {
    return res_isAcceptableInfo(pInfo);
}

/* The end of a key area, moved back to just after its last NUL, so that a
   key that starts below it is always terminated before it. */
int32_t terminatedKeysEnd(const char *keys, int32_t length) {
    // For the five bytes "ab", NUL, "cd" this returns 3: offsets 0 to 2 reach the NUL, while 3 and
    // 4 would run off the end. With no NUL at all the result is 0 and no key offset is accepted.
    while (length > 0 && keys[length - 1] != 0) {
        --length;
    }
    return length;
}

/* Key at a 16-bit offset: local below the local key limit, else in the pool. */
const char *key16(const ResourceData *pResData, uint16_t offset) {
    // With a localKeyLimit of 0x100, offset 0x120 means byte 0x20 of the pool keys. An offset
    // between localKeysEnd and localKeyLimit is still local, so it gives nullptr instead of
    // falling through to the pool.
    if ((int32_t)offset < pResData->localKeyLimit) {
        return (int32_t)offset < pResData->localKeysEnd ? (const char *)pResData->pRoot + offset
                                                        : nullptr;
    }
    int32_t poolOffset = (int32_t)offset - pResData->localKeyLimit;
    return pResData->poolBundleKeys != nullptr && poolOffset < pResData->poolKeysEnd
               ? pResData->poolBundleKeys + poolOffset
               : nullptr;
}

const char *key32(const ResourceData *pResData, int32_t offset) {
    // The sign bit chooses the key area: 0x10 is local byte 0x10, while 0x80000010 is byte 0x10 of
    // the pool keys. Local offsets count from pRoot, not from the start of the key area.
    if (offset >= 0) {
        return offset < pResData->localKeysEnd ? (const char *)pResData->pRoot + offset : nullptr;
    }
    int32_t poolOffset = offset & 0x7fffffff;
    return pResData->poolBundleKeys != nullptr && poolOffset < pResData->poolKeysEnd
               ? pResData->poolBundleKeys + poolOffset
               : nullptr;
}

/* Whether count units from offset lie within limit (all values >= 0 here). */
inline bool fits(int64_t offset, int64_t count, int64_t limit) {
    // The sum is done in 64 bits, so a large count taken from the data cannot wrap round and pass.
    // A count of 0 at offset == limit is accepted.
    return count >= 0 && offset >= 0 && offset + count <= limit;
}

/*
 * A container's layout after checking it against the body: its count, its
 * keys (16- or 32-bit, tables only) and its values (32-bit words or 16-bit
 * string offsets). A structure that does not fit reads as empty.
 */
struct Container {
    // These defaults are also the failure result: with count 0, no index is valid and the null
    // pointers are not followed. An opened container has exactly one items pointer set; arrays
    // leave both key pointers null.
    int32_t count = 0;
    const uint16_t *keys16 = nullptr;
    const int32_t *keys32 = nullptr;
    const Resource *items32 = nullptr;
    const uint16_t *items16 = nullptr;
};

// Each case first checks that the count itself can be read, then that all keys and values fit, and
// only then fills in the result. The pointers lead into the body, so they last only as long as the
// bundle. The values themselves are not checked here, but when an accessor decodes them.
Container openContainer(const ResourceData *pResData, Resource res) {
    Container c;
    uint32_t offset = RES_GET_OFFSET(res);
    switch (RES_GET_TYPE(res)) {
    case URES_TABLE: {
        // Offset 0 is the root word, so here it marks an empty table. The 16-bit types have no
        // such test, because 0 is an ordinary position in their own area.
        if (offset == 0 || !fits(offset, 1, pResData->rootUnits)) break;
        const uint16_t *p = (const uint16_t *)(pResData->pRoot + offset);
        int32_t count = *p;
        // The count and the keys take count + 1 16-bit units, rounded up to whole 32-bit words.
        // Three keys give 4 units and (3 + 2) / 2 = 2 words; four keys give 5 units, padded to 3
        // words.
        int64_t valuesStart = (int64_t)offset + (count + 2) / 2;
        if (!fits(valuesStart, count, pResData->rootUnits)) break;
        c.count = count;
        c.keys16 = p + 1;
        c.items32 = (const Resource *)(pResData->pRoot + valuesStart);
        break;
    }
    case URES_TABLE32: {
        if (offset == 0 || !fits(offset, 1, pResData->rootUnits)) break;
        const int32_t *p = pResData->pRoot + offset;
        int32_t count = *p;
        // The count is a signed word here, unlike the 16-bit counts, so it can be negative. Keys
        // and values take count words each, and widening before doubling keeps the product from
        // overflowing.
        if (count < 0 || !fits((int64_t)offset + 1, 2 * (int64_t)count, pResData->rootUnits)) break;
        c.count = count;
        c.keys32 = p + 1;
        c.items32 = (const Resource *)(p + 1 + count);
        break;
    }
    case URES_TABLE16: {
        if (!fits(offset, 1, pResData->units16)) break;
        const uint16_t *p = pResData->p16BitUnits + offset;
        int32_t count = *p;
        // Keys and values are both 16-bit units in this layout, so they follow the count without
        // padding.
        if (!fits((int64_t)offset + 1, 2 * (int64_t)count, pResData->units16)) break;
        c.count = count;
        c.keys16 = p + 1;
        c.items16 = p + 1 + count;
        break;
    }
    case URES_ARRAY: {
        if (offset == 0 || !fits(offset, 1, pResData->rootUnits)) break;
        const int32_t *p = pResData->pRoot + offset;
        int32_t count = *p;
        if (count < 0 || !fits((int64_t)offset + 1, count, pResData->rootUnits)) break;
        c.count = count;
        c.items32 = (const Resource *)(p + 1);
        break;
    }
    case URES_ARRAY16: {
        if (!fits(offset, 1, pResData->units16)) break;
        const uint16_t *p = pResData->p16BitUnits + offset;
        int32_t count = *p;
        if (!fits((int64_t)offset + 1, count, pResData->units16)) break;
        c.count = count;
        c.items16 = p + 1;
        break;
    }
    default:
        break;
    }
    return c;
}

inline Resource itemAt(const Container &c, int32_t i) {
    // A 16-bit value is only an offset, so the full word is rebuilt with the string type: 0x0123
    // becomes 0x60000123.
    return c.items16 != nullptr ? URES_MAKE_RESOURCE(URES_STRING_V2, c.items16[i]) : c.items32[i];
}

inline const char *keyAt(const ResourceData *pResData, const Container &c, int32_t i) {
    // Valid for tables only, with i below count. An array has no keys, and keys32 would be null.
    return c.keys16 != nullptr ? key16(pResData, c.keys16[i]) : key32(pResData, c.keys32[i]);
}

/* Binary search over the sorted keys; -1 when absent or a key is damaged. */
int32_t findKey(const ResourceData *pResData, const Container &c, const char *key) {
    // The match lies in the half-open range [lo, hi), so an empty container ends the search at
    // once. The keys must be sorted in strcmp order for this to find them.
    int32_t lo = 0, hi = c.count;
    while (lo < hi) {
        int32_t mid = (int32_t)(((uint32_t)lo + (uint32_t)hi) / 2);
        const char *midKey = keyAt(pResData, c, mid);
        // Without a readable key there is no telling which half to search, so the lookup ends as
        // if the key were absent.
        if (midKey == nullptr) {
            return -1;
        }
        int result = strcmp(key, midKey);
        if (result < 0) {
            hi = mid;
        } else if (result > 0) {
            lo = mid + 1;
        } else {
            return mid;
        }
    }
    return -1;
}

/* A string stored as an int32 length, the units and a NUL (types 0 and 3). */
const UChar *getString32(const ResourceData *pResData, uint32_t offset, int32_t *pLength) {
    if (offset == 0) {
        *pLength = 0;
        return gEmptyString;
    }
    if (!fits(offset, 1, pResData->rootUnits)) return nullptr;
    int32_t length = pResData->pRoot[offset];
    const UChar *s = (const UChar *)(pResData->pRoot + offset + 1);
    // Counted in 16-bit units, with one extra for the NUL. At offset 10 a string of length 3
    // starts at unit 22 and needs 4 units, so rootUnits must be at least 13. The terminator is
    // read only after this check has passed.
    if (length < 0 || !fits(2 * ((int64_t)offset + 1), (int64_t)length + 1,
                            2 * (int64_t)pResData->rootUnits) ||
        s[length] != 0) {
        return nullptr;
    }
    *pLength = length;
    return s;
}

/* A string of the 16-bit area (type 6). */
const UChar *getString16(const ResourceData *pResData, uint32_t offset, int32_t *pLength) {
    int32_t limit = pResData->units16;
    if (!fits(offset, 1, limit)) return nullptr;
    const UChar *p = (const UChar *)pResData->p16BitUnits + offset;
    UChar first = *p;
    int64_t length, start;
    // Well-formed UTF-16 text cannot begin with a trail surrogate, so such a unit is free to serve
    // as a length prefix. Any other first unit belongs to the text, and the length is found by
    // scanning for the NUL.
    if (!U16_IS_TRAIL(first)) {
        const UChar *end = p;
        const UChar *areaEnd = (const UChar *)pResData->p16BitUnits + limit;
        while (end < areaEnd && *end != 0) ++end;
        // The scan stopped at the end of the area without meeting a NUL, so the string is
        // unterminated.
        if (end == areaEnd) return nullptr;
        *pLength = (int32_t)(end - p);
        return p;
    } else if (first < 0xdfef) {
        // One-unit prefix: 0xdc05 means length 5, and 0xdfee gives the largest length of this
        // form, 1006.
        length = first & 0x3ff;
        start = 1;
    } else if (first < 0xdfff) {
        if (!fits(offset, 2, limit)) return nullptr;
        // Two-unit prefix: 0xdff0 followed by 0x0002 gives (1 << 16) | 2 = 65538.
        length = ((int64_t)(first - 0xdfef) << 16) | p[1];
        start = 2;
    } else {
        if (!fits(offset, 3, limit)) return nullptr;
        // Three-unit prefix: 0xdfff is only a marker, and the next two units hold the high and low
        // halves of the length.
        length = ((int64_t)p[1] << 16) | p[2];
        start = 3;
    }
    // The three-unit form can hold values beyond int32_t, so the length is limited before it is
    // narrowed. As above, the terminator is read only once it is known to lie in the area.
    if (length > INT32_MAX - 1 || !fits((int64_t)offset + start, length + 1, limit) ||
        p[start + length] != 0) {
        return nullptr;
    }
    *pLength = (int32_t)length;
    return p + start;
}

}  // namespace

U_CAPI UBool U_EXPORT2 res_isAcceptableInfo(const UDataInfo *pInfo) {
    // Words, keys and strings are used in place without conversion, so byte order, charset family
    // and UChar size must match this build. The size test comes first because it shows that the
    // later fields are present.
    return pInfo->size >= 20 && pInfo->isBigEndian == U_IS_BIG_ENDIAN &&
           pInfo->charsetFamily == U_CHARSET_FAMILY && pInfo->sizeofUChar == U_SIZEOF_UCHAR &&
           pInfo->dataFormat[0] == 0x52 && pInfo->dataFormat[1] == 0x65 &&
           pInfo->dataFormat[2] == 0x73 && pInfo->dataFormat[3] == 0x42 &&
           (pInfo->formatVersion[0] == 1 || pInfo->formatVersion[0] == 2);
}

namespace {

// Expects a zeroed ResourceData: fields it does not reach, such as the key limits of a bundle
// without local keys, keep the value 0. On an error it may leave the structure half filled, which
// load() then clears.
void validate(ResourceData *pResData, const UDataInfo *pInfo, int32_t length,
              UErrorCode *errorCode) {
    pResData->p16BitUnits = gEmpty16;
    pResData->units16 = 1;
    // A negative length means the size is unknown. INT32_MAX then stands in as the limit until the
    // bundle's own top index replaces it, which happens only for formats after 1.0.
    int32_t lengthUnits = length >= 0 ? length / 4 : INT32_MAX;
    bool isFormat10 = pInfo->formatVersion[0] == 1 && pInfo->formatVersion[1] == 0;
    // Format 1.0 needs only the root word. Later formats need that word and five indexes, since
    // the code below reads up to URES_INDEX_MAX_TABLE_LENGTH.
    if (length >= 0 && lengthUnits < (isFormat10 ? 1 : 6)) {
        *errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    pResData->rootRes = (Resource)*pResData->pRoot;
    pResData->rootUnits = lengthUnits;
    if (!URES_IS_TABLE(RES_GET_TYPE(pResData->rootRes))) {
        *errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    if (isFormat10) {
        // Format 1.0 has no indexes to state where the keys end. This limit lies above any 16-bit
        // offset, so key16() treats all of them as local.
        pResData->localKeyLimit = 0x10000;
        // Without a known length the caller vouches for the data.
        pResData->localKeysEnd =
            length < 0 ? 0x10000
                       : terminatedKeysEnd((const char *)pResData->pRoot,
                                           length < 0x10000 ? length : 0x10000);
        return;
    }
    const int32_t *indexes = pResData->pRoot + 1;
    // Only the low byte holds the number of indexes, so the upper bits must be masked off before
    // it is compared.
    int32_t indexLength = indexes[URES_INDEX_LENGTH] & 0xff;
    if (indexLength <= URES_INDEX_MAX_TABLE_LENGTH) {
        *errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    int32_t bundleTop = indexes[URES_INDEX_BUNDLE_TOP];
    // The body must contain the whole index array. With 8 indexes that means at least 36 bytes and
    // a bundleTop of at least 9 words.
    if ((length >= 0 && (length < (1 + indexLength) * 4 || bundleTop > lengthUnits)) ||
        bundleTop < 1 + indexLength) {
        *errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    // From here on the bundle's own end is the limit, so bytes that follow it in the file or
    // mapping are not read as items.
    pResData->rootUnits = bundleTop;
    int32_t keysTop = indexes[URES_INDEX_KEYS_TOP];
    if (keysTop > bundleTop) {
        *errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    // Keys start right after the indexes. If keysTop is not beyond that point there are no local
    // keys, both limits stay 0, and key16() looks up every offset in the pool.
    if (keysTop > 1 + indexLength) {
        // Words become bytes here: a keysTop of 20 makes offsets below 80 local, and offset 80 the
        // first byte of the pool keys.
        pResData->localKeyLimit = keysTop << 2;
        pResData->localKeysEnd =
            terminatedKeysEnd((const char *)pResData->pRoot, pResData->localKeyLimit);
    }
    // Shorter index arrays have no attributes word. The flags then keep the zeros set by the
    // caller.
    if (indexLength > URES_INDEX_ATTRIBUTES) {
        int32_t att = indexes[URES_INDEX_ATTRIBUTES];
        pResData->noFallback = (UBool)(att & URES_ATT_NO_FALLBACK);
        pResData->isPoolBundle = (UBool)((att & URES_ATT_IS_POOL_BUNDLE) != 0);
        pResData->usesPoolBundle = (UBool)((att & URES_ATT_USES_POOL_BUNDLE) != 0);
    }
    // res_bindPool() reads the checksum word directly, so a bundle that is a pool or uses one must
    // have an index array that reaches it.
    if ((pResData->isPoolBundle || pResData->usesPoolBundle) &&
        indexLength <= URES_INDEX_POOL_CHECKSUM) {
        *errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    if (indexLength > URES_INDEX_16BIT_TOP) {
        int32_t top16 = indexes[URES_INDEX_16BIT_TOP];
        // The 16-bit area lies between the keys and top16. When the two tops are equal there is no
        // area, and the one-unit default stays in place.
        if (top16 > keysTop) {
            if (top16 > bundleTop || keysTop < 1 + indexLength) {
                *errorCode = U_INVALID_FORMAT_ERROR;
                return;
            }
            pResData->p16BitUnits = (const uint16_t *)(pResData->pRoot + keysTop);
            // Each word holds two units: a keysTop of 20 and a top16 of 25 give 10 units.
            pResData->units16 = (top16 - keysTop) * 2;
        }
    }
}

void load(ResourceData *pResData, const UDataInfo *pInfo, const void *inBytes, int32_t length,
          UErrorCode *errorCode) {
    pResData->pRoot = (const int32_t *)inBytes;
    validate(pResData, pInfo, length, errorCode);
    if (U_FAILURE(*errorCode)) {
        // Clears the half-filled structure. It also closes the data when res_load() opened it;
        // after res_read() data is null, so the caller's bytes are left alone.
        res_unload(pResData);
    }
}

}  // namespace

U_CAPI void U_EXPORT2 res_read(ResourceData *pResData, const UDataInfo *pInfo,
                               const void *inBytes, int32_t length, UErrorCode *errorCode) {
    // Cleared even when an error is already set, so the structure can be passed to res_unload()
    // whatever happens. It must not hold an open bundle at this point, because its data pointer
    // would be lost without being closed.
    memset(pResData, 0, sizeof(ResourceData));
    if (U_FAILURE(*errorCode)) {
        return;
    }
    if (inBytes == nullptr || pInfo == nullptr || !res_isAcceptableInfo(pInfo)) {
        *errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    // The bytes are used in place, not copied, so they must outlive the structure and any pointer
    // obtained through it.
    load(pResData, pInfo, inBytes, length, errorCode);
}

U_CAPI void U_EXPORT2 res_load(ResourceData *pResData, const char *path, const char *name,
                               UErrorCode *errorCode) {
    memset(pResData, 0, sizeof(ResourceData));
    pResData->data = udata_openChoice(path, "res", name, isAcceptable, nullptr, errorCode);
    if (U_FAILURE(*errorCode)) {
        // Keeps res_unload() from trying to close data that was never opened.
        pResData->data = nullptr;
        return;
    }
    UDataInfo info;
    // The size is set before the call because it tells udata_getInfo() how much room the structure
    // has.
    info.size = sizeof(UDataInfo);
    udata_getInfo(pResData->data, &info);
    int32_t length = udata_getReadableLength(pResData->data);
    // If this second length is negative too, validate() runs in its unknown-length mode.
    if (length < 0) {
        length = udata_getLength(pResData->data);
    }
    load(pResData, &info, udata_getMemory(pResData->data), length, errorCode);
}

U_CAPI void U_EXPORT2 res_unload(ResourceData *pResData) {
    // Strings, keys and vectors returned earlier point into this data and become invalid here. The
    // zeroing below makes a second call harmless.
    if (pResData->data != nullptr) {
        udata_close(pResData->data);
    }
    memset(pResData, 0, sizeof(ResourceData));
}

U_CAPI void U_EXPORT2 res_bindPool(ResourceData *pResData, const ResourceData *pool,
                                   UErrorCode *errorCode) {
    if (U_FAILURE(*errorCode)) {
        return;
    }
    // The null test must come first, since the checksum is read through pRoot. Comparing checksums
    // ensures that the bundle's key offsets refer to this particular pool. Until binding succeeds,
    // pool keys read as nullptr and a search that meets one fails.
    if (pool->pRoot == nullptr || !pool->isPoolBundle ||
        pool->pRoot[1 + URES_INDEX_POOL_CHECKSUM] !=
            pResData->pRoot[1 + URES_INDEX_POOL_CHECKSUM]) {
        *errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    int32_t poolIndexLength = pool->pRoot[1 + URES_INDEX_LENGTH] & 0xff;
    // Pool offsets count from the first byte after the indexes, unlike local ones, which count
    // from pRoot. With 8 indexes and a keys top of 100 there are (100 - 9) * 4 = 364 bytes.
    int32_t keysBytes = (pool->pRoot[1 + URES_INDEX_KEYS_TOP] - (1 + poolIndexLength)) * 4;
    // Only a pointer is borrowed, so the pool must stay loaded for as long as this bundle's keys
    // are used.
    pResData->poolBundleKeys = (const char *)(pool->pRoot + 1 + poolIndexLength);
    pResData->poolKeysEnd =
        keysBytes > 0 ? terminatedKeysEnd(pResData->poolBundleKeys, keysBytes) : 0;
}

U_CAPI UResType U_EXPORT2 res_getPublicType(Resource res) {
    return (UResType)gPublicTypes[RES_GET_TYPE(res)];
}

U_CAPI const UChar *U_EXPORT2 res_getString(const ResourceData *pResData, Resource res,
                                            int32_t *pLength) {
    // A null result means a wrong type or damaged data and reports length 0. An empty string also
    // has length 0 but a non-null pointer, so callers should test the pointer.
    int32_t length = 0;
    const UChar *p = nullptr;
    if (RES_GET_TYPE(res) == URES_STRING) {
        p = getString32(pResData, RES_GET_OFFSET(res), &length);
    } else if (RES_GET_TYPE(res) == URES_STRING_V2) {
        p = getString16(pResData, RES_GET_OFFSET(res), &length);
    }
    if (pLength != nullptr) {
        *pLength = p != nullptr ? length : 0;
    }
    return p;
}

U_CAPI const UChar *U_EXPORT2 res_getAlias(const ResourceData *pResData, Resource res,
                                           int32_t *pLength) {
    int32_t length = 0;
    const UChar *p = nullptr;
    // Aliases share the layout of 32-bit strings but keep a type of their own, so res_getString()
    // returns nullptr for them.
    if (RES_GET_TYPE(res) == URES_ALIAS) {
        p = getString32(pResData, RES_GET_OFFSET(res), &length);
    }
    if (pLength != nullptr) {
        *pLength = p != nullptr ? length : 0;
    }
    return p;
}

U_CAPI const uint8_t *U_EXPORT2 res_getBinary(const ResourceData *pResData, Resource res,
                                              int32_t *pLength) {
    const uint8_t *p = nullptr;
    int32_t length = 0;
    uint32_t offset = RES_GET_OFFSET(res);
    if (RES_GET_TYPE(res) == URES_BINARY) {
        if (offset == 0) {
            p = gEmptyBytes;
        } else if (fits(offset, 1, pResData->rootUnits)) {
            length = pResData->pRoot[offset];
            // The length is in bytes, so the limits are scaled by 4. The data starts one word
            // after the offset, just past the length.
            if (length >= 0 &&
                fits(4 * ((int64_t)offset + 1), length, 4 * (int64_t)pResData->rootUnits)) {
                p = (const uint8_t *)(pResData->pRoot + offset + 1);
            }
        }
    }
    if (pLength != nullptr) {
        *pLength = p != nullptr ? length : 0;
    }
    return p;
}

U_CAPI const int32_t *U_EXPORT2 res_getIntVector(const ResourceData *pResData, Resource res,
                                                 int32_t *pLength) {
    const int32_t *p = nullptr;
    int32_t length = 0;
    uint32_t offset = RES_GET_OFFSET(res);
    if (RES_GET_TYPE(res) == URES_INT_VECTOR) {
        if (offset == 0) {
            p = gEmptyInts;
        } else if (fits(offset, 1, pResData->rootUnits)) {
            length = pResData->pRoot[offset];
            // Here the length counts 32-bit integers, so no scaling is needed.
            if (length >= 0 && fits((int64_t)offset + 1, length, pResData->rootUnits)) {
                p = pResData->pRoot + offset + 1;
            }
        }
    }
    if (pLength != nullptr) {
        *pLength = p != nullptr ? length : 0;
    }
    return p;
}

U_CAPI int32_t U_EXPORT2 res_countArrayItems(const ResourceData *pResData, Resource res) {
    switch (RES_GET_TYPE(res)) {
    case URES_STRING:
    case URES_STRING_V2:
    case URES_BINARY:
    case URES_ALIAS:
    case URES_INT:
    case URES_INT_VECTOR:
        // Anything that is not a container counts as one item, including an integer vector of any
        // length.
        return 1;
    case URES_ARRAY:
    case URES_ARRAY16:
    case URES_TABLE:
    case URES_TABLE16:
    case URES_TABLE32:
        // A container that does not fit the body gives 0, the same as an empty one.
        return openContainer(pResData, res).count;
    default:
        return 0;
    }
}

U_CAPI Resource U_EXPORT2 res_getTableItemByKey(const ResourceData *pResData, Resource table,
                                                int32_t *indexR, const char **key) {
    if (indexR != nullptr) {
        *indexR = -1;
    }
    if (key == nullptr || *key == nullptr || !URES_IS_TABLE(RES_GET_TYPE(table))) {
        return RES_BOGUS;
    }
    Container c = openContainer(pResData, table);
    int32_t i = findKey(pResData, c, *key);
    if (i < 0) {
        return RES_BOGUS;
    }
    if (indexR != nullptr) {
        *indexR = i;
    }
    *key = keyAt(pResData, c, i);
    // On success *key has been moved from the caller's string to the bundle's own copy, which
    // stays valid until the bundle holding it is unloaded. On failure *key is unchanged.
    return itemAt(c, i);
}

U_CAPI Resource U_EXPORT2 res_getTableItemByIndex(const ResourceData *pResData, Resource table,
                                                  int32_t indexR, const char **key) {
    if (!URES_IS_TABLE(RES_GET_TYPE(table))) {
        return RES_BOGUS;
    }
    Container c = openContainer(pResData, table);
    if (indexR < 0 || indexR >= c.count) {
        return RES_BOGUS;
    }
    const char *itemKey = keyAt(pResData, c, indexR);
    // An item whose key cannot be read is withheld altogether, even though its value might be
    // readable.
    if (itemKey == nullptr) {
        return RES_BOGUS;
    }
    if (key != nullptr) {
        *key = itemKey;
    }
    return itemAt(c, indexR);
}

U_CAPI Resource U_EXPORT2 res_getArrayItem(const ResourceData *pResData, Resource array,
                                           int32_t indexR) {
    if (!URES_IS_ARRAY(RES_GET_TYPE(array))) {
        return RES_BOGUS;
    }
    Container c = openContainer(pResData, array);
    if (indexR < 0 || indexR >= c.count) {
        return RES_BOGUS;
    }
    return itemAt(c, indexR);
}

U_CAPI Resource U_EXPORT2 res_getResource(const ResourceData *pResData, const char *key) {
    // The lookup overwrites the key pointer it is given, so a local copy takes that change.
    const char *realKey = key;
    int32_t index;
    return res_getTableItemByKey(pResData, pResData->rootRes, &index, &realKey);
}

U_CAPI Resource U_EXPORT2 res_findResource(const ResourceData *pResData, Resource r,
                                           char **path, const char **key) {
    char *pathP = *path;
    // An empty path names the starting resource itself, whatever its type, and leaves *key
    // untouched.
    if (*pathP == 0) {
        return r;
    }
    if (!URES_IS_CONTAINER(RES_GET_TYPE(r))) {
        return RES_BOGUS;
    }
    Resource t1 = r;
    // The walk also stops at an item that is not a container, with path still left over. For
    // "a/b/c" where "a" is a string, that string is returned and *path points to "b/c", so callers
    // must look at *path to know whether the whole path was used.
    while (*pathP != 0 && t1 != RES_BOGUS && URES_IS_CONTAINER(RES_GET_TYPE(t1))) {
        char *closeIndex = strchr(pathP, '/');
        char *next;
        if (closeIndex != nullptr) {
            *closeIndex = 0;
            next = closeIndex + 1;
        } else {
            // On the last segment next points at the final NUL, which ends the loop.
            next = pathP + strlen(pathP);
        }
        *path = next;
        int32_t type = RES_GET_TYPE(t1);
        int32_t indexR;
        if (URES_IS_TABLE(type)) {
            *key = pathP;
            Resource t2 = res_getTableItemByKey(pResData, t1, &indexR, key);
            // A segment is tried as a key first and as a position second: "2" finds an item with
            // the key "2" if there is one, otherwise the third item of the table. In the second
            // case *key is set to that item's real key.
            if (t2 == RES_BOGUS) {
                char *end;
                long index = strtol(pathP, &end, 10);
                // end == pathP means that no number was found. The range test must come before the
                // cast, because long can be wider than int32_t.
                if (end != pathP && index >= 0 && index <= INT32_MAX) {
                    t2 = res_getTableItemByIndex(pResData, t1, (int32_t)index, key);
                }
            }
            t1 = t2;
        } else {
            char *end;
            long index = strtol(pathP, &end, 10);
            // Array items have no keys, so a segment that is not a usable number ends the walk
            // with RES_BOGUS, and *key becomes null.
            t1 = (end != pathP && index >= 0 && index <= INT32_MAX)
                     ? res_getArrayItem(pResData, t1, (int32_t)index)
                     : RES_BOGUS;
            *key = nullptr;
        }
        pathP = *path;
    }
    return t1;
}
