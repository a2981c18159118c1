// Bundle handles: opening and closing, typed values, lookups by key, index
// and path with fallback along the parent chain, and the resolution of
// alias items.
#include <stdlib.h>
#include <string.h>

#include "data/itemname.h"
#include "foundation/charstr.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/invchar.h"
#include "resources/ures_cache.h"
#include "resources/uresimp.h"
#include "vok/ucnv.h"
#include "vok/uloc.h"
#include "vok/ustring.h"
#include "vok/ustrtrns.h"

// Implements handles on chains of data entries: a handle ties an entry and a copy of its data to
// one item, the item's key and the path that led there. Opening builds a top-level handle; lookups
// by key, index or path pass the item they find to initResbResult, which fills a child handle or
// sends an alias through followAlias, which comes back to it for the target. Plain key lookups
// fall back along the parents just for top-level handles, while ures_getByKeyWithFallback replays
// the handle's path in the parents. Handles in caller memory need ures_initStackObject before
// first use, and ures_close ends a handle's life.
U_NAMESPACE_USE

namespace {

// A handle counts as heap-allocated only while both of its magic fields hold these values.
// Anything else, zeros included, marks memory that belongs to the caller.
const uint32_t MAGIC1 = 19700503;
const uint32_t MAGIC2 = 19641227;

void setIsStackObject(UResourceBundle *resB, UBool state) {
    resB->fMagic1 = state ? 0 : MAGIC1;
    resB->fMagic2 = state ? 0 : MAGIC2;
}

// Both values have to match, so a zeroed handle is taken for caller memory and closeBundle leaves
// its storage alone.
UBool isStackObject(const UResourceBundle *resB) {
    return (UBool)!(resB->fMagic1 == MAGIC1 && resB->fMagic2 == MAGIC2);
}

void freeResPath(UResourceBundle *resB) {
    // A short path lives in fResBuf inside the handle itself, and that address must not be passed
    // to uprv_free; only a path that has moved to the heap is released.
    if (resB->fResPath != nullptr && resB->fResPath != resB->fResBuf) {
        uprv_free(resB->fResPath);
    }
    resB->fResPath = nullptr;
    resB->fResPathLen = 0;
}

// Appends to the handle's path, which starts in fResBuf and moves to the heap once it outgrows it.
// toAdd must not point into this same path, because the reallocation below may move the block
// before the copy. On failure the old path stays in place and still belongs to the handle.
void appendResPath(UResourceBundle *resB, const char *toAdd, int32_t lenToAdd,
                   UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return;
    }
    int32_t resPathLenOrig = resB->fResPathLen;
    if (resB->fResPath == nullptr) {
        resB->fResPath = resB->fResBuf;
        *(resB->fResPath) = 0;
        resB->fResPathLen = 0;
    }
    // The sum is taken in 64 bits so that two large 32-bit lengths cannot wrap round to a small or
    // negative size before the limit is tested.
    int64_t newLength = (int64_t)resB->fResPathLen + lenToAdd;
    if (newLength >= INT32_MAX) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // One more byte is needed for the terminator: a path of 20 extended by 5 takes 26 bytes.
    // Lengths only grow here, so a path already on the heap comes through this branch on each
    // append and is resized to fit.
    if (newLength + 1 > RES_BUFSIZE) {
        if (resB->fResPath == resB->fResBuf) {
            char *p = (char *)uprv_malloc((size_t)newLength + 1);
            if (p == nullptr) {
                *status = U_MEMORY_ALLOCATION_ERROR;
                return;
            }
            // The terminator is copied as well, so the path is a complete string before the new
            // text overwrites it.
            memcpy(p, resB->fResBuf, (size_t)resPathLenOrig + 1);
            resB->fResPath = p;
        } else {
            char *p = (char *)uprv_realloc(resB->fResPath, (size_t)newLength + 1);
            if (p == nullptr) {
                *status = U_MEMORY_ALLOCATION_ERROR;
                return;
            }
            // fResPath changes only after the reallocation has worked; on failure it still points
            // to the old block, which freeResPath can then release.
            resB->fResPath = p;
        }
    }
    memcpy(resB->fResPath + resPathLenOrig, toAdd, (size_t)lenToAdd);
    resB->fResPathLen = (int32_t)newLength;
    resB->fResPath[newLength] = 0;
}

// Gives up what the handle owns: its reference on the entry, the cached version string and a heap
// path. The fields are not cleared, so a caller that passes FALSE for freeBundleObj has to
// overwrite the handle before using or closing it again.
void closeBundle(UResourceBundle *resB, UBool freeBundleObj) {
    if (resB == nullptr) {
        return;
    }
    if (resB->fData != nullptr) {
        ures_entryClose(resB->fData);
    }
    if (resB->fVersion != nullptr) {
        uprv_free(resB->fVersion);
    }
    freeResPath(resB);
    // The storage goes only if the caller asks for it and the magic fields mark it as heap memory,
    // so ures_close works for both kinds of handle.
    if (!isStackObject(resB) && freeBundleObj) {
        uprv_free(resB);
    }
}

/* A string item's text; a string-typed word whose data is damaged is a format error. */
const UChar *getStringChecked(const ResourceData *rd, Resource res, int32_t *len,
                              UErrorCode *status) {
    int32_t type = RES_GET_TYPE(res);
    if (type != URES_STRING && type != URES_STRING_V2) {
        *status = U_RESOURCE_TYPE_MISMATCH;
        return nullptr;
    }
    const UChar *s = res_getString(rd, res, len);
    if (s == nullptr) {
        *status = U_INVALID_FORMAT_ERROR;
    }
    return s;
}

// Declared ahead because followAlias and initResbResult call each other.
UResourceBundle *initResbResult(const ResourceData *rdata, Resource r, const char *key,
                                int32_t idx, UResourceDataEntry *realData,
                                const UResourceBundle *parent, int32_t depth,
                                UResourceBundle *resB, UErrorCode *status);

/* A copy of a key that the path walk may cut up. */
struct PathBuffer {
    CharString text;
    // Makes a fresh copy on each call, so a walk can start again from the uncut path. The returned
    // pointer is good until the next call on the same buffer; a failed copy gives null, and the
    // callers then stop their search.
    char *data(const char *s, int32_t length, UErrorCode &status) {
        text.clear().append(s, length, status);
        return U_SUCCESS(status) ? text.data() : nullptr;
    }
};

/*
 * Follows an alias item: "/LOCALE/key/path" (from the requested locale),
 * "/package/locale[/key/path]" ("VOKDATA" is the built-in data) or
 * "locale[/key/path]" (same package). Without a key path the alias stands
 * for the item at the same position in the other bundle.
 */
