/*
 * The case-mapping engine shared by the UTF-16 and UTF-8 string functions,
 * the case-mapper object and the caseless UnicodeString members.
 */
#ifndef VOK_USTRCASE_H
#define VOK_USTRCASE_H

#include <limits.h>
#include <string.h>

#include "vok/utypes.h"
#include "vok/utf16.h"
#include "vok/utf8.h"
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

/* How the case context walks each encoding: ill-formed UTF-8 decodes to a
 * negative value, which ends the walk. */
struct UCaseUTF16 {
    typedef UChar Unit;
    static UChar32 next(const UChar *s, int32_t &i, int32_t limit) {
        UChar32 c;
        U16_NEXT(s, i, limit, c);
        return c;
    }
    static UChar32 prev(const UChar *s, int32_t &i) {
        UChar32 c;
        U16_PREV(s, 0, i, c);
        return c;
    }
};
struct UCaseUTF8 {
    typedef uint8_t Unit;
    static UChar32 next(const uint8_t *s, int32_t &i, int32_t limit) {
        UChar32 c;
        U8_NEXT(s, i, limit, c);
        return c;
    }
    static UChar32 prev(const uint8_t *s, int32_t &i) {
        UChar32 c;
        U8_PREV(s, 0, i, c);
        return c;
    }
};

/* The text around the code point being mapped, walked by the context tests
 * of the special casing rules: forward from cpLimit or backward from cpStart. */
template <typename Encoding>
struct UCaseTextContext {
    const typename Encoding::Unit *s;
    int32_t limit;
    int32_t cpStart, cpLimit;
    int32_t index;
    int8_t dir;
};

/* The UCaseContextFn over a UCaseTextContext<Encoding>. */
template <typename Encoding>
UChar32 U_CALLCONV ustrcase_contextIterator(void *context, int8_t dir) {
    UCaseTextContext<Encoding> *csc = static_cast<UCaseTextContext<Encoding> *>(context);
    if (dir < 0) {
        csc->index = csc->cpStart;
        csc->dir = -1;
    } else if (dir > 0) {
        csc->index = csc->cpLimit;
        csc->dir = 1;
    }
    if (csc->dir > 0 && csc->index < csc->limit) {
        return Encoding::next(csc->s, csc->index, csc->limit);
    }
    if (csc->dir < 0 && csc->index > 0) {
        return Encoding::prev(csc->s, csc->index);
    }
    return U_SENTINEL;
}

/* Appends units when they fit entirely; counts them in any case. Returns
 * false when the total length would exceed the range of int32_t. */
template <typename Unit>
bool ustrcase_appendUnits(Unit *dest, int32_t &destIndex, int32_t destCapacity, const Unit *s,
                          int32_t length) {
    if (length > INT32_MAX - destIndex) return false;
    if (length > 0 && length <= destCapacity - destIndex) {
        memcpy(dest + destIndex, s, size_t(length) * sizeof(Unit));
    }
    destIndex += length;
    return true;
}

#endif
