// Display names of locales and of their fields, keywords and keyword values,
// from the bundle trees "lang", "region" and "curr" of the built-in data.
#include <stdlib.h>
#include <string.h>

#include "foundation/cstring.h"
#include "locales/ulocimp.h"
#include "resources/uresimp.h"
#include "vok/locid.h"
#include "vok/uloc.h"
#include "vok/ures.h"
#include "vok/ustring.h"

// Turns a locale ID into readable text by cutting out one field at a time, looking it up in a
// table for the display locale, and using the raw code when the table has no name. The C functions
// share one contract: they return the full length even when the buffer is too small, so a caller
// can measure first and fill second. uloc_getDisplayName builds on the single-field lookups, joins
// their results with a separator and puts them into a pattern. The Locale methods at the end wrap
// the C functions and handle the measuring and refilling themselves.
U_NAMESPACE_BEGIN

namespace {

const char kLangTree[] = U_VOK_DATA_NAME "-lang";
const char kRegionTree[] = U_VOK_DATA_NAME "-region";
const char kCurrencyTree[] = U_VOK_DATA_NAME "-curr";

// Room for one field of an ID, or a keyword value, being described.
const int32_t kFieldCapacity = 628;

// The lengths 2 and 9 of these two defaults are written out in getDisplayPattern, which also takes
// "{0}" from offset 0 and "{1}" from offset 5 of the pattern. Change them together.
const UChar kDefaultSeparator[] = {0x2c, 0x20, 0};                                  // ", "
const UChar kDefaultPattern[] = {0x7b, 0x30, 0x7d, 0x20, 0x28, 0x7b, 0x31, 0x7d, 0x29, 0};  // "{0} ({1})"

// A null dest with capacity 0 is accepted, since that is how a caller measures. This writes to
// *status, so callers test status for null first.
bool badBuffer(const UChar *dest, int32_t capacity, UErrorCode *status) {
    if (capacity < 0 || (capacity > 0 && dest == nullptr)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return true;
    }
    return false;
}

// Copies a string of the data, or widens the substitute with
// U_USING_DEFAULT_WARNING when the lookup failed.
int32_t copyOrSubstitute(const UChar *s, int32_t length, const char *substitute, UChar *dest,
                         int32_t capacity, UErrorCode *status) {
    // A success status is left as it came in, so a fallback warning from the lookup still reaches
    // the caller.
    if (U_SUCCESS(*status)) {
        if (length > 0 && capacity > 0) {
            u_memcpy(dest, s, length < capacity ? length : capacity);
        }
    } else {
        *status = U_USING_DEFAULT_WARNING;
        // The full length is kept while the copy is cut to the capacity, so the return value tells
        // how much room is needed.
        length = (int32_t)strlen(substitute);
        u_charsToUChars(substitute, dest, length < capacity ? length : capacity);
    }
    // Adds the terminating zero if it fits. A 7-unit name with capacity 5 has 5 units copied,
    // returns 7 and sets U_BUFFER_OVERFLOW_ERROR; with capacity 7 it is complete but unterminated,
    // which is just a warning.
    return u_terminateUChars(dest, capacity, length, status);
}

// True for a key such as "123" (a UN M.49 area written where a language
// code belongs), which has no language name.
bool isNumericCode(const char *key) {
    // strtol stops at the first non-digit and gives 0 when there are no leading digits, so "419"
    // is numeric and "en" is not.
    return strtol(key, nullptr, 10) != 0;
}

// The string at tableKey[/subTableKey]/itemKey in the display locale's bundle
// of the tree; the substitute when there is none (or no item key).
int32_t getStringOrCopyKey(const char *path, const char *locale, const char *tableKey,
                           const char *subTableKey, const char *itemKey, const char *substitute,
                           UChar *dest, int32_t capacity, UErrorCode *status) {
    const UChar *s = nullptr;
    int32_t length = 0;
    UErrorCode lookup = *status;
    // The null test must come first, because isNumericCode reads the key. A null key comes from
    // lowerKeyword when a keyword is too long. The error set here makes copyOrSubstitute take the
    // substitute.
    if (itemKey == nullptr || (strcmp(tableKey, "Languages") == 0 && isNumericCode(itemKey))) {
        lookup = U_MISSING_RESOURCE_ERROR;
    } else {
        s = uloc_getTableStringWithFallback(path, locale, tableKey, subTableKey, itemKey, &length,
                                            &lookup);
    }
    *status = lookup;
    // Any failed lookup, not just a missing entry, ends as the substitute with a warning.
    return copyOrSubstitute(s, length, substitute, dest, capacity, status);
}

// A keyword name as the data keys it: lower case, as locale IDs write it;
// null for a name too long to be a keyword.
const char *lowerKeyword(const char *keyword, char (&lower)[ULOC_KEYWORD_NAME_MAX + 1]) {
    // The array reference fixes the buffer size at compile time. A name of exactly
    // ULOC_KEYWORD_NAME_MAX characters still fits, as the array has one more place for the
    // terminator.
    size_t n = strlen(keyword);
    if (n > ULOC_KEYWORD_NAME_MAX) {
        return nullptr;
    }
    memcpy(lower, keyword, n + 1);
    return T_CString_toLowerCase(lower);
}

// The common signature of uloc_getLanguage, uloc_getScript, uloc_getCountry and uloc_getVariant,
// which lets one function serve all four fields.
typedef int32_t U_EXPORT2 FieldGetter(const char *, char *, int32_t, UErrorCode *);

// Extracts one field with getter, then uses it both as the key into tableKey and as the
// substitute, so a code without a name is shown as itself.
int32_t getDisplayNameForComponent(const char *locale, const char *displayLocale, UChar *dest,
                                   int32_t capacity, FieldGetter *getter, const char *tableKey,
                                   UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status) || badBuffer(dest, capacity, status)) {
        return 0;
    }
    char field[kFieldCapacity];
    // The getter has its own status so that a field too long for the local buffer is not mistaken
    // for an overflow of dest.
    UErrorCode local = U_ZERO_ERROR;
    int32_t length = getter(locale, field, kFieldCapacity, &local);
    // The not-terminated warning counts as a failure because field is used as a C string below.
    if (U_FAILURE(local) || local == U_STRING_NOT_TERMINATED_WARNING) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // An ID without this field gives an empty string and no warning; there is no code to fall back
    // on.
    if (length == 0) {
        return u_terminateUChars(dest, capacity, 0, status);
    }
    // Region names live in a tree of their own; the other tables used here are in the language
    // tree.
    const char *tree = strcmp(tableKey, "Countries") == 0 ? kRegionTree : kLangTree;
    return getStringOrCopyKey(tree, displayLocale, tableKey, nullptr, field, field, dest, capacity,
                              status);
}