UResourceBundle *followAlias(const ResourceData *rdata, Resource r, const char *key,
                             int32_t idx, UResourceDataEntry *realData,
                             const UResourceBundle *parent, int32_t depth,
                             UResourceBundle *resB, UErrorCode *status) {
    // Outside callers start with depth 0 and each step taken from here passes depth + 1, so
    // aliases that point at each other in a circle end with an error and not in endless recursion.
    if (depth >= URES_MAX_ALIAS_LEVEL) {
        *status = U_TOO_MANY_ALIASES_ERROR;
        return resB;
    }
    int32_t len = 0;
    const UChar *alias = res_getAlias(rdata, r, &len);
    if (alias == nullptr || len <= 0) {
        *status = alias == nullptr ? U_INVALID_FORMAT_ERROR : U_ILLEGAL_ARGUMENT_ERROR;
        return resB;
    }
    CharString chAlias;
    chAlias.appendInvariantChars(alias, len, *status);
    if (U_FAILURE(*status)) {
        return resB;
    }
    char *text = chAlias.data();
    const char *path;
    const char *locale;
    char *keyPath = nullptr;
    // With a leading slash, the first segment is split off. "/LOCALE/a/b" gives path "LOCALE" and
    // localeStart "a/b"; "/VOKDATA/de/a/b" gives path "VOKDATA" and localeStart "de/a/b", which is
    // split once more below into locale "de" and key path "a/b".
    if (text[0] == '/') {
        char *localeStart = strchr(text + 1, '/');
        // Without a second slash, localeStart becomes the empty string at the end of the text, so
        // the code below still has a valid string to search.
        if (localeStart == nullptr) {
            localeStart = text + strlen(text);
        } else {
            *localeStart++ = 0;
        }
        path = text + 1;
        locale = localeStart;
        if (strcmp(path, "LOCALE") == 0) {
            keyPath = localeStart;
            // The walk starts at the locale the top-level handle was opened for, not at the bundle
            // that holds the alias. An alias stored in a parent of de_CH is thus looked up in
            // de_CH first, and a more specific bundle can override its target.
            locale = parent->fTopLevelData->fName;
            path = realData->fPath;
        } else {
            // A package named by data must not lead out of the data path.
            UErrorCode nameStatus = U_ZERO_ERROR;
            if (!uprv_checkItemName(path, &nameStatus)) {
                *status = U_MISSING_RESOURCE_ERROR;
                return resB;
            }
            if (strcmp(path, U_VOK_DATA_ALIAS) == 0) {
                path = nullptr;
            }
            keyPath = strchr(localeStart, '/');
            if (keyPath != nullptr) {
                *keyPath++ = 0;
            }
        }
    } else {
        // "de/a/b" becomes locale "de" and key path "a/b" in the alias's own package, while plain
        // "de" leaves keyPath null and selects the same-position lookup below.
        locale = text;
        keyPath = strchr(text, '/');
        if (keyPath != nullptr) {
            *keyPath++ = 0;
        }
        path = realData->fPath;
    }

    UResourceBundle *result = resB;
    // Opened directly, so a target locale that does not exist is an error and is not replaced by
    // another locale. The opened chain still has its parents, which the key path walk below makes
    // use of.
    UResourceBundle *mainRes = ures_openDirect(path, locale, status);
    if (U_FAILURE(*status)) {
        return resB;
    }
    const char *temp = nullptr;
    PathBuffer buffer;
    // Three inputs fix the position: the parent's path, then either the key or the index. For a
    // parent at "a/b/" and key "c", the item taken is c inside a/b of the other bundle. If neither
    // key nor index is given, the item at the parent's own path stands.
    if (keyPath == nullptr) {
        // The item at the same position as the alias, in the other bundle.
        Resource res = mainRes->fRes;
        if (parent->fResPath != nullptr) {
            char *aKey = buffer.data(parent->fResPath, parent->fResPathLen, *status);
            res = aKey != nullptr ? res_findResource(&mainRes->fResData, res, &aKey, &temp)
                                  : RES_BOGUS;
        }
        // The buffer is filled again with the key, which is fine because the walk over the
        // parent's path has ended and left its outcome in res.
        if (key != nullptr) {
            char *aKey = buffer.data(key, -1, *status);
            res = aKey != nullptr ? res_findResource(&mainRes->fResData, res, &aKey, &temp)
                                  : RES_BOGUS;
        } else if (idx != -1) {
            // An index can count into a table or an array, and the two need different readers.
            // Only the table reader supplies a key through temp; for an array, temp keeps what the
            // path lookup left in it.
            res = URES_IS_TABLE(RES_GET_TYPE(res))
                      ? res_getTableItemByIndex(&mainRes->fResData, res, idx, &temp)
                      : res_getArrayItem(&mainRes->fResData, res, idx);
        }
        if (res != RES_BOGUS && U_SUCCESS(*status)) {
            result = initResbResult(&mainRes->fResData, res, temp, -1, mainRes->fData, mainRes,
                                    depth + 1, resB, status);
        } else if (U_SUCCESS(*status)) {
            *status = U_MISSING_RESOURCE_ERROR;
        }
    } else {
        // Walk the key path from each bundle of the target chain in turn;
        // an alias met on the way may move the walk into another bundle.
        UResourceDataEntry *dataEntry = mainRes->fData;
        Resource res = RES_BOGUS;
        result = mainRes;
        do {
            char *myPath = buffer.data(keyPath, -1, *status);
            if (myPath == nullptr) {
                break;
            }
            res = dataEntry->fData.rootRes;
            // Each lookup moves myPath past the part it has consumed, and the loop goes on until
            // nothing is left. The item found goes through initResbResult, which resolves it if it
            // is an alias; fRes and fData then name the real target, and the rest of the path is
            // walked from there.
            while (*myPath != 0 && U_SUCCESS(*status)) {
                res = res_findResource(&dataEntry->fData, res, &myPath, &temp);
                if (res == RES_BOGUS) {
                    break;
                }
                resB = initResbResult(&dataEntry->fData, res, temp, -1, dataEntry, result,
                                      depth + 1, resB, status);
                if (U_FAILURE(*status)) {
                    break;
                }
                // The handle just filled is the parent of the next step, so from the second step
                // on resB is both parent and result and its path grows in place.
                result = resB;
                res = result->fRes;
                dataEntry = result->fData;
            }
            // This is the parent of the entry where the walk ended, which need not belong to the
            // chain opened above if an alias moved the walk into another bundle.
            dataEntry = dataEntry->fParent;
        } while (res == RES_BOGUS && dataEntry != nullptr && U_SUCCESS(*status));
        if (res == RES_BOGUS && U_SUCCESS(*status)) {
            *status = U_MISSING_RESOURCE_ERROR;
        }
        // After a failure the caller gets its own handle back, possibly partly filled, and mainRes
        // is released below.
        if (U_FAILURE(*status)) {
            result = resB;
        }
    }
    // This has to come last: the item data and the parent used above belong to mainRes. The result
    // holds its own reference on its entry, taken in initResbResult, and so outlives this close.
    if (mainRes != result) {
        ures_close(mainRes);
    }
    return result;
}

