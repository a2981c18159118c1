// Display names of converters: the main locale bundles key them by the
// charset's name (the root bundle holds English names); a charset without
// one is shown by its name.
#include <string.h>

#include "conversion/ucnv_bld.h"
#include "vok/ucnv.h"
#include "vok/ures.h"
#include "vok/ustring.h"

// Looks up the converter's charset name as a key in the locale's bundle and copies the string
// found, or the charset name itself when the lookup fails, returning the full length even if the
// buffer is too small.
U_CAPI int32_t U_EXPORT2 ucnv_getDisplayName(const UConverter *converter,
                                             const char *displayLocale, UChar *displayName,
                                             int32_t displayNameCapacity, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return 0;
    }
    if (converter == nullptr || displayNameCapacity < 0 ||
        (displayNameCapacity > 0 && displayName == nullptr)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const char *name = converter->sharedData->staticData->name;
    UErrorCode lookup = U_ZERO_ERROR;
    UResourceBundle *bundle = ures_open(nullptr, displayLocale, &lookup);
    int32_t length = 0;
    const UChar *found = ures_getStringByKey(bundle, name, &length, &lookup);
    ures_close(bundle);
    if (U_SUCCESS(lookup)) {
        if (lookup != U_ZERO_ERROR && *err == U_ZERO_ERROR) {
            *err = lookup;
        }
        // A capacity of 0 may come with a null buffer, so nothing is copied and the call only
        // measures the length.
        if (displayNameCapacity > 0) {
            u_memcpy(displayName, found,
                     length < displayNameCapacity ? length : displayNameCapacity);
        }
    } else {
        length = (int32_t)strlen(name);
        u_charsToUChars(name, displayName,
                        length < displayNameCapacity ? length : displayNameCapacity);
    }
    // With length 10 and capacity 4, four units were copied, and this returns 10 and sets
    // U_BUFFER_OVERFLOW_ERROR.
    return u_terminateUChars(displayName, displayNameCapacity, length, err);
}
