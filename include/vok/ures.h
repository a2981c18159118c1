/**
 * vok: resource bundles. A bundle is a read-only tree of typed values
 * (strings, integers, integer vectors, binaries, tables keyed by invariant
 * strings, arrays and aliases) stored per locale. Opening a locale gives a
 * handle whose key lookups fall back along the locale's parent chain
 * ("de_AT", "de", "root").
 *
 * path names the package or data tree (null: the built-in data; a tree of
 * it is "vokdt48l-<tree>"); a null locale ID is the default locale. Every
 * function that produces a handle takes an optional fill-in handle: when
 * given it is reused and returned, otherwise a new handle is allocated.
 * Strings are returned as pointers into the loaded data, valid until the
 * handle they came from is closed.
 */
#ifndef VOK_URES_H
#define VOK_URES_H

#include "vok/uenum.h"
#include "vok/uloc.h"
#include "vok/utypes.h"
#include "vok/uversion.h"

/** An opened bundle or one item of it. */
struct UResourceBundle;
typedef struct UResourceBundle UResourceBundle;

/** Public types of resource items. */
typedef enum UResType {
    URES_NONE = -1,
    URES_STRING = 0,
    URES_BINARY = 1,
    URES_TABLE = 2,
    URES_ALIAS = 3,
    URES_INT = 7,
    URES_ARRAY = 8,
    URES_INT_VECTOR = 14,
    URES_LIMIT = 16
} UResType;

/**
 * Opens the bundle of localeID with its fallback chain. An unknown locale
 * is not an error: U_USING_FALLBACK_WARNING when a parent was found,
 * U_USING_DEFAULT_WARNING when the default locale or root stands in.
 */
U_CAPI UResourceBundle *U_EXPORT2 ures_open(const char *packageName, const char *locale,
                                            UErrorCode *status);
/** The same with the path in UTF-16. */
U_CAPI UResourceBundle *U_EXPORT2 ures_openU(const UChar *packageName, const char *locale,
                                             UErrorCode *status);
/** Exactly this bundle: any fallback is U_MISSING_RESOURCE_ERROR, and key
   lookups do not fall back. */
U_CAPI UResourceBundle *U_EXPORT2 ures_openDirect(const char *packageName, const char *locale,
                                                  UErrorCode *status);
/** Opens into a caller's handle, releasing what it held. */
U_CAPI void U_EXPORT2 ures_openFillIn(UResourceBundle *r, const char *packageName,
                                      const char *localeID, UErrorCode *status);
/** Closes a bundle handle; NULL is ignored. */
U_CAPI void U_EXPORT2 ures_close(UResourceBundle *resourceBundle);

/** The locales of the package's "res_index" bundle ("InstalledLocales"). */
U_CAPI UEnumeration *U_EXPORT2 ures_openAvailableLocales(const char *path, UErrorCode *status);

/** The bundle's "Version" string (with fallback), "0" when absent. */
U_CAPI const char *U_EXPORT2 ures_getVersionNumber(const UResourceBundle *resourceBundle);
/** The version of the bundle's data. */
U_CAPI void U_EXPORT2 ures_getVersion(const UResourceBundle *resB, UVersionInfo versionInfo);

/** Name of the bundle that holds the item (its actual locale). */
U_CAPI const char *U_EXPORT2 ures_getLocale(const UResourceBundle *resourceBundle,
                                            UErrorCode *status);
/** ULOC_ACTUAL_LOCALE, ULOC_VALID_LOCALE; ULOC_REQUESTED_LOCALE gives null. */
U_CAPI const char *U_EXPORT2 ures_getLocaleByType(const UResourceBundle *resourceBundle,
                                                  ULocDataLocaleType type, UErrorCode *status);

/** Typed values; a wrong type is U_RESOURCE_TYPE_MISMATCH. */
U_CAPI const UChar *U_EXPORT2 ures_getString(const UResourceBundle *resourceBundle,
                                             int32_t *len, UErrorCode *status);
/**
 * The string as UTF-8 into dest, whose capacity is *length on input (fill-in
 * convention). Without forceCopy the result may be the string itself when
 * it is empty, and is written at the end of a large buffer.
 */