// Turns an item into a handle. Aliases go to followAlias; otherwise resB is reused, or allocated
// if null, in which case the caller must close it. rdata may point into resB, and resB may be
// parent itself, so the order of steps here matters. On a failure before the fill, a given resB
// comes back unchanged, still owned by the caller.
UResourceBundle *initResbResult(const ResourceData *rdata, Resource r, const char *key,
                                int32_t idx, UResourceDataEntry *realData,
                                const UResourceBundle *parent, int32_t depth,
                                UResourceBundle *resB, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return resB;
    }
    if (parent == nullptr || r == RES_BOGUS) {
        *status = parent == nullptr ? U_ILLEGAL_ARGUMENT_ERROR : U_MISSING_RESOURCE_ERROR;
        return resB;
    }
    if (RES_GET_TYPE(r) == URES_ALIAS) {
        return followAlias(rdata, r, key, idx, realData, parent, depth, resB, status);
    }
    // Everything read from parent happens before resB (which may be parent) changes.
    ResourceData data = *rdata;
    if (resB == nullptr) {
        resB = (UResourceBundle *)uprv_malloc(sizeof(UResourceBundle));
        if (resB == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        memset(resB, 0, sizeof(UResourceBundle));
        setIsStackObject(resB, FALSE);
    } else {
        // A reused handle first lets go of its old entry and version string, or their reference
        // and memory would be lost when the fields are overwritten below. Its magic fields are not
        // touched, so it stays a heap or a caller-owned handle as before.
        if (resB->fData != nullptr) {
            ures_entryClose(resB->fData);
        }
        if (resB->fVersion != nullptr) {
            uprv_free(resB->fVersion);
        }
        // If the handle is its own parent, its path is the start of the new one and must survive;
        // "a/" plus key "b" then becomes "a/b/" in place.
        if (resB != parent) {
            freeResPath(resB);
        }
    }
    resB->fData = realData;
    // Each filled handle holds one reference of its own, which closeBundle gives back.
    ures_entryIncrease(resB->fData);
    // Child handles do not fall back on a plain key lookup, because getFallbackData searches root
    // tables and would find items of the wrong level.
    resB->fHasFallback = FALSE;
    resB->fIsTopLevel = FALSE;
    resB->fIndex = -1;
    // The pointer is stored and the text is not copied, so the key must stay valid for as long as
    // the handle can be asked for it.
    resB->fKey = key;
    // Passed down from parent to child, so that every descendant still knows which locale was
    // opened, even after its own entry has changed through fallback or an alias.
    resB->fTopLevelData = parent->fTopLevelData;
    // When resB is the parent, its path is already in place, and appending it to itself would
    // double it.
    if (parent->fResPath != nullptr && parent != resB) {
        appendResPath(resB, parent->fResPath, parent->fResPathLen, status);
    }
    // Every step ends in a slash, so a child's key can be appended directly to its parent's path:
    // "a/" and "b" give "a/b/". A key that already ends in a slash gets no second one.
    if (key != nullptr) {
        appendResPath(resB, key, (int32_t)strlen(key), status);
        if (resB->fResPath != nullptr && resB->fResPathLen > 0 &&
            resB->fResPath[resB->fResPathLen - 1] != '/') {
            appendResPath(resB, "/", 1, status);
        }
    } else if (idx >= 0) {
        // An index is written in decimal and at most ten digits long, so it fits with its
        // terminator. Item 3 of the array at "a/" gets the path "a/3/".
        char buf[16];
        int32_t len = T_CString_integerToString(buf, idx, 10);
        appendResPath(resB, buf, len, status);
        if (resB->fResPath != nullptr && resB->fResPath[resB->fResPathLen - 1] != '/') {
            appendResPath(resB, "/", 1, status);
        }
    }
    // Clears what is left in the inline buffer from an earlier, longer path. If the path is on the
    // heap, none of the buffer is in use and all of it is cleared.
    int32_t usedLen = resB->fResBuf == resB->fResPath ? resB->fResPathLen : 0;
    memset(resB->fResBuf + usedLen, 0, sizeof(resB->fResBuf) - (size_t)usedLen);
    resB->fVersion = nullptr;
    resB->fRes = r;
    // Stored from the copy made at the start, since rdata may be this very field of a reused
    // handle. The size below is then counted from the handle's own data.
    resB->fResData = data;
    resB->fSize = res_countArrayItems(&resB->fResData, resB->fRes);
    return resB;
}

/*
 * Looks the key up in the root tables of the handle's entry and, with
 * fallback, of its parents; the warning says whether a parent answered.
 */
