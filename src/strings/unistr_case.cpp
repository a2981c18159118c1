// The caseless UnicodeString members: comparison of case foldings and the
// full case mappings of the whole contents.
#include <limits.h>

#include "vok/locid.h"
#include "vok/unistr.h"
#include "vok/ustring.h"

#include "strings/ustrcase.h"

U_NAMESPACE_BEGIN

namespace {

int8_t sign(int32_t result) { return result < 0 ? -1 : (result > 0 ? 1 : 0); }

// Replaces the contents of s by their mapping, mapInto(dest, capacity, src,
// srcLength, status) under the fill-in convention. The old contents stay
// readable through a copy of the string while the result is written to a
// buffer of s (a shared buffer is cloned; if both still use one writable
// alias, the mapping itself goes through a temporary buffer). One retry with
// the exact length after an overflow; any failure makes s bogus.
template <typename MapInto>
void mapContents(UnicodeString &s, MapInto mapInto) {
    const UnicodeString source(s);
    const UChar *src = source.getBuffer();
    int32_t srcLength = source.length();
    int32_t capacity = srcLength > INT32_MAX - 20 ? INT32_MAX : srcLength + 20;
    if (capacity < 15) capacity = 15;
    for (int attempt = 0; attempt < 2 && src != nullptr; ++attempt) {
        UChar *dest = s.getBuffer(capacity);
        if (dest == nullptr) break;
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = mapInto(dest, s.getCapacity(), src, srcLength, &status);
        if (U_SUCCESS(status)) {
            s.releaseBuffer(length);
            return;
        }
        s.releaseBuffer(0);
        if (status != U_BUFFER_OVERFLOW_ERROR) break;
        capacity = length;
    }
    s.setToBogus();
}

// locale NULL: the default locale.
void caseMap(UnicodeString &s, const char *locale, uint32_t options, UCaseMapFn *fn) {
    UCaseMapper csm;
    ustrcase_initMapper(&csm, ucase_getSingleton(), locale, options);
    mapContents(s, [&](UChar *dest, int32_t capacity, const UChar *src, int32_t length, UErrorCode *status) {
        return ustrcase_map(&csm, dest, capacity, src, length, fn, status);
    });
}

void titleMap(UnicodeString &s, BreakIterator *titleIter, const char *locale, uint32_t options) {
    mapContents(s, [&](UChar *dest, int32_t capacity, const UChar *src, int32_t length, UErrorCode *status) {
        return ustr_toTitle(ucase_getSingleton(), dest, capacity, src, length,
                            reinterpret_cast<UBreakIterator *>(titleIter), locale, options, status);
    });
}

}  // namespace

int8_t UnicodeString::doCaseCompare(int32_t start, int32_t len, const UnicodeString &srcText, int32_t srcStart,
                                    int32_t srcLength, uint32_t options) const {
    srcText.pinIndices(srcStart, srcLength);
    return doCaseCompare(start, len, srcText.getArrayStart(), srcStart, srcLength, options);
}

int8_t UnicodeString::doCaseCompare(int32_t start, int32_t len, const UChar *srcChars, int32_t srcStart,
                                    int32_t srcLength, uint32_t options) const {
    if (isBogus()) return -1;
    pinIndices(start, len);
    if (srcChars == nullptr) return len == 0 ? 0 : 1;
    const UChar *chars = getArrayStart() + start;
    srcChars += srcStart;
    if (srcLength < 0) srcLength = u_strlen(srcChars);
    if (chars == srcChars) return sign(len - srcLength);
    UErrorCode status = U_ZERO_ERROR;
    return sign(u_strcmpFold(chars, len, srcChars, srcLength, options, &status));
}

UnicodeString &UnicodeString::toLower() {
    if (isWritable() && !isEmpty()) caseMap(*this, nullptr, 0, ustrcase_mapLower);
    return *this;
}

UnicodeString &UnicodeString::toLower(const Locale &locale) {
    if (isWritable() && !isEmpty()) caseMap(*this, locale.getName(), 0, ustrcase_mapLower);
    return *this;
}

UnicodeString &UnicodeString::toUpper() {
    if (isWritable() && !isEmpty()) caseMap(*this, nullptr, 0, ustrcase_mapUpper);
    return *this;
}

UnicodeString &UnicodeString::toUpper(const Locale &locale) {
    if (isWritable() && !isEmpty()) caseMap(*this, locale.getName(), 0, ustrcase_mapUpper);
    return *this;
}

UnicodeString &UnicodeString::toTitle(BreakIterator *titleIter) {
    if (isWritable() && !isEmpty()) titleMap(*this, titleIter, nullptr, 0);
    return *this;
}

UnicodeString &UnicodeString::toTitle(BreakIterator *titleIter, const Locale &locale) {
    if (isWritable() && !isEmpty()) titleMap(*this, titleIter, locale.getName(), 0);
    return *this;
}

UnicodeString &UnicodeString::toTitle(BreakIterator *titleIter, const Locale &locale, uint32_t options) {
    if (isWritable() && !isEmpty()) titleMap(*this, titleIter, locale.getName(), options);
    return *this;
}

UnicodeString &UnicodeString::foldCase(uint32_t options) {
    if (isWritable() && !isEmpty()) caseMap(*this, "", options, ustrcase_mapFold);
    return *this;
}

U_NAMESPACE_END
