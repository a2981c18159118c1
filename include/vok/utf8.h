/**
 * @file
 * vok: macros that read and write UTF-8 code points in byte arrays, and the
 * out-of-line routines they call for non-ASCII bytes. The checked forms
 * (without _UNSAFE) never read outside [start, length) and deliver U_SENTINEL
 * (-1) for an ill-formed sequence. Compiles as C99 and as C++.
 *
 * Well-formed UTF-8 here is shortest form only, without encoded surrogates
 * and without values above 0x10FFFF.
 */
#ifndef VOK_UTF8_H
#define VOK_UTF8_H

#include "vok/utypes.h"

/** Number of trail bytes that each lead byte announces (0 for ASCII, trail bytes, FE and FF). */
U_CAPI const uint8_t utf8_countTrailBytes[256];

/**
 * Decodes the character whose lead byte c was just read; *pi is the index after
 * it and is advanced past the bytes consumed. A negative length means that the
 * text ends with a NUL. strict: 1 also rejects non-characters, 0 returns error
 * values, -1 returns U_SENTINEL for errors, -2 also accepts surrogates.
 */
U_CAPI UChar32 U_EXPORT2 utf8_nextCharSafeBody(const uint8_t *s, int32_t *pi, int32_t length,
                                               UChar32 c, UBool strict);

/** Writes c at s[i] when it fits before length; returns the index after it. */
U_CAPI int32_t U_EXPORT2 utf8_appendCharSafeBody(uint8_t *s, int32_t i, int32_t length,
                                                 UChar32 c, UBool *pIsError);

/** Decodes backward from the trail byte c at *pi, never before start. */
U_CAPI UChar32 U_EXPORT2 utf8_prevCharSafeBody(const uint8_t *s, int32_t start, int32_t *pi,
                                               UChar32 c, UBool strict);

/** The index of the lead byte of the character that contains the trail byte at i. */
U_CAPI int32_t U_EXPORT2 utf8_back1SafeBody(const uint8_t *s, int32_t start, int32_t i);

/** The number of trail bytes a lead byte announces by its form (0 for ASCII and trail bytes; up to 5 for F8..FD, which never start a valid sequence). */
#define U8_COUNT_TRAIL_BYTES(leadByte) (utf8_countTrailBytes[(uint8_t)(leadByte)])
/** Keeps the payload bits of a lead byte. */
#define U8_MASK_LEAD_BYTE(leadByte, countTrailBytes)                               \
    ((leadByte) &= (1 << (6 - (countTrailBytes))) - 1)

/** Whether byte c is ASCII (a code point on its own). */
#define U8_IS_SINGLE(c) (((c) & 0x80) == 0)
#define U8_IS_LEAD(c) ((uint8_t)((c) - 0xc0) < 0x3e)
#define U8_IS_TRAIL(c) (((c) & 0xc0) == 0x80)

/** Bytes needed for c; 0 for a surrogate or a value above 0x10FFFF. */
#define U8_LENGTH(c)                                                               \
    ((uint32_t)(c) <= 0x7f                                                         \
         ? 1                                                                       \
         : ((uint32_t)(c) <= 0x7ff                                                 \
                ? 2                                                                \
                : ((uint32_t)(c) <= 0xd7ff                                         \
                       ? 3                                                         \
                       : ((uint32_t)(c) <= 0xdfff || (uint32_t)(c) > 0x10ffff      \
                              ? 0                                                  \
                              : ((uint32_t)(c) <= 0xffff ? 3 : 4)))))
/** The most bytes of one code point. */
#define U8_MAX_LENGTH 4

/** Reads the code point at i (well-formed input) and advances i past it. */
#define U8_NEXT_UNSAFE(s, i, c)                                                    \
    do {                                                                           \
        (c) = (uint8_t)(s)[(i)++];                                                 \
        if ((uint8_t)((c) - 0xc0) < 0x35) {                                        \
            uint8_t u8_count_ = U8_COUNT_TRAIL_BYTES(c);                           \
            U8_MASK_LEAD_BYTE(c, u8_count_);                                       \
            while (u8_count_-- > 0) {                                              \
                (c) = ((c) << 6) | ((uint8_t)(s)[(i)++] & 0x3f);                   \
            }                                                                      \
        }                                                                          \
    } while (0)

/**
 * Reads the code point at i and advances i past it; an ill-formed sequence
 * gives U_SENTINEL and is skipped as one unit. The common two- and three-byte
 * forms are decoded inline.
 */
