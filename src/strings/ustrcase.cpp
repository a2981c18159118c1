// Case mapping of UTF-16 strings with the full mappings, and the caseless
// comparison that folds lazily, one code point at a time.
#include <limits.h>
#include <stdint.h>
#include <string.h>

#include "vok/uchar.h"
#include "vok/uloc.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

#include "foundation/cmemory.h"
#include "strings/ustrcase.h"

namespace {

// Decodes the result of a full case mapping. Values from 0 to UCASE_MAX_STRING_LENGTH are the
// length of the string at s, larger ones are the mapped code point, and negative ones are the
// complement of a code point that maps to itself: -0x42 stands for 0x41. s is read just in the
// first case, and false from the append is passed on.
bool appendResult(UChar *dest, int32_t &destIndex, int32_t destCapacity, int32_t result, const UChar *s) {
    if (result >= 0 && result <= UCASE_MAX_STRING_LENGTH) {
        return ustrcase_appendUnits(dest, destIndex, destCapacity, s, result);
    }
    UChar32 c = result < 0 ? ~result : result;
    UChar units[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(units, length, c);
    return ustrcase_appendUnits(dest, destIndex, destCapacity, units, length);
}

// The context-free simple mapping that fn starts with, or -1 for none.
int32_t simpleMappingOf(const UCaseMapper *csm, UCaseMapFn *fn, int32_t *locCache) {
    if (fn == ustrcase_mapFold) {
        return (csm->options & 0xff) == U_FOLD_CASE_DEFAULT ? UCASE_SIMPLE_FOLD_ROOT : UCASE_SIMPLE_FOLD;
    }
    // Any other function, titlecasing among them, gets -1, and mapRange then sends each code point
    // through fn.
    if (fn != ustrcase_mapLower && fn != ustrcase_mapUpper) return -1;
    const int32_t loc = ucase_getCaseLocale(csm->locale, locCache);
    // Turkish and Lithuanian have their own rules for i and similar letters, so they use the
    // mapping variants that leave these to the full mapping.
    const bool rootIJ = loc != UCASE_LOC_TURKISH && loc != UCASE_LOC_LITHUANIAN;
    const int32_t mapping = fn == ustrcase_mapLower ? UCASE_SIMPLE_LOWER : UCASE_SIMPLE_UPPER;
    // Relies on the order of the enumeration: the root variants must follow in the same order as
    // the plain ones, at the distance UCASE_SIMPLE_LOWER_ROOT.
    return rootIJ ? mapping + UCASE_SIMPLE_LOWER_ROOT : mapping;
}

// Maps [start, limit) of src through fn into dest at destIndex; the context
// of the special casing rules is the whole string. Runs that map one unit to
// one unit without context go through the simple-run mapper. False when the
// length leaves the range of int32_t.
bool mapRange(const UCaseMapper *csm, UChar *dest, int32_t &destIndex, int32_t destCapacity,
              const UChar *src, int32_t start, int32_t limit, int32_t srcLength, UCaseMapFn *fn) {
    UCaseTextContext<UCaseUTF16> csc = {src, srcLength, 0, 0, 0, 0};
    // A working copy, since csm is const here while the mapping functions update the cache.
    int32_t locCache = csm->locCache;
    const int32_t simple = simpleMappingOf(csm, fn, &locCache);
    for (int32_t srcIndex = start; srcIndex < limit;) {
        if (simple >= 0) {
            const UCaseSimpleMapping mapping = UCaseSimpleMapping(simple);
            const int32_t remaining = limit - srcIndex;
            // Becomes 0 once the output is past destCapacity; destIndex goes on counting beyond
            // it.
            const int32_t room = destIndex < destCapacity ? destCapacity - destIndex : 0;
            const int32_t writable = room < remaining ? room : remaining;
            int32_t n = writable > 0 ? ucase_mapSimpleRun(csm->csp, mapping, src + srcIndex, writable,
                                                          dest + destIndex)
                                     : 0;
            // The written part ended for lack of room and not at a unit that needs fn, so the run
            // may go on without output. With 10 units remaining and room for 4, 4 are written and
            // up to 6 more are counted.
            if (n == writable && writable < remaining) {  // the rest is only counted
                n += ucase_mapSimpleRun(csm->csp, mapping, src + srcIndex + n, remaining - n, nullptr);
            }
            // Checked before the addition, because destIndex + n could overflow.
            if (n > INT32_MAX - destIndex) return false;
            srcIndex += n;
            destIndex += n;
            if (srcIndex == limit) break;
        }
        // The run stopped at a code point that needs the full mapping. Both bounds must be set
        // before fn is called, as the context iterator looks outward from them.
        csc.cpStart = srcIndex;
        UChar32 c;
        U16_NEXT(src, srcIndex, limit, c);
        csc.cpLimit = srcIndex;
        const UChar *s = nullptr;
        int32_t result = fn(csm, c, ustrcase_contextIterator<UCaseUTF16>, &csc, &s, &locCache);
        if (!appendResult(dest, destIndex, destCapacity, result, s)) return false;
    }
    return true;
}

// Compares half-open byte ranges, so buffers that merely touch do not overlap: 5 units at address
// 100 end at 110, and a source at 110 is separate. Integers are used because ordering pointers
// into unrelated arrays is not defined by the language.
bool overlaps(const UChar *dest, int32_t destCapacity, const UChar *src, int32_t srcLength) {
    uintptr_t d = reinterpret_cast<uintptr_t>(dest), s = reinterpret_cast<uintptr_t>(src);
    return s < d + uintptr_t(destCapacity) * sizeof(UChar) && d < s + uintptr_t(srcLength) * sizeof(UChar);
}

// The shell of every UTF-16 string mapping: argument checks, a temporary
// output when dest overlaps src, and the fill-in convention. mapInto(out,
// capacity, srcLength) writes the result and returns its full length, or
// sets an error.
template <typename MapInto>
int32_t mapWithShell(UChar *dest, int32_t destCapacity, const UChar *src, int32_t srcLength,
                     UErrorCode *pErrorCode, MapInto mapInto) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (destCapacity < 0 || (dest == nullptr && destCapacity > 0) || src == nullptr || srcLength < -1) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (srcLength == -1) srcLength = u_strlen(src);
    UChar stackBuffer[300];
    UChar *out = dest;
    // Output may be longer than the input read so far, so mapping in place could overwrite source
    // units that are still needed.
    if (dest != nullptr && overlaps(dest, destCapacity, src, srcLength)) {
        if (destCapacity <= int32_t(sizeof stackBuffer / sizeof stackBuffer[0])) {
            out = stackBuffer;
        } else {
            out = static_cast<UChar *>(uprv_malloc(size_t(destCapacity) * sizeof(UChar)));
            if (out == nullptr) {
                *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                return 0;
            }
        }
    }
    // The returned length may exceed destCapacity; out then holds just the part that fits.
    int32_t length = mapInto(out, destCapacity, srcLength);
    if (out != dest) {
        // Copies no more than was written: length 7 with capacity 5 copies 5 units, and the
        // terminating call below reports the overflow and returns 7. After an error dest is left
        // alone, but a heap buffer is freed all the same.
        if (U_SUCCESS(*pErrorCode)) u_memcpy(dest, out, length < destCapacity ? length : destCapacity);
        if (out != stackBuffer) uprv_free(out);
    }
    if (U_FAILURE(*pErrorCode)) return 0;
    return u_terminateUChars(dest, destCapacity, length, pErrorCode);
}

// Titlecases with csm and an iterator that has the text already.
int32_t titleInto(const UCaseMapper *csm, UBreakIterator *iter, UChar *dest, int32_t destCapacity,
                  const UChar *src, int32_t srcLength, UErrorCode *pErrorCode) {
    // mapRange travels along as a function pointer, so the segment walker can map parts of the
    // text while destIndex adds up in out.
    UCaseTitleOutput<UChar> out = {csm, mapRange, dest, 0, destCapacity, src, srcLength};
    if (!ustrcase_titleSegments<UCaseUTF16>(csm, iter, src, srcLength, out)) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    return out.destIndex;
}

// Titlecasing with a given iterator, or one opened for locale for the call.
int32_t toTitle(UCaseMapper *csm, UChar *dest, int32_t destCapacity, const UChar *src, int32_t srcLength,
                UBreakIterator *iter, const char *locale, UErrorCode *pErrorCode) {
    // The iterator work sits inside the callback, so it starts after the argument checks have
    // passed and srcLength is known.
    return mapWithShell(dest, destCapacity, src, srcLength, pErrorCode,
                        [&](UChar *out, int32_t capacity, int32_t length) -> int32_t {
        UBreakIterator *own = nullptr;
        if (iter == nullptr) {
            iter = own = ubrk_open(UBRK_WORD, locale, nullptr, 0, pErrorCode);
        }
        // Replaces whatever text a caller's iterator had. It reads src itself, which stays intact
        // during the mapping because an overlapping dest is written through a temporary.
        ubrk_setText(iter, src, length, pErrorCode);
        const int32_t result =
            U_SUCCESS(*pErrorCode) ? titleInto(csm, iter, out, capacity, src, length, pErrorCode) : 0;
        // own is null when the caller supplied the iterator, which therefore stays open and
        // remains the caller's.
        ubrk_close(own);
        return result;
    });
}

}  // namespace