U_CAPI const char *U_EXPORT2 ures_getUTF8String(const UResourceBundle *resB, char *dest,
                                                int32_t *length, UBool forceCopy,
                                                UErrorCode *status);
/** The bytes of a binary item; *len gets their count. */
U_CAPI const uint8_t *U_EXPORT2 ures_getBinary(const UResourceBundle *resourceBundle,
                                               int32_t *len, UErrorCode *status);
/** The values of an integer vector item; *len gets their count. */
U_CAPI const int32_t *U_EXPORT2 ures_getIntVector(const UResourceBundle *resourceBundle,
                                                  int32_t *len, UErrorCode *status);
/** The 28-bit value, sign-extended or not; -1 on failure. */
U_CAPI uint32_t U_EXPORT2 ures_getUInt(const UResourceBundle *resourceBundle,
                                       UErrorCode *status);
/** The signed value of an integer item. */
U_CAPI int32_t U_EXPORT2 ures_getInt(const UResourceBundle *resourceBundle, UErrorCode *status);

/** Item count of a table or array, 1 for a single value. */
U_CAPI int32_t U_EXPORT2 ures_getSize(const UResourceBundle *resourceBundle);
/** URES_NONE for a null handle. */
U_CAPI UResType U_EXPORT2 ures_getType(const UResourceBundle *resourceBundle);
/** The item's key in its table, or null. */
U_CAPI const char *U_EXPORT2 ures_getKey(const UResourceBundle *resourceBundle);

/** Iteration over the items of a table or array. */
U_CAPI void U_EXPORT2 ures_resetIterator(UResourceBundle *resourceBundle);
/** Whether the iteration over the items has more. */
U_CAPI UBool U_EXPORT2 ures_hasNext(const UResourceBundle *resourceBundle);
/** After the last item: U_INDEX_OUTOFBOUNDS_ERROR. */
U_CAPI UResourceBundle *U_EXPORT2 ures_getNextResource(UResourceBundle *resourceBundle,
                                                       UResourceBundle *fillIn,
                                                       UErrorCode *status);
/** The next item's string; *key gets its key in a table. */
U_CAPI const UChar *U_EXPORT2 ures_getNextString(UResourceBundle *resourceBundle, int32_t *len,
                                                 const char **key, UErrorCode *status);

/** Items by index; an index outside 0..size-1 is U_MISSING_RESOURCE_ERROR. */
U_CAPI UResourceBundle *U_EXPORT2 ures_getByIndex(const UResourceBundle *resourceBundle,
                                                  int32_t indexR, UResourceBundle *fillIn,
                                                  UErrorCode *status);
/** The string of the item at index. */
U_CAPI const UChar *U_EXPORT2 ures_getStringByIndex(const UResourceBundle *resourceBundle,
                                                    int32_t indexS, int32_t *len,
                                                    UErrorCode *status);
/** The UTF-8 string of the item at index (see ures_getUTF8String). */
U_CAPI const char *U_EXPORT2 ures_getUTF8StringByIndex(const UResourceBundle *resB,
                                                       int32_t stringIndex, char *dest,
                                                       int32_t *pLength, UBool forceCopy,
                                                       UErrorCode *status);

/** Table items by key; a top-level lookup falls back along the parent chain. */
U_CAPI UResourceBundle *U_EXPORT2 ures_getByKey(const UResourceBundle *resourceBundle,
                                                const char *key, UResourceBundle *fillIn,
                                                UErrorCode *status);
/** The string of the item with key. */
U_CAPI const UChar *U_EXPORT2 ures_getStringByKey(const UResourceBundle *resB, const char *key,
                                                  int32_t *len, UErrorCode *status);
/** The UTF-8 string of the item with key (see ures_getUTF8String). */
U_CAPI const char *U_EXPORT2 ures_getUTF8StringByKey(const UResourceBundle *resB,
                                                     const char *key, char *dest,
                                                     int32_t *pLength, UBool forceCopy,
                                                     UErrorCode *status);

#endif
