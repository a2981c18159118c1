// Script codes from script names and locale identifiers, and the names of a code.
#include "foundation/cenum.h"
#include "properties/propname.h"
#include "vok/uchar.h"
#include "vok/ures.h"
#include "vok/uscript.h"
#include "vok/ustring.h"

namespace {

// Script names in the locale data are short codes ("Latn"); longer strings
// are no script name.
const int32_t kScriptNameCapacity = 50;

/*
 * Appends the scripts listed in "LocaleScript" of the main locale bundle of
 * the name taken as a locale ID (a name that is no name of a script gives
 * USCRIPT_INVALID_CODE); false when fillIn is full. A name that only
 * reaches the default locale's bundle contributes nothing, nor do missing
 * data and other failures of the lookup.
 */
bool appendLocaleScripts(const char *locale, UScriptCode *fillIn, int32_t capacity,
                         int32_t &count) {
    UErrorCode local = U_ZERO_ERROR;
    UResourceBundle *bundle = ures_open(nullptr, locale, &local);
    bool full = false;
    if (U_SUCCESS(local) && local != U_USING_DEFAULT_WARNING) {
        UResourceBundle *scripts = ures_getByKey(bundle, "LocaleScript", nullptr, &local);
        int32_t size = U_SUCCESS(local) ? ures_getSize(scripts) : 0;
        for (int32_t i = 0; i < size && U_SUCCESS(local); ++i) {
            int32_t length = 0;
            const UChar *name = ures_getStringByIndex(scripts, i, &length, &local);
            if (U_FAILURE(local)) {
                break;
            }
            char invariant[kScriptNameCapacity] = {0};
            int32_t code = USCRIPT_INVALID_CODE;
            if (length < kScriptNameCapacity) {
                u_UCharsToChars(name, invariant, length);
                code = u_getPropertyValueEnum(UCHAR_SCRIPT, invariant);
            }
            if (count >= capacity) {
                full = true;
                break;
            }
            fillIn[count++] = static_cast<UScriptCode>(code);
        }
        ures_close(scripts);
    }
    ures_close(bundle);
    return !full;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 uscript_getCode(const char *nameOrAbbrOrLocale, UScriptCode *fillIn,
                                         int32_t capacity, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) return 0;
    if (nameOrAbbrOrLocale == nullptr || fillIn == nullptr || capacity < 0) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    int32_t count = 0;
    const char *name = nameOrAbbrOrLocale;
    bool looksLikeLocale = false;
    for (const char *p = name; *p != 0; ++p) looksLikeLocale |= *p == '-' || *p == '_';
    int32_t code = looksLikeLocale ? USCRIPT_INVALID_CODE : u_getPropertyValueEnum(UCHAR_SCRIPT, name);
    if (code == USCRIPT_INVALID_CODE) {
        if (!appendLocaleScripts(name, fillIn, capacity, count)) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            return count;
        }
        code = u_getPropertyValueEnum(UCHAR_SCRIPT, name);
    }
    if (code != USCRIPT_INVALID_CODE) {
        if (count < capacity) {
            fillIn[count++] = static_cast<UScriptCode>(code);
        } else {
            *err = U_BUFFER_OVERFLOW_ERROR;
        }
    }
    return count;
}

U_CAPI const char *U_EXPORT2 uscript_getName(UScriptCode scriptCode) {
    return u_getPropertyValueName(UCHAR_SCRIPT, enumArgument(scriptCode), U_LONG_PROPERTY_NAME);
}

U_CAPI const char *U_EXPORT2 uscript_getShortName(UScriptCode scriptCode) {
    return u_getPropertyValueName(UCHAR_SCRIPT, enumArgument(scriptCode), U_SHORT_PROPERTY_NAME);
}