// Gives the full lowercase mapping the common UCaseMapFn signature. simpleMappingOf recognizes
// this function, ustrcase_mapUpper and ustrcase_mapFold by address, so a wrapper around one of
// them would work but lose the fast runs.
U_CAPI int32_t U_EXPORT2 ustrcase_mapLower(const UCaseMapper *csm, UChar32 c, UCaseContextFn *iter,
                                           void *context, const UChar **pString, int32_t *locCache) {
    return ucase_toFullLower(csm->csp, c, iter, context, pString, csm->locale, locCache);
}

U_CAPI int32_t U_EXPORT2 ustrcase_mapUpper(const UCaseMapper *csm, UChar32 c, UCaseContextFn *iter,
                                           void *context, const UChar **pString, int32_t *locCache) {
    return ucase_toFullUpper(csm->csp, c, iter, context, pString, csm->locale, locCache);
}

U_CAPI int32_t U_EXPORT2 ustrcase_mapTitle(const UCaseMapper *csm, UChar32 c, UCaseContextFn *iter,
                                           void *context, const UChar **pString, int32_t *locCache) {
    return ucase_toFullTitle(csm->csp, c, iter, context, pString, csm->locale, locCache);
}

// Folding depends on neither the neighbouring characters nor the locale, so the iterator, its
// context and the cache are ignored; options choose the variant instead.
U_CAPI int32_t U_EXPORT2 ustrcase_mapFold(const UCaseMapper *csm, UChar32 c, UCaseContextFn *, void *,
                                          const UChar **pString, int32_t *) {
    return ucase_toFullFolding(csm->csp, c, pString, csm->options);
}

