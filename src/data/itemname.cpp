// The guard for names of data items and bundles that come from callers.
#include "data/itemname.h"

#include <string.h>

#include "foundation/invchar.h"

// Measures a name with a bounded scan, then rejects it in one condition whose order matters.
U_CAPI UBool U_EXPORT2 uprv_checkItemName(const char *name, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) return FALSE;
    size_t length = name == nullptr ? 0 : strnlen(name, UPRV_ITEM_NAME_MAX_LENGTH + 1);
    UBool hasControl = FALSE;
    for (size_t i = 0; i < length; ++i) hasControl |= (UBool)((unsigned char)name[i] < 0x20);
    // The length tests come first so that a null name is not dereferenced and strpbrk runs only on
    // a string that ends within 100 bytes.
    if (length == 0 || length > UPRV_ITEM_NAME_MAX_LENGTH || name[0] == '.' || hasControl ||
        strpbrk(name, "/\\") != nullptr || !uprv_isInvariantString(name, (int32_t)length)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    return TRUE;
}