const ResourceData *getFallbackData(const UResourceBundle *resBundle, const char **resTag,
                                    UResourceDataEntry **realData, Resource *res,
                                    UErrorCode *status) {
    UResourceDataEntry *resB = resBundle->fData;
    int32_t indexR = -1;
    int32_t searched = 0;
    *res = RES_BOGUS;
    if (resB == nullptr) {
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    // Entries marked bogus have no data to search and are not counted in searched, so an answer
    // from the first entry that does have data carries no warning.
    if (resB->fBogus == U_ZERO_ERROR) {
        *res = res_getTableItemByKey(&resB->fData, resB->fData.rootRes, &indexR, resTag);
        ++searched;
    }
    // The walk ends at the first parent that has the key, so the most specific bundle wins.
    if (resBundle->fHasFallback) {
        while (*res == RES_BOGUS && resB->fParent != nullptr) {
            resB = resB->fParent;
            if (resB->fBogus == U_ZERO_ERROR) {
                ++searched;
                *res = res_getTableItemByKey(&resB->fData, resB->fData.rootRes, &indexR, resTag);
            }
        }
    }
    if (*res == RES_BOGUS) {
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    // With data in both de_CH and de, a key found only in de makes searched 2 and reports a
    // fallback, or a default if de is the default locale or the answer came from the root. An
    // answer from the first bundle searched leaves status as it was.
    if (searched > 1) {
        *status = strcmp(resB->fName, uloc_getDefault()) == 0 ||
                          strcmp(resB->fName, kRootLocaleName) == 0
                      ? U_USING_DEFAULT_WARNING
                      : U_USING_FALLBACK_WARNING;
    }
    *realData = resB;
    return &resB->fData;
}

/* A string item of a table or array, resolving an alias through the index. */
const UChar *getStringWithAlias(const UResourceBundle *resB, Resource r, int32_t sIndex,
                                int32_t *len, UErrorCode *status) {
    // The string is fetched by resolving the item again as a handle, because an alias without a
    // key path needs the parent's position and the index. If that fails, ures_getString returns
    // null through the failed status.
    if (RES_GET_TYPE(r) == URES_ALIAS) {
        UResourceBundle *tempRes = ures_getByIndex(resB, sIndex, nullptr, status);
        const UChar *result = ures_getString(tempRes, len, status);
        ures_close(tempRes);
        return result;
    }
    return getStringChecked(&resB->fResData, r, len, status);
}

const char *toUTF8String(const UChar *s16, int32_t length16, char *dest, int32_t *pLength,
                         UBool forceCopy, UErrorCode *status) {
    // The wrappers pass on whatever their string lookup returned, so this test is what keeps a
    // null s16 from a failed lookup out of the conversion.
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    int32_t capacity = pLength != nullptr ? *pLength : 0;
    if (capacity < 0 || (capacity > 0 && dest == nullptr)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // An empty string needs no room in dest: without forceCopy the caller gets a constant, and
    // only with forceCopy is dest terminated and returned.
    if (length16 == 0) {
        if (pLength != nullptr) {
            *pLength = 0;
        }
        if (forceCopy) {
            u_terminateChars(dest, capacity, 0, status);
            return dest;
        }
        return "";
    }
    // A UTF-16 unit takes at least one byte in UTF-8, so with fewer bytes than units the text
    // cannot fit. The call without a buffer only works out the needed length for pLength.
    if (capacity < length16) {
        return u_strToUTF8(nullptr, 0, pLength, s16, length16, status);
    }
    // The limit keeps the size computation inside 32 bits: 3 * 0x2aaaaaaa + 1 is exactly the
    // largest int32_t.
    if (!forceCopy && length16 <= 0x2aaaaaaa) {
        // Each unit becomes at most three bytes: the result goes to the end of
        // the buffer, so that callers do not take dest for the string.
        int32_t maxLength = 3 * length16 + 1;
        // For 4 units at most 13 bytes are needed; with a capacity of 40, dest moves on by 27 and
        // the capacity becomes 13. Callers must therefore use the returned pointer and not their
        // own buffer.
        if (capacity > maxLength) {
            dest += capacity - maxLength;
            capacity = maxLength;
        }
    }
    return u_strToUTF8(dest, capacity, pLength, s16, length16, status);
}

/* Fills a fresh top-level handle from an opened chain and its first entry with data. */
void initTopLevel(UResourceBundle *r, UResourceDataEntry *chain, const UResourceDataEntry *data,
                  UBool hasFallback) {
    // The handle takes over the reference that ures_entryOpen returned, which is why
    // ures_entryIncrease is not called here; closeBundle releases it later.
    r->fData = chain;
    r->fTopLevelData = chain;
    // The data comes from the first entry that has some, while fData stays at the head of the
    // chain. The two differ when the head entry is bogus.
    r->fResData = data->fData;
    // A bundle can switch fallback off in its own data, and that overrides what the caller asked
    // for.
    r->fHasFallback = (UBool)(hasFallback && !r->fResData.noFallback);
    r->fIsTopLevel = TRUE;
    r->fIndex = -1;
    r->fRes = r->fResData.rootRes;
    r->fSize = res_countArrayItems(&r->fResData, r->fRes);
}

/* The first entry of the chain that holds data. */
UResourceDataEntry *firstWithData(UResourceDataEntry *entry) {
    while (entry != nullptr && entry->fBogus != U_ZERO_ERROR) {
        entry = entry->fParent;
    }
    return entry;
}

// Shared by ures_open and ures_openDirect. It works with a local status, so a warning the caller
// already holds is replaced only if opening brings one of its own. On failure both the entry and
// the new handle are released and null is returned.
UResourceBundle *openBundle(const char *path, const char *localeID, UBool direct,
                            UErrorCode *status) {
    UResourceBundle *r = (UResourceBundle *)uprv_malloc(sizeof(UResourceBundle));
    if (r == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    memset(r, 0, sizeof(UResourceBundle));
    setIsStackObject(r, FALSE);
    UErrorCode openStatus = U_ZERO_ERROR;
    UResourceDataEntry *chain = ures_entryOpen(path, localeID, &openStatus);
    // For a direct open even a warning means that something other than the named bundle was found,
    // so it is turned into a missing resource and the chain is given back.
    if (U_SUCCESS(openStatus) && direct && openStatus != U_ZERO_ERROR) {
        ures_entryClose(chain);
        openStatus = U_MISSING_RESOURCE_ERROR;
    }
    UResourceDataEntry *hasData = U_SUCCESS(openStatus) ? firstWithData(chain) : nullptr;
    // A chain in which no entry holds data is of no use to the caller, so it counts as missing
    // too.
    if (U_SUCCESS(openStatus) && hasData == nullptr) {
        ures_entryClose(chain);
        openStatus = U_MISSING_RESOURCE_ERROR;
    }
    if (U_FAILURE(openStatus)) {
        *status = openStatus;
        uprv_free(r);
        return nullptr;
    }
    if (openStatus != U_ZERO_ERROR) {
        *status = openStatus;
    }
    initTopLevel(r, chain, hasData, (UBool)!direct);
    return r;
}

UResourceBundle *byIndex(const UResourceBundle *resB, int32_t indexR, UResourceBundle *fillIn,
                         UErrorCode *status) {
    const char *key = nullptr;
    Resource r;
    switch (RES_GET_TYPE(resB->fRes)) {
    case URES_INT:
    case URES_BINARY:
    case URES_STRING:
    case URES_STRING_V2:
    case URES_INT_VECTOR:
        // A single value acts as a list that contains itself: the result is a copy of the handle,
        // whatever the index.
        return ures_copyResb(fillIn, resB, status);
    case URES_TABLE:
    case URES_TABLE16:
    case URES_TABLE32:
        r = res_getTableItemByIndex(&resB->fResData, resB->fRes, indexR, &key);
        // Both key and index are passed. The key, when there is one, decides the path and the
        // lookup behind an alias, and the index serves for items without a key.
        return initResbResult(&resB->fResData, r, key, indexR, resB->fData, resB, 0, fillIn,
                              status);
    case URES_ARRAY:
    case URES_ARRAY16:
        r = res_getArrayItem(&resB->fResData, resB->fRes, indexR);
        return initResbResult(&resB->fResData, r, key, indexR, resB->fData, resB, 0, fillIn,
                              status);
    default:
        return fillIn;
    }
}

/* Item i of the handle as a string (shared by the index and iteration forms). */
const UChar *stringByIndex(const UResourceBundle *resB, int32_t indexS, int32_t *len,
                           const char **key, UErrorCode *status) {
    Resource r;
    switch (RES_GET_TYPE(resB->fRes)) {
    case URES_STRING:
    case URES_STRING_V2:
        // A string handle returns its own text for any index and leaves key as the caller set it.
        return getStringChecked(&resB->fResData, resB->fRes, len, status);
    case URES_TABLE:
    case URES_TABLE16:
    case URES_TABLE32:
        r = res_getTableItemByIndex(&resB->fResData, resB->fRes, indexS, key);
        return getStringWithAlias(resB, r, indexS, len, status);
    case URES_ARRAY:
    case URES_ARRAY16:
        // Array items have no key, so the caller's key variable is not written in this case.
        r = res_getArrayItem(&resB->fResData, resB->fRes, indexS);
        return getStringWithAlias(resB, r, indexS, len, status);
    case URES_ALIAS:
        return getStringWithAlias(resB, resB->fRes, indexS, len, status);
    case URES_INT:
    case URES_BINARY:
    case URES_INT_VECTOR:
        *status = U_RESOURCE_TYPE_MISMATCH;
        return nullptr;
    default:
        *status = U_INTERNAL_PROGRAM_ERROR;
        return nullptr;
    }
}

// The common entry test. A status that has already failed is left as it is, so the first error in
// a row of calls is the one reported; a null handle is an error only if status was good.
inline bool badArgs(const void *resB, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return true;
    }
    if (resB == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return true;
    }
    return false;
}

}  // namespace

// Needed before a handle in caller memory is first used: filling or closing a handle releases
// whatever its pointers name, and uninitialised memory would make those calls act on garbage.
U_CAPI void U_EXPORT2 ures_initStackObject(UResourceBundle *resB) {
    memset(resB, 0, sizeof(UResourceBundle));
    setIsStackObject(resB, TRUE);
}

U_CAPI UResourceBundle *U_EXPORT2 ures_open(const char *path, const char *localeID,
                                            UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    char canonLocaleID[100];
    UErrorCode nameStatus = U_ZERO_ERROR;
    uloc_getBaseName(localeID, canonLocaleID, (int32_t)sizeof(canonLocaleID), &nameStatus);
    // A name that fills the buffer exactly comes back without a terminator and with only a
    // warning, so that case has to be refused as well before the text is used as a string.
    if (U_FAILURE(nameStatus) || nameStatus == U_STRING_NOT_TERMINATED_WARNING) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    return openBundle(path, canonLocaleID, FALSE, status);
}

U_CAPI UResourceBundle *U_EXPORT2 ures_openDirect(const char *path, const char *localeID,
                                                  UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    return openBundle(path, localeID, TRUE, status);
}

U_CAPI UResourceBundle *U_EXPORT2 ures_openU(const UChar *myPath, const char *localeID,
                                             UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (myPath == nullptr) {
        return ures_open(nullptr, localeID, status);
    }
    int32_t length = u_strlen(myPath);
    // Together with the terminator, at most 1024 units are then copied below, which is the size of
    // pathBuffer.
    if (length >= 1024) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    char pathBuffer[1024];
    if (uprv_isInvariantUString(myPath, length)) {
        // The extra unit is the terminator, which makes pathBuffer a complete string.
        u_UCharsToChars(myPath, pathBuffer, length + 1);
    } else {
        // File names are in the platform's charset: the default converter's.
        UErrorCode cnvStatus = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(nullptr, &cnvStatus);
        int32_t pathLength = ucnv_fromUChars(cnv, pathBuffer, (int32_t)sizeof(pathBuffer), myPath,
                                             length, &cnvStatus);
        ucnv_close(cnv);
        // A converted path that fills the whole buffer has no room for a terminator, so it is
        // refused along with failed conversions.
        if (U_FAILURE(cnvStatus) || pathLength >= (int32_t)sizeof(pathBuffer)) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
            return nullptr;
        }
    }
    return ures_open(pathBuffer, localeID, status);
}

U_CAPI void U_EXPORT2 ures_openFillIn(UResourceBundle *r, const char *path,
                                      const char *localeID, UErrorCode *status) {
    if (badArgs(r, status)) {
        return;
    }
    // The kind of memory has to be read before the handle is cleared, since clearing also wipes
    // the magic fields; it is written back afterwards. r must hold either a valid handle or one
    // prepared by ures_initStackObject.
    UBool stackObject = isStackObject(r);
    closeBundle(r, FALSE);
    memset(r, 0, sizeof(UResourceBundle));
    setIsStackObject(r, stackObject);
    r->fIndex = -1;
    UResourceDataEntry *chain = ures_entryOpen(path, localeID, status);
    // A failed open leaves an empty handle that can still be closed or filled again.
    if (U_FAILURE(*status)) {
        return;
    }
    UResourceDataEntry *firstData = chain;
    while (firstData->fBogus != U_ZERO_ERROR && firstData->fParent != nullptr) {
        firstData = firstData->fParent;
    }
    initTopLevel(r, chain, firstData, TRUE);
}

U_CAPI void U_EXPORT2 ures_close(UResourceBundle *resB) {
    closeBundle(resB, TRUE);
}

// Copies a handle into r, or into new memory if r is null. Copying a handle onto itself does
// nothing; otherwise the old contents of r are released first, while its kind of memory is kept.
U_CAPI UResourceBundle *U_EXPORT2 ures_copyResb(UResourceBundle *r,
                                                const UResourceBundle *original,
                                                UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status) || r == original || original == nullptr) {
        return r;
    }
    UBool stackObject;
    if (r == nullptr) {
        r = (UResourceBundle *)uprv_malloc(sizeof(UResourceBundle));
        if (r == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        stackObject = FALSE;
    } else {
        stackObject = isStackObject(r);
        closeBundle(r, FALSE);
    }
    memcpy(r, original, sizeof(UResourceBundle));
    // The raw copy has brought over pointers that belong to the original. Path and version are
    // dropped, without being freed, so that the two handles do not release the same memory; the
    // path is then built anew, in r's own buffer if it fits.
    r->fResPath = nullptr;
    r->fResPathLen = 0;
    r->fVersion = nullptr;
    if (original->fResPath != nullptr) {
        appendResPath(r, original->fResPath, original->fResPathLen, status);
    }
    // The copy also carries the original's magic fields, so r's own kind must be restored or
    // closing it could free caller memory or leak a heap handle.
    setIsStackObject(r, stackObject);
    if (r->fData != nullptr) {
        // Two handles now point to the entry, and each will release it once.
        ures_entryIncrease(r->fData);
    }
    return r;
}

