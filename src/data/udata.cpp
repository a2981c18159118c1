// Opening data items: name parsing, the search over individual files and
// common data packages, the package slots of the built-in data and the cache
// of packages opened by name.

#include <string.h>

#include "foundation/cenum.h"
#include "containers/uhash.h"
#include "data/builtin_data.h"
#include "data/udatamem.h"
#include "data/upathiter.h"
#include "foundation/charstr.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/putilimp.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"

// Turns a path, type and name into an open data item. udata_open and udata_openChoice go through
// doOpenChoice, which derives the names once in setUpNames and then tries individual files and
// common data packages in the order set by udata_setFileAccess. Packages live in two places:
// numbered slots for the built-in data and a cache keyed by base name, which owns any file
// mappings the slots point into. udata_setCommonData and udata_setAppData fill them directly.
// During a search, a rejected item or failed package goes into a secondary status, which becomes
// the caller's error only when nothing is found.
U_NAMESPACE_USE

namespace {

constexpr int32_t kCommonDataSlots = 10;
const char kDataSuffix[] = ".dat";

/* All guarded by the global mutex. */
UDataMemory *gCommonVOKDataArray[kCommonDataSlots] = {};
// Keys are the base names held in the elements, so key and value go away together; entries are
// added but not removed before udata_cleanup.
UHashMap *gCommonDataCache = nullptr;
// Limits the search for a built-in data package file to one attempt until udata_cleanup resets it.
UBool gHaveTriedToLoadCommonData = FALSE;
int32_t gDataFileAccess = UDATA_FILES_FIRST;  // atomic

struct DataCacheElement {
    char *name;
    UDataMemory *item;
};

void U_CALLCONV deleteCacheElement(void *obj) {
    DataCacheElement *element = (DataCacheElement *)obj;
    udata_close(element->item);  // unmaps a package file
    uprv_free(element->name);
    uprv_free(element);
}

UBool U_CALLCONV udata_cleanup(void) {
    Mutex lock;
    if (gCommonDataCache != nullptr) {
        uhash_close(gCommonDataCache);
        gCommonDataCache = nullptr;
    }
    // The slots hold records without a mapping, so closing them after the cache releases the
    // records and unmaps nothing.
    for (UDataMemory *&slot : gCommonVOKDataArray) {
        udata_close(slot);
        slot = nullptr;
    }
    gHaveTriedToLoadCommonData = FALSE;
    return TRUE;
}

// The file name part of a path.
const char *findBasename(const char *path) {
    const char *basename = strrchr(path, U_FILE_SEP_CHAR);
    return basename != nullptr ? basename + 1 : path;
}

// Caller holds the global mutex.
UHashMap *getCache(UErrorCode &status) {
    if (gCommonDataCache == nullptr && U_SUCCESS(status)) {
        gCommonDataCache = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
        if (U_FAILURE(status)) {
            gCommonDataCache = nullptr;
            return nullptr;
        }
        uhash_setValueDeleter(gCommonDataCache, deleteCacheElement);
        ucln_common_registerCleanup(UCLN_COMMON_UDATA, udata_cleanup);
    }
    return gCommonDataCache;
}

// Looks up by base name alone, so two packages with the same file name in different directories
// share one entry. The result can be used after the lock is released because entries stay until
// udata_cleanup.
UDataMemory *findCachedData(const char *path) {
    const char *basename = findBasename(path);
    Mutex lock;
    if (gCommonDataCache == nullptr) {
        return nullptr;
    }
    DataCacheElement *element = (DataCacheElement *)uhash_get(gCommonDataCache, basename);
    return element != nullptr ? element->item : nullptr;
}

/*
 * Enters a package in the cache under its base name and returns the cached
 * record. The cache takes over the package's mapping; the caller's record is
 * left empty. When the name is already cached the earlier package stays, the
 * new one is closed, and U_USING_DEFAULT_WARNING is reported.
 */
UDataMemory *cacheDataItem(const char *path, UDataMemory *item, UErrorCode &status) {
    // All three allocations happen before the lock is taken and are checked together. On failure
    // the package is closed too, because the caller has handed it over.
    DataCacheElement *element = (DataCacheElement *)uprv_malloc(sizeof(DataCacheElement));
    UDataMemory *copy = UDataMemory_createNewInstance(&status);
    char *name = uprv_strdup(findBasename(path));
    if (element == nullptr || copy == nullptr || name == nullptr) {
        uprv_free(element);
        uprv_free(copy);
        uprv_free(name);
        udata_close(item);
        if (U_SUCCESS(status)) {
            status = U_MEMORY_ALLOCATION_ERROR;
        }
        return nullptr;
    }
    // Copying first and clearing second moves the mapping: afterwards only the heap record refers
    // to it, and the caller's record can go out of scope.
    UDatamemory_assign(copy, item);
    UDataMemory_init(item);
    element->name = name;
    element->item = copy;

    UDataMemory *cached = nullptr;
    bool existed = false;
    {
        Mutex lock;
        UHashMap *cache = getCache(status);
        DataCacheElement *old =
            cache != nullptr ? (DataCacheElement *)uhash_get(cache, element->name) : nullptr;
        if (old != nullptr) {
            cached = old->item;
            existed = true;
        } else if (cache != nullptr) {
            uhash_put(cache, element->name, element, &status);  // deletes element on failure
            cached = U_SUCCESS(status) ? copy : nullptr;
            // The table, or its deleter after a failed insertion, has taken the element, so the
            // clean-up below must not free it again.
            element = nullptr;
        }
    }
    if (element != nullptr) {
        deleteCacheElement(element);  // unmaps the package that lost
    }
    if (existed) {
        status = U_USING_DEFAULT_WARNING;
    }
    return cached;
}

/*
 * Adds a package to the first free slot of the built-in data, unless the
 * same header is there already. Returns false when every slot is taken.
 */
bool setCommonData(const UDataMemory *data, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return false;
    }
    UDataMemory *copy = UDataMemory_createNewInstance(&status);
    if (copy == nullptr) {
        return false;
    }
    UDatamemory_assign(copy, data);
    // The slot never owns a mapping: package files stay owned by the cache.
    copy->mapAddr = nullptr;
    copy->map = nullptr;
    bool added = false, present = false;
    {
        Mutex lock;
        // Slots fill from the front and are emptied only all together, so the first empty one ends
        // the scan: with slots 0 and 1 taken, a new package is compared with both and goes into
        // slot 2.
        for (UDataMemory *&slot : gCommonVOKDataArray) {
            if (slot == nullptr) {
                slot = copy;
                added = true;
                break;
            }
            if (slot->pHeader == data->pHeader) {
                present = true;
                break;
            }
        }
    }
    if (!added) {
        uprv_free(copy);
    } else {
        ucln_common_registerCleanup(UCLN_COMMON_UDATA, udata_cleanup);
    }
    return added || present;
}

