// Choosing a locale from a priority list (uloc_acceptLanguage) or from an
// HTTP Accept-Language value.
#include <ctype.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include "containers/uarrsort.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "locales/ulocimp.h"
#include "vok/uloc.h"
#include "vok/ustring.h"

// Picks the best available locale ID for a priority list of wanted IDs. The HTTP entry point
// splits its header value into weighted items, canonicalizes and sorts them, and passes the bare
// IDs to the list entry point, which does the matching. Matching takes two passes: exact matches
// in list order first, then parents of the wanted IDs, longer ones before shorter ones. Both
// passes walk the same caller-owned enumeration once per candidate, so a search that misses has to
// rewind it for the next one. Both entry points return -1 when no locale is chosen.
U_NAMESPACE_USE

namespace {

// Copies the match (as much as fits) and finishes by the fill-in convention.
int32_t returnMatch(const char *match, char *result, int32_t resultAvailable, UErrorCode *status) {
    // With resultAvailable 0 nothing is copied, but the full length is still returned and
    // u_terminateChars reports the overflow, so a caller can ask for the size first.
    int32_t length = (int32_t)strlen(match);
    if (result != nullptr && resultAvailable > 0) {
        memcpy(result, match, (size_t)(length < resultAvailable ? length : resultAvailable));
    }
    return u_terminateChars(result, resultAvailable, length, status);
}

// The available ID equal to id, or null; leaves the enumeration reset. The
// longest available length is raised to the lengths seen.
const char *findAvailable(UEnumeration *available, const char *id, int32_t *maxLength,
                          UErrorCode *status) {
    // Only a miss rewinds the enumeration: found is the enumeration's own string, and the caller
    // still has to copy it. The callers return right after a hit, so no later search starts from
    // the middle.
    const char *found = nullptr;
    int32_t length;
    for (const char *l; found == nullptr && (l = uenum_next(available, &length, status)) != nullptr;) {
        if (strcmp(id, l) == 0) {
            found = l;
        } else if (maxLength != nullptr && length > *maxLength) {
            *maxLength = length;
        }
    }
    if (found == nullptr) {
        uenum_reset(available, status);
    }
    return found;
}

// A heap copy of the parent of id, or null when the parent is empty or does
// not fit a locale ID.
char *parentOf(const char *id, UErrorCode *status) {
    // The local status keeps an overlong parent from failing the whole search; only a failed
    // allocation reaches the caller's status. The warning is treated like an overflow because a
    // parent that fills the buffer exactly has no NUL for uprv_strdup to stop at.
    char parent[ULOC_FULLNAME_CAPACITY + 1];
    UErrorCode parentStatus = U_ZERO_ERROR;
    int32_t length = uloc_getParent(id, parent, (int32_t)sizeof(parent), &parentStatus);
    if (length == 0 || U_FAILURE(parentStatus) ||
        parentStatus == U_STRING_NOT_TERMINATED_WARNING) {
        return nullptr;
    }
    char *copy = uprv_strdup(parent);
    if (copy == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
    }
    return copy;
}

// Frees the strings as well as the array. Entries may be null, so this works for a list that is
// only partly filled.
void freeAll(char **list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        uprv_free(list[i]);
    }
    uprv_free(list);
}

// One item of an Accept-Language value.
struct AcceptItem {
    float q;
    // Heap string owned by the item; uloc_acceptLanguageFromHTTP frees it after matching.
    char *locale;
};

// Orders higher weights first. Equal weights go by locale name, ignoring case, and not by position
// in the header: "fr,en" gives both items 1.0, so en is tried before fr.
int32_t U_CALLCONV compareAcceptItems(const void * /*context*/, const void *left,
                                      const void *right) {
    const AcceptItem *a = (const AcceptItem *)left;
    const AcceptItem *b = (const AcceptItem *)right;
    if (a->q > b->q) {
        return -1;
    }
    if (a->q < b->q) {
        return 1;
    }
    return T_CString_stricmp(a->locale, b->locale);
}

