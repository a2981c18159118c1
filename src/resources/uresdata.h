// The ".res" resource bundle format and the low-level reader that works on
// the mapped bytes: validation, the 32-bit resource word, lookups by key,
// index and path. Every accessor checks offsets and counts against the
// bundle's limits, so damaged data reads as missing items, never out of
// bounds.
#ifndef VOK_RESOURCES_URESDATA_H
#define VOK_RESOURCES_URESDATA_H

#include "vok/udata.h"
#include "vok/ures.h"
#include "vok/utypes.h"

typedef uint32_t Resource;

#define RES_BOGUS 0xffffffff

/* Internal resource types beyond the public ones. */
#define URES_TABLE32 4
#define URES_TABLE16 5
#define URES_STRING_V2 6
#define URES_ARRAY16 9

#define RES_GET_TYPE(res) ((int32_t)((res) >> 28UL))
#define RES_GET_OFFSET(res) ((res) & 0x0fffffff)
#define RES_GET_INT(res) (((int32_t)((res) << 4L)) >> 4L)
#define RES_GET_UINT(res) ((res) & 0x0fffffff)
#define URES_MAKE_RESOURCE(type, offset) (((Resource)(type) << 28) | (Resource)(offset))
#define URES_MAKE_EMPTY_RESOURCE(type) ((Resource)(type) << 28)

#define URES_IS_ARRAY(type) ((int32_t)(type) == URES_ARRAY || (int32_t)(type) == URES_ARRAY16)
#define URES_IS_TABLE(type) \
    ((int32_t)(type) == URES_TABLE || (int32_t)(type) == URES_TABLE16 || \
     (int32_t)(type) == URES_TABLE32)
#define URES_IS_CONTAINER(type) (URES_IS_TABLE(type) || URES_IS_ARRAY(type))

/* Positions of the indexes after the root word. */
enum {
    URES_INDEX_LENGTH,
    URES_INDEX_KEYS_TOP,
    URES_INDEX_RESOURCES_TOP,
    URES_INDEX_BUNDLE_TOP,
    URES_INDEX_MAX_TABLE_LENGTH,
    URES_INDEX_ATTRIBUTES,
    URES_INDEX_16BIT_TOP,
    URES_INDEX_POOL_CHECKSUM,
    URES_INDEX_TOP
};

/* Bits of the attributes index. */
#define URES_ATT_NO_FALLBACK 1
#define URES_ATT_IS_POOL_BUNDLE 2
#define URES_ATT_USES_POOL_BUNDLE 4

/* The reader state of one loaded bundle. */
typedef struct ResourceData {
    UDataMemory *data;
    const int32_t *pRoot;
    const uint16_t *p16BitUnits;
    const char *poolBundleKeys;
    Resource rootRes;
    int32_t localKeyLimit;
    UBool noFallback;
    UBool isPoolBundle;
    UBool usesPoolBundle;
    /* Limits that every access is checked against. */
    int32_t rootUnits;      /* 32-bit units of the body that may be read */
    int32_t units16;        /* 16-bit units of the 16-bit area */
    int32_t localKeysEnd;   /* local key offsets below this end in a NUL before it */
    int32_t poolKeysEnd;    /* the same for offsets into the pool's keys */
} ResourceData;

U_CAPI void U_EXPORT2 res_load(ResourceData *pResData, const char *path, const char *name,
                      UErrorCode *errorCode);
U_CAPI void U_EXPORT2 res_read(ResourceData *pResData, const UDataInfo *pInfo, const void *inBytes,
                      int32_t length, UErrorCode *errorCode);
U_CAPI void U_EXPORT2 res_unload(ResourceData *pResData);

/*
 * Binds a bundle that uses the pool to the loaded pool bundle: the pool must
 * carry the pool attribute and the same checksum; otherwise
 * U_INVALID_FORMAT_ERROR.
 */
U_CAPI void U_EXPORT2 res_bindPool(ResourceData *pResData, const ResourceData *pool,
                          UErrorCode *errorCode);

/* Whether the data item's header describes a bundle this reader accepts. */
U_CAPI UBool U_EXPORT2 res_isAcceptableInfo(const UDataInfo *pInfo);

U_CAPI UResType U_EXPORT2 res_getPublicType(Resource res);

U_CAPI const UChar *U_EXPORT2 res_getString(const ResourceData *pResData, Resource res, int32_t *pLength);
U_CAPI const UChar *U_EXPORT2 res_getAlias(const ResourceData *pResData, Resource res, int32_t *pLength);
U_CAPI const uint8_t *U_EXPORT2 res_getBinary(const ResourceData *pResData, Resource res,
                                     int32_t *pLength);
U_CAPI const int32_t *U_EXPORT2 res_getIntVector(const ResourceData *pResData, Resource res,
                                        int32_t *pLength);

U_CAPI int32_t U_EXPORT2 res_countArrayItems(const ResourceData *pResData, Resource res);

U_CAPI Resource U_EXPORT2 res_getTableItemByKey(const ResourceData *pResData, Resource table,
                                       int32_t *indexS, const char **key);
U_CAPI Resource U_EXPORT2 res_getTableItemByIndex(const ResourceData *pResData, Resource table,
                                         int32_t indexS, const char **key);
U_CAPI Resource U_EXPORT2 res_getArrayItem(const ResourceData *pResData, Resource array, int32_t indexS);
U_CAPI Resource U_EXPORT2 res_getResource(const ResourceData *pResData, const char *key);

/*
 * Walks the '/'-separated path from res. The path buffer is cut at each '/';
 * *path moves to the unprocessed rest and *key to the last key used.
 */
U_CAPI Resource U_EXPORT2 res_findResource(const ResourceData *pResData, Resource res, char **path,
                                  const char **key);

#endif
