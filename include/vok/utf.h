/**
 * @file
 * vok: code point classification shared by the UTF-8 and UTF-16 macros.
 * Includes utf8.h and utf16.h. This header compiles as C99 and as C++.
 */
#ifndef VOK_UTF_H
#define VOK_UTF_H

#include "vok/utypes.h"

/** Non-characters: U+FDD0..U+FDEF and the last two code points of every plane. */
#define U_IS_UNICODE_NONCHAR(c)                                                    \
    ((c) >= 0xfdd0 && ((uint32_t)(c) <= 0xfdef || ((c) & 0xfffe) == 0xfffe) &&    \
     (uint32_t)(c) <= 0x10ffff)

/** A code point that may be interchanged: no surrogate, no non-character. */
#define U_IS_UNICODE_CHAR(c)                                                       \
    ((uint32_t)(c) < 0xd800 ||                                                     \
     ((uint32_t)(c) > 0xdfff && (uint32_t)(c) <= 0x10ffff && !U_IS_UNICODE_NONCHAR(c)))

/** Whether c is in the Basic Multilingual Plane, U+0000..U+FFFF. */
#define U_IS_BMP(c) ((uint32_t)(c) <= 0xffff)
/** Whether c is a supplementary code point, U+10000..U+10FFFF. */
#define U_IS_SUPPLEMENTARY(c) ((uint32_t)((c) - 0x10000) <= 0xfffff)
#define U_IS_LEAD(c) (((c) & 0xfffffc00) == 0xd800)
#define U_IS_TRAIL(c) (((c) & 0xfffffc00) == 0xdc00)
#define U_IS_SURROGATE(c) (((c) & 0xfffff800) == 0xd800)
/** For a value already known to be a surrogate. */
#define U_IS_SURROGATE_LEAD(c) (((c) & 0x400) == 0)
#define U_IS_SURROGATE_TRAIL(c) (((c) & 0x400) != 0)

#include "vok/utf8.h"
#include "vok/utf16.h"

#endif
