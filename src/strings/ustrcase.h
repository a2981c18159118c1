/*
 * The case-mapping engine shared by the UTF-16 and UTF-8 string functions,
 * the case-mapper object and the caseless UnicodeString members.
 */
#ifndef VOK_USTRCASE_H
#define VOK_USTRCASE_H

#include "vok/utypes.h"
#include "vok/ucasemap.h"
#include "properties/ucase.h"

/* Capacity of the locale buffer of a case mapper, NUL included. */
#define UCASEMAP_LOCALE_CAPACITY 32

/* A comparison option used only inside the comparison engine: a NUL ends
 * a string even when a length is given (strncmp style). */
#define U_COMPARE_FOLD_STRNCMP_STYLE 0x1000

struct UCaseMapper {
    const UCaseProps *csp;
    char locale[UCASEMAP_LOCALE_CAPACITY];
    int32_t locCache; /* the case locale of locale, 0 until determined */
    uint32_t options;
};

/*
 * Maps one code point with the mapper's locale and options: the result
 * convention of ucase_toFullLower (~c unchanged, a code point above
 * UCASE_MAX_STRING_LENGTH, or the length of *pString).
 */
typedef int32_t UCaseMapFn(const UCaseMapper *csm, UChar32 c, UCaseContextFn *iter, void *context,
                           const UChar **pString, int32_t *locCache);

U_CAPI int32_t U_EXPORT2 ustrcase_mapLower(const UCaseMapper *csm, UChar32 c, UCaseContextFn *iter,
                                           void *context, const UChar **pString, int32_t *locCache);
U_CAPI int32_t U_EXPORT2 ustrcase_mapUpper(const UCaseMapper *csm, UChar32 c, UCaseContextFn *iter,
                                           void *context, const UChar **pString, int32_t *locCache);
U_CAPI int32_t U_EXPORT2 ustrcase_mapFold(const UCaseMapper *csm, UChar32 c, UCaseContextFn *iter,
                                          void *context, const UChar **pString, int32_t *locCache);

/*
 * A mapper on the caller's stack for one call: locale NULL means the
 * default locale, and only the language subtag (at most three characters
 * before '-', '_' or the end) is kept; a longer first subtag gives root.
 */
U_CAPI void U_EXPORT2 ustrcase_initMapper(UCaseMapper *csm, const UCaseProps *csp, const char *locale,
                                          uint32_t options);

/*
 * Maps src into dest with fn under the fill-in convention, checking the
 * arguments; overlapping dest and src go through a temporary buffer.
 */
U_CAPI int32_t U_EXPORT2 ustrcase_map(const UCaseMapper *csm, UChar *dest, int32_t destCapacity,
                                      const UChar *src, int32_t srcLength, UCaseMapFn *fn,
                                      UErrorCode *pErrorCode);

/* The string functions with explicit case properties. */
U_CAPI int32_t U_EXPORT2 ustr_toLower(const UCaseProps *csp, UChar *dest, int32_t destCapacity,
                                      const UChar *src, int32_t srcLength, const char *locale,
                                      UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 ustr_toUpper(const UCaseProps *csp, UChar *dest, int32_t destCapacity,
                                      const UChar *src, int32_t srcLength, const char *locale,
                                      UErrorCode *pErrorCode);
U_CAPI int32_t U_EXPORT2 ustr_foldCase(const UCaseProps *csp, UChar *dest, int32_t destCapacity,
                                       const UChar *src, int32_t srcLength, uint32_t options,
                                       UErrorCode *pErrorCode);

/*
 * Compares the case foldings of two strings without building them; a
 * length of -1 means NUL-terminated. options: U_FOLD_CASE_EXCLUDE_SPECIAL_I,
 * U_COMPARE_CODE_POINT_ORDER, U_COMPARE_FOLD_STRNCMP_STYLE.
 */
U_CAPI int32_t U_EXPORT2 u_strcmpFold(const UChar *s1, int32_t length1, const UChar *s2, int32_t length2,
                                      uint32_t options, UErrorCode *pErrorCode);

#endif
