// Message catalogs: a catalog is a bundle, a message its string at "set%msg".
#include <stdio.h>

#include "vok/ucat.h"
#include "vok/ustring.h"

namespace {

/* "<set>%<msg>": at most 11 + 1 + 11 characters and the NUL. */
const int32_t MAX_KEY_LEN = 24;

}  // namespace

// The catalog handle is the bundle pointer under another type, so it must be released with
// u_catclose().
U_CAPI u_nl_catd U_EXPORT2 u_catopen(const char *name, const char *locale, UErrorCode *ec) {
    return (u_nl_catd)ures_open(name, locale, ec);
}

U_CAPI void U_EXPORT2 u_catclose(u_nl_catd catd) {
    ures_close((UResourceBundle *)catd);
}

U_CAPI const UChar *U_EXPORT2 u_catgets(u_nl_catd catd, int32_t set_num, int32_t msg_num,
                                        const UChar *s, int32_t *len, UErrorCode *ec) {
    // With a null or already failed ec no lookup is made and the default s is returned.
    if (ec != nullptr && U_SUCCESS(*ec)) {
        char key[MAX_KEY_LEN];
        // Set 4 and message 7 give the key "4%7"; the doubled percent sign prints one.
        snprintf(key, sizeof(key), "%d%%%d", (int)set_num, (int)msg_num);
        int32_t length = 0;
        const UChar *result = ures_getStringByKey((const UResourceBundle *)catd, key, &length, ec);
        if (U_SUCCESS(*ec)) {
            if (len != nullptr) {
                *len = length;
            }
            return result;
        }
    }
    // A failed lookup also ends here: the caller gets s with its own length, 0 for null, while ec
    // keeps the error.
    if (len != nullptr) {
        *len = s != nullptr ? u_strlen(s) : 0;
    }
    return s;
}