U_CAPI const UChar *U_EXPORT2 ures_getString(const UResourceBundle *resB, int32_t *len,
                                             UErrorCode *status) {
    if (badArgs(resB, status)) {
        return nullptr;
    }
    return getStringChecked(&resB->fResData, resB->fRes, len, status);
}

U_CAPI const char *U_EXPORT2 ures_getUTF8String(const UResourceBundle *resB, char *dest,
                                                int32_t *pLength, UBool forceCopy,
                                                UErrorCode *status) {
    int32_t length16 = 0;
    const UChar *s16 = ures_getString(resB, &length16, status);
    return toUTF8String(s16, length16, dest, pLength, forceCopy, status);
}

U_CAPI const uint8_t *U_EXPORT2 ures_getBinary(const UResourceBundle *resB, int32_t *len,
                                               UErrorCode *status) {
    if (badArgs(resB, status)) {
        return nullptr;
    }
    if (RES_GET_TYPE(resB->fRes) != URES_BINARY) {
        *status = U_RESOURCE_TYPE_MISMATCH;
        return nullptr;
    }
    const uint8_t *p = res_getBinary(&resB->fResData, resB->fRes, len);
    // The type matched, so a null pointer here means the item's contents could not be read and is
    // reported as damaged data.
    if (p == nullptr) {
        *status = U_INVALID_FORMAT_ERROR;
    }
    return p;
}

