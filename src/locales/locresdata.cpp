// Strings of the locale data looked up with fallback, and the text
// orientation of a locale.
#include <string.h>

#include "locales/ulocimp.h"
#include "resources/uresimp.h"
#include "vok/uloc.h"
#include "vok/ures.h"
#include "vok/ustring.h"

namespace {

// How many "Fallback" redirections a lookup follows before it gives up, so
// that a cycle of them in the data ends.
const int32_t kMaxFallbackHops = 16;

// A bundle handle in caller storage, closed with its holder.
struct StackBundle {
    UResourceBundle rb;
    // The handle is initialized before any use because the lookups take it as a fill-in object,
    // and the destructor closes it whether or not a lookup ever filled it.
    StackBundle() { ures_initStackObject(&rb); }
    ~StackBundle() { ures_close(&rb); }
    // Copying is disabled since two holders of one handle would each close it.
    StackBundle(const StackBundle &) = delete;
    StackBundle &operator=(const StackBundle &) = delete;
};

// The string at key in the table or in the same table of a parent bundle.
const UChar *findString(const UResourceBundle *table, const char *key, int32_t *pLength,
                        UErrorCode *status) {
    // item is closed on return while the string is still handed out, so callers rely on the text
    // belonging to the loaded resource data and not to this handle.
    StackBundle item;
    ures_getByKeyWithFallback(table, key, &item.rb, status);
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    return ures_getString(&item.rb, pLength, status);
}

// The item of an open bundle, with the current code of a deprecated country
// or language code as the second try; null with the failure of the lookup.
// *haveTable tells whether the (sub-)table itself was found.
const UChar *lookupItem(const UResourceBundle *rb, const char *tableKey,
                        const char *subTableKey,
                        const char *itemKey, UResourceBundle *table, bool *haveTable,
                        int32_t *pLength, UErrorCode *status) {
    ures_getByKeyWithFallback(rb, tableKey, table, status);
    if (subTableKey != nullptr) {
        // The same handle serves as parent and as fill-in, so from here on table means the
        // sub-table. A failure of the first lookup is still in *status and carries through to the
        // check below.
        ures_getByKeyWithFallback(table, subTableKey, table, status);
    }
    *haveTable = U_SUCCESS(*status);
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    const UChar *item = findString(table, itemKey, pLength, status);
    if (U_SUCCESS(*status)) {
        return item;
    }
    // Only the tables with exactly these two names get a second try; for others replacement stays
    // null and the first failure is the result.
    const char *replacement = nullptr;
    if (strcmp(tableKey, "Countries") == 0) {
        replacement = uloc_getCurrentCountryID(itemKey);
    } else if (strcmp(tableKey, "Languages") == 0) {
        replacement = uloc_getCurrentLanguageID(itemKey);
    }
    // A code that maps to itself would repeat the lookup that has just failed, so it is skipped.
    if (replacement != nullptr && strcmp(replacement, itemKey) != 0) {
        // The second try has a status of its own, so when it fails too, the caller sees the
        // failure of the code it asked for.
        UErrorCode retry = U_ZERO_ERROR;
        item = findString(table, replacement, pLength, &retry);
        if (U_SUCCESS(retry)) {
            *status = U_ZERO_ERROR;
            return item;
        }
    }
    return nullptr;
}

// Canonicalizes the ID, reads the given item of the "layout" table with fallback and decides by
// the first letter of its text.
ULayoutType getOrientation(const char *localeId, const char *key, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ULOC_LAYOUT_UNKNOWN;
    }
    char canonical[ULOC_FULLNAME_CAPACITY];
    uloc_canonicalize(localeId, canonical, ULOC_FULLNAME_CAPACITY, status);
    // A result that exactly fills the buffer raises only a warning but has no terminating NUL, and
    // the lookup below reads canonical as a C string. Both cases therefore become an error.
    if (*status == U_STRING_NOT_TERMINATED_WARNING || *status == U_BUFFER_OVERFLOW_ERROR) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
    }
    if (U_FAILURE(*status)) {
        return ULOC_LAYOUT_UNKNOWN;
    }
    int32_t length = 0;
    const UChar *value =
        uloc_getTableStringWithFallback(nullptr, canonical, "layout", nullptr, key, &length, status);
    // An empty value gives the unknown layout without an error, whereas text with an unexpected
    // first letter sets one.
    if (U_FAILURE(*status) || length == 0) {
        return ULOC_LAYOUT_UNKNOWN;
    }
    switch (value[0]) {
    case 0x6c: return ULOC_LAYOUT_LTR;  // 'l'
    case 0x72: return ULOC_LAYOUT_RTL;  // 'r'
    case 0x74: return ULOC_LAYOUT_TTB;  // 't'
    case 0x62: return ULOC_LAYOUT_BTT;  // 'b'
    default:
        *status = U_INTERNAL_PROGRAM_ERROR;
        return ULOC_LAYOUT_UNKNOWN;
    }
}

}  // namespace