U_CAPI void U_EXPORT2 ustrcase_initMapper(UCaseMapper *csm, const UCaseProps *csp, const char *locale,
                                          uint32_t options) {
    // Besides clearing iter and locCache, the zeros terminate the language code copied below.
    memset(csm, 0, sizeof *csm);
    csm->csp = csp;
    csm->options = options;
    if (locale == nullptr) locale = uloc_getDefault();
    int32_t length = 0;
    while (locale[length] != 0 && locale[length] != '-' && locale[length] != '_' && length <= 3) ++length;
    // Keeps just a language code of up to three letters: "tr_TR" becomes "tr", while a longer
    // first part such as "root" leaves the locale empty.
    if (length <= 3) memcpy(csm->locale, locale, size_t(length));
    // Called for its side effect of filling the cache, so that later mappings with this mapper
    // start from a resolved locale.
    ucase_getCaseLocale(csm->locale, &csm->locCache);
}

U_CAPI int32_t U_EXPORT2 ustrcase_map(const UCaseMapper *csm, UChar *dest, int32_t destCapacity,
                                      const UChar *src, int32_t srcLength, UCaseMapFn *fn,
                                      UErrorCode *pErrorCode) {
    return mapWithShell(dest, destCapacity, src, srcLength, pErrorCode,
                        [&](UChar *out, int32_t capacity, int32_t length) -> int32_t {
        int32_t destIndex = 0;
        // The range is the whole string here; titlecasing is what passes parts of it.
        if (!mapRange(csm, out, destIndex, capacity, src, 0, length, length, fn)) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        return destIndex;
    });
}