// Runs a fill-in function into a string, measuring first in a stack buffer;
// the string is left empty when the function fails. Warnings reach *status.
template <typename Fill>
void fillString(UnicodeString &out, Fill fill, UErrorCode *status) {
    UChar stackBuffer[ULOC_FULLNAME_CAPACITY];
    // A copy of the caller's status, so that the overflow expected from the first try does not
    // escape.
    UErrorCode local = *status;
    int32_t length = fill(stackBuffer, ULOC_FULLNAME_CAPACITY, &local);
    if (local == U_BUFFER_OVERFLOW_ERROR) {
        // The overflow must be cleared before the second call, since the fill functions return at
        // once on a failure status. The extra unit requested next leaves room for the terminator.
        local = *status;
        UChar *buffer = out.getBuffer(length + 1);
        if (buffer == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        length = fill(buffer, out.getCapacity(), &local);
        // getBuffer leaves the string open, and it cannot be used until releaseBuffer sets its
        // length, so this runs on failure too.
        out.releaseBuffer(U_SUCCESS(local) ? length : 0);
    } else {
        // The length is passed explicitly, so a result that fills the stack buffer without a
        // terminator is still taken correctly.
        out.setTo(stackBuffer, U_SUCCESS(local) ? length : 0);
    }
    *status = local;
}

// The display locale's pattern and separator, or the defaults; a pattern
// without both "{0}" and "{1}" is U_ILLEGAL_ARGUMENT_ERROR.
void getDisplayPattern(const char *displayLocale, UnicodeString &pattern,
                       UnicodeString &separator, UErrorCode *status) {
    // Failed lookups stay in local and lead to the defaults; the caller sees an error only for a
    // malformed pattern.
    int32_t length = 0;
    UErrorCode local = U_ZERO_ERROR;
    const UChar *s = uloc_getTableStringWithFallback(kLangTree, displayLocale,
                                                     "localeDisplayPattern", nullptr, "separator",
                                                     &length, &local);
    // Both arguments test the same condition, which keeps pointer and length from the same source.
    separator.setTo(U_SUCCESS(local) && length > 0 ? s : kDefaultSeparator,
                    U_SUCCESS(local) && length > 0 ? length : 2);
    // Without this reset, a missing separator would make the pattern lookup fail as well.
    local = U_ZERO_ERROR;
    s = uloc_getTableStringWithFallback(kLangTree, displayLocale, "localeDisplayPattern", nullptr,
                                        "pattern", &length, &local);
    pattern.setTo(U_SUCCESS(local) && length > 0 ? s : kDefaultPattern,
                  U_SUCCESS(local) && length > 0 ? length : 9);
    // The default is known to hold both placeholders, so the searches run just for other patterns.
    if (pattern != UnicodeString(kDefaultPattern, 9) &&
        (pattern.indexOf(UnicodeString(kDefaultPattern, 3)) < 0 ||
         pattern.indexOf(UnicodeString(kDefaultPattern + 5, 3)) < 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
    }
}

// The pattern with {0} and {1} replaced, scanning the pattern only (names
// that contain "{1}" are not expanded again).
void applyPattern(const UnicodeString &pattern, const UnicodeString &language,
                  const UnicodeString &details, UnicodeString &out) {
    // With "{0} ({1})", "German" and "Austria" this builds "German (Austria)".
    out.remove();
    for (int32_t i = 0; i < pattern.length(); ++i) {
        // The bound on i + 2 keeps a brace near the end of the pattern from being read as a
        // placeholder. Other text in braces, such as "{2}", is copied unchanged.
        if (pattern.charAt(i) == 0x7b && i + 2 < pattern.length() && pattern.charAt(i + 2) == 0x7d &&
            (pattern.charAt(i + 1) == 0x30 || pattern.charAt(i + 1) == 0x31)) {
            // Skips two units here and one in the loop header, which passes the whole placeholder.
            out.append(pattern.charAt(i + 1) == 0x30 ? language : details);
            i += 2;
        } else {
            out.append(pattern.charAt(i));
        }
    }
}

}  // namespace

U_NAMESPACE_END

U_NAMESPACE_USE

U_CAPI int32_t U_EXPORT2 uloc_getDisplayLanguage(const char *locale, const char *displayLocale,
                                                 UChar *language, int32_t languageCapacity,
                                                 UErrorCode *status) {
    // For "de_AT" the key is "de". This is the one table where a numeric code skips the lookup and
    // is returned as written.
    return getDisplayNameForComponent(locale, displayLocale, language, languageCapacity,
                                      uloc_getLanguage, "Languages", status);
}

U_CAPI int32_t U_EXPORT2 uloc_getDisplayScript(const char *locale, const char *displayLocale,
                                               UChar *script, int32_t scriptCapacity,
                                               UErrorCode *status) {
    return getDisplayNameForComponent(locale, displayLocale, script, scriptCapacity,
                                      uloc_getScript, "Scripts", status);
}

U_CAPI int32_t U_EXPORT2 uloc_getDisplayCountry(const char *locale, const char *displayLocale,
                                                UChar *country, int32_t countryCapacity,
                                                UErrorCode *status) {
    return getDisplayNameForComponent(locale, displayLocale, country, countryCapacity,
                                      uloc_getCountry, "Countries", status);
}

U_CAPI int32_t U_EXPORT2 uloc_getDisplayVariant(const char *locale, const char *displayLocale,
                                                UChar *variant, int32_t variantCapacity,
                                                UErrorCode *status) {
    // The variant part is looked up as one key, even if it holds several variants joined together.
    return getDisplayNameForComponent(locale, displayLocale, variant, variantCapacity,
                                      uloc_getVariant, "Variants", status);
}

U_CAPI int32_t U_EXPORT2 uloc_getDisplayKeyword(const char *keyword, const char *displayLocale,
                                                UChar *dest, int32_t destCapacity,
                                                UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status) || badBuffer(dest, destCapacity, status)) {
        return 0;
    }
    if (keyword == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // The lookup uses the lower-case form, but the substitute is the keyword as the caller spelled
    // it: an unknown "Foo" is looked up as "foo" and shown as "Foo".
    char lower[ULOC_KEYWORD_NAME_MAX + 1];
    return getStringOrCopyKey(kLangTree, displayLocale, "Keys", nullptr,
                              lowerKeyword(keyword, lower), keyword, dest, destCapacity, status);
}