/* The package of one built-in-data slot, or the package file path names (index -1). */
UDataMemory *openCommonData(const char *path, int32_t commonDataIndex, const char *dataPath,
                            UErrorCode &status) {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // Slot requests ignore path and dataPath. A null result tells loadFromCommonData that no
    // package is available at this index, so it is not an error in itself.
    if (commonDataIndex >= 0) {
        if (commonDataIndex >= kCommonDataSlots) {
            return nullptr;
        }
        const DataHeader *builtin = UDataMemory_normalizeDataPointer(udata_builtinPackage());
        {
            Mutex lock;
            if (gCommonVOKDataArray[commonDataIndex] != nullptr) {
                return gCommonVOKDataArray[commonDataIndex];
            }
            // Once the image sits in slot 0, a request for an empty slot 1 ends here instead of
            // checking and registering the image again.
            for (int32_t i = 0; i < commonDataIndex; ++i) {
                if (gCommonVOKDataArray[i] != nullptr && gCommonVOKDataArray[i]->pHeader == builtin) {
                    return nullptr;  // the built-in image is in an earlier slot
                }
            }
        }
        UDataMemory image;
        UDataMemory_init(&image);
        UDataMemory_setData(&image, builtin);
        // A separate status keeps a built-in image that fails the check from being reported as the
        // caller's error; no slot is filled with it then.
        UErrorCode checkStatus = U_ZERO_ERROR;
        udata_checkCommonData(&image, &checkStatus);
        if (U_SUCCESS(checkStatus)) {
            setCommonData(&image, status);
        }
        Mutex lock;
        // The slot is read again because the lock was released in between: another thread may have
        // filled it, and setCommonData uses the first free slot, which may be a different one.
        return gCommonVOKDataArray[commonDataIndex];
    }

    const char *basename = findBasename(path);
    if (*basename == 0) {
        status = U_FILE_ACCESS_ERROR;
        return nullptr;
    }
    UDataMemory *cached = findCachedData(basename);
    if (cached != nullptr) {
        return cached;
    }
    UDataMemory package;
    UDataMemory_init(&package);
    UDataPathIterator iter(dataPath, basename, path, kDataSuffix, TRUE, status);
    bool mapped = false;
    const char *candidate;
    // Stops at the first file that can be mapped. If that one fails the check below, later
    // candidates are not tried, unlike in loadFromIndividualFiles.
    while (!mapped && (candidate = iter.next(status)) != nullptr) {
        mapped = uprv_mapFile(&package, candidate);
    }
    if (U_FAILURE(status)) {
        return nullptr;
    }
    if (!mapped) {
        status = U_FILE_ACCESS_ERROR;
        return nullptr;
    }
    udata_checkCommonData(&package, &status);  // closes a package that fails
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // A package that lost a race to be cached is discarded for the cached one.
    return cacheDataItem(basename, &package, status);
}

