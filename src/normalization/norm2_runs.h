// The fast loop shared by the normalization passes: skips the code units that
// need no work, looking up the trie only at or above a threshold code point and
// assembling surrogate pairs only when a unit is a surrogate.
#ifndef VOK_NORMALIZATION_NORM2_RUNS_H
#define VOK_NORMALIZATION_NORM2_RUNS_H

#include "vok/utf16.h"

U_NAMESPACE_BEGIN

/*
 * Returns the start of the first code point at or after src whose value
 * (valueOf(c)) fails isSkippable, or limit; sets c and value to that code point's.
 * Units below minNoCP are skipped without a lookup. An unpaired surrogate is
 * looked up as itself.
 */
template <typename ValueOf, typename IsSkippable>
inline const UChar *norm2_skipRun(const UChar *src, const UChar *limit, UChar32 minNoCP,
                                  UChar32 &c, uint16_t &value, ValueOf valueOf,
                                  IsSkippable isSkippable) {
    while (src != limit) {
        c = *src;
        if (c < minNoCP) {
            ++src;
            continue;
        }
        int32_t length = 1;
        if (U16_IS_LEAD(c) && src + 1 != limit && U16_IS_TRAIL(src[1])) {
            c = U16_GET_SUPPLEMENTARY(c, src[1]);
            length = 2;
        }
        value = valueOf(c);
        if (!isSkippable(value)) break;
        src += length;
    }
    return src;
}

U_NAMESPACE_END

#endif