// Weights are read in the C locale, whatever LC_NUMERIC the process has set.
class CNumericLocale {
public:
    CNumericLocale() : locale(newlocale(LC_NUMERIC_MASK, "C", (locale_t)0)) {}
    ~CNumericLocale() {
        if (locale != (locale_t)0) {
            freelocale(locale);
        }
    }
    // A copy would share the locale_t, and the two destructors would free it twice.
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;
    bool isValid() const { return locale != (locale_t)0; }
    // Reading stops at the first character that cannot belong to the number, so "0.8,en" gives 0.8
    // without an end pointer. In a locale with a decimal comma, plain strtod would stop at the
    // point and give 0. Text without a number also gives 0.
    double parse(const char *s) const { return strtod_l(s, nullptr, locale); }

private:
    locale_t locale;
};

// The cast matters for bytes above 0x7F: isspace is undefined for negative values other than EOF,
// and char may be signed.
bool isWhite(char c) { return isspace((unsigned char)c) != 0; }

}  // namespace

U_CAPI int32_t U_EXPORT2 uloc_acceptLanguage(char *result, int32_t resultAvailable,
                                             UAcceptResult *outResult, const char **acceptList,
                                             int32_t acceptListCount,
                                             UEnumeration *availableLocales,
                                             UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    if (acceptListCount < 0 || (acceptList == nullptr && acceptListCount > 0) ||
        availableLocales == nullptr || resultAvailable < 0 ||
        (result == nullptr && resultAvailable > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    if (outResult != nullptr) {
        *outResult = ULOC_ACCEPT_FAILED;
    }
    // The extra element keeps the requested size above zero when the list is empty.
    char **fallbacks = (char **)uprv_malloc(sizeof(char *) * (size_t)(acceptListCount + 1));
    if (fallbacks == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return -1;
    }
    int32_t maxLength = 0;
    // Every slot is cleared before the first search, because an early exit frees the whole array,
    // including slots not reached yet.
    for (int32_t i = 0; i < acceptListCount; ++i) {
        fallbacks[i] = nullptr;
    }
    // Exact matches win over fallbacks whatever their rank: with fr_CA, de wanted and fr, de
    // available, the result is de, although fr_CA comes first and has the parent fr.
    for (int32_t i = 0; i < acceptListCount; ++i) {
        if (acceptList[i] == nullptr) {
            continue;
        }
        const char *match = findAvailable(availableLocales, acceptList[i], &maxLength, status);
        if (match != nullptr) {
            if (outResult != nullptr) {
                *outResult = ULOC_ACCEPT_VALID;
            }
            int32_t length = returnMatch(match, result, resultAvailable, status);
            freeAll(fallbacks, acceptListCount);
            return length;
        }
        fallbacks[i] = parentOf(acceptList[i], status);
        if (U_FAILURE(*status)) {
            freeAll(fallbacks, acceptListCount);
            return -1;
        }
    }
    // Parents, longest first (from the longest available length, which a
    // parent may have too); each miss moves on to its own parent.
    for (int32_t length = maxLength; length > 0; --length) {
        for (int32_t i = 0; i < acceptListCount; ++i) {
            if (fallbacks[i] == nullptr || (int32_t)strlen(fallbacks[i]) != length) {
                continue;
            }
            // Example: de_AT is wanted, and en_US and de are available. The first pass stores the
            // parent de and finds a longest length of 5; lengths 5 to 3 hold no candidate, and at
            // length 2 de matches as a fallback.
            const char *match = findAvailable(availableLocales, fallbacks[i], nullptr, status);
            if (match != nullptr) {
                if (outResult != nullptr) {
                    *outResult = ULOC_ACCEPT_FALLBACK;
                }
                int32_t resultLength = returnMatch(match, result, resultAvailable, status);
                freeAll(fallbacks, acceptListCount);
                return resultLength;
            }
            // The parent is shorter than the string it replaces, so a later round of the outer
            // loop picks it up. It must be computed before the old string is freed. An empty
            // parent leaves null, which ends this slot.
            char *parent = parentOf(fallbacks[i], status);
            uprv_free(fallbacks[i]);
            fallbacks[i] = parent;
            if (U_FAILURE(*status)) {
                freeAll(fallbacks, acceptListCount);
                return -1;
            }
        }
    }
    freeAll(fallbacks, acceptListCount);
    return -1;
}

U_CAPI int32_t U_EXPORT2 uloc_acceptLanguageFromHTTP(char *result, int32_t resultAvailable,
                                                     UAcceptResult *outResult,
                                                     const char *httpAcceptLanguage,
                                                     UEnumeration *availableLocales,
                                                     UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    if (httpAcceptLanguage == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    CNumericLocale numbers;
    if (!numbers.isValid()) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return -1;
    }
    // The first 30 items need no heap array. Entries below count are complete and own their
    // string, which the cleanup at the end relies on.
    MaybeStackArray<AcceptItem, 30> items;
    int32_t count = 0;
    for (const char *s = httpAcceptLanguage; *s != 0;) {
        while (*s == ',' || isWhite(*s)) {
            ++s;
        }
        if (*s == 0) {
            break;
        }
        const char *itemEnd = strchr(s, ',');
        if (itemEnd == nullptr) {
            itemEnd = s + strlen(s);
        }
        // The search is limited to this item, so a ';' that belongs to a later item is not taken
        // for this one.
        const char *semicolon = (const char *)memchr(s, ';', (size_t)(itemEnd - s));
        const char *textEnd = semicolon != nullptr ? semicolon : itemEnd;
        float q = 1.0f;
        if (semicolon != nullptr) {
            // Both the 'q' and the '=' are optional here, as are spaces around them, so "; q =
            // 0.7" and ";0.7" both give 0.7. An item without a ';' keeps the weight 1.
            const char *t = semicolon + 1;
            while (isWhite(*t)) {
                ++t;
            }
            if (*t == 'q') {
                ++t;
            }
            while (isWhite(*t)) {
                ++t;
            }
            if (*t == '=') {
                ++t;
            }
            while (isWhite(*t)) {
                ++t;
            }
            q = (float)numbers.parse(t);
        }
        while (textEnd > s && isWhite(textEnd[-1])) {
            --textEnd;
        }
        const char *next = *itemEnd == ',' ? itemEnd + 1 : itemEnd;
        if (textEnd == s) {
            s = next;  // an item without a language
            continue;
        }
        if (count == items.getCapacity() &&
            items.resize(items.getCapacity() * 2, count) == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            break;
        }
        char *text = uprv_strndup(s, (int32_t)(textEnd - s));
        if (text == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            break;
        }
        // The canonical form replaces the text only if it was produced completely; otherwise the
        // item stays in the list as it was written.
        char canonical[ULOC_FULLNAME_CAPACITY + 1];
        UErrorCode canonicalStatus = U_ZERO_ERROR;
        uloc_canonicalize(text, canonical, (int32_t)sizeof(canonical), &canonicalStatus);
        if (U_SUCCESS(canonicalStatus) && canonicalStatus != U_STRING_NOT_TERMINATED_WARNING &&
            strcmp(canonical, text) != 0) {
            char *copy = uprv_strdup(canonical);
            if (copy == nullptr) {
                uprv_free(text);
                *status = U_MEMORY_ALLOCATION_ERROR;
                break;
            }
            uprv_free(text);
            text = copy;
        }
        items[count].q = q;
        items[count].locale = text;
        ++count;
        s = next;
    }

    // After a failure in the loop, sorting and matching are skipped, but control still reaches the
    // cleanup below, which frees the items collected so far.
    int32_t length = -1;
    if (U_SUCCESS(*status)) {
        uprv_sortArray(items.getAlias(), count, (int32_t)sizeof(AcceptItem), compareAcceptItems,
                       nullptr, true, status);
    }
    if (U_SUCCESS(*status)) {
        const char **list = (const char **)uprv_malloc(sizeof(const char *) * (size_t)(count + 1));
        if (list == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
        } else {
            for (int32_t i = 0; i < count; ++i) {
                // The list only borrows the strings; items still owns them, so just the array is
                // freed after the call.
                list[i] = items[i].locale;
            }
            length = uloc_acceptLanguage(result, resultAvailable, outResult, list, count,
                                         availableLocales, status);
            uprv_free(list);
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        uprv_free(items[i].locale);
    }
    return length;
}
