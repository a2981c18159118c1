// The character properties the bidi and shaping code reads: directional
// class, mirroring partner and general category. They all come from the
// character-property layer; this is the one place that reaches it.
#ifndef VOK_BIDI_BIDI_PROPS_H
#define VOK_BIDI_BIDI_PROPS_H

#include "vok/ubidi.h"

#if defined(VOK_UBIDI_HAS_UCHAR_H)
#define VOK_BIDI_HAS_PROPERTIES 1
/* Weak references: the property tables are built by another part of the
   library, and until they are linked in, every lookup below answers as for
   a character without properties (class ON, no mirror, no mark). */
U_CFUNC UCharDirection u_charDirection(UChar32 c) __attribute__((weak));
U_CFUNC UChar32 u_charMirror(UChar32 c) __attribute__((weak));
U_CFUNC int8_t u_charType(UChar32 c) __attribute__((weak));
#endif

namespace vok_bidi_props {

/* True when the character-property lookups are linked in. */
inline bool available() {
#ifdef VOK_BIDI_HAS_PROPERTIES
    return &u_charDirection != nullptr && &u_charMirror != nullptr && &u_charType != nullptr;
#else
    return false;
#endif
}

inline UCharDirection directionOf(UChar32 c) {
#ifdef VOK_BIDI_HAS_PROPERTIES
    if (&u_charDirection != nullptr) return u_charDirection(c);
#endif
    (void)c;
    return U_OTHER_NEUTRAL;
}

inline UChar32 mirrorOf(UChar32 c) {
#ifdef VOK_BIDI_HAS_PROPERTIES
    if (&u_charMirror != nullptr) return u_charMirror(c);
#endif
    return c;
}

/* General categories Mn, Me and Mc. */
inline bool isCombiningMark(UChar32 c) {
#ifdef VOK_BIDI_HAS_PROPERTIES
    if (&u_charType != nullptr) {
        return (U_MASK(u_charType(c)) & (U_GC_MN_MASK | U_GC_ME_MASK | U_GC_MC_MASK)) != 0;
    }
#endif
    (void)c;
    return false;
}

}  // namespace vok_bidi_props

#endif