#define U8_NEXT(s, i, length, c)                                                   \
    do {                                                                           \
        (c) = (uint8_t)(s)[(i)++];                                                 \
        if ((c) >= 0x80) {                                                         \
            uint8_t u8_t1_, u8_t2_;                                                \
            if (0xe0 < (c) && (c) <= 0xec && (i) + 1 < (length) &&                 \
                (u8_t1_ = (uint8_t)((s)[i] - 0x80)) <= 0x3f &&                     \
                (u8_t2_ = (uint8_t)((s)[(i) + 1] - 0x80)) <= 0x3f) {               \
                (c) = (UChar32)((((c) & 0xf) << 12) | (u8_t1_ << 6) | u8_t2_);     \
                (i) += 2;                                                          \
            } else if ((c) < 0xe0 && (c) >= 0xc2 && (i) < (length) &&              \
                       (u8_t1_ = (uint8_t)((s)[i] - 0x80)) <= 0x3f) {              \
                (c) = (UChar32)((((c) & 0x1f) << 6) | u8_t1_);                     \
                ++(i);                                                             \
            } else {                                                               \
                (c) = utf8_nextCharSafeBody((const uint8_t *)(s), &(i), (int32_t)(length), \
                                            (c), -1);                              \
            }                                                                      \
        }                                                                          \
    } while (0)

/** Writes c (a valid code point) at i and advances i past it. */
#define U8_APPEND_UNSAFE(s, i, c)                                                  \
    do {                                                                           \
        uint32_t u8_c_ = (uint32_t)(c);                                            \
        if (u8_c_ <= 0x7f) {                                                       \
            (s)[(i)++] = (uint8_t)u8_c_;                                           \
        } else {                                                                   \
            if (u8_c_ <= 0x7ff) {                                                  \
                (s)[(i)++] = (uint8_t)((u8_c_ >> 6) | 0xc0);                       \
            } else {                                                               \
                if (u8_c_ <= 0xffff) {                                             \
                    (s)[(i)++] = (uint8_t)((u8_c_ >> 12) | 0xe0);                  \
                } else {                                                           \
                    (s)[(i)++] = (uint8_t)((u8_c_ >> 18) | 0xf0);                  \
                    (s)[(i)++] = (uint8_t)(((u8_c_ >> 12) & 0x3f) | 0x80);         \
                }                                                                  \
                (s)[(i)++] = (uint8_t)(((u8_c_ >> 6) & 0x3f) | 0x80);              \
            }                                                                      \
            (s)[(i)++] = (uint8_t)((u8_c_ & 0x3f) | 0x80);                         \
        }                                                                          \
    } while (0)

/** Sets isError and writes nothing when c is invalid or does not fit before capacity. */
#define U8_APPEND(s, i, capacity, c, isError)                                      \
    do {                                                                           \
        if ((uint32_t)(c) <= 0x7f && (i) < (capacity)) {                           \
            (s)[(i)++] = (uint8_t)(c);                                             \
        } else {                                                                   \
            (i) = utf8_appendCharSafeBody((uint8_t *)(s), (int32_t)(i), (int32_t)(capacity), \
                                          (c), &(isError));                        \
        }                                                                          \
    } while (0)

/** Advances i past one code point (well-formed input). */
#define U8_FWD_1_UNSAFE(s, i)                                                      \
    do {                                                                           \
        (i) += 1 + U8_COUNT_TRAIL_BYTES((s)[i]);                                   \
    } while (0)

/** Skips what U8_NEXT would read, so that both agree on ill-formed input. */
#define U8_FWD_1(s, i, length)                                                     \
    do {                                                                           \
        UChar32 u8_skipped_;                                                       \
        U8_NEXT(s, i, length, u8_skipped_);                                        \
        (void)u8_skipped_;                                                         \
    } while (0)

/** Advances i past n code points (well-formed input). */
#define U8_FWD_N_UNSAFE(s, i, n)                                                   \
    do {                                                                           \
        int32_t u8_n_ = (n);                                                       \
        while (u8_n_ > 0) {                                                        \
            U8_FWD_1_UNSAFE(s, i);                                                 \
            --u8_n_;                                                               \
        }                                                                          \
    } while (0)

/** Advances i past n code points, stopping at length; an ill-formed sequence counts as one. */
#define U8_FWD_N(s, i, length, n)                                                  \
    do {                                                                           \
        int32_t u8_n_ = (n);                                                       \
        while (u8_n_ > 0 && (i) < (length)) {                                      \
            U8_FWD_1(s, i, length);                                                \
            --u8_n_;                                                               \
        }                                                                          \
    } while (0)