U_CAPI const int32_t *U_EXPORT2 ures_getIntVector(const UResourceBundle *resB, int32_t *len,
                                                  UErrorCode *status) {
    if (badArgs(resB, status)) {
        return nullptr;
    }
    if (RES_GET_TYPE(resB->fRes) != URES_INT_VECTOR) {
        *status = U_RESOURCE_TYPE_MISMATCH;
        return nullptr;
    }
    const int32_t *p = res_getIntVector(&resB->fResData, resB->fRes, len);
    if (p == nullptr) {
        *status = U_INVALID_FORMAT_ERROR;
    }
    return p;
}

// Errors return -1, which looks like an ordinary integer, so a caller has to test status to tell
// them apart.
U_CAPI int32_t U_EXPORT2 ures_getInt(const UResourceBundle *resB, UErrorCode *status) {
    if (status == nullptr || badArgs(resB, status)) {
        return -1;
    }
    if (RES_GET_TYPE(resB->fRes) != URES_INT) {
        *status = U_RESOURCE_TYPE_MISMATCH;
        return -1;
    }
    return RES_GET_INT(resB->fRes);
}

U_CAPI uint32_t U_EXPORT2 ures_getUInt(const UResourceBundle *resB, UErrorCode *status) {
    if (status == nullptr || badArgs(resB, status)) {
        return 0xffffffff;
    }
    if (RES_GET_TYPE(resB->fRes) != URES_INT) {
        *status = U_RESOURCE_TYPE_MISMATCH;
        return 0xffffffff;
    }
    return RES_GET_UINT(resB->fRes);
}

U_CAPI UResType U_EXPORT2 ures_getType(const UResourceBundle *resB) {
    return resB == nullptr ? URES_NONE : res_getPublicType(resB->fRes);
}

U_CAPI const char *U_EXPORT2 ures_getKey(const UResourceBundle *resB) {
    return resB == nullptr ? nullptr : resB->fKey;
}

U_CAPI int32_t U_EXPORT2 ures_getSize(const UResourceBundle *resB) {
    return resB == nullptr ? 0 : resB->fSize;
}

U_CAPI const char *U_EXPORT2 ures_getName(const UResourceBundle *resB) {
    return resB == nullptr || resB->fData == nullptr ? nullptr : resB->fData->fName;
}

U_CAPI const char *U_EXPORT2 ures_getLocaleInternal(const UResourceBundle *resB,
                                                    UErrorCode *status) {
    if (badArgs(resB, status)) {
        return nullptr;
    }
    return resB->fData->fName;
}

U_CAPI const char *U_EXPORT2 ures_getLocale(const UResourceBundle *resB, UErrorCode *status) {
    return ures_getLocaleInternal(resB, status);
}

U_CAPI const char *U_EXPORT2 ures_getLocaleByType(const UResourceBundle *resB,
                                                  ULocDataLocaleType type, UErrorCode *status) {
    if (badArgs(resB, status)) {
        return nullptr;
    }
    // The actual locale is that of the entry which supplied the item; the valid locale is that of
    // the top-level entry. For a handle opened as de_CH whose item was found in de, they are "de"
    // and "de_CH".
    switch (type) {
    case ULOC_ACTUAL_LOCALE:
        return resB->fData->fName;
    case ULOC_VALID_LOCALE:
        return resB->fTopLevelData->fName;
    case ULOC_REQUESTED_LOCALE:
        return nullptr;
    default:
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
}

U_CAPI const char *U_EXPORT2 ures_getVersionNumberInternal(const UResourceBundle *resB) {
    if (resB == nullptr) {
        return nullptr;
    }
    // The string is built on the first call and kept in the handle, so the returned pointer is
    // valid only until the handle is closed or refilled.
    if (resB->fVersion == nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t minorLen = 0;
        const UChar *minor = ures_getStringByKey(resB, "Version", &minorLen, &status);
        // The lookup uses its own status, and any failure, such as a missing key or a handle that
        // is not a table, simply leads to version "0".
        if (U_FAILURE(status) || minor == nullptr) {
            minorLen = 0;
        }
        int32_t len = minorLen > 0 ? minorLen : 1;
        char *version = (char *)uprv_malloc((size_t)len + 1);
        if (version == nullptr) {
            return nullptr;
        }
        if (minorLen > 0) {
            u_UCharsToChars(minor, version, minorLen);
            version[len] = 0;
        } else {
            strcpy(version, "0");
        }
        // The version is cached on the caller's (unshared) handle.
        ((UResourceBundle *)resB)->fVersion = version;
    }
    return resB->fVersion;
}

U_CAPI const char *U_EXPORT2 ures_getVersionNumber(const UResourceBundle *resB) {
    return ures_getVersionNumberInternal(resB);
}

U_CAPI void U_EXPORT2 ures_getVersion(const UResourceBundle *resB, UVersionInfo versionInfo) {
    if (resB == nullptr) {
        return;
    }
    u_versionFromString(versionInfo, ures_getVersionNumberInternal(resB));
}

U_CAPI void U_EXPORT2 ures_getVersionByKey(const UResourceBundle *resB, const char *key,
                                           UVersionInfo ver, UErrorCode *status) {
    int32_t len = 0;
    const UChar *str = ures_getStringByKey(resB, key, &len, status);
    // ver is written only after a successful lookup; otherwise it keeps its old contents.
    if (U_SUCCESS(*status)) {
        u_versionFromUString(ver, str);
    }
}

U_CAPI void U_EXPORT2 ures_resetIterator(UResourceBundle *resB) {
    if (resB != nullptr) {
        resB->fIndex = -1;
    }
}

U_CAPI UBool U_EXPORT2 ures_hasNext(const UResourceBundle *resB) {
    // fIndex is the item last handed out, and -1 before the first. With a size of 3 this is true
    // at -1, 0 and 1 and false at 2; with a size of 0 it is false from the start.
    return resB != nullptr && resB->fIndex < resB->fSize - 1;
}

U_CAPI const UChar *U_EXPORT2 ures_getNextString(UResourceBundle *resB, int32_t *len,
                                                 const char **key, UErrorCode *status) {
    if (badArgs(resB, status)) {
        return nullptr;
    }
    if (resB->fIndex >= resB->fSize - 1) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return nullptr;
    }
    // The position moves before the item is read, so an item that fails to load is passed over by
    // the next call and does not hold up the loop.
    ++resB->fIndex;
    return stringByIndex(resB, resB->fIndex, len, key, status);
}

U_CAPI UResourceBundle *U_EXPORT2 ures_getNextResource(UResourceBundle *resB,
                                                       UResourceBundle *fillIn,
                                                       UErrorCode *status) {
    if (badArgs(resB, status)) {
        return fillIn;
    }
    if (resB->fIndex >= resB->fSize - 1) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return fillIn;
    }
    ++resB->fIndex;
    // fillIn should be a different handle from resB while iterating: filling the iterated handle
    // replaces the list with its item and sets its position back to -1.
    return byIndex(resB, resB->fIndex, fillIn, status);
}

