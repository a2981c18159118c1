/**
 * @file
 * vok: Arabic shaping. Converts between nominal Arabic letters and their
 * contextual presentation forms, with lam-alef ligatures, tashkeel marks,
 * the seen tail and yeh-hamza two-cell forms, and converts digits.
 * This header compiles as C99 and as C++.
 */
#ifndef VOK_USHAPE_H
#define VOK_USHAPE_H

#include "vok/utypes.h"

/** Length and lam-alef space handling. */
#define U_SHAPE_LENGTH_GROW_SHRINK 0
#define U_SHAPE_LAMALEF_RESIZE 0
#define U_SHAPE_LENGTH_FIXED_SPACES_NEAR 1
#define U_SHAPE_LAMALEF_NEAR 1
#define U_SHAPE_LENGTH_FIXED_SPACES_AT_END 2
#define U_SHAPE_LAMALEF_END 2
#define U_SHAPE_LENGTH_FIXED_SPACES_AT_BEGINNING 3
#define U_SHAPE_LAMALEF_BEGIN 3
#define U_SHAPE_LAMALEF_AUTO 0x10000
#define U_SHAPE_LENGTH_MASK 0x10003
#define U_SHAPE_LAMALEF_MASK 0x10003

/** Order of the text. */
#define U_SHAPE_TEXT_DIRECTION_LOGICAL 0
#define U_SHAPE_TEXT_DIRECTION_VISUAL_RTL 0
#define U_SHAPE_TEXT_DIRECTION_VISUAL_LTR 4
#define U_SHAPE_TEXT_DIRECTION_MASK 4

/** Letters. */
#define U_SHAPE_LETTERS_NOOP 0
#define U_SHAPE_LETTERS_SHAPE 8
#define U_SHAPE_LETTERS_UNSHAPE 0x10
#define U_SHAPE_LETTERS_SHAPE_TASHKEEL_ISOLATED 0x18
#define U_SHAPE_LETTERS_MASK 0x18

/** Digits. */
#define U_SHAPE_DIGITS_NOOP 0
#define U_SHAPE_DIGITS_EN2AN 0x20
#define U_SHAPE_DIGITS_AN2EN 0x40
#define U_SHAPE_DIGITS_ALEN2AN_INIT_LR 0x60
#define U_SHAPE_DIGITS_ALEN2AN_INIT_AL 0x80
#define U_SHAPE_DIGITS_RESERVED 0xa0
#define U_SHAPE_DIGITS_MASK 0xe0

#define U_SHAPE_DIGIT_TYPE_AN 0
#define U_SHAPE_DIGIT_TYPE_AN_EXTENDED 0x100
#define U_SHAPE_DIGIT_TYPE_RESERVED 0x200
#define U_SHAPE_DIGIT_TYPE_MASK 0x300

/** A shadda and an adjacent tashkeel mark become one ligature. */
#define U_SHAPE_AGGREGATE_TASHKEEL 0x4000
#define U_SHAPE_AGGREGATE_TASHKEEL_NOOP 0
#define U_SHAPE_AGGREGATE_TASHKEEL_MASK 0x4000

/** Existing presentation forms are shaped as they are. */
#define U_SHAPE_PRESERVE_PRESENTATION 0x8000
#define U_SHAPE_PRESERVE_PRESENTATION_NOOP 0
#define U_SHAPE_PRESERVE_PRESENTATION_MASK 0x8000

/** Tashkeel handling when shaping. */
#define U_SHAPE_TASHKEEL_BEGIN 0x40000
#define U_SHAPE_TASHKEEL_END 0x60000
#define U_SHAPE_TASHKEEL_RESIZE 0x80000
#define U_SHAPE_TASHKEEL_REPLACE_BY_TATWEEL 0xc0000
#define U_SHAPE_TASHKEEL_MASK 0xe0000

/** The seen tail and the yeh-hamza take the space cell next to them. */
#define U_SHAPE_SEEN_TWOCELL_NEAR 0x200000
#define U_SHAPE_SEEN_MASK 0x700000
#define U_SHAPE_YEHHAMZA_TWOCELL_NEAR 0x1000000
#define U_SHAPE_YEHHAMZA_MASK 0x3800000

/** In visual order, beginning and end refer to the text's logical ones. */
#define U_SHAPE_SPACES_RELATIVE_TO_TEXT_BEGIN_END 0x4000000
#define U_SHAPE_SPACES_RELATIVE_TO_TEXT_MASK 0x4000000

/** The seen tail is U+FE73 when set, U+200B when clear. */
#define U_SHAPE_TAIL_NEW_UNICODE 0x8000000
#define U_SHAPE_TAIL_TYPE_MASK 0x8000000

/** Shapes or unshapes source into dest by the U_SHAPE_ options; returns the
   length of the result (the needed length on U_BUFFER_OVERFLOW_ERROR).
   sourceLength -1 means NUL-terminated. U_NO_SPACE_AVAILABLE reports a
   ligature or two-cell form without a space to use; the output is written. */
U_CAPI int32_t U_EXPORT2 u_shapeArabic(const UChar *source, int32_t sourceLength, UChar *dest,
                                       int32_t destSize, uint32_t options, UErrorCode *pErrorCode);

#endif