/*
 * Checks a found item: a valid header and the caller's acceptance. Returns a
 * new heap record, or null (rejection sets U_INVALID_FORMAT_ERROR in the
 * secondary status, allocation failure the fatal one).
 */
UDataMemory *checkDataItem(const DataHeader *pHeader, int32_t size,
                           UDataMemoryIsAcceptable *isAcceptable, void *context, const char *type,
                           const char *name, UErrorCode &subStatus, UErrorCode &fatalStatus) {
    if (U_FAILURE(fatalStatus)) {
        return nullptr;
    }
    // The header is validated before its info is shown to the callback; without a callback every
    // valid header is accepted.
    if (udata_isValidHeader(pHeader, size) &&
        (isAcceptable == nullptr || isAcceptable(context, type, name, &pHeader->info))) {
        UDataMemory *item = UDataMemory_createNewInstance(&fatalStatus);
        if (item != nullptr) {
            // The record only refers to the header; a caller that owns a mapping must add it, as
            // loadFromIndividualFiles does.
            item->pHeader = pHeader;
            item->size = size;
        }
        return item;
    }
    subStatus = U_INVALID_FORMAT_ERROR;
    return nullptr;
}

/* What one request asks for, with the names derived from it. */
struct DataRequest {
    const char *path;  // the path used for loading
    const char *type;
    const char *name;
    UDataMemoryIsAcceptable *isAcceptable;
    void *context;
    bool isBuiltin;
    CharString loadingPath;
    CharString packageName;
    CharString tocEntryName;
    const char *tocEntryPathSuffix;  // tocEntryName without the package name
};

// For a package that is not built in, with '/' as separator: path "app-coll", name "de" and type
// "res" give package "app", tree "coll", loading path "app", entry name "app/coll/de.res" and
// suffix "/coll/de.res". A null path stands for the built-in data.
void setUpNames(DataRequest &request, const char *path, UErrorCode &status) {
    // sizeof counts the terminating zero, which equals the length of the name plus its dash, so
    // the strncmp calls are prefix tests and any text may follow the dash.
    request.isBuiltin = path == nullptr || strcmp(path, U_VOK_DATA_ALIAS) == 0 ||
                        strncmp(path, U_VOK_DATA_NAME "-", sizeof(U_VOK_DATA_NAME)) == 0 ||
                        strncmp(path, U_VOK_DATA_ALIAS "-", sizeof(U_VOK_DATA_ALIAS)) == 0;
    CharString tree;
    if (path == nullptr) {
        request.packageName.append(U_VOK_DATA_NAME, -1, status);
        request.loadingPath.append(U_VOK_DATA_NAME, -1, status);
    } else {
        request.loadingPath.append(path, -1, status);
        const char *firstSep = strchr(path, U_FILE_SEP_CHAR);
        // An absolute path or one with two or more separators is a file path: its dashes are not
        // split, so "/x/my-pkg" gives package "my-pkg".
        bool namesFile = uprv_pathIsAbsolute(path) ||
                         (firstSep != nullptr && strchr(firstSep + 1, U_FILE_SEP_CHAR) != nullptr);
        const char *dash = strchr(path, '-');
        if (namesFile) {
            request.packageName.append(findBasename(path), -1, status);
        } else if (dash != nullptr) {
            tree.append(dash + 1, -1, status);
            if (request.isBuiltin) {
                request.packageName.append(U_VOK_DATA_NAME, -1, status);
            } else {
                request.packageName.append(path, (int32_t)(dash - path), status);
            }
            if (firstSep == nullptr) {
                request.loadingPath.clear().append(request.packageName, status);
            }
        } else {
            request.packageName.append(request.isBuiltin ? U_VOK_DATA_NAME : path, -1, status);
        }
    }
    request.tocEntryName.append(request.packageName, status);
    if (!tree.isEmpty()) {
        request.tocEntryName.append(U_FILE_SEP_CHAR, status).append(tree, status);
    }
    request.tocEntryName.append(U_FILE_SEP_CHAR, status).append(request.name, -1, status);
    if (request.type != nullptr && *request.type != 0) {
        request.tocEntryName.append('.', status).append(request.type, -1, status);
    }
    // Set after the last append, because growing a string could move its buffer and leave either
    // pointer stale. For the same reason the request must not be copied or moved afterwards.
    request.path = request.loadingPath.data();
    request.tocEntryPathSuffix = request.tocEntryName.data() + request.packageName.length();
}

