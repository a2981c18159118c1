// Script codes from script names and locale identifiers, and the names of a code.
#include "foundation/cenum.h"
#include "properties/propname.h"
#include "vok/uchar.h"
#include "vok/uscript.h"

namespace {

/*
 * Appends the scripts of a locale's "LocaleScript" list to fillIn; false
 * when fillIn is full. The locale data (resource bundles) is not part of
 * the library yet, so every locale is treated as one without a bundle: it
 * contributes no scripts.
 */
bool appendLocaleScripts(const char * /*locale*/, UScriptCode * /*fillIn*/, int32_t /*capacity*/,
                         int32_t & /*count*/) {
    return true;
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
