// Binary search in an inversion list.
#ifndef VOK_SETS_INVLIST_H
#define VOK_SETS_INVLIST_H

#include "vok/utypes.h"

/* The index of the first list entry above c within (lo, hi), given
   list[lo] <= c < list[hi]. */
inline int32_t invlistSearch(const UChar32 *list, int32_t lo, int32_t hi, UChar32 c) {
    for (;;) {
        const int32_t mid = (lo + hi) >> 1;
        if (mid == lo) {
            return hi;
        }
        if (c < list[mid]) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
}

#endif