U_CAPI UResourceBundle *U_EXPORT2 ures_getByIndex(const UResourceBundle *resB, int32_t indexR,
                                                  UResourceBundle *fillIn, UErrorCode *status) {
    if (badArgs(resB, status)) {
        return fillIn;
    }
    if (indexR < 0 || indexR >= resB->fSize) {
        *status = U_MISSING_RESOURCE_ERROR;
        return fillIn;
    }
    return byIndex(resB, indexR, fillIn, status);
}

U_CAPI const UChar *U_EXPORT2 ures_getStringByIndex(const UResourceBundle *resB, int32_t indexS,
                                                    int32_t *len, UErrorCode *status) {
    if (badArgs(resB, status)) {
        return nullptr;
    }
    if (indexS < 0 || indexS >= resB->fSize) {
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    const char *key = nullptr;
    return stringByIndex(resB, indexS, len, &key, status);
}

U_CAPI const char *U_EXPORT2 ures_getUTF8StringByIndex(const UResourceBundle *resB,
                                                       int32_t idx, char *dest,
                                                       int32_t *pLength, UBool forceCopy,
                                                       UErrorCode *status) {
    int32_t length16 = 0;
    const UChar *s16 = ures_getStringByIndex(resB, idx, &length16, status);
    return toUTF8String(s16, length16, dest, pLength, forceCopy, status);
}

U_CAPI UResourceBundle *U_EXPORT2 ures_getByKey(const UResourceBundle *resB, const char *inKey,
                                                UResourceBundle *fillIn, UErrorCode *status) {
    if (badArgs(resB, status)) {
        return fillIn;
    }
    if (!URES_IS_TABLE(RES_GET_TYPE(resB->fRes))) {
        *status = U_RESOURCE_TYPE_MISMATCH;
        return fillIn;
    }
    const char *key = inKey;
    int32_t t;
    Resource res = res_getTableItemByKey(&resB->fResData, resB->fRes, &t, &key);
    if (res != RES_BOGUS) {
        return initResbResult(&resB->fResData, res, key, -1, resB->fData, resB, 0, fillIn,
                              status);
    }
    if (!resB->fHasFallback) {
        *status = U_MISSING_RESOURCE_ERROR;
        return fillIn;
    }
    // The first lookup was given key to write to, so it is set back to the caller's text before
    // the parents are searched.
    key = inKey;
    UResourceDataEntry *realData = nullptr;
    const ResourceData *rd = getFallbackData(resB, &key, &realData, &res, status);
    if (U_FAILURE(*status)) {
        *status = U_MISSING_RESOURCE_ERROR;
        return fillIn;
    }
    // realData is the entry that had the key, so the child's locale name is that of the parent
    // bundle while its top-level entry stays the one opened.
    return initResbResult(rd, res, key, -1, realData, resB, 0, fillIn, status);
}

U_CAPI const UChar *U_EXPORT2 ures_getStringByKey(const UResourceBundle *resB, const char *inKey,
                                                  int32_t *len, UErrorCode *status) {
    if (badArgs(resB, status)) {
        return nullptr;
    }
    if (!URES_IS_TABLE(RES_GET_TYPE(resB->fRes))) {
        *status = U_RESOURCE_TYPE_MISMATCH;
        return nullptr;
    }
    const char *key = inKey;
    int32_t t;
    const ResourceData *rd = &resB->fResData;
    Resource res = res_getTableItemByKey(rd, resB->fRes, &t, &key);
    if (res == RES_BOGUS) {
        if (!resB->fHasFallback) {
            *status = U_MISSING_RESOURCE_ERROR;
            return nullptr;
        }
        key = inKey;
        UResourceDataEntry *realData = nullptr;
        rd = getFallbackData(resB, &key, &realData, &res, status);
        if (U_FAILURE(*status)) {
            *status = U_MISSING_RESOURCE_ERROR;
            return nullptr;
        }
    }
    // An alias needs a full handle to be resolved, so the lookup is repeated through
    // ures_getByKey, which runs the same search including fallback, and the string is read from
    // the target.
    if (RES_GET_TYPE(res) == URES_ALIAS) {
        UResourceBundle *tempRes = ures_getByKey(resB, inKey, nullptr, status);
        const UChar *result = ures_getString(tempRes, len, status);
        ures_close(tempRes);
        return result;
    }
    return getStringChecked(rd, res, len, status);
}

U_CAPI const char *U_EXPORT2 ures_getUTF8StringByKey(const UResourceBundle *resB,
                                                     const char *key, char *dest,
                                                     int32_t *pLength, UBool forceCopy,
                                                     UErrorCode *status) {
    int32_t length16 = 0;
    const UChar *s16 = ures_getStringByKey(resB, key, &length16, status);
    return toUTF8String(s16, length16, dest, pLength, forceCopy, status);
}

// Unlike ures_getByKey this falls back from nested tables too. If the handle's own table lacks the
// key, the handle's path is walked from the root of each parent with data, and the key is looked
// up in the table found there. A handle at "a/b/" asked for "c" thus tries a/b/c in one parent
// after another.
U_CAPI UResourceBundle *U_EXPORT2 ures_getByKeyWithFallback(const UResourceBundle *resB,
                                                            const char *inKey,
                                                            UResourceBundle *fillIn,
                                                            UErrorCode *status) {
    if (badArgs(resB, status)) {
        return fillIn;
    }
    if (!URES_IS_TABLE(RES_GET_TYPE(resB->fRes))) {
        *status = U_RESOURCE_TYPE_MISMATCH;
        return fillIn;
    }
    const char *key = inKey;
    int32_t t;
    Resource res = res_getTableItemByKey(&resB->fResData, resB->fRes, &t, &key);
    if (res != RES_BOGUS) {
        return initResbResult(&resB->fResData, res, key, -1, resB->fData, resB, 0, fillIn,
                              status);
    }
    // The handle's position in each parent, then the key in the table found
    // there (looked up as a key only: a key of digits is not an index).
    UResourceBundle *helper = nullptr;
    UResourceDataEntry *dataEntry = resB->fData;
    const char *resPath = resB->fResPath != nullptr ? resB->fResPath : "";
    int32_t len = resB->fResPathLen;
    while (res == RES_BOGUS && dataEntry->fParent != nullptr) {
        dataEntry = dataEntry->fParent;
        if (dataEntry->fBogus != U_ZERO_ERROR) {
            continue;
        }
        char path[URES_MAX_FALLBACK_PATH];
        // The terminator needs a byte too, so a path as long as the buffer already counts as too
        // long.
        if ((size_t)len >= sizeof(path)) {
            continue;  // a search path that does not fit names nothing
        }
        // The walk gets a fresh copy for each parent, because the previous one may have been cut
        // up.
        memcpy(path, resPath, (size_t)len);
        path[len] = 0;
        char *myPath = path;
        key = inKey;
        Resource container = dataEntry->fData.rootRes;
        const ResourceData *rd = &dataEntry->fData;
        UResourceDataEntry *entry = dataEntry;
        for (;;) {
            container = res_findResource(rd, container, &myPath, &key);
            // Stops when nothing was found or the path is used up on a real item. An alias at the
            // end of the path still has to be resolved, since the key is wanted from its target
            // table.
            if (container == RES_BOGUS || (*myPath == 0 && RES_GET_TYPE(container) != URES_ALIAS)) {
                break;
            }
            if (RES_GET_TYPE(container) != URES_ALIAS) {
                container = RES_BOGUS;  // a plain value with path left over
                break;
            }
            // An alias: follow it and walk on from its target.
            UErrorCode helperStatus = U_ZERO_ERROR;
            // The local status keeps a broken alias in one parent from ending the search; that
            // parent is merely skipped. helper is reused from one alias to the next.
            helper = initResbResult(rd, container, nullptr, -1, entry, resB, 0, helper,
                                    &helperStatus);
            if (U_FAILURE(helperStatus) || helper == nullptr) {
                container = RES_BOGUS;
                break;
            }
            // The walk moves over to the alias target: entry, data and item must change together,
            // because an item is only meaningful with the data it came from. rd now points into
            // helper, which is why helper has to stay open while the search goes on.
            entry = helper->fData;
            rd = &helper->fResData;
            container = helper->fRes;
            if (*myPath == 0) {
                break;
            }
        }
        // Only a table can hold the key, so a parent with another type at this place is skipped
        // and the next one is tried.
        if (container == RES_BOGUS || !URES_IS_TABLE(RES_GET_TYPE(container))) {
            continue;
        }
        key = inKey;
        res = res_getTableItemByKey(rd, container, &t, &key);
        if (res != RES_BOGUS) {
            *status = strcmp(entry->fName, uloc_getDefault()) == 0 ||
                              strcmp(entry->fName, kRootLocaleName) == 0
                          ? U_USING_DEFAULT_WARNING
                          : U_USING_FALLBACK_WARNING;
            // The entry comes from the bundle that answered but the path from resB, so the child
            // is placed under the original handle and its own fallback searches the same place in
            // the parents.
            fillIn = initResbResult(rd, res, inKey, -1, entry, resB, 0, fillIn, status);
        }
    }
    if (res == RES_BOGUS) {
        *status = U_MISSING_RESOURCE_ERROR;
    }
    // Closed only now because rd and entry may come from it; fillIn has its own reference by this
    // point. It is null if no alias was met.
    ures_close(helper);
    return fillIn;
}

U_CAPI const UChar *U_EXPORT2 ures_getStringByKeyWithFallback(const UResourceBundle *resB,
                                                              const char *inKey, int32_t *len,
                                                              UErrorCode *status) {
    UResourceBundle stack;
    ures_initStackObject(&stack);
    // The return value can be ignored because the result is filled into stack. If the lookup
    // fails, the bad status makes ures_getString return null, and the handle is closed either way.
    ures_getByKeyWithFallback(resB, inKey, &stack, status);
    const UChar *result = ures_getString(&stack, len, status);
    ures_close(&stack);
    return result;
}

U_CAPI int32_t U_EXPORT2 ures_countArrayItems(const UResourceBundle *resB,
                                              const char *resourceKey, UErrorCode *status) {
    if (badArgs(resB, status)) {
        return 0;
    }
    UResourceBundle resData;
    ures_initStackObject(&resData);
    ures_getByKey(resB, resourceKey, &resData, status);
    int32_t result = U_SUCCESS(*status) ? res_countArrayItems(&resData.fResData, resData.fRes) : 0;
    ures_close(&resData);
    return result;
}

// Walks path from resB and writes into it, putting a terminator over each slash, so the caller
// must pass a writable string it no longer needs. When a later step fails, the handle filled so
// far is still returned, and the caller has to close it.
U_CAPI UResourceBundle *U_EXPORT2 ures_findSubResource(const UResourceBundle *resB, char *path,
                                                       UResourceBundle *fillIn,
                                                       UErrorCode *status) {
    if (badArgs(resB, status) || path == nullptr) {
        if (path == nullptr && status != nullptr && U_SUCCESS(*status)) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
        }
        return fillIn;
    }
    // One segment at a time, so that each handle on the way knows its path.
    UResourceBundle *result = fillIn;
    do {
        char *segmentEnd = strchr(path, '/');
        // Without a further slash, next is the empty end of the string, which ends the loop; a
        // trailing slash has the same effect.
        char *next = segmentEnd != nullptr ? segmentEnd + 1 : path + strlen(path);
        if (segmentEnd != nullptr) {
            *segmentEnd = 0;
        }
        char *segment = path;
        const char *key = nullptr;
        Resource res = res_findResource(&resB->fResData, resB->fRes, &segment, &key);
        if (res == RES_BOGUS) {
            *status = U_MISSING_RESOURCE_ERROR;
            break;
        }
        // A step that yields no key went into an array by number, so the number is read from the
        // segment to be recorded in the path. For "zones/3", where zones is an array, the second
        // step passes index 3.
        int32_t index = key == nullptr ? (int32_t)strtol(path, nullptr, 10) : -1;
        // After the first step the result handle is reused for each further step.
        result = initResbResult(&resB->fResData, res, key, index, resB->fData, resB, 0, result,
                                status);
        resB = result;
        path = next;
    } while (*path != 0 && U_SUCCESS(*status));
    return result;
}

