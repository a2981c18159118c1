/**
 * @file
 * vok: opening binary data items by package, type and name; the data header.
 */
#ifndef VOK_UDATA_H
#define VOK_UDATA_H

#include "vok/utypes.h"

/** The package name of the built-in data, and its alias for paths. */
#define U_VOK_DATA_NAME "vokdt48l"
#define U_VOK_DATA_ALIAS "VOKDATA"

/** Identity of a data item: the header fields after the two size words. */
typedef struct UDataInfo {
    uint16_t size;         /**< sizeof(UDataInfo), or the number of bytes copied */
    uint16_t reservedWord;
    uint8_t isBigEndian;   /**< 0 or 1 */
    uint8_t charsetFamily; /**< U_ASCII_FAMILY or U_EBCDIC_FAMILY */
    uint8_t sizeofUChar;   /**< 2 */
    uint8_t reservedByte;
    uint8_t dataFormat[4];
    uint8_t formatVersion[4];
    uint8_t dataVersion[4];
} UDataInfo;

/** An opened data item. */
typedef struct UDataMemory UDataMemory;

/** Answers whether an item found for (type, name) is the one the caller wants. */
typedef UBool U_CALLCONV UDataMemoryIsAcceptable(void *context, const char *type,
                                                 const char *name, const UDataInfo *pInfo);

/**
 * Opens the item name.type from the package or tree that path names (null:
 * the built-in data). Any item with a valid header is accepted.
 */
U_CAPI UDataMemory *U_EXPORT2 udata_open(const char *path, const char *type, const char *name,
                                         UErrorCode *pErrorCode);

/** As udata_open; isAcceptable (required) decides whether a found item is used. */
U_CAPI UDataMemory *U_EXPORT2 udata_openChoice(const char *path, const char *type,
                                               const char *name,
                                               UDataMemoryIsAcceptable *isAcceptable,
                                               void *context, UErrorCode *pErrorCode);

/** Closes an item; null is ignored. */
U_CAPI void U_EXPORT2 udata_close(UDataMemory *pData);

/** The payload (after the header); null for a null item. */
U_CAPI const void *U_EXPORT2 udata_getMemory(UDataMemory *pData);

/** Length of the payload in bytes, or -1 when unknown. */
U_CAPI int32_t U_EXPORT2 udata_getLength(const UDataMemory *pData);

/** The item's header. */
U_CAPI const void *U_EXPORT2 udata_getRawMemory(const UDataMemory *pData);

/**
 * Copies the item's UDataInfo; set pInfo->size to the size of the caller's
 * record first. On return it holds the number of bytes copied (0 for null).
 */
U_CAPI void U_EXPORT2 udata_getInfo(UDataMemory *pData, UDataInfo *pInfo);

/** Registers a common data package (its memory stays the caller's). */
U_CAPI void U_EXPORT2 udata_setCommonData(const void *data, UErrorCode *err);

/** Registers a package under packageName; later opens of that package use it. */
U_CAPI void U_EXPORT2 udata_setAppData(const char *packageName, const void *data,
                                       UErrorCode *err);

/** Where items are looked for, and in which order. */
typedef enum UDataFileAccess {
    UDATA_FILES_FIRST = 0,    /**< individual files, then packages (default) */
    UDATA_ONLY_PACKAGES = 1,  /**< packages only */
    UDATA_PACKAGES_FIRST = 2, /**< packages, then individual files */
    UDATA_NO_FILES = 3,       /**< packages only, ignoring the data directory */
    UDATA_FILE_ACCESS_COUNT
} UDataFileAccess;

/**
 * Chooses where udata_open looks for items (a UDataFileAccess value, applying
 * to later opens); U_ILLEGAL_ARGUMENT_ERROR for another value.
 */
U_CAPI void U_EXPORT2 udata_setFileAccess(UDataFileAccess access, UErrorCode *status);

#endif