/** Moves i back onto the lead byte of the character that contains it. */
#define U8_SET_CP_START_UNSAFE(s, i)                                               \
    do {                                                                           \
        while (U8_IS_TRAIL((s)[i])) {                                              \
            --(i);                                                                 \
        }                                                                          \
    } while (0)

/** Moves i back onto the lead byte of the sequence that contains it (not before start). */
#define U8_SET_CP_START(s, start, i)                                               \
    do {                                                                           \
        if (U8_IS_TRAIL((s)[i])) {                                                 \
            (i) = utf8_back1SafeBody((const uint8_t *)(s), (start), (int32_t)(i)); \
        }                                                                          \
    } while (0)

/** The code point that contains byte i. */
#define U8_GET_UNSAFE(s, i, c)                                                     \
    do {                                                                           \
        int32_t u8_at_ = (int32_t)(i);                                             \
        U8_SET_CP_START_UNSAFE(s, u8_at_);                                         \
        U8_NEXT_UNSAFE(s, u8_at_, c);                                              \
    } while (0)

/** The code point of the sequence that contains byte i, within [start, length); U_SENTINEL when ill-formed. */
#define U8_GET(s, start, i, length, c)                                             \
    do {                                                                           \
        int32_t u8_at_ = (int32_t)(i);                                             \
        U8_SET_CP_START(s, start, u8_at_);                                         \
        U8_NEXT(s, u8_at_, length, c);                                             \
    } while (0)

/** Reads the code point before i (well-formed input) and moves i onto its start. */
#define U8_PREV_UNSAFE(s, i, c)                                                    \
    do {                                                                           \
        (c) = (uint8_t)(s)[--(i)];                                                 \
        if (U8_IS_TRAIL(c)) {                                                      \
            uint8_t u8_b_, u8_count_ = 1, u8_shift_ = 6;                           \
            (c) &= 0x3f;                                                           \
            for (;;) {                                                             \
                u8_b_ = (uint8_t)(s)[--(i)];                                       \
                if (u8_b_ >= 0xc0) {                                               \
                    U8_MASK_LEAD_BYTE(u8_b_, u8_count_);                           \
                    (c) |= (UChar32)u8_b_ << u8_shift_;                            \
                    break;                                                         \
                }                                                                  \
                (c) |= (UChar32)(u8_b_ & 0x3f) << u8_shift_;                       \
                ++u8_count_;                                                       \
                u8_shift_ += 6;                                                    \
            }                                                                      \
        }                                                                          \
    } while (0)

/** Reads the code point before i, never before start; ill-formed input gives U_SENTINEL. */
#define U8_PREV(s, start, i, c)                                                    \
    do {                                                                           \
        (c) = (uint8_t)(s)[--(i)];                                                 \
        if ((c) >= 0x80) {                                                         \
            if ((c) <= 0xbf) {                                                     \
                (c) = utf8_prevCharSafeBody((const uint8_t *)(s), (start), &(i), (c), -1); \
            } else {                                                               \
                (c) = U_SENTINEL;                                                  \
            }                                                                      \
        }                                                                          \
    } while (0)

/** Moves i back over one code point (well-formed input). */
#define U8_BACK_1_UNSAFE(s, i)                                                     \
    do {                                                                           \
        while (U8_IS_TRAIL((s)[--(i)])) {                                          \
        }                                                                          \
    } while (0)

/** Skips back over what U8_PREV would read. */
#define U8_BACK_1(s, start, i)                                                     \
    do {                                                                           \
        UChar32 u8_skipped_;                                                       \
        U8_PREV(s, start, i, u8_skipped_);                                         \
        (void)u8_skipped_;                                                         \
    } while (0)

/** Moves i back over n code points, stopping at start. */
#define U8_BACK_N(s, start, i, n)                                                  \
    do {                                                                           \
        int32_t u8_n_ = (n);                                                       \
        while (u8_n_ > 0 && (i) > (start)) {                                       \
            U8_BACK_1(s, start, i);                                                \
            --u8_n_;                                                               \
        }                                                                          \
    } while (0)

/** Moves i forward to the end of the character that contains byte i - 1. */
#define U8_SET_CP_LIMIT(s, start, i, length)                                       \
    do {                                                                           \
        if ((start) < (i) && (i) < (length)) {                                     \
            U8_BACK_1(s, start, i);                                                \
            U8_FWD_1(s, i, length);                                                \
        }                                                                          \
    } while (0)

#endif
