// The case mapper object and case mapping of UTF-8 strings through it.
#include <limits.h>
#include <stdint.h>
#include <string.h>

#include "vok/ubrk.h"
#include "vok/uloc.h"
#include "vok/ustring.h"
#include "vok/utf16.h"
#include "vok/utext.h"
#include "vok/utf8.h"

#include "foundation/cmemory.h"
#include "strings/ustrcase.h"

// Creates a mapper that carries a locale, options and a word break iterator, and maps UTF-8
// strings with it. The new object is zeroed, so it has no iterator until titlecasing opens one or
// the caller sets one. The UTF-8 functions go through caseMapUTF8, which checks the arguments, to
// mapUTF8. There lowercasing, uppercasing and folding run over the whole string in mapRangeUTF8,
// while titlecasing splits it with the break iterator first. The caller releases the mapper with
// ucasemap_close.
U_CAPI UCaseMapper *U_EXPORT2 ucasemap_open(const char *locale, uint32_t options, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    UCaseMapper *csm = static_cast<UCaseMapper *>(uprv_malloc(sizeof(UCaseMapper)));
    if (csm == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    memset(csm, 0, sizeof *csm);
    csm->csp = ucase_getSingleton();
    ucasemap_setLocale(csm, locale, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        uprv_free(csm);
        return nullptr;
    }
    csm->options = options;
    return csm;
}

// Also closes the break iterator, whether the mapper opened it or received it from
// ucasemap_setBreakIterator. A null mapper is accepted.
U_CAPI void U_EXPORT2 ucasemap_close(UCaseMapper *csm) {
    if (csm != nullptr) {
        ubrk_close(csm->iter);
        uprv_free(csm);
    }
}

// The pointer leads into the mapper itself, so its text changes with ucasemap_setLocale and is
// gone after ucasemap_close.
U_CAPI const char *U_EXPORT2 ucasemap_getLocale(const UCaseMapper *csm) { return csm->locale; }

U_CAPI uint32_t U_EXPORT2 ucasemap_getOptions(const UCaseMapper *csm) { return csm->options; }

U_CAPI void U_EXPORT2 ucasemap_setLocale(UCaseMapper *csm, const char *locale, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    int32_t length = uloc_getName(locale, csm->locale, UCASEMAP_LOCALE_CAPACITY, pErrorCode);
    // A name that fills the buffer exactly leaves no room for the NUL but sets only a warning, so
    // the length has to be tested as well as the error. The code is then cleared because
    // uloc_getLanguage does nothing when it is entered with a failure.
    if (*pErrorCode == U_BUFFER_OVERFLOW_ERROR || length == UCASEMAP_LOCALE_CAPACITY) {
        // The full name does not fit with its NUL: the language decides the rules.
        *pErrorCode = U_ZERO_ERROR;
        length = uloc_getLanguage(locale, csm->locale, UCASEMAP_LOCALE_CAPACITY, pErrorCode);
        if (*pErrorCode == U_BUFFER_OVERFLOW_ERROR || length == UCASEMAP_LOCALE_CAPACITY) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
        }
    }
    // The cached case locale belongs to the old name and must be dropped before the new one is
    // looked up.
    csm->locCache = UCASE_LOC_UNKNOWN;
    if (U_SUCCESS(*pErrorCode)) {
        ucase_getCaseLocale(csm->locale, &csm->locCache);
    } else {
        // Leaves an empty name rather than a partly written one.
        csm->locale[0] = 0;
    }
}

U_CAPI void U_EXPORT2 ucasemap_setOptions(UCaseMapper *csm, uint32_t options, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    csm->options = options;
}

// The iterator still belongs to the mapper. The result is null if none has been set and no UTF-8
// titlecasing has opened one.
U_CAPI const UBreakIterator *U_EXPORT2 ucasemap_getBreakIterator(const UCaseMapper *csm) {
    return csm->iter;
}