U_CAPI UResourceBundle *U_EXPORT2 ures_findResource(const char *path, UResourceBundle *fillIn,
                                                    UErrorCode *status) {
    if (badArgs(path, status)) {
        return fillIn;
    }
    CharString save(path, -1, *status);
    if (U_FAILURE(*status)) {
        return fillIn;
    }
    char *rest = save.data();
    const char *packageName = nullptr;
    // "/pkg/de/a/b" is split into package "pkg", locale "de" and key path "a/b", and "de/a/b" has
    // no package. A package name with nothing after it is refused, since no locale could follow.
    if (*rest == '/') {
        packageName = rest + 1;
        rest = strchr(rest + 1, '/');
        if (rest == nullptr) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
            return fillIn;
        }
        *rest++ = 0;
    }
    const char *locale = rest;
    rest = strchr(rest, '/');
    if (rest != nullptr) {
        *rest++ = 0;
    }
    UResourceBundle *result = fillIn;
    UResourceBundle *first = ures_open(packageName, locale, status);
    if (U_SUCCESS(*status)) {
        // A path that stops at the locale asks for the bundle itself, so the handle is copied into
        // fillIn. Either way the result has its own reference and does not depend on first, which
        // is closed below.
        result = rest != nullptr ? ures_findSubResource(first, rest, fillIn, status)
                                 : ures_copyResb(fillIn, first, status);
    }
    ures_close(first);
    return result;
}
