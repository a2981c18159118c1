// Library-internal parts of resource bundles: the cached entries, the
// handle record, and the functions other parts of the library call.
#ifndef VOK_RESOURCES_URESIMP_H
#define VOK_RESOURCES_URESIMP_H

#include "resources/uresdata.h"
#include "vok/ures.h"

#define kRootLocaleName "root"
#define kPoolBundleName "pool"

/* Room for an entry's name and its NUL: longer names are missing bundles. */
#define URES_NAME_CAPACITY 96
/* Inline room of a handle's resource path. */
#define RES_BUFSIZE 64
/* Room of the search path of a deep fallback lookup. */
#define URES_MAX_FALLBACK_PATH 256
/* Nesting of aliases at which following them fails. */
#define URES_MAX_ALIAS_LEVEL 256

/* One loaded bundle file, shared by every handle and chain that uses it. */
typedef struct UResourceDataEntry UResourceDataEntry;
struct UResourceDataEntry {
    char *fName;
    char *fPath;
    UResourceDataEntry *fParent;
    UResourceDataEntry *fAlias;
    UResourceDataEntry *fPool;
    ResourceData fData;
    char fNameBuffer[3];
    uint32_t fCountExisting;
    UErrorCode fBogus;
};

struct UResourceBundle {
    const char *fKey;
    UResourceDataEntry *fData;
    char *fVersion;
    UResourceDataEntry *fTopLevelData;
    char *fResPath;
    ResourceData fResData;
    char fResBuf[RES_BUFSIZE];
    int32_t fResPathLen;
    Resource fRes;
    UBool fHasFallback;
    UBool fIsTopLevel;
    uint32_t fMagic1;
    uint32_t fMagic2;
    int32_t fIndex;
    int32_t fSize;
};

/* Prepares caller storage as an empty handle that ures_close does not free. */
U_CAPI void U_EXPORT2 ures_initStackObject(UResourceBundle *resB);

/* Duplicates a handle into r (or a new handle); the copy holds its own references. */
U_CAPI UResourceBundle *U_EXPORT2 ures_copyResb(UResourceBundle *r,
                                                const UResourceBundle *original,
                                                UErrorCode *status);

/* Name of the entry that holds the item, without a status check of the caller's. */
U_CAPI const char *U_EXPORT2 ures_getName(const UResourceBundle *resB);
U_CAPI const char *U_EXPORT2 ures_getLocaleInternal(const UResourceBundle *resourceBundle,
                                                    UErrorCode *status);
U_CAPI const char *U_EXPORT2 ures_getVersionNumberInternal(const UResourceBundle *resourceBundle);
/* The string at key parsed as a version. */
U_CAPI void U_EXPORT2 ures_getVersionByKey(const UResourceBundle *resB, const char *key,
                                           UVersionInfo ver, UErrorCode *status);

/* Key lookup that follows the parent chain at any depth. */
U_CAPI UResourceBundle *U_EXPORT2 ures_getByKeyWithFallback(const UResourceBundle *resB,
                                                            const char *inKey,
                                                            UResourceBundle *fillIn,
                                                            UErrorCode *status);
U_CAPI const UChar *U_EXPORT2 ures_getStringByKeyWithFallback(const UResourceBundle *resB,
                                                              const char *inKey, int32_t *len,
                                                              UErrorCode *status);

/* Item count of the item at key. */
U_CAPI int32_t U_EXPORT2 ures_countArrayItems(const UResourceBundle *resourceBundle,
                                              const char *resourceKey, UErrorCode *err);

/* "[/package/]locale[/key path]" from the bundle of that locale. */
U_CAPI UResourceBundle *U_EXPORT2 ures_findResource(const char *pathToResource,
                                                    UResourceBundle *fillIn,
                                                    UErrorCode *status);
/* A '/'-separated key path from the handle. */
U_CAPI UResourceBundle *U_EXPORT2 ures_findSubResource(const UResourceBundle *resB,
                                                       char *pathToResource,
                                                       UResourceBundle *fillIn,
                                                       UErrorCode *status);

/*
 * The locale whose data for `keyword` (under the table `resName` of the
 * bundles in `path`) is used for `locID`, written as "locale@keyword=value"
 * with the fill-in convention. *isAvailable (when not null) says whether the
 * base name of locID is an installed locale.
 */
U_CAPI int32_t U_EXPORT2 ures_getFunctionalEquivalent(char *result, int32_t resultCapacity,
                                                      const char *path, const char *resName,
                                                      const char *keyword, const char *locid,
                                                      UBool *isAvailable, UBool omitDefault,
                                                      UErrorCode *status);
/* Every value of the keyword tables `keyword` across the installed locales. */
U_CAPI UEnumeration *U_EXPORT2 ures_getKeywordValues(const char *path, const char *keyword,
                                                     UErrorCode *status);

/*
 * Converts a bundle to another byte order or charset family (re-sorting the
 * keys of format 1 tables when the family changes); length -1 measures.
 */
struct UDataSwapper;
U_CAPI int32_t U_EXPORT2 ures_swap(const struct UDataSwapper *ds, const void *inData,
                                   int32_t length, void *outData, UErrorCode *pErrorCode);

#endif