U_CAPI void U_EXPORT2 ucasemap_setBreakIterator(UCaseMapper *csm, UBreakIterator *iterBreak,
                                                UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    // The mapper takes ownership of iterBreak and closes the one it held. When the call returns
    // early on an error code, ownership stays with the caller. Setting null makes the next UTF-8
    // titlecasing open a new word iterator.
    ubrk_close(csm->iter);
    csm->iter = iterBreak;
}

namespace {

// A mapping result in UTF-8: a code point, or a (well-formed) UTF-16 string.
int32_t resultToUTF8(int32_t result, const UChar *s, uint8_t *out) {
    int32_t length = 0;
    // The one number carries two meanings: above the limit it is the code point itself, otherwise
    // the length of s. Uppercasing U+00DF gives 2 with s holding "SS", which becomes two bytes; a
    // result of 0 writes nothing and so deletes the character.
    if (result > UCASE_MAX_STRING_LENGTH) {
        U8_APPEND_UNSAFE(out, length, result);
        return length;
    }
    for (int32_t i = 0; i < result;) {
        UChar32 c;
        U16_NEXT(s, i, result, c);
        U8_APPEND_UNSAFE(out, length, c);
    }
    return length;
}

// A UCaseRangeMapper for UTF-8.
bool mapRangeUTF8(const UCaseMapper *csm, uint8_t *dest, int32_t &destIndex, int32_t destCapacity,
                  const uint8_t *src, int32_t start, int32_t limit, int32_t srcLength, UCaseMapFn *fn) {
    // The context gets all of src, not just start to limit, so that a mapping that depends on its
    // neighbours, such as that of the Greek final sigma, can look beyond the segment.
    UCaseTextContext<UCaseUTF8> csc = {src, srcLength, 0, 0, 0, 0};
    // A local copy, because fn receives a pointer it can write through while the mapper is const
    // here.
    int32_t locCache = csm->locCache;
    // Three bytes for each UTF-16 unit are enough: a BMP character takes at most three, and a
    // surrogate pair takes four for its two units.
    uint8_t mapped[UCASE_MAX_STRING_LENGTH * 3];
    for (int32_t srcIndex = start; srcIndex < limit;) {
        int32_t cpStart = srcIndex;
        UChar32 c;
        U8_NEXT(src, srcIndex, limit, c);
        const uint8_t *out = src + cpStart;  // unchanged and ill-formed bytes are copied
        int32_t length = srcIndex - cpStart;
        if (c >= 0) {
            csc.cpStart = cpStart;
            csc.cpLimit = srcIndex;
            const UChar *s = nullptr;
            int32_t result = fn(csm, c, ustrcase_contextIterator<UCaseUTF8>, &csc, &s, &locCache);
            // A negative result means that the character has no change, so out and length keep
            // referring to its source bytes.
            if (result >= 0) {
                out = mapped;
                length = resultToUTF8(result, s, mapped);
            }
        }
        if (!ustrcase_appendUnits(dest, destIndex, destCapacity, out, length)) return false;
    }
    return true;
}

// Maps the whole of src, or titlecases it when fn is null.
int32_t mapUTF8(UCaseMapper *csm, uint8_t *dest, int32_t destCapacity, const uint8_t *src,
                int32_t srcLength, UCaseMapFn *fn, UErrorCode *pErrorCode) {
    if (fn != nullptr) {
        int32_t destIndex = 0;
        if (!mapRangeUTF8(csm, dest, destIndex, destCapacity, src, 0, srcLength, srcLength, fn)) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        return destIndex;
    }
    // Opened on first use and kept for later calls. An iterator that is already present stays in
    // use, even if the locale has been changed since.
    if (csm->iter == nullptr) {
        csm->iter = ubrk_open(UBRK_WORD, csm->locale, nullptr, 0, pErrorCode);
    }
    UText text = UTEXT_INITIALIZER;
    // These calls do nothing once the error code shows a failure, so one test before
    // ustrcase_titleSegments covers a failed open of the iterator or the text, and utext_close is
    // reached on each path.
    utext_openUTF8(&text, reinterpret_cast<const char *>(src), srcLength, pErrorCode);
    ubrk_setUText(csm->iter, &text, pErrorCode);
    UCaseTitleOutput<uint8_t> out = {csm, mapRangeUTF8, dest, 0, destCapacity, src, srcLength};
    if (U_SUCCESS(*pErrorCode) && !ustrcase_titleSegments<UCaseUTF8>(csm, csm->iter, src, srcLength, out)) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    }
    utext_close(&text);
    return U_SUCCESS(*pErrorCode) ? out.destIndex : 0;
}

