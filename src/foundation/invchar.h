// Invariant characters: the ASCII subset that has the same meaning in the
// ASCII and EBCDIC families, in which all names, keys and IDs are written.
#ifndef VOK_FOUNDATION_INVCHAR_H
#define VOK_FOUNDATION_INVCHAR_H

#include "vok/utypes.h"
#include "data/udataswp.h"

/* Length -1: up to the NUL; with an explicit length NUL counts as invariant. */
U_CAPI UBool U_EXPORT2 uprv_isInvariantString(const char *s, int32_t length);
U_CAPI UBool U_EXPORT2 uprv_isInvariantUString(const UChar *s, int32_t length);

/* True when the code unit is an invariant character. */
U_CAPI UBool U_EXPORT2 uprv_isInvariantUChar(UChar c);

/* Compare an invariant byte string of the given family with a UTF-16 string. */
U_CAPI int32_t U_EXPORT2 uprv_compareInvAscii(const UDataSwapper *ds, const char *outString,
                                              int32_t outLength, const UChar *localString,
                                              int32_t localLength);
U_CAPI int32_t U_EXPORT2 uprv_compareInvEbcdic(const UDataSwapper *ds, const char *outString,
                                               int32_t outLength, const UChar *localString,
                                               int32_t localLength);
/* Two NUL-terminated EBCDIC strings in ASCII order. */
U_CAPI int32_t U_EXPORT2 uprv_compareInvEbcdicAsAscii(const char *s1, const char *s2);

U_CAPI char U_EXPORT2 uprv_ebcdicToLowercaseAscii(char c);

/* Copy at most n bytes across families (n = -1: the whole string and its NUL). */
U_CAPI uint8_t *U_EXPORT2 uprv_aestrncpy(uint8_t *dst, const uint8_t *src, int32_t n);
U_CAPI uint8_t *U_EXPORT2 uprv_eastrncpy(uint8_t *dst, const uint8_t *src, int32_t n);

/* Invariant-string conversions for data swapping; all return the length. */
U_CAPI int32_t U_EXPORT2 uprv_asciiFromEbcdic(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 uprv_ebcdicFromAscii(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 uprv_copyAscii(const UDataSwapper *ds, const void *inData,
                                        int32_t length, void *outData, UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 uprv_copyEbcdic(const UDataSwapper *ds, const void *inData,
                                         int32_t length, void *outData,
                                         UErrorCode *pErrorCode);

#endif