U_CAPI int32_t U_EXPORT2 uloc_getDisplayKeywordValue(const char *locale, const char *keyword,
                                                     const char *displayLocale, UChar *dest,
                                                     int32_t destCapacity, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status) || badBuffer(dest, destCapacity, status)) {
        return 0;
    }
    if (keyword == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    char value[kFieldCapacity];
    // A value too long for the buffer is bad input, not an overflow of the
    // caller's buffer (which would make a preflighting caller loop).
    UErrorCode local = U_ZERO_ERROR;
    // The locale is asked with the keyword as given; the lower-case form made later is for the
    // display data.
    int32_t valueLength = uloc_getKeywordValue(locale, keyword, value, kFieldCapacity, &local);
    if (U_FAILURE(local) || local == U_STRING_NOT_TERMINATED_WARNING) {
        *status = local == U_BUFFER_OVERFLOW_ERROR || local == U_STRING_NOT_TERMINATED_WARNING
                      ? U_ILLEGAL_ARGUMENT_ERROR
                      : local;
        return 0;
    }
    // A keyword that the locale does not carry gives an empty string, not an error.
    if (valueLength == 0) {
        return u_terminateUChars(dest, destCapacity, 0, status);
    }
    char lower[ULOC_KEYWORD_NAME_MAX + 1];
    const char *key = lowerKeyword(keyword, lower);
    if (key == nullptr) {  // longer than any keyword: no names of its values
        *status = U_MISSING_RESOURCE_ERROR;
        return copyOrSubstitute(nullptr, 0, value, dest, destCapacity, status);
    }
    // Other values are found under their keyword: calendar=buddhist is looked up as
    // Types/calendar/buddhist, and "buddhist" is shown if there is no such entry.
    if (strcmp(key, "currency") != 0) {
        return getStringOrCopyKey(kLangTree, displayLocale, "Types", key, value, value, dest,
                                  destCapacity, status);
    }
    // A currency's name is item 1 of its array (item 0 is its symbol).
    UErrorCode lookup = *status;
    // The calls share one status and do nothing once it holds a failure, so a single check after
    // the closes covers the whole chain.
    UResourceBundle *bundle = ures_open(kCurrencyTree, displayLocale, &lookup);
    UResourceBundle *currencies = ures_getByKeyWithFallback(bundle, "Currencies", nullptr, &lookup);
    UResourceBundle *currency = ures_getByKeyWithFallback(currencies, value, nullptr, &lookup);
    int32_t length = 0;
    const UChar *name = ures_getStringByIndex(currency, 1, &length, &lookup);
    // name is still read after these closes; it points into the loaded bundle data, not into the
    // handles.
    ures_close(currency);
    ures_close(currencies);
    ures_close(bundle);
    // Just a missing entry falls back to the currency code. Other failures are returned as errors,
    // unlike in getStringOrCopyKey, which substitutes for those too.
    if (lookup == U_MISSING_RESOURCE_ERROR) {
        *status = U_MISSING_RESOURCE_ERROR;
        return copyOrSubstitute(nullptr, 0, value, dest, destCapacity, status);
    }
    if (U_FAILURE(lookup)) {
        *status = lookup;
        return 0;
    }
    *status = lookup;
    return copyOrSubstitute(name, length, value, dest, destCapacity, status);
}

