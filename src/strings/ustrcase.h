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
#include "vok/ubrk.h"
#include "vok/ucasemap.h"
#include "properties/ucase.h"

/* Capacity of the locale buffer of a case mapper, NUL included. */
#define UCASEMAP_LOCALE_CAPACITY 32

/* A comparison option used only inside the comparison engine: a NUL ends
 * a string even when a length is given (strncmp style). */
#define U_COMPARE_FOLD_STRNCMP_STYLE 0x1000

struct UCaseMapper {
    const UCaseProps *csp;
    UBreakIterator *iter; /* word iterator for titlecasing, owned; NULL until needed */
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
U_CAPI int32_t U_EXPORT2 ustrcase_mapTitle(const UCaseMapper *csm, UChar32 c, UCaseContextFn *iter,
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
/* Titlecases word by word with iter (NULL: a word iterator for locale, for the call). */
U_CAPI int32_t U_EXPORT2 ustr_toTitle(const UCaseProps *csp, UChar *dest, int32_t destCapacity,
                                      const UChar *src, int32_t srcLength, UBreakIterator *iter,
                                      const char *locale, uint32_t options, UErrorCode *pErrorCode);
/*
 * Titlecases src with the mapper's locale, options and word iterator, which
 * is opened for the mapper's locale when the mapper has none yet.
 */
U_CAPI int32_t U_EXPORT2 ustrcase_toTitle(UCaseMapper *csm, UChar *dest, int32_t destCapacity,
                                          const UChar *src, int32_t srcLength, UErrorCode *pErrorCode);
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

/* Maps [start, limit) of src through fn into dest at destIndex, with the
 * whole string as the context; false when the length leaves int32_t. */
template <typename Unit>
using UCaseRangeMapper = bool (*)(const UCaseMapper *csm, Unit *dest, int32_t &destIndex,
                                  int32_t destCapacity, const Unit *src, int32_t start, int32_t limit,
                                  int32_t srcLength, UCaseMapFn *fn);

/* The output of titlecasing in one encoding. */
template <typename Unit>
struct UCaseTitleOutput {
    const UCaseMapper *csm;
    UCaseRangeMapper<Unit> mapRangeFn;
    Unit *dest;
    int32_t destIndex, destCapacity;
    const Unit *src;
    int32_t srcLength;

    bool copy(int32_t start, int32_t limit) {
        return ustrcase_appendUnits(dest, destIndex, destCapacity, src + start, limit - start);
    }
    bool mapRange(UCaseMapFn *fn, int32_t start, int32_t limit) {
        return mapRangeFn(csm, dest, destIndex, destCapacity, src, start, limit, srcLength, fn);
    }
    bool appendJ() {
        const Unit j = 0x4a;
        return ustrcase_appendUnits(dest, destIndex, destCapacity, &j, 1);
    }
};

/*
 * Titlecasing, shared by UTF-16 and UTF-8: iter has the text already. Each
 * segment between word boundaries gets its first cased code point (or, with
 * U_TITLECASE_NO_BREAK_ADJUSTMENT, its first code point) titlecased, the
 * uncased ones before it copied, and the rest lowercased (copied with
 * U_TITLECASE_NO_LOWERCASE). False when the length leaves int32_t.
 */
template <typename Encoding>
bool ustrcase_titleSegments(const UCaseMapper *csm, UBreakIterator *iter,
                            const typename Encoding::Unit *src, int32_t srcLength,
                            UCaseTitleOutput<typename Encoding::Unit> &out) {
    int32_t locCache = csm->locCache;
    const bool dutch = ucase_getCaseLocale(csm->locale, &locCache) == UCASE_LOC_DUTCH;
    int32_t prev = ubrk_first(iter);
    while (prev < srcLength) {
        int32_t idx = ubrk_next(iter);
        if (idx == UBRK_DONE || idx > srcLength) idx = srcLength;
        if (idx <= prev) break;  /* an iterator that does not advance ends the text */
        int32_t titleStart = prev, titleLimit = prev;
        UChar32 c = Encoding::next(src, titleLimit, idx);
        if ((csm->options & U_TITLECASE_NO_BREAK_ADJUSTMENT) == 0 &&
            (c < 0 || ucase_getType(csm->csp, c) == UCASE_NONE)) {
            for (;;) {
                titleStart = titleLimit;
                if (titleLimit == idx) break;
                c = Encoding::next(src, titleLimit, idx);
                if (c >= 0 && ucase_getType(csm->csp, c) != UCASE_NONE) break;
            }
            if (!out.copy(prev, titleStart)) return false;
        }
        if (titleStart < titleLimit) {
            if (!out.mapRange(ustrcase_mapTitle, titleStart, titleLimit)) return false;
            if (dutch && (c == 0x49 || c == 0x69) && titleLimit < idx &&
                (src[titleLimit] == 0x4a || src[titleLimit] == 0x6a)) {
                if (!out.appendJ()) return false;
                ++titleLimit;
            }
            if (titleLimit < idx) {
                const bool mapped = (csm->options & U_TITLECASE_NO_LOWERCASE) != 0
                                        ? out.copy(titleLimit, idx)
                                        : out.mapRange(ustrcase_mapLower, titleLimit, idx);
                if (!mapped) return false;
            }
        }
        prev = idx;
    }
    return true;
}

#endif
