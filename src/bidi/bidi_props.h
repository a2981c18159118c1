// The character properties the bidi and shaping code reads: directional
// class, mirroring partner and general category, from the character-property
// layer. This is the one place that reaches it.
#ifndef VOK_BIDI_BIDI_PROPS_H
#define VOK_BIDI_BIDI_PROPS_H

#include "properties/ubidi_props.h"
#include "vok/uchar.h"

namespace vok_bidi_props {

inline UCharDirection directionOf(UChar32 c) { return ubidi_classOfCodePoint(c); }

inline UChar32 mirrorOf(UChar32 c) { return u_charMirror(c); }

/* General categories Mn, Me and Mc. */
inline bool isCombiningMark(UChar32 c) {
    return (U_MASK(u_charType(c)) & (U_GC_MN_MASK | U_GC_ME_MASK | U_GC_MC_MASK)) != 0;
}

}  // namespace vok_bidi_props

#endif
