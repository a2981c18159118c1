/**
 * @file
 * vok: conversions of whole strings between UTF-16 and UTF-8, UTF-32,
 * wide characters and Java modified UTF-8.
 *
 * Every function writes its result under the fill-in convention: it returns
 * dest (null on failure), stores the full length of the result in
 * *pDestLength when that is not null, writes what fits and NUL-terminates
 * when there is room. A source length of -1 means NUL-terminated.
 *
 * The WithSub forms replace each ill-formed sequence by subchar (a code point,
 * counted in *pNumSubstitutions when that is not null); a negative subchar
 * makes the first ill-formed sequence fail with U_INVALID_CHAR_FOUND. The
 * plain forms fail that way.
 */
#ifndef VOK_USTRTRNS_H
#define VOK_USTRTRNS_H

#include "vok/utypes.h"

/** UTF-16 to UTF-8; an unpaired surrogate fails with U_INVALID_CHAR_FOUND. */
U_CAPI char *U_EXPORT2 u_strToUTF8(char *dest, int32_t destCapacity, int32_t *pDestLength,
                                   const UChar *src, int32_t srcLength, UErrorCode *pErrorCode);

/** UTF-16 to UTF-8, each unpaired surrogate replaced by subchar. */
U_CAPI char *U_EXPORT2 u_strToUTF8WithSub(char *dest, int32_t destCapacity, int32_t *pDestLength,
                                          const UChar *src, int32_t srcLength, UChar32 subchar,
                                          int32_t *pNumSubstitutions, UErrorCode *pErrorCode);

/** UTF-8 to UTF-16; an ill-formed sequence fails with U_INVALID_CHAR_FOUND. */
U_CAPI UChar *U_EXPORT2 u_strFromUTF8(UChar *dest, int32_t destCapacity, int32_t *pDestLength,
                                      const char *src, int32_t srcLength, UErrorCode *pErrorCode);

/** UTF-8 to UTF-16, each ill-formed sequence replaced by subchar. */
U_CAPI UChar *U_EXPORT2 u_strFromUTF8WithSub(UChar *dest, int32_t destCapacity,
                                             int32_t *pDestLength, const char *src,
                                             int32_t srcLength, UChar32 subchar,
                                             int32_t *pNumSubstitutions, UErrorCode *pErrorCode);

/** No validation: for input known to be well formed (ill-formed input stays memory-safe). */
U_CAPI UChar *U_EXPORT2 u_strFromUTF8Lenient(UChar *dest, int32_t destCapacity,
                                             int32_t *pDestLength, const char *src,
                                             int32_t srcLength, UErrorCode *pErrorCode);

/** UTF-16 to UTF-32; an unpaired surrogate fails with U_INVALID_CHAR_FOUND. */
U_CAPI UChar32 *U_EXPORT2 u_strToUTF32(UChar32 *dest, int32_t destCapacity, int32_t *pDestLength,
                                       const UChar *src, int32_t srcLength,
                                       UErrorCode *pErrorCode);

/** UTF-16 to UTF-32, each unpaired surrogate replaced by subchar. */
U_CAPI UChar32 *U_EXPORT2 u_strToUTF32WithSub(UChar32 *dest, int32_t destCapacity,
                                              int32_t *pDestLength, const UChar *src,
                                              int32_t srcLength, UChar32 subchar,
                                              int32_t *pNumSubstitutions, UErrorCode *pErrorCode);

/** UTF-32 to UTF-16; a surrogate or a value above 0x10FFFF fails with U_INVALID_CHAR_FOUND. */
U_CAPI UChar *U_EXPORT2 u_strFromUTF32(UChar *dest, int32_t destCapacity, int32_t *pDestLength,
                                       const UChar32 *src, int32_t srcLength,
                                       UErrorCode *pErrorCode);

/** UTF-32 to UTF-16, each surrogate or value above 0x10FFFF replaced by subchar. */
U_CAPI UChar *U_EXPORT2 u_strFromUTF32WithSub(UChar *dest, int32_t destCapacity,
                                              int32_t *pDestLength, const UChar32 *src,
                                              int32_t srcLength, UChar32 subchar,
                                              int32_t *pNumSubstitutions, UErrorCode *pErrorCode);

/** Wide characters are UTF-32 on this platform. */
U_CAPI wchar_t *U_EXPORT2 u_strToWCS(wchar_t *dest, int32_t destCapacity, int32_t *pDestLength,
                                     const UChar *src, int32_t srcLength, UErrorCode *pErrorCode);

/** Wide characters (UTF-32) to UTF-16, as u_strFromUTF32. */
U_CAPI UChar *U_EXPORT2 u_strFromWCS(UChar *dest, int32_t destCapacity, int32_t *pDestLength,
                                     const wchar_t *src, int32_t srcLength,
                                     UErrorCode *pErrorCode);

/** Each UTF-16 unit on its own; U+0000 becomes C0 80. Every unit is encodable. */
U_CAPI char *U_EXPORT2 u_strToJavaModifiedUTF8(char *dest, int32_t destCapacity,
                                               int32_t *pDestLength, const UChar *src,
                                               int32_t srcLength, UErrorCode *pErrorCode);

/**
 * Java modified UTF-8 (C0 80 for U+0000, surrogates encoded one by one) to
 * UTF-16, each ill-formed sequence replaced by subchar.
 */
U_CAPI UChar *U_EXPORT2 u_strFromJavaModifiedUTF8WithSub(UChar *dest, int32_t destCapacity,
                                                         int32_t *pDestLength, const char *src,
                                                         int32_t srcLength, UChar32 subchar,
                                                         int32_t *pNumSubstitutions,
                                                         UErrorCode *pErrorCode);

#endif