// Builds "language (details)", where the details are script, country, variant and then the
// keywords. If the data names them so, "de_AT@currency=EUR" becomes "German (Austria,
// Currency=Euro)".
U_CAPI int32_t U_EXPORT2 uloc_getDisplayName(const char *localeID, const char *inLocaleID,
                                             UChar *result, int32_t maxResultSize,
                                             UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err) || badBuffer(result, maxResultSize, err)) {
        return 0;
    }
    UnicodeString pattern, separator;
    getDisplayPattern(inLocaleID, pattern, separator, err);
    if (U_FAILURE(*err)) {
        return 0;
    }

    UnicodeString language;
    fillString(language,
               [&](UChar *d, int32_t c, UErrorCode *s) {
                   return uloc_getDisplayLanguage(localeID, inLocaleID, d, c, s);
               },
               err);

    UnicodeString details, part;
    // Skipping empty names keeps absent fields from leaving stray separators.
    auto addDetail = [&](const UnicodeString &name) {
        if (name.length() > 0) {
            if (details.length() > 0) {
                details.append(separator);
            }
            details.append(name);
        }
    };
    // The two arrays are parallel: getters[i] extracts the field that tables[i] names. Their order
    // is the order of the details in the result.
    FieldGetter *const getters[] = {uloc_getScript, uloc_getCountry, uloc_getVariant};
    const char *const tables[] = {"Scripts", "Countries", "Variants"};
    for (int32_t i = 0; i < 3 && U_SUCCESS(*err); ++i) {
        fillString(part,
                   [&](UChar *d, int32_t c, UErrorCode *s) {
                       return getDisplayNameForComponent(localeID, inLocaleID, d, c, getters[i],
                                                         tables[i], s);
                   },
                   err);
        addDetail(part);
    }

    // The enumeration may be null without an error when the ID has no keywords, so the loop tests
    // the pointer as well as the status.
    UEnumeration *keywords = U_SUCCESS(*err) ? uloc_openKeywords(localeID, err) : nullptr;
    const char *keyword;
    while (keywords != nullptr && U_SUCCESS(*err) &&
           (keyword = uenum_next(keywords, nullptr, err)) != nullptr) {
        UnicodeString keyName, valueName;
        fillString(keyName,
                   [&](UChar *d, int32_t c, UErrorCode *s) {
                       return uloc_getDisplayKeyword(keyword, inLocaleID, d, c, s);
                   },
                   err);
        fillString(valueName,
                   [&](UChar *d, int32_t c, UErrorCode *s) {
                       return uloc_getDisplayKeywordValue(localeID, keyword, inLocaleID, d, c, s);
                   },
                   err);
        // A keyword without a value is listed by its name alone.
        if (valueName.length() > 0) {
            keyName.append((UChar)0x3d);  // '='
            keyName.append(valueName);
        }
        addDetail(keyName);
    }
    // Errors inside the loop end it through its condition, not by returning, so the enumeration is
    // closed on every path.
    uenum_close(keywords);
    if (U_FAILURE(*err)) {
        return 0;
    }

    UnicodeString name;
    // The pattern needs both parts. With one missing, the other stands alone without brackets, and
    // with both missing the name is empty.
    if (language.length() > 0 && details.length() > 0) {
        applyPattern(pattern, language, details, name);
    } else {
        name = language.length() > 0 ? language : details;
    }
    // Copies, terminates and returns the full length, setting the overflow error in *err when
    // result is too small, so this function can be used for measuring too.
    return name.extract(result, maxResultSize, *err);
}

