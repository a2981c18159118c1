// Searches across the installed locales of a package: the available-locales
// enumeration, the values of a keyword table, and functional equivalents.
#include <string.h>

#include "containers/uenumimp.h"
#include "foundation/charstr.h"
#include "foundation/cmemory.h"
#include "locales/ulocimp.h"
#include "resources/uresimp.h"
#include "vok/uloc.h"
#include "vok/ustring.h"

// Answers questions that span the locales of one package. The locale enumeration walks the
// "InstalledLocales" table of the "res_index" bundle, and the other two public functions build on
// it: one visits each listed locale to gather the keys of a keyword table, the other uses it to
// tell whether a locale is installed. The functional equivalent is found in two stages that share
// one search record: first the default value, then the bundle that holds the wanted value. Lookups
// that may fail harmlessly use a local status, and only real failures reach the caller's.
U_NAMESPACE_USE

namespace {

const char DEFAULT_TAG[] = "default";
const int32_t VALUES_BUF_SIZE = 2048;
// The room check stops two short of this size, so at most 510 distinct values are collected.
const int32_t VALUES_LIST_SIZE = 512;
// Shared by the name buffers below. The strcpy calls between them check no length and rely on
// equal sizes, so change them together.
const int32_t NAME_CAPACITY = 1024;

struct ULocalesContext {
    // The table being walked; its own iterator is the position of the enumeration, so a reset only
    // has to rewind this handle.
    UResourceBundle installed;
    // Fill-in handle reused for each entry of the walk.
    UResourceBundle curr;
};

// Also serves as the error path of the open function, so it must cope with a context whose table
// was never found. The handles live inside ctx and have to be closed before it is freed.
void U_CALLCONV closeLocales(UEnumeration *enumerator) {
    ULocalesContext *ctx = (ULocalesContext *)enumerator->context;
    ures_close(&ctx->curr);
    ures_close(&ctx->installed);
    uprv_free(ctx);
    uprv_free(enumerator);
}

int32_t U_CALLCONV countLocales(UEnumeration *en, UErrorCode * /*status*/) {
    return ures_getSize(&((ULocalesContext *)en->context)->installed);
}

// The locale ID is the key of the table entry; its value is not read. Both the end of the table
// and a failure give null with length 0, so only the status tells them apart.
const char *U_CALLCONV nextLocale(UEnumeration *en, int32_t *resultLength, UErrorCode *status) {
    ULocalesContext *ctx = (ULocalesContext *)en->context;
    const char *result = nullptr;
    if (ures_hasNext(&ctx->installed)) {
        UResourceBundle *k = ures_getNextResource(&ctx->installed, &ctx->curr, status);
        if (U_SUCCESS(*status)) {
            result = ures_getKey(k);
        }
    }
    if (resultLength != nullptr) {
        *resultLength = result != nullptr ? (int32_t)strlen(result) : 0;
    }
    return result;
}

void U_CALLCONV resetLocales(UEnumeration *en, UErrorCode * /*status*/) {
    ures_resetIterator(&((ULocalesContext *)en->context)->installed);
}

/* Copies a name into a fixed buffer; false (leaving it) when it does not fit. */
bool copyName(char *dest, const char *src) {
    size_t length = strlen(src);
    // Leaves room for the terminator: 1023 characters fit, 1024 do not.
    if (length >= (size_t)NAME_CAPACITY) {
        return false;
    }
    memcpy(dest, src, length + 1);
    return true;
}

/* The "default" string of a keyword table, when present, fits and is not empty. */
bool readDefault(const UResourceBundle *table, char *defVal) {
    UErrorCode subStatus = U_ZERO_ERROR;
    int32_t defLen = 0;
    const UChar *defUstr = ures_getStringByKey(table, DEFAULT_TAG, &defLen, &subStatus);
    // A missing default is an ordinary outcome and stays in the local status. On false defVal is
    // untouched, which lets the re-read in searchValue keep the earlier default.
    if (U_FAILURE(subStatus) || defLen <= 0 || defLen >= NAME_CAPACITY) {
        return false;
    }
    u_UCharsToChars(defUstr, defVal, defLen);
    defVal[defLen] = 0;
    return true;
}

/* What the searches for a functional equivalent have found so far. */
struct EquivalentSearch {
    const char *path;
    const char *resName;
    char defVal[NAME_CAPACITY] = "";
    char defLoc[NAME_CAPACITY] = "";
    // Empty until a bundle with the value is found; the loop and the caller both test it that way.
    char full[NAME_CAPACITY] = "";
};

/*
 * From the base name through its parents: the first bundle (opened without
 * fallback) whose keyword table holds kwVal gives the full locale; the
 * default is re-read there when it was found in a more specific locale.
 */
void searchValue(EquivalentSearch &s, const char *base, const char *kwVal, UErrorCode *status) {
    char parent[NAME_CAPACITY];
    char found[NAME_CAPACITY];
    strcpy(parent, base);
    strcpy(found, base);
    UResourceBundle bund1, bund2;
    ures_initStackObject(&bund1);
    ures_initStackObject(&bund2);
    // The name just tried is kept in found, so the empty name gets its own turn before the loop
    // ends: "de_AT" tries "de_AT", "de" and "", and a hit on "" is recorded as root.
    do {
        UErrorCode subStatus = U_ZERO_ERROR;
        UResourceBundle *res = ures_open(s.path, parent, &subStatus);
        if (U_FAILURE(subStatus)) {
            *status = subStatus;
        } else if (subStatus == U_ZERO_ERROR) {
            ures_getByKey(res, s.resName, &bund1, &subStatus);
            // Anything but U_ZERO_ERROR is rejected, warnings included, because a table inherited
            // from a parent would credit the value to the wrong locale.
            if (subStatus == U_ZERO_ERROR) {
                ures_getByKey(&bund1, kwVal, &bund2, &subStatus);
                if (subStatus == U_ZERO_ERROR) {
                    strcpy(s.full, *parent != 0 ? parent : kRootLocaleName);
                    // Lengths stand for depth: with the default from "de_AT" (5) and the value in
                    // "de" (2), the default of "de" replaces it. If "de" has none, both defVal and
                    // defLoc stay.
                    if (strlen(s.defLoc) > strlen(s.full) && readDefault(&bund1, s.defVal)) {
                        strcpy(s.defLoc, s.full);
                    }
                }
            }
        }
        ures_close(res);
        subStatus = U_ZERO_ERROR;
        strcpy(found, parent);
        uloc_getParent(found, parent, NAME_CAPACITY - 1, &subStatus);
    } while (s.full[0] == 0 && *found != 0 && U_SUCCESS(*status));
    ures_close(&bund1);
    ures_close(&bund2);
}

// Consumes the enumeration from its current position, so it needs a fresh or reset one. An
// enumeration error ends the loop and reads as not found.
UBool isLocaleInList(UEnumeration *locEnum, const char *locToSearch) {
    const char *loc;
    UErrorCode status = U_ZERO_ERROR;
    while ((loc = uenum_next(locEnum, nullptr, &status)) != nullptr) {
        if (strcmp(loc, locToSearch) == 0) {
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

U_CAPI UEnumeration *U_EXPORT2 ures_openAvailableLocales(const char *path, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    UEnumeration *en = (UEnumeration *)uprv_malloc(sizeof(UEnumeration));
    ULocalesContext *ctx = (ULocalesContext *)uprv_malloc(sizeof(ULocalesContext));
    if (en == nullptr || ctx == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        // Either allocation may have succeeded alone, so both pointers are released.
        uprv_free(en);
        uprv_free(ctx);
        return nullptr;
    }
    memset(en, 0, sizeof(UEnumeration));
    en->close = closeLocales;
    en->count = countLocales;
    en->uNext = uenum_unextDefault;
    en->next = nextLocale;
    en->reset = resetLocales;
    en->context = ctx;
    // Both handles must be initialised before the first step that can fail, since closeLocales
    // closes them in either case.
    ures_initStackObject(&ctx->installed);
    ures_initStackObject(&ctx->curr);
    UResourceBundle *idx = ures_openDirect(path, "res_index", status);
    ures_getByKey(idx, "InstalledLocales", &ctx->installed, status);
    ures_close(idx);
    if (U_FAILURE(*status)) {
        closeLocales(en);
        return nullptr;
    }
    return en;
}

// Opens each installed locale directly and collects the keys of its keyword table in order of
// first appearance. "default" is skipped because it is the entry that names a value, not a value
// itself.
U_CAPI UEnumeration *U_EXPORT2 ures_getKeywordValues(const char *path, const char *keyword,
                                                     UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    char valuesBuf[VALUES_BUF_SIZE];
    int32_t valuesIndex = 0;
    const char *valuesList[VALUES_LIST_SIZE];
    int32_t valuesCount = 0;
    UEnumeration *locs = ures_openAvailableLocales(path, status);
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    UResourceBundle item, subItem;
    ures_initStackObject(&item);
    ures_initStackObject(&subItem);
    const char *locale;
    int32_t locLen;
    while ((locale = uenum_next(locs, &locLen, status)) != nullptr) {
        UErrorCode subStatus = U_ZERO_ERROR;  // a bundle that does not open is skipped
        UResourceBundle *bund = ures_openDirect(path, locale, &subStatus);
        ures_getByKey(bund, keyword, &item, &subStatus);
        UResourceBundle *subPtr;
        while (U_SUCCESS(subStatus) && U_SUCCESS(*status) &&
               (subPtr = ures_getNextResource(&item, &subItem, &subStatus)) != nullptr &&
               U_SUCCESS(subStatus)) {
            const char *k = ures_getKey(subPtr);
            if (k == nullptr || *k == 0 || strcmp(k, DEFAULT_TAG) == 0) {
                continue;
            }
            bool seen = false;
            for (int32_t i = 0; i < valuesCount && !seen; ++i) {
                seen = strcmp(valuesList[i], k) == 0;
            }
            if (seen) {
                continue;
            }
            int32_t kLen = (int32_t)strlen(k);
            // Keeps a byte for the final empty string besides the key's own terminator. At index
            // 2040 a key of 5 gives 2047 and fits, while one of 6 gives 2048 and fails the whole
            // call.
            if (valuesCount >= VALUES_LIST_SIZE - 2 || valuesIndex + kLen + 1 + 1 >= VALUES_BUF_SIZE) {
                *status = U_ILLEGAL_ARGUMENT_ERROR;  // out of room
                break;
            }
            memcpy(valuesBuf + valuesIndex, k, (size_t)kLen + 1);
            valuesList[valuesCount++] = valuesBuf + valuesIndex;
            valuesIndex += kLen + 1;
        }
        ures_close(bund);
    }
    // An empty string closes the list: "a" and "b" take four bytes and this makes five. With no
    // values the list is this single byte.
    valuesBuf[valuesIndex++] = 0;
    ures_close(&item);
    ures_close(&subItem);
    uenum_close(locs);
    return uloc_openKeywordList(valuesBuf, valuesIndex, status);
}

U_CAPI int32_t U_EXPORT2 ures_getFunctionalEquivalent(char *result, int32_t resultCapacity,
                                                      const char *path, const char *resName,
                                                      const char *keyword, const char *locid,
                                                      UBool *isAvailable, UBool omitDefault,
                                                      UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    // A null result is accepted with capacity 0, which lets a caller ask for the length alone.
    if (resultCapacity < 0 || (result == nullptr && resultCapacity > 0) || resName == nullptr ||
        keyword == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    char kwVal[NAME_CAPACITY] = "";
    char base[NAME_CAPACITY] = "";
    char found[NAME_CAPACITY];
    char parent[NAME_CAPACITY];
    EquivalentSearch s;
    s.path = path;
    s.resName = resName;
    UErrorCode subStatus = U_ZERO_ERROR;
    uloc_getKeywordValue(locid, keyword, kwVal, NAME_CAPACITY - 1, &subStatus);
    // An explicit "default" is treated like an absent keyword, so the default found below takes
    // its place.
    if (strcmp(kwVal, DEFAULT_TAG) == 0) {
        kwVal[0] = 0;
    }
    uloc_getBaseName(locid, base, NAME_CAPACITY - 1, &subStatus);
    if (U_FAILURE(subStatus)) {
        *status = subStatus;
        return 0;
    }
    strcpy(parent, base);
    strcpy(found, base);
    if (isAvailable != nullptr) {
        UEnumeration *locEnum = ures_openAvailableLocales(path, &subStatus);
        *isAvailable = TRUE;
        if (U_SUCCESS(subStatus)) {
            *isAvailable = isLocaleInList(locEnum, parent);
        }
        // Closed before the status is examined, so the failing return releases it too.
        uenum_close(locEnum);
        if (U_FAILURE(subStatus)) {
            *status = subStatus;
            return 0;
        }
    }

    // The default value, from the most specific locale that has one.
    UResourceBundle bund1;
    ures_initStackObject(&bund1);
    // Ends with a default value, a failed open, or a bundle whose valid locale is empty or root.
    do {
        subStatus = U_ZERO_ERROR;
        UResourceBundle *res = ures_open(path, parent, &subStatus);
        if ((subStatus == U_USING_FALLBACK_WARNING || subStatus == U_USING_DEFAULT_WARNING) &&
            isAvailable != nullptr) {
            *isAvailable = FALSE;
        }
        isAvailable = nullptr;  // only the first round says it
        if (U_FAILURE(subStatus)) {
            *status = subStatus;
        } else if (subStatus == U_ZERO_ERROR) {
            ures_getByKey(res, resName, &bund1, &subStatus);
            if (subStatus == U_ZERO_ERROR && readDefault(&bund1, s.defVal)) {
                strcpy(s.defLoc, parent);
                if (kwVal[0] == 0) {
                    strcpy(kwVal, s.defVal);
                }
            }
        }
        // A failed table lookup must not carry over into the locale calls below.
        subStatus = U_ZERO_ERROR;
        if (res != nullptr) {
            const char *valid = ures_getLocaleByType(res, ULOC_VALID_LOCALE, &subStatus);
            if (!copyName(found, valid != nullptr ? valid : "")) {
                found[0] = 0;
            }
        }
        uloc_getParent(found, parent, NAME_CAPACITY, &subStatus);
        ures_close(res);
    } while (s.defVal[0] == 0 && found[0] != 0 && strcmp(found, kRootLocaleName) != 0 &&
             U_SUCCESS(*status));
    ures_close(&bund1);

    searchValue(s, base, kwVal, status);
    // The requested value exists nowhere along the chain, so the search restarts from the base
    // name with the default value. When both are equal a second pass would find nothing new.
    if (s.full[0] == 0 && strcmp(kwVal, s.defVal) != 0 && U_SUCCESS(*status)) {
        strcpy(kwVal, s.defVal);
        searchValue(s, base, kwVal, status);
    }

    // Grows as needed, since locale, keyword and value together can exceed one name buffer.
    CharString out;
    if (U_SUCCESS(*status)) {
        if (s.full[0] == 0) {
            *status = U_MISSING_RESOURCE_ERROR;
        } else if (omitDefault && strlen(s.defLoc) <= strlen(s.full) &&
                   strcmp(kwVal, s.defVal) == 0) {
            kwVal[0] = 0;  // the default holds here anyway
        }
        out.append(s.full, -1, *status);
        // With "de", "collation" and the default "standard", the result is
        // "de@collation=standard", or plain "de" when omitDefault cleared the value above.
        const char *value = kwVal[0] != 0 ? kwVal : (!omitDefault ? s.defVal : nullptr);
        if (value != nullptr) {
            out.append('@', *status).append(keyword, -1, *status).append('=', *status);
            out.append(value, -1, *status);
        }
    }
    if (U_FAILURE(*status)) {
        return 0;
    }
    int32_t length = out.length();
    if (resultCapacity > 0) {
        // Copies only what fits, but the full length is passed on: 20 characters into a capacity
        // of 8 copy 8 and still report 20.
        memcpy(result, out.data(), (size_t)(length < resultCapacity ? length : resultCapacity));
    }
    return u_terminateChars(result, resultCapacity, length, status);
}
