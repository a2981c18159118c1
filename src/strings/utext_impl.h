// Helpers shared by the UText providers.
#ifndef VOK_STRINGS_UTEXT_IMPL_H
#define VOK_STRINGS_UTEXT_IMPL_H

#include "vok/utext.h"

U_NAMESPACE_BEGIN

inline bool utextHasProperty(const UText *ut, int32_t bit) {
    return (ut->providerProperties & (1 << bit)) != 0;
}

inline void utextSetProperty(UText *ut, int32_t bit, bool on) {
    if (on) {
        ut->providerProperties |= 1 << bit;
    } else {
        ut->providerProperties &= ~(1 << bit);
    }
}

inline int64_t pinIndex(int64_t index, int64_t limit) {
    return index < 0 ? 0 : (index > limit ? limit : index);
}

// Copies src into dest (set up by utext_setup with the same extra size): the
// record, the extra area, and pointers into the extra area re-pointed to the copy.
UText *shallowTextClone(UText *dest, const UText *src, UErrorCode *status);

// The argument checks of every extract function; false after setting status.
bool extractArgumentsValid(int64_t start, int64_t limit, const UChar *dest, int32_t destCapacity,
                           UErrorCode *status);

// The argument checks of replace and copy on a writable text.
bool editArgumentsValid(const UText *ut, int64_t start, int64_t limit, UErrorCode *status);

// NUL and status under the fill-in convention; returns length.
int32_t terminateUnits(UChar *dest, int32_t capacity, int32_t length, UErrorCode *status);

U_NAMESPACE_END

#endif