UDataMemory *loadFromIndividualFiles(const DataRequest &request, const char *dataPath,
                                     UErrorCode &subStatus, UErrorCode &status) {
    UDataPathIterator iter(dataPath, request.packageName.data(), request.path,
                           request.tocEntryPathSuffix, FALSE, status);
    const char *candidate;
    // A file that cannot be mapped or is rejected just moves the search to the next candidate;
    // only a failure in status ends it early.
    while ((candidate = iter.next(status)) != nullptr) {
        UDataMemory file;
        if (!uprv_mapFile(&file, candidate)) {
            continue;
        }
        UDataMemory *item = checkDataItem(file.pHeader, file.size, request.isAcceptable,
                                          request.context, request.type, request.name, subStatus,
                                          status);
        if (item != nullptr) {
            item->mapAddr = file.mapAddr;  // the returned record takes over the mapping
            item->map = file.map;
            return item;
        }
        uprv_unmapFile(&file);
        if (U_FAILURE(status)) {
            return nullptr;
        }
    }
    return nullptr;
}

// Packages other than the built-in data get a single attempt. For built-in data the loop walks the
// slots; if they run out, it loads the package file once into a slot and retries the same index.
// With the image alone in slot 0 and the item absent from it, index 1 is empty, the file's package
// goes into slot 1, and the next pass looks there.
UDataMemory *loadFromCommonData(const DataRequest &request, const char *dataPath,
                                UErrorCode &subStatus, UErrorCode &status) {
    int32_t commonDataIndex = request.isBuiltin ? 0 : -1;
    for (;;) {
        UDataMemory *package = openCommonData(request.path, commonDataIndex, dataPath, subStatus);
        if (package != nullptr) {
            int32_t length = -1, size = -1;
            // size limits what the header check may read, while length is what the item records;
            // for the last entry of an offset table length stays -1.
            const DataHeader *header =
                package->vFuncs->Lookup(package, request.tocEntryName.data(), &length, &size);
            if (header != nullptr) {
                UDataMemory *item = checkDataItem(header, size, request.isAcceptable,
                                                  request.context, request.type, request.name,
                                                  subStatus, status);
                if (U_FAILURE(status)) {
                    return nullptr;
                }
                if (item != nullptr) {
                    item->length = length;
                    return item;
                }
            }
        }
        if (!request.isBuiltin) {
            return nullptr;
        }
        if (package != nullptr) {
            ++commonDataIndex;
            continue;
        }
        bool searchPackageFile;
        {
            Mutex lock;
            searchPackageFile = !gHaveTriedToLoadCommonData;
            // Set under the lock and before the attempt, so one caller makes it and a failed
            // attempt is not repeated.
            gHaveTriedToLoadCommonData = TRUE;
        }
        if (!searchPackageFile) {
            return nullptr;
        }
        package = openCommonData(U_VOK_DATA_NAME, -1, dataPath, subStatus);
        if (package == nullptr || !setCommonData(package, subStatus)) {
            return nullptr;
        }
        if (U_FAILURE(subStatus)) {
            return nullptr;
        }
    }
}