U_NAMESPACE_BEGIN

namespace {

// The display methods of Locale: the C function into the result string, a
// second call with the measured length when the first buffer was too small.
template <typename Call>
UnicodeString &displayInto(UnicodeString &result, Call call) {
    // The status is local and is not passed on: a failed call shows up as an empty result.
    UErrorCode status = U_ZERO_ERROR;
    if (result.isBogus()) {
        result.remove();  // a bogus string is filled like any other
    }
    UChar *buffer = result.getBuffer(ULOC_FULLNAME_CAPACITY);
    if (buffer == nullptr) {
        result.remove();
        return result;
    }
    int32_t length = call(buffer, result.getCapacity(), &status);
    result.releaseBuffer(U_SUCCESS(status) ? length : 0);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // As in fillString, a leftover overflow would stop the second call before it wrote
        // anything.
        status = U_ZERO_ERROR;
        // Room for length units is enough. A missing terminator is just a warning, and
        // releaseBuffer is given the length.
        buffer = result.getBuffer(length);
        if (buffer == nullptr) {
            result.remove();
            return result;
        }
        length = call(buffer, result.getCapacity(), &status);
        result.releaseBuffer(U_SUCCESS(status) ? length : 0);
    }
    return result;
}

}  // namespace

// Defines two overloads per method: one for a given display locale, and one that passes
// getDefault() to the first. Each function named must take both IDs, a buffer, its capacity and a
// status, in that order.
#define VOK_LOCALE_DISPLAY(method, function)                                                   \
    UnicodeString &Locale::method(const Locale &displayLocale, UnicodeString &result) const { \
        return displayInto(result, [&](UChar *d, int32_t c, UErrorCode *s) {                   \
            return function(fullId, displayLocale.fullId, d, c, s);                            \
        });                                                                                    \
    }                                                                                          \
    UnicodeString &Locale::method(UnicodeString &result) const {                              \
        return method(getDefault(), result);                                                   \
    }

VOK_LOCALE_DISPLAY(getDisplayLanguage, uloc_getDisplayLanguage)
VOK_LOCALE_DISPLAY(getDisplayScript, uloc_getDisplayScript)
VOK_LOCALE_DISPLAY(getDisplayCountry, uloc_getDisplayCountry)
VOK_LOCALE_DISPLAY(getDisplayVariant, uloc_getDisplayVariant)
VOK_LOCALE_DISPLAY(getDisplayName, uloc_getDisplayName)

#undef VOK_LOCALE_DISPLAY

U_NAMESPACE_END