int32_t caseMapUTF8(UCaseMapper *csm, char *dest, int32_t destCapacity, const char *src,
                    int32_t srcLength, UCaseMapFn *fn, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (csm == nullptr || destCapacity < 0 || (dest == nullptr && destCapacity > 0) || src == nullptr ||
        srcLength < -1) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // Only -1 means NUL-terminated. The measured length must fit in int32_t, since all indexes
    // below have that type.
    if (srcLength == -1) {
        size_t n = strlen(src);
        if (n > size_t(INT32_MAX)) {
            *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
            return 0;
        }
        srcLength = int32_t(n);
    }
    // Source and destination must not overlap, because output that grows could overwrite bytes not
    // yet read. With dest at 100 and capacity 10, a source at 105 is refused and one at 110 is
    // accepted. A null dest, allowed only with capacity 0, has nothing to overlap.
    if (dest != nullptr) {
        uintptr_t d = reinterpret_cast<uintptr_t>(dest), s = reinterpret_cast<uintptr_t>(src);
        if (s < d + uintptr_t(destCapacity) && d < s + uintptr_t(srcLength)) {
            *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
            return 0;
        }
    }
    int32_t length = mapUTF8(csm, reinterpret_cast<uint8_t *>(dest), destCapacity,
                             reinterpret_cast<const uint8_t *>(src), srcLength, fn, pErrorCode);
    if (U_FAILURE(*pErrorCode)) return 0;
    // Adds the NUL if there is room, and reports a length beyond destCapacity as a buffer overflow
    // while still returning it.
    return u_terminateChars(dest, destCapacity, length, pErrorCode);
}

}  // namespace

U_CAPI int32_t U_EXPORT2 ucasemap_utf8ToLower(const UCaseMapper *csm, char *dest, int32_t destCapacity,
                                              const char *src, int32_t srcLength, UErrorCode *pErrorCode) {
    // The const_cast does not lead to a write: mapUTF8 stores into the mapper only when fn is
    // null, and here it is not.
    return caseMapUTF8(const_cast<UCaseMapper *>(csm), dest, destCapacity, src, srcLength, ustrcase_mapLower, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ucasemap_utf8ToUpper(const UCaseMapper *csm, char *dest, int32_t destCapacity,
                                              const char *src, int32_t srcLength, UErrorCode *pErrorCode) {
    return caseMapUTF8(const_cast<UCaseMapper *>(csm), dest, destCapacity, src, srcLength, ustrcase_mapUpper, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ucasemap_utf8FoldCase(const UCaseMapper *csm, char *dest, int32_t destCapacity,
                                               const char *src, int32_t srcLength, UErrorCode *pErrorCode) {
    return caseMapUTF8(const_cast<UCaseMapper *>(csm), dest, destCapacity, src, srcLength, ustrcase_mapFold, pErrorCode);
}

// Takes a mapper that is not const because the null function selects titlecasing, which may store
// a new break iterator in it.
U_CAPI int32_t U_EXPORT2 ucasemap_utf8ToTitle(UCaseMapper *csm, char *dest, int32_t destCapacity,
                                              const char *src, int32_t srcLength, UErrorCode *pErrorCode) {
    return caseMapUTF8(csm, dest, destCapacity, src, srcLength, nullptr, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ucasemap_toTitle(UCaseMapper *csm, UChar *dest, int32_t destCapacity,
                                          const UChar *src, int32_t srcLength, UErrorCode *pErrorCode) {
    if (pErrorCode != nullptr && U_SUCCESS(*pErrorCode) && csm == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    return ustrcase_toTitle(csm, dest, destCapacity, src, srcLength, pErrorCode);
}
