/**
 * @file
 * vok: macros that read and write UTF-16 code points in arrays of UChar.
 * The forms without _UNSAFE check the string bounds and treat unpaired
 * surrogates as code points of their own. Compiles as C99 and as C++.
 */
#ifndef VOK_UTF16_H
#define VOK_UTF16_H

#include "vok/utypes.h"

/** Whether the unit c is not a surrogate (a code point on its own). */
#define U16_IS_SINGLE(c) (((c) & 0xfffff800) != 0xd800)
#define U16_IS_LEAD(c) (((c) & 0xfffffc00) == 0xd800)
#define U16_IS_TRAIL(c) (((c) & 0xfffffc00) == 0xdc00)
#define U16_IS_SURROGATE(c) (((c) & 0xfffff800) == 0xd800)
/** For a unit already known to be a surrogate. */
#define U16_IS_SURROGATE_LEAD(c) (((c) & 0x400) == 0)
#define U16_IS_SURROGATE_TRAIL(c) (((c) & 0x400) != 0)

/** (lead << 10) + trail - U16_SURROGATE_OFFSET is the supplementary code point. */
#define U16_SURROGATE_OFFSET ((0xd800 << 10) + 0xdc00 - 0x10000)
#define U16_GET_SUPPLEMENTARY(lead, trail)                                         \
    (((UChar32)(lead) << 10) + (UChar32)(trail) - U16_SURROGATE_OFFSET)

/** The lead surrogate of a supplementary code point. */
#define U16_LEAD(supplementary) (UChar)(((supplementary) >> 10) + 0xd7c0)
#define U16_TRAIL(supplementary) (UChar)(((supplementary) & 0x3ff) | 0xdc00)

/** The number of units of code point c: 1 or 2. */
#define U16_LENGTH(c) ((uint32_t)(c) <= 0xffff ? 1 : 2)
#define U16_MAX_LENGTH 2

/** The code point that contains unit i. */
#define U16_GET_UNSAFE(s, i, c)                                                    \
    do {                                                                           \
        (c) = (s)[i];                                                              \
        if (U16_IS_SURROGATE(c)) {                                                 \
            if (U16_IS_SURROGATE_LEAD(c)) {                                        \
                (c) = U16_GET_SUPPLEMENTARY((c), (s)[(i) + 1]);                    \
            } else {                                                               \
                (c) = U16_GET_SUPPLEMENTARY((s)[(i) - 1], (c));                    \
            }                                                                      \
        }                                                                          \
    } while (0)

/** The code point that contains unit i, within [start, length); an unpaired surrogate is itself. */
#define U16_GET(s, start, i, length, c)                                            \
    do {                                                                           \
        (c) = (s)[i];                                                              \
        if (U16_IS_SURROGATE(c)) {                                                 \
            uint16_t u16_other_;                                                   \
            if (U16_IS_SURROGATE_LEAD(c)) {                                        \
                if ((i) + 1 < (length) && U16_IS_TRAIL(u16_other_ = (s)[(i) + 1])) { \
                    (c) = U16_GET_SUPPLEMENTARY((c), u16_other_);                  \
                }                                                                  \
            } else {                                                               \
                if ((i) > (start) && U16_IS_LEAD(u16_other_ = (s)[(i) - 1])) {     \
                    (c) = U16_GET_SUPPLEMENTARY(u16_other_, (c));                  \
                }                                                                  \
            }                                                                      \
        }                                                                          \
    } while (0)

/** Reads the code point at i and advances i past it. */
#define U16_NEXT_UNSAFE(s, i, c)                                                   \
    do {                                                                           \
        (c) = (s)[(i)++];                                                          \
        if (U16_IS_LEAD(c)) {                                                      \
            (c) = U16_GET_SUPPLEMENTARY((c), (s)[(i)++]);                          \
        }                                                                          \
    } while (0)

/** Reads the code point at i (i < length) and advances i past it; an unpaired surrogate is itself. */
#define U16_NEXT(s, i, length, c)                                                  \
    do {                                                                           \
        (c) = (s)[(i)++];                                                          \
        if (U16_IS_LEAD(c)) {                                                      \
            uint16_t u16_trail_;                                                   \
            if ((i) < (length) && U16_IS_TRAIL(u16_trail_ = (s)[(i)])) {           \
                ++(i);                                                             \
                (c) = U16_GET_SUPPLEMENTARY((c), u16_trail_);                      \
            }                                                                      \
        }                                                                          \
    } while (0)

/** Writes c (a valid code point) at i and advances i past it. */
#define U16_APPEND_UNSAFE(s, i, c)                                                 \
    do {                                                                           \
        if ((uint32_t)(c) <= 0xffff) {                                             \
            (s)[(i)++] = (uint16_t)(c);                                            \
        } else {                                                                   \
            (s)[(i)++] = (uint16_t)(((c) >> 10) + 0xd7c0);                         \
            (s)[(i)++] = (uint16_t)(((c) & 0x3ff) | 0xdc00);                       \
        }                                                                          \
    } while (0)

