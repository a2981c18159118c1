// The cache of loaded bundle files: one entry per (name, package path),
// shared and counted, linked into parent chains, with whole-bundle aliases
// ("%%ALIAS"), explicit parents ("%%Parent"), the pool bundle and the user
// override packages. Everything here runs under resbMutex.
#include "resources/ures_cache.h"

#include <string.h>

#include "containers/uhash.h"
#include "data/itemname.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/invchar.h"
#include "foundation/ucln.h"
#include "foundation/umutex.h"
#include "vok/uloc.h"
#include "vok/ustring.h"

U_NAMESPACE_BEGIN

namespace {

UHashMap *cache = nullptr;
UMTX resbMutex = nullptr;

int32_t U_CALLCONV hashEntry(const UHashTok parm) {
    const UResourceDataEntry *b = (const UResourceDataEntry *)parm.pointer;
    UHashTok namekey, pathkey;
    namekey.pointer = b->fName;
    pathkey.pointer = b->fPath;
    return (int32_t)((uint32_t)uhash_hashChars(namekey) + 37u * (uint32_t)uhash_hashChars(pathkey));
}

UBool U_CALLCONV compareEntries(const UHashTok p1, const UHashTok p2) {
    const UResourceDataEntry *b1 = (const UResourceDataEntry *)p1.pointer;
    const UResourceDataEntry *b2 = (const UResourceDataEntry *)p2.pointer;
    UHashTok name1, name2, path1, path2;
    name1.pointer = b1->fName;
    name2.pointer = b2->fName;
    path1.pointer = b1->fPath;
    path2.pointer = b2->fPath;
    return (UBool)(uhash_compareChars(name1, name2) && uhash_compareChars(path1, path2));
}

void freeEntry(UResourceDataEntry *entry) {
    res_unload(&entry->fData);
    if (entry->fName != nullptr && entry->fName != entry->fNameBuffer) {
        uprv_free(entry->fName);
    }
    if (entry->fPath != nullptr) {
        uprv_free(entry->fPath);
    }
    if (entry->fPool != nullptr) {
        --entry->fPool->fCountExisting;
    }
    if (entry->fAlias != nullptr) {
        --entry->fAlias->fCountExisting;
    }
    uprv_free(entry);
}

/*
 * Entries stay cached after their last handle closes. Beyond this many, a
 * new entry first frees the unused ones, so that opening ever new names
 * (say, locales from a request header) does not grow memory without bound.
 */
constexpr int32_t kMaxCachedEntries = 8192;

/* One pass over the cache freeing unused entries; returns how many it freed. */
int32_t removeUnusedEntries() {
    int32_t pos = -1;
    int32_t freed = 0;
    const UHashSlot *e;
    while ((e = uhash_nextElement(cache, &pos)) != nullptr) {
        UResourceDataEntry *entry = (UResourceDataEntry *)e->value.pointer;
        if (entry->fCountExisting == 0) {
            ++freed;
            uhash_removeElement(cache, e);
            freeEntry(entry);
        }
    }
    return freed;
}

UBool U_CALLCONV ures_cleanup() {
    if (cache != nullptr) {
        Mutex lock(&resbMutex);
        while (removeUnusedEntries() > 0) {
        }
        if (uhash_count(cache) == 0) {
            uhash_close(cache);
            umtx_storeRelease(cache, (UHashMap *)nullptr);
        }
    }
    umtx_destroy(&resbMutex);
    return (UBool)(cache == nullptr);
}

void initCache(UErrorCode *status) {
    if (umtx_loadAcquire(cache) != nullptr) {
        return;
    }
    UHashMap *newCache = uhash_open(hashEntry, compareEntries, nullptr, status);
    if (U_FAILURE(*status)) {
        return;
    }
    {
        Mutex lock(&resbMutex);
        if (cache == nullptr) {
            umtx_storeRelease(cache, newCache);
            newCache = nullptr;
            ucln_common_registerCleanup(UCLN_COMMON_URES, ures_cleanup);
        }
    }
    if (newCache != nullptr) {
        uhash_close(newCache);
    }
}

void setEntryName(UResourceDataEntry *res, const char *name, UErrorCode *status) {
    size_t len = strlen(name);
    if (len < sizeof(res->fNameBuffer)) {
        res->fName = res->fNameBuffer;
    } else {
        res->fName = (char *)uprv_malloc(len + 1);
        if (res->fName == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
    }
    memcpy(res->fName, name, len + 1);
}

/* The string value of a top-level key, narrowed into buffer; false when absent or empty. */
bool getTopLevelName(const UResourceDataEntry *entry, const char *key, char *buffer) {
    Resource res = res_getResource(&entry->fData, key);
    int32_t length = 0;
    const UChar *s = res_getString(&entry->fData, res, &length);
    if (s == nullptr || length <= 0 || length >= URES_NAME_CAPACITY ||
        !uprv_isInvariantUString(s, length)) {
        return false;
    }
    u_UCharsToChars(s, buffer, length);
    buffer[length] = 0;
    return true;
}

UResourceDataEntry *initEntry(const char *name, const char *path, int32_t depth,
                              UErrorCode *status);

/* Resolves the pool and the whole-bundle alias of a freshly cached entry. */
void linkEntry(UResourceDataEntry *r, int32_t depth, UErrorCode *status) {
    if (r->fData.usesPoolBundle && !r->fData.isPoolBundle) {
        UErrorCode poolStatus = U_ZERO_ERROR;
        UResourceDataEntry *pool = initEntry(kPoolBundleName, r->fPath, depth + 1, &poolStatus);
        if (U_SUCCESS(poolStatus) && poolStatus == U_ZERO_ERROR && pool != nullptr) {
            res_bindPool(&r->fData, &pool->fData, &poolStatus);
            r->fPool = pool;  // its reference stays with this entry
        } else if (pool != nullptr) {
            --pool->fCountExisting;
        }
        if (poolStatus != U_ZERO_ERROR) {
            r->fBogus = U_INVALID_FORMAT_ERROR;
            *status = U_INVALID_FORMAT_ERROR;
            return;
        }
    }
    char aliasName[URES_NAME_CAPACITY];
    if (depth < URES_MAX_ALIAS_LEVEL && getTopLevelName(r, "%%ALIAS", aliasName)) {
        UErrorCode aliasStatus = U_ZERO_ERROR;
        UResourceDataEntry *alias = initEntry(aliasName, r->fPath, depth + 1, &aliasStatus);
        if (U_FAILURE(aliasStatus)) {
            *status = aliasStatus;
        } else if (alias == r) {
            --alias->fCountExisting;  // an alias cycle back to this bundle is ignored
        } else {
            r->fAlias = alias;
        }
    }
}

/*
 * The entry of (name, path), loaded and cached on first use; follows the
 * alias links to their end and takes a reference on that entry. A name
 * that could leave the data tree, or one too long for the name buffers,
 * is a bundle without data.
 */
UResourceDataEntry *initEntry(const char *name, const char *path, int32_t depth,
                              UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    if (name == nullptr) {
        name = uloc_getDefault();
    } else if (*name == 0) {
        name = kRootLocaleName;
    }
    if (strlen(name) >= URES_NAME_CAPACITY) {
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    UResourceDataEntry find;
    find.fName = (char *)name;
    find.fPath = (char *)path;
    UResourceDataEntry *r = (UResourceDataEntry *)uhash_get(cache, &find);
    if (r == nullptr) {
        if (uhash_count(cache) >= kMaxCachedEntries) {
            while (removeUnusedEntries() > 0) {
            }
        }
        r = (UResourceDataEntry *)uprv_malloc(sizeof(UResourceDataEntry));
        if (r == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        memset(r, 0, sizeof(UResourceDataEntry));
        setEntryName(r, name, status);
        if (U_SUCCESS(*status) && path != nullptr) {
            r->fPath = uprv_strdup(path);
            if (r->fPath == nullptr) {
                *status = U_MEMORY_ALLOCATION_ERROR;
            }
        }
        if (U_FAILURE(*status)) {
            freeEntry(r);
            return nullptr;
        }
        UErrorCode loadStatus = U_ZERO_ERROR;
        if (uprv_checkItemName(name, &loadStatus)) {
            res_load(&r->fData, r->fPath, r->fName, &loadStatus);
        }
        if (U_FAILURE(loadStatus)) {
            r->fBogus = U_USING_FALLBACK_WARNING;
            *status = U_USING_FALLBACK_WARNING;
        }
        // Cached before its links are resolved, so that an alias leading back
        // here finds this entry instead of loading the bundle again.
        uhash_put(cache, r, r, status);
        if (U_FAILURE(*status)) {
            freeEntry(r);
            return nullptr;
        }
        if (r->fBogus == U_ZERO_ERROR) {
            linkEntry(r, depth, status);
            if (U_FAILURE(*status)) {
                return nullptr;
            }
        }
    }
    while (r->fAlias != nullptr) {
        r = r->fAlias;
    }
    if (r->fBogus == U_INVALID_FORMAT_ERROR) {
        *status = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }
    ++r->fCountExisting;
    if (r->fBogus != U_ZERO_ERROR && U_SUCCESS(*status)) {
        *status = r->fBogus;
    }
    return r;
}

/* Drops one reference of each entry along the parent links (under the mutex). */
void releaseChain(UResourceDataEntry *entry) {
    for (UResourceDataEntry *p = entry; p != nullptr; p = p->fParent) {
        --p->fCountExisting;
    }
}

/* Cuts the name at its last '_'; false when there is none. */
UBool chopLocale(char *name) {
    char *i = strrchr(name, '_');
    if (i != nullptr) {
        *i = 0;
        return TRUE;
    }
    return FALSE;
}

/* What a search for the first existing bundle found out about the names it tried. */
struct SearchResult {
    UBool isRoot = FALSE;
    UBool hasChopped = TRUE;
    UBool isDefault = FALSE;
};

UResourceDataEntry *findFirstExisting(const char *path, char *name, SearchResult &search,
                                      UErrorCode *status) {
    UResourceDataEntry *r = nullptr;
    const char *defaultLoc = uloc_getDefault();
    search.hasChopped = TRUE;
    while (search.hasChopped && r == nullptr) {
        UErrorCode entryStatus = U_ZERO_ERROR;
        UResourceDataEntry *e = initEntry(name, path, 0, &entryStatus);
        if (U_FAILURE(entryStatus)) {
            *status = entryStatus;
            return nullptr;
        }
        search.isDefault = (UBool)(strncmp(name, defaultLoc, strlen(name)) == 0);
        if (e->fBogus != U_ZERO_ERROR) {
            --e->fCountExisting;
            *status = U_USING_FALLBACK_WARNING;
        } else {
            r = e;
            strcpy(name, r->fName);  // follows a "%%ALIAS" redirect
        }
        search.isRoot = (UBool)(strcmp(name, kRootLocaleName) == 0);
        search.hasChopped = chopLocale(name);
    }
    return r;
}

/*
 * Links the parents of t1 while the name can be shortened: an explicit
 * "%%Parent" first, else the name cut at its last '_'. With user data, a
 * user entry for each parent goes in front of it. Returns the last entry
 * linked; its parent links were made here or existed before.
 */
UResourceDataEntry *linkParents(UResourceDataEntry *t1, char *name, SearchResult &search,
                                const char *usrDataPath, UBool stopAtParentIsRoot,
                                UErrorCode *status) {
    while (search.hasChopped && !search.isRoot && t1->fParent == nullptr &&
           !t1->fData.noFallback) {
        if (stopAtParentIsRoot && res_getResource(&t1->fData, "%%ParentIsRoot") != RES_BOGUS) {
            break;
        }
        if (getTopLevelName(t1, "%%Parent", name) && strcmp(name, kRootLocaleName) == 0) {
            break;
        }
        UErrorCode parentStatus = U_ZERO_ERROR;
        UResourceDataEntry *t2 = initEntry(name, t1->fPath, 0, &parentStatus);
        if (U_FAILURE(parentStatus)) {
            *status = parentStatus;
            return nullptr;
        }
        UResourceDataEntry *u2 = nullptr;
        if (usrDataPath != nullptr) {
            UErrorCode usrStatus = U_ZERO_ERROR;
            u2 = initEntry(name, usrDataPath, 0, &usrStatus);
            if (u2 != nullptr && (U_FAILURE(usrStatus) || u2->fBogus != U_ZERO_ERROR)) {
                --u2->fCountExisting;
                u2 = nullptr;
            }
        }
        if (u2 != nullptr && u2 != t2 && (u2->fParent == nullptr || u2->fParent == t2)) {
            t1->fParent = u2;
            u2->fParent = t2;
        } else {
            if (u2 != nullptr) {
                --u2->fCountExisting;
            }
            t1->fParent = t2;
        }
        t1 = t2;
        search.hasChopped = chopLocale(name);
    }
    return t1;
}

}  // namespace

UResourceDataEntry *ures_entryOpen(const char *path, const char *localeID, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    initCache(status);
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    if (strlen(localeID) >= URES_NAME_CAPACITY) {
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    char name[URES_NAME_CAPACITY];
    strcpy(name, localeID);

    // User override data beside the built-in package: "usrdt48l", or the
    // path with its first three characters replaced by "usr".
    char usrDataPathBuffer[URES_NAME_CAPACITY + 8];
    const char *usrDataPath = nullptr;
    if (path == nullptr) {
        usrDataPath = "usrdt48l";
    } else if (strncmp(path, U_VOK_DATA_NAME, 8) == 0 &&
               strlen(path) < sizeof(usrDataPathBuffer)) {
        strcpy(usrDataPathBuffer, path);
        memcpy(usrDataPathBuffer, "usr", 3);
        usrDataPath = usrDataPathBuffer;
    }

    UErrorCode intStatus = U_ZERO_ERROR;
    SearchResult search;
    UResourceDataEntry *r = nullptr;
    UResourceDataEntry *t1 = nullptr;
    Mutex lock(&resbMutex);
    r = findFirstExisting(path, name, search, &intStatus);
    if (U_FAILURE(intStatus)) {
        *status = intStatus;
        return nullptr;
    }
    if (r != nullptr) {
        t1 = r;
        if (usrDataPath != nullptr) {
            UErrorCode usrStatus = U_ZERO_ERROR;
            UResourceDataEntry *u1 = initEntry(t1->fName, usrDataPath, 0, &usrStatus);
            if (u1 != nullptr) {
                if (U_SUCCESS(usrStatus) && u1->fBogus == U_ZERO_ERROR &&
                    (u1->fParent == nullptr || u1->fParent == t1)) {
                    u1->fParent = t1;
                    r = u1;
                } else {
                    --u1->fCountExisting;
                }
            }
        }
        t1 = linkParents(t1, name, search, usrDataPath, FALSE, status);
        if (t1 == nullptr) {
            releaseChain(r);
            return nullptr;
        }
    }
    // Nothing for the requested locale: the default locale stands in.
    if (r == nullptr && !search.isDefault && !search.isRoot) {
        strcpy(name, uloc_getDefault());
        r = findFirstExisting(path, name, search, &intStatus);
        if (U_FAILURE(intStatus)) {
            *status = intStatus;
            return nullptr;
        }
        intStatus = U_USING_DEFAULT_WARNING;
        if (r != nullptr) {
            t1 = linkParents(r, name, search, nullptr, TRUE, status);
            if (t1 == nullptr) {
                releaseChain(r);
                return nullptr;
            }
        }
    }
    if (r == nullptr) {
        strcpy(name, kRootLocaleName);
        r = findFirstExisting(path, name, search, &intStatus);
        if (r == nullptr) {
            *status = U_FAILURE(intStatus) ? intStatus : U_MISSING_RESOURCE_ERROR;
            return nullptr;
        }
        t1 = r;
        intStatus = U_USING_DEFAULT_WARNING;
    } else if (strcmp(t1->fName, kRootLocaleName) != 0 && t1->fParent == nullptr &&
               !r->fData.noFallback) {
        UErrorCode parentStatus = U_ZERO_ERROR;
        UResourceDataEntry *t2 = initEntry(kRootLocaleName, t1->fPath, 0, &parentStatus);
        if (U_FAILURE(parentStatus)) {
            releaseChain(r);
            *status = parentStatus;
            return nullptr;
        }
        t1->fParent = t2;
        t1 = t2;
    }
    // Links that existed before this open now gain this chain's references.
    while (t1->fParent != nullptr) {
        t1 = t1->fParent;
        ++t1->fCountExisting;
    }
    if (intStatus != U_ZERO_ERROR) {
        *status = intStatus;
    }
    return r;
}

void ures_entryClose(UResourceDataEntry *resB) {
    Mutex lock(&resbMutex);
    releaseChain(resB);
}

void ures_entryIncrease(UResourceDataEntry *entry) {
    Mutex lock(&resbMutex);
    for (UResourceDataEntry *p = entry; p != nullptr; p = p->fParent) {
        ++p->fCountExisting;
    }
}

U_CAPI int32_t U_EXPORT2 ures_countCachedEntries(void) {
    Mutex lock(&resbMutex);
    return cache != nullptr ? uhash_count(cache) : 0;
}

U_NAMESPACE_END