U_CAPI int32_t U_EXPORT2 ustrcase_toTitle(UCaseMapper *csm, UChar *dest, int32_t destCapacity,
                                          const UChar *src, int32_t srcLength, UErrorCode *pErrorCode) {
    // Opens the word iterator on first use and leaves it in csm for later calls, so whoever owns
    // csm has to close it. If opening fails, the error makes the call below return 0 before any
    // mapping.
    if (pErrorCode != nullptr && U_SUCCESS(*pErrorCode) && csm->iter == nullptr) {
        csm->iter = ubrk_open(UBRK_WORD, csm->locale, nullptr, 0, pErrorCode);
    }
    return toTitle(csm, dest, destCapacity, src, srcLength, csm->iter, csm->locale, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ustr_toTitle(const UCaseProps *csp, UChar *dest, int32_t destCapacity,
                                      const UChar *src, int32_t srcLength, UBreakIterator *iter,
                                      const char *locale, uint32_t options, UErrorCode *pErrorCode) {
    UCaseMapper csm;
    ustrcase_initMapper(&csm, csp, locale, options);
    // The iterator gets the complete locale name, whereas csm holds just its language code. A null
    // iter has one opened and closed within this call.
    return toTitle(&csm, dest, destCapacity, src, srcLength, iter, locale, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ustr_toLower(const UCaseProps *csp, UChar *dest, int32_t destCapacity,
                                      const UChar *src, int32_t srcLength, const char *locale,
                                      UErrorCode *pErrorCode) {
    UCaseMapper csm;
    ustrcase_initMapper(&csm, csp, locale, 0);
    return ustrcase_map(&csm, dest, destCapacity, src, srcLength, ustrcase_mapLower, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ustr_toUpper(const UCaseProps *csp, UChar *dest, int32_t destCapacity,
                                      const UChar *src, int32_t srcLength, const char *locale,
                                      UErrorCode *pErrorCode) {
    UCaseMapper csm;
    ustrcase_initMapper(&csm, csp, locale, 0);
    return ustrcase_map(&csm, dest, destCapacity, src, srcLength, ustrcase_mapUpper, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ustr_foldCase(const UCaseProps *csp, UChar *dest, int32_t destCapacity,
                                       const UChar *src, int32_t srcLength, uint32_t options,
                                       UErrorCode *pErrorCode) {
    UCaseMapper csm;
    // An empty locale and not null, since null would look up the default locale, which folding
    // does not need.
    ustrcase_initMapper(&csm, csp, "", options);
    return ustrcase_map(&csm, dest, destCapacity, src, srcLength, ustrcase_mapFold, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 u_strToLower(UChar *dest, int32_t destCapacity, const UChar *src,
                                      int32_t srcLength, const char *locale, UErrorCode *pErrorCode) {
    return ustr_toLower(ucase_getSingleton(), dest, destCapacity, src, srcLength, locale, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 u_strToUpper(UChar *dest, int32_t destCapacity, const UChar *src,
                                      int32_t srcLength, const char *locale, UErrorCode *pErrorCode) {
    return ustr_toUpper(ucase_getSingleton(), dest, destCapacity, src, srcLength, locale, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 u_strToTitle(UChar *dest, int32_t destCapacity, const UChar *src,
                                      int32_t srcLength, UBreakIterator *titleIter, const char *locale,
                                      UErrorCode *pErrorCode) {
    // Passes options 0; callers that need titlecasing options use ustr_toTitle directly.
    return ustr_toTitle(ucase_getSingleton(), dest, destCapacity, src, srcLength, titleIter, locale, 0,
                        pErrorCode);
}

U_CAPI int32_t U_EXPORT2 u_strFoldCase(UChar *dest, int32_t destCapacity, const UChar *src,
                                       int32_t srcLength, uint32_t options, UErrorCode *pErrorCode) {
    return ustr_foldCase(ucase_getSingleton(), dest, destCapacity, src, srcLength, options, pErrorCode);
}

namespace {

// One string of a caseless comparison: its current level (the string
// itself, or the folding of one of its code points) and the saved string
// position while it reads a folding.
struct FoldReader {
    // While a folding is read, these three point into the folding array, and savedStart and
    // savedLimit keep the bounds of the string. A FoldReader must therefore not be copied in that
    // state, as the copy would point into the original.
    const UChar *s, *start, *limit;  // limit NULL: the string ends at a NUL
    bool nulEnds;
    bool inFolding;
    const UChar *savedStart, *savedLimit;
    const UChar *cpStart, *cpLimit;  // the folded code point in the string
    UChar folding[UCASE_MAX_STRING_LENGTH + 1];

    void init(const UChar *text, int32_t length, bool strncmpStyle) {
        s = start = text;
        limit = length >= 0 ? text + length : nullptr;
        // In strncmp style a NUL ends the string even before limit; otherwise a string with a
        // given length may contain NULs.
        nulEnds = limit == nullptr || strncmpStyle;
        inFolding = false;
    }

    // The next unit without consuming it; -1 at the end of the string.
    int32_t peek() {
        for (;;) {
            if (s != limit && !(nulEnds && *s == 0)) return *s;
            if (!inFolding) return -1;
            // Resumes behind the folded code point and tests again, so an empty folding is passed
            // over and the end of the string is noticed in the same call.
            leaveFolding(cpLimit);
        }
    }

    // The caller passes cpLimit when the folding is used up, or cpStart to have the code point
    // read and folded again.
    void leaveFolding(const UChar *position) {
        inFolding = false;
        s = position;
        start = savedStart;
        limit = savedLimit;
    }

    // Requires that s is not at the end, which holds after peek has returned a unit.
    bool hasUnitAfter() const { return s + 1 != limit && !(nulEnds && s[1] == 0); }

    // The code point for lookups at s (unit c): 1 when it is a pair read at
    // its lead, -1 when read at its trail, 0 for a single unit.
    UChar32 codePoint(UChar32 c, int &pairAt) const {
        pairAt = 0;
        if (U16_IS_LEAD(c) && hasUnitAfter() && U16_IS_TRAIL(s[1])) {
            pairAt = 1;
            return U16_GET_SUPPLEMENTARY(c, s[1]);
        }
        // start bounds the look back: inside a folding it is the beginning of the array, so units
        // of the string do not mix with those of the folding.
        if (U16_IS_TRAIL(c) && s != start && U16_IS_LEAD(s[-1])) {
            pairAt = -1;
            return U16_GET_SUPPLEMENTARY(s[-1], c);
        }
        return c;
    }

    // Consumes the code point at s and reads its folding next.
    void enterFolding(int pairAt, int32_t result, const UChar *p) {
        cpStart = s;
        // When the pair was met at its trail, the lead is already consumed and just the trail is
        // left to skip, though the folding covers the whole pair.
        cpLimit = s + (pairAt > 0 ? 2 : 1);
        int32_t length = 0;
        // Small results are the length of the string at p, larger ones are a single code point.
        // Negative results, meaning no folding, must be sorted out before the call.
        if (result <= UCASE_MAX_STRING_LENGTH) {
            u_memcpy(folding, p, result);
            length = result;
        } else {
            U16_APPEND_UNSAFE(folding, length, result);
        }
        savedStart = start;
        savedLimit = limit;
        s = start = folding;
        limit = folding + length;
        inFolding = true;
    }

    // Steps back over the lead surrogate that compared equal with the lead
    // of the other string's pair, so that it is compared with that pair's
    // folding. When this string has just begun reading a folding, that lead
    // precedes the folded code point: the folding is left and redone later.
    void stepBackOverLead() {
        if (inFolding && s == start) leaveFolding(cpStart);
        // Moves no further back than the beginning of the current level.
        if (s != start) --s;
    }
};

}  // namespace

// Compares unit by unit and folds a code point just where the strings differ. Comparing U+00DF
// with "ss" under full folding, the first units differ, r1 switches to its folding "ss", both
// units then match and both readers end, giving 0.
U_CAPI int32_t U_EXPORT2 u_strcmpFold(const UChar *s1, int32_t length1, const UChar *s2, int32_t length2,
                                      uint32_t options, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    const UCaseProps *csp = ucase_getSingleton();
    bool strncmpStyle = (options & U_COMPARE_FOLD_STRNCMP_STYLE) != 0;
    bool codePointOrder = (options & U_COMPARE_CODE_POINT_ORDER) != 0;
    FoldReader r1, r2;
    r1.init(s1, length1, strncmpStyle);
    r2.init(s2, length2, strncmpStyle);
    for (;;) {
        int32_t c1 = r1.peek(), c2 = r2.peek();
        // Both readers at -1 means that the strings ended together and are equal; equal units are
        // consumed on both sides without any lookup.
        if (c1 == c2) {
            if (c1 < 0) return 0;
            ++r1.s;
            ++r2.s;
            continue;
        }
        // A string that ends first sorts first. peek has already left any finished folding, so -1
        // is the true end.
        if (c1 < 0) return -1;
        if (c2 < 0) return 1;
        int pair1, pair2;
        UChar32 cp1 = r1.codePoint(c1, pair1), cp2 = r2.codePoint(c2, pair2);
        const UChar *p;
        int32_t result;
        // The inFolding test keeps a folding from being folded again, which also lets the loop
        // come to an end.
        if (!r1.inFolding && (result = ucase_toFullFolding(csp, cp1, &p, options)) >= 0) {
            // U+10400 (D801 DC00) folds to U+10428 (D801 DC28). Compared with that text, the leads
            // match and the trails differ; r2 goes back to D801 so that it meets the complete
            // folding of r1, and both units match.
            if (pair1 < 0) r2.stepBackOverLead();
            r1.enterFolding(pair1, result, p);
            continue;
        }
        if (!r2.inFolding && (result = ucase_toFullFolding(csp, cp2, &p, options)) >= 0) {
            if (pair2 < 0) r1.stepBackOverLead();
            r2.enterFolding(pair2, result, p);
            continue;
        }
        // Neither side can be folded further, so this difference is final. Comparing U+FFFD with
        // U+10000, plain units give 0xFFFD above 0xD800, while the shift gives 0xD5FD below
        // 0xD800, which is code point order.
        if (codePointOrder && c1 >= 0xd800 && c2 >= 0xd800) {
            // Units of pairs stay above the BMP; single units move below them.
            if (pair1 == 0) c1 -= 0x2800;
            if (pair2 == 0) c2 -= 0x2800;
        }
        return c1 - c2;
    }
}

U_CAPI int32_t U_EXPORT2 u_strCaseCompare(const UChar *s1, int32_t length1, const UChar *s2,
                                          int32_t length2, uint32_t options, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    // Checks what u_strcmpFold takes for granted. A length of -1 means that the string ends at its
    // NUL.
    if (s1 == nullptr || length1 < -1 || s2 == nullptr || length2 < -1) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    return u_strcmpFold(s1, length1, s2, length2, options, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 u_strcasecmp(const UChar *s1, const UChar *s2, uint32_t options) {
    UErrorCode errorCode = U_ZERO_ERROR;
    // The pointers are not checked, so both must be NUL-terminated strings; the error code is not
    // passed on.
    return u_strcmpFold(s1, -1, s2, -1, options, &errorCode);
}

U_CAPI int32_t U_EXPORT2 u_strncasecmp(const UChar *s1, const UChar *s2, int32_t n, uint32_t options) {
    UErrorCode errorCode = U_ZERO_ERROR;
    if (n < 0) n = 0;
    // Ends at n units or at a NUL, whichever comes first; a negative n compares nothing and
    // returns 0.
    return u_strcmpFold(s1, n, s2, n, options | U_COMPARE_FOLD_STRNCMP_STYLE, &errorCode);
}

U_CAPI int32_t U_EXPORT2 u_memcasecmp(const UChar *s1, const UChar *s2, int32_t length, uint32_t options) {
    UErrorCode errorCode = U_ZERO_ERROR;
    if (length < 0) length = 0;
    // Without the strncmp option NUL is an ordinary unit: "a", NUL, "b" and "a", NUL, "c" differ
    // here with length 3 but are equal for u_strncasecmp.
    return u_strcmpFold(s1, length, s2, length, options, &errorCode);
}
