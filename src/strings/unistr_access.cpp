// UnicodeString reading operations: unit and code point access, counting,
// hashing, comparison and searching.
#include <string.h>

#include "vok/unistr.h"

#include "strings/unitutil.h"

U_NAMESPACE_BEGIN

UChar UnicodeString::charAt(int32_t offset) const {
    return (uint32_t)offset < (uint32_t)length() ? getArrayStart()[offset] : (UChar)kInvalidUChar;
}

UChar32 UnicodeString::char32At(int32_t offset) const {
    const int32_t len = length();
    if ((uint32_t)offset >= (uint32_t)len) {
        return kInvalidUChar;
    }
    const UChar *array = getArrayStart();
    UChar32 c;
    U16_GET(array, 0, offset, len, c);
    return c;
}

int32_t UnicodeString::getChar32Start(int32_t offset) const {
    if ((uint32_t)offset >= (uint32_t)length()) {
        return 0;
    }
    const UChar *array = getArrayStart();
    U16_SET_CP_START(array, 0, offset);
    return offset;
}

int32_t UnicodeString::getChar32Limit(int32_t offset) const {
    const int32_t len = length();
    if ((uint32_t)offset >= (uint32_t)len) {
        return offset < 0 ? 0 : len;
    }
    const UChar *array = getArrayStart();
    U16_SET_CP_LIMIT(array, 0, offset, len);
    return offset;
}

int32_t UnicodeString::moveIndex32(int32_t index, int32_t delta) const {
    const int32_t len = length();
    pinIndex(index);
    const UChar *array = getArrayStart();
    if (delta > 0) {
        U16_FWD_N(array, index, len, delta);
    } else if (delta < 0) {
        U16_BACK_N(array, 0, index, -(int64_t)delta > INT32_MAX ? INT32_MAX : -delta);
    }
    return index;
}

int32_t UnicodeString::countChar32(int32_t start, int32_t len) const {
    pinIndices(start, len);
    const UChar *array = getArrayStart();
    int32_t count = 0;
    for (int32_t i = start, limit = start + len; i < limit; ++count) {
        U16_FWD_1(array, i, limit);
    }
    return count;
}

UBool UnicodeString::hasMoreChar32Than(int32_t start, int32_t len, int32_t number) const {
    if (number < 0) {
        return TRUE;
    }
    pinIndices(start, len);
    // Every code point takes at most two units.
    if ((len + 1) / 2 > number) {
        return TRUE;
    }
    const UChar *array = getArrayStart();
    int32_t count = 0;
    for (int32_t i = start, limit = start + len; i < limit; ++count) {
        if (count == number) {
            return TRUE;
        }
        U16_FWD_1(array, i, limit);
    }
    return FALSE;
}

int32_t UnicodeString::hashCode() const {
    const int32_t hash = hashUnits(getArrayStart(), length());
    return hash == 0 ? (int32_t)kEmptyHashCode : hash;
}

// ---- comparison ----------------------------------------------------------

UBool UnicodeString::operator==(const UnicodeString &text) const {
    if (isBogus() || text.isBogus()) {
        return isBogus() && text.isBogus();
    }
    const int32_t len = length();
    return len == text.length() &&
           (len == 0 || memcmp(getArrayStart(), text.getArrayStart(), (size_t)len * 2) == 0);
}

int8_t UnicodeString::compareBetween(int32_t start, int32_t limit, const UnicodeString &srcText,
                                     int32_t srcStart, int32_t srcLimit) const {
    pinIndex(start);
    pinIndex(limit);
    srcText.pinIndex(srcStart);
    srcText.pinIndex(srcLimit);
    return doCompare(start, limit > start ? limit - start : 0, srcText, srcStart,
                     srcLimit > srcStart ? srcLimit - srcStart : 0);
}

int8_t UnicodeString::doCompare(int32_t start, int32_t len, const UnicodeString &srcText,
                                int32_t srcStart, int32_t srcLength) const {
    srcText.pinIndices(srcStart, srcLength);
    return doCompare(start, len, srcText.getArrayStart(), srcStart, srcLength);
}

namespace {

// Shared frame of both orders: the pointer and length rules, then the first
// differing unit decides through unitOrder.
template <typename UnitOrder>
int8_t compareUnits(const UChar *chars, int32_t length, const UChar *srcChars, int32_t srcLength,
                    UnitOrder unitOrder) {
    int8_t lengthResult = 0;
    int32_t minLength = length;
    if (length != srcLength) {
        lengthResult = length < srcLength ? -1 : 1;
        minLength = length < srcLength ? length : srcLength;
    }
    if (chars != srcChars) {
        for (int32_t i = 0; i < minLength; ++i) {
            if (chars[i] != srcChars[i]) {
                return unitOrder(chars, length, srcChars, srcLength, i) < 0 ? -1 : 1;
            }
        }
    }
    return lengthResult;
}

int32_t unitDifference(const UChar *s1, int32_t, const UChar *s2, int32_t, int32_t i) {
    return (int32_t)s1[i] - (int32_t)s2[i];
}

}  // namespace

int8_t UnicodeString::doCompare(int32_t start, int32_t len, const UChar *srcChars,
                                int32_t srcStart, int32_t srcLength) const {
    if (isBogus()) {
        return -1;
    }
    pinIndices(start, len);
    if (srcChars == nullptr) {
        return len == 0 ? 0 : 1;
    }
    srcChars += srcStart;
    if (srcLength < 0) {
        srcLength = unitsLength(srcChars);
    }
    return compareUnits(getArrayStart() + start, len, srcChars, srcLength, unitDifference);
}