// The search of one request through the stages of the file access mode.
UDataMemory *doOpenChoice(const char *path, const char *type, const char *name,
                          UDataMemoryIsAcceptable *isAcceptable, void *context,
                          UErrorCode &status) {
    DataRequest request;
    request.type = type;
    request.name = name;
    request.isAcceptable = isAcceptable;
    request.context = context;
    setUpNames(request, path, status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // Read once, so a concurrent udata_setFileAccess cannot change the order of stages in the
    // middle of a request.
    int32_t access = __atomic_load_n(&gDataFileAccess, __ATOMIC_RELAXED);
    const char *dataPath = access == UDATA_NO_FILES ? "" : u_getDataDirectory();
    // Built-in data without a data directory has nowhere to look for files, whereas another
    // package's own path may locate it.
    bool useFiles = (*dataPath != 0 || !request.isBuiltin) &&
                    (access == UDATA_FILES_FIRST || access == UDATA_PACKAGES_FIRST);

    UErrorCode subStatus = U_ZERO_ERROR;
    UDataMemory *item = nullptr;
    if (useFiles && access == UDATA_FILES_FIRST) {
        item = loadFromIndividualFiles(request, dataPath, subStatus, status);
    }
    if (item == nullptr && U_SUCCESS(status)) {
        // Packages are consulted in every access mode; only the place of the individual files
        // varies.
        item = loadFromCommonData(request, dataPath, subStatus, status);
    }
    if (item == nullptr && U_SUCCESS(status) && useFiles && access == UDATA_PACKAGES_FIRST) {
        item = loadFromIndividualFiles(request, dataPath, subStatus, status);
    }
    if (item == nullptr && U_SUCCESS(status)) {
        // The more specific reason wins: a rejected item gives U_INVALID_FORMAT_ERROR, and
        // U_FILE_ACCESS_ERROR remains for a search that recorded none.
        status = U_FAILURE(subStatus) ? subStatus : U_FILE_ACCESS_ERROR;
    }
    return item;
}

}  // namespace

U_CAPI UDataMemory *U_EXPORT2 udata_open(const char *path, const char *type, const char *name,
                                         UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (name == nullptr || *name == 0) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    return doOpenChoice(path, type, name, nullptr, nullptr, *pErrorCode);
}

U_CAPI UDataMemory *U_EXPORT2 udata_openChoice(const char *path, const char *type,
                                               const char *name,
                                               UDataMemoryIsAcceptable *isAcceptable,
                                               void *context, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (name == nullptr || *name == 0 || isAcceptable == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    return doOpenChoice(path, type, name, isAcceptable, context, *pErrorCode);
}

// The data is not copied: the slot points to it, so it must stay in place until udata_cleanup.
U_CAPI void U_EXPORT2 udata_setCommonData(const void *data, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (data == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UDataMemory package;
    UDataMemory_init(&package);
    UDataMemory_setData(&package, data);
    udata_checkCommonData(&package, pErrorCode);
    // A false result without an error means all slots are taken, reported as a warning; a package
    // already present counts as success.
    if (U_SUCCESS(*pErrorCode) && !setCommonData(&package, *pErrorCode) &&
        U_SUCCESS(*pErrorCode)) {
        *pErrorCode = U_USING_DEFAULT_WARNING;
    }
}

// Registers the data under the base name of packageName, where openCommonData finds it before it
// looks for files. The memory stays the caller's and has to outlive its use.
U_CAPI void U_EXPORT2 udata_setAppData(const char *packageName, const void *data,
                                       UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (data == nullptr || packageName == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UDataMemory package;
    UDataMemory_init(&package);
    UDataMemory_setData(&package, data);
    udata_checkCommonData(&package, pErrorCode);
    if (U_SUCCESS(*pErrorCode)) {
        cacheDataItem(packageName, &package, *pErrorCode);
    }
}

U_CAPI void U_EXPORT2 udata_setFileAccess(UDataFileAccess access, UErrorCode *status) {
    if (status != nullptr && U_FAILURE(*status)) {
        return;
    }
    const int32_t value = enumArgument(access);
    // A null status is allowed: an invalid value is then ignored silently.
    if (value < UDATA_FILES_FIRST || value >= UDATA_FILE_ACCESS_COUNT) {
        if (status != nullptr) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
        }
        return;
    }
    __atomic_store_n(&gDataFileAccess, value, __ATOMIC_RELAXED);
}