// Opens the locale's bundle and looks the item up; after a miss it repeats this with the locale
// named by the table's "Fallback" string. subTableKey and pLength's contents aside, only the two
// other keys are checked for null.
U_CAPI const UChar *U_EXPORT2 uloc_getTableStringWithFallback(const char *path, const char *locale,
                                                              const char *tableKey,
                                                              const char *subTableKey,
                                                              const char *itemKey,
                                                              int32_t *pLength, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (tableKey == nullptr || itemKey == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    if (locale == nullptr) {
        locale = uloc_getDefault();
    }
    char current[ULOC_FULLNAME_CAPACITY];
    // The length must stay below the buffer size, which leaves room for the NUL that strcpy
    // writes.
    if (strlen(locale) >= sizeof(current)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    strcpy(current, locale);
    UErrorCode lookupFailure = U_MISSING_RESOURCE_ERROR;
    // Pass 0 is the requested locale, so up to 17 bundles are opened for 16 redirections.
    for (int32_t hop = 0; hop <= kMaxFallbackHops; ++hop) {
        UErrorCode openStatus = U_ZERO_ERROR;
        UResourceBundle *rb = ures_open(path, current, &openStatus);
        if (U_FAILURE(openStatus)) {
            *status = openStatus;
            return nullptr;
        }
        // Warnings add up over the passes: a default warning replaces a fallback warning, but a
        // later fallback warning does not hide an earlier default one.
        if (openStatus == U_USING_DEFAULT_WARNING ||
            (openStatus == U_USING_FALLBACK_WARNING && *status != U_USING_DEFAULT_WARNING)) {
            *status = openStatus;
        }
        // Declared inside the loop, so each pass starts with a fresh handle and closes it at its
        // end.
        StackBundle table;
        bool haveTable = false;
        UErrorCode lookup = U_ZERO_ERROR;
        const UChar *item = lookupItem(rb, tableKey, subTableKey, itemKey, &table.rb, &haveTable,
                                       pLength, &lookup);
        if (item != nullptr) {
            ures_close(rb);
            return item;
        }
        lookupFailure = lookup;
        UErrorCode fallbackStatus = U_ZERO_ERROR;
        int32_t length = 0;
        // The redirection is read from the table reached by the lookup. Without that table there
        // is nothing to follow and the loop ends.
        const UChar *fallback =
            haveTable ? ures_getStringByKeyWithFallback(&table.rb, "Fallback", &length,
                                                        &fallbackStatus)
                      : nullptr;
        ures_close(rb);
        if (fallback == nullptr || U_FAILURE(fallbackStatus) ||
            length >= (int32_t)sizeof(current)) {
            break;
        }
        char next[ULOC_FULLNAME_CAPACITY];
        // The conversion writes exactly length characters and no NUL, hence the explicit
        // terminator; the check above made sure that it fits.
        u_UCharsToChars(fallback, next, length);
        next[length] = 0;
        // A locale that redirects to itself is reported at once. A longer cycle, such as A to B to
        // A, runs until the hops are used up and ends with the failure of the last lookup.
        if (strcmp(next, current) == 0) {
            *status = U_INTERNAL_PROGRAM_ERROR;
            return nullptr;
        }
        strcpy(current, next);
    }
    *status = lookupFailure;
    return nullptr;
}

U_CAPI ULayoutType U_EXPORT2 uloc_getCharacterOrientation(const char *localeId,
                                                          UErrorCode *status) {
    return getOrientation(localeId, "characters", status);
}

U_CAPI ULayoutType U_EXPORT2 uloc_getLineOrientation(const char *localeId, UErrorCode *status) {
    return getOrientation(localeId, "lines", status);
}