/** Sets isError and writes nothing when c is above 0x10FFFF or does not fit. */
#define U16_APPEND(s, i, capacity, c, isError)                                     \
    do {                                                                           \
        if ((uint32_t)(c) <= 0xffff && (i) < (capacity)) {                         \
            (s)[(i)++] = (uint16_t)(c);                                            \
        } else if ((uint32_t)(c) > 0xffff && (uint32_t)(c) <= 0x10ffff &&          \
                   (i) + 1 < (capacity)) {                                         \
            (s)[(i)++] = (uint16_t)(((c) >> 10) + 0xd7c0);                         \
            (s)[(i)++] = (uint16_t)(((c) & 0x3ff) | 0xdc00);                       \
        } else {                                                                   \
            (isError) = 1;                                                         \
        }                                                                          \
    } while (0)

/** Advances i past one code point (well-formed text). */
#define U16_FWD_1_UNSAFE(s, i)                                                     \
    do {                                                                           \
        if (U16_IS_LEAD((s)[(i)++])) {                                             \
            ++(i);                                                                 \
        }                                                                          \
    } while (0)

/** Advances i past one code point, not beyond length. */
#define U16_FWD_1(s, i, length)                                                    \
    do {                                                                           \
        if (U16_IS_LEAD((s)[(i)++]) && (i) < (length) && U16_IS_TRAIL((s)[i])) {   \
            ++(i);                                                                 \
        }                                                                          \
    } while (0)

/** Advances i past n code points (well-formed text). */
#define U16_FWD_N_UNSAFE(s, i, n)                                                  \
    do {                                                                           \
        int32_t u16_n_ = (n);                                                      \
        while (u16_n_ > 0) {                                                       \
            U16_FWD_1_UNSAFE(s, i);                                                \
            --u16_n_;                                                              \
        }                                                                          \
    } while (0)

/** Advances i past n code points, stopping at length. */
#define U16_FWD_N(s, i, length, n)                                                 \
    do {                                                                           \
        int32_t u16_n_ = (n);                                                      \
        while (u16_n_ > 0 && (i) < (length)) {                                     \
            U16_FWD_1(s, i, length);                                               \
            --u16_n_;                                                              \
        }                                                                          \
    } while (0)

/** Moves i back onto the lead unit when it points at the trail of a pair. */
#define U16_SET_CP_START_UNSAFE(s, i)                                              \
    do {                                                                           \
        if (U16_IS_TRAIL((s)[i])) {                                                \
            --(i);                                                                 \
        }                                                                          \
    } while (0)

/** Moves i back onto the lead unit when it points at the trail of a pair (not before start). */
#define U16_SET_CP_START(s, start, i)                                              \
    do {                                                                           \
        if (U16_IS_TRAIL((s)[i]) && (i) > (start) && U16_IS_LEAD((s)[(i) - 1])) {  \
            --(i);                                                                 \
        }                                                                          \
    } while (0)

/** Reads the code point before i and moves i back onto its start. */
#define U16_PREV_UNSAFE(s, i, c)                                                   \
    do {                                                                           \
        (c) = (s)[--(i)];                                                          \
        if (U16_IS_TRAIL(c)) {                                                     \
            (c) = U16_GET_SUPPLEMENTARY((s)[--(i)], (c));                          \
        }                                                                          \
    } while (0)

/** Reads the code point before i (i > start) and moves i back onto its start. */
#define U16_PREV(s, start, i, c)                                                   \
    do {                                                                           \
        (c) = (s)[--(i)];                                                          \
        if (U16_IS_TRAIL(c)) {                                                     \
            uint16_t u16_lead_;                                                    \
            if ((i) > (start) && U16_IS_LEAD(u16_lead_ = (s)[(i) - 1])) {          \
                --(i);                                                             \
                (c) = U16_GET_SUPPLEMENTARY(u16_lead_, (c));                       \
            }                                                                      \
        }                                                                          \
    } while (0)

/** Moves i back over one code point (well-formed text). */
#define U16_BACK_1_UNSAFE(s, i)                                                    \
    do {                                                                           \
        if (U16_IS_TRAIL((s)[--(i)])) {                                            \
            --(i);                                                                 \
        }                                                                          \
    } while (0)

/** Moves i back over one code point, not before start. */
#define U16_BACK_1(s, start, i)                                                    \
    do {                                                                           \
        if (U16_IS_TRAIL((s)[--(i)]) && (i) > (start) && U16_IS_LEAD((s)[(i) - 1])) { \
            --(i);                                                                 \
        }                                                                          \
    } while (0)

/** Moves i back over n code points, stopping at start. */
#define U16_BACK_N(s, start, i, n)                                                 \
    do {                                                                           \
        int32_t u16_n_ = (n);                                                      \
        while (u16_n_ > 0 && (i) > (start)) {                                      \
            U16_BACK_1(s, start, i);                                               \
            --u16_n_;                                                              \
        }                                                                          \
    } while (0)

/** Moves i forward past the trail when it points between a lead and its trail. */
#define U16_SET_CP_LIMIT(s, start, i, length)                                      \
    do {                                                                           \
        if ((start) < (i) && (i) < (length) && U16_IS_LEAD((s)[(i) - 1]) &&       \
            U16_IS_TRAIL((s)[i])) {                                                \
            ++(i);                                                                 \
        }                                                                          \
    } while (0)

#endif