int8_t UnicodeString::doCompareCodePointOrder(int32_t start, int32_t len,
                                              const UnicodeString &srcText, int32_t srcStart,
                                              int32_t srcLength) const {
    srcText.pinIndices(srcStart, srcLength);
    return doCompareCodePointOrder(start, len, srcText.getArrayStart(), srcStart, srcLength);
}

int8_t UnicodeString::doCompareCodePointOrder(int32_t start, int32_t len, const UChar *srcChars,
                                              int32_t srcStart, int32_t srcLength) const {
    if (isBogus()) {
        return -1;
    }
    pinIndices(start, len);
    if (srcChars == nullptr) {
        return len == 0 ? 0 : 1;
    }
    srcChars += srcStart;
    if (srcLength < 0) {
        srcLength = unitsLength(srcChars);
    }
    return compareUnits(getArrayStart() + start, len, srcChars, srcLength, codePointOrderFixup);
}

// ---- searching -----------------------------------------------------------

int32_t UnicodeString::doFind(const UChar *srcChars, int32_t srcStart, int32_t srcLength,
                              int32_t start, int32_t len, UBool last) const {
    if (isBogus() || srcChars == nullptr || srcStart < 0 || srcLength < -1) {
        return -1;
    }
    srcChars += srcStart;
    if (srcLength == -1) {
        srcLength = unitsLength(srcChars);
    }
    pinIndices(start, len);
    if (srcLength == 0 || srcLength > len) {
        return -1;
    }
    const UChar *text = getArrayStart();
    const int32_t limit = start + len;
    const int32_t positions = len - srcLength + 1;
    for (int32_t n = 0; n < positions; ++n) {
        const int32_t pos = last ? limit - srcLength - n : start + n;
        if (memcmp(text + pos, srcChars, (size_t)srcLength * 2) != 0) {
            continue;
        }
        // Never split a surrogate pair of the searched range.
        const int32_t end = pos + srcLength;
        const bool splitsAtStart = pos > start && U16_IS_TRAIL(text[pos]) && U16_IS_LEAD(text[pos - 1]);
        const bool splitsAtEnd = end < limit && U16_IS_LEAD(text[end - 1]) && U16_IS_TRAIL(text[end]);
        if (!splitsAtStart && !splitsAtEnd) {
            return pos;
        }
    }
    return -1;
}

int32_t UnicodeString::indexOf(const UnicodeString &srcText, int32_t srcStart, int32_t srcLength,
                               int32_t start, int32_t len) const {
    if (srcText.isBogus()) {
        return -1;
    }
    srcText.pinIndices(srcStart, srcLength);
    return doFind(srcText.getArrayStart(), srcStart, srcLength, start, len, FALSE);
}

int32_t UnicodeString::indexOf(const UChar *srcChars, int32_t srcLength, int32_t start,
                               int32_t len) const {
    return doFind(srcChars, 0, srcLength, start, len, FALSE);
}

int32_t UnicodeString::lastIndexOf(const UnicodeString &srcText, int32_t srcStart,
                                   int32_t srcLength, int32_t start, int32_t len) const {
    if (srcText.isBogus()) {
        return -1;
    }
    srcText.pinIndices(srcStart, srcLength);
    return doFind(srcText.getArrayStart(), srcStart, srcLength, start, len, TRUE);
}

int32_t UnicodeString::lastIndexOf(const UChar *srcChars, int32_t srcLength, int32_t start,
                                   int32_t len) const {
    return doFind(srcChars, 0, srcLength, start, len, TRUE);
}

namespace {

// A code point as a search text of one or two units; false above 0x10FFFF.
bool codePointUnits(UChar32 c, UChar units[2], int32_t &n) {
    n = 0;
    UBool isError = FALSE;
    U16_APPEND(units, n, 2, c, isError);
    return !isError;
}

}  // namespace

int32_t UnicodeString::doIndexOf(UChar c, int32_t start, int32_t len) const {
    if (U16_IS_SURROGATE(c)) {
        return doFind(&c, 0, 1, start, len, FALSE);  // only an unpaired surrogate matches
    }
    pinIndices(start, len);
    const UChar *array = getArrayStart();
    for (int32_t i = start, limit = start + len; i < limit; ++i) {
        if (array[i] == c) {
            return i;
        }
    }
    return -1;
}

int32_t UnicodeString::doLastIndexOf(UChar c, int32_t start, int32_t len) const {
    if (U16_IS_SURROGATE(c)) {
        return doFind(&c, 0, 1, start, len, TRUE);
    }
    pinIndices(start, len);
    const UChar *array = getArrayStart();
    for (int32_t i = start + len - 1; i >= start; --i) {
        if (array[i] == c) {
            return i;
        }
    }
    return -1;
}

int32_t UnicodeString::doIndexOf(UChar32 c, int32_t start, int32_t len) const {
    UChar units[2];
    int32_t n;
    if (!codePointUnits(c, units, n)) {
        return -1;
    }
    return n == 1 ? doIndexOf(units[0], start, len) : doFind(units, 0, 2, start, len, FALSE);
}

int32_t UnicodeString::doLastIndexOf(UChar32 c, int32_t start, int32_t len) const {
    UChar units[2];
    int32_t n;
    if (!codePointUnits(c, units, n)) {
        return -1;
    }
    return n == 1 ? doLastIndexOf(units[0], start, len) : doFind(units, 0, 2, start, len, TRUE);
}

U_NAMESPACE_END
