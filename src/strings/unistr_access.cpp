// UnicodeString reading operations: unit and code point access, counting,
// hashing, comparison and searching.
#include <string.h>

#include "vok/unistr.h"
#include "vok/ustring.h"
#include "vok/utf.h"

#include "containers/uhash.h"

// Reads string contents without changing them: units and code points, counts, a hash, comparisons
// and searches. Methods that take a range first pin it to the string, so out-of-range arguments
// shrink the work instead of failing. Comparison overloads that take a string pin its range too
// and pass the raw pointer on to the pointer overload, which does the work. Multi-unit searches
// meet in doFind in the same way, while single characters go to doIndexOf and doLastIndexOf.
// Search results are indexes into the whole string, or -1.
U_NAMESPACE_BEGIN

UChar UnicodeString::charAt(int32_t offset) const {
    // The unsigned cast turns a negative offset into a huge value, so one comparison rejects both
    // ends.
    return (uint32_t)offset < (uint32_t)length() ? getArrayStart()[offset] : (UChar)kInvalidUChar;
}

UChar32 UnicodeString::char32At(int32_t offset) const {
    const int32_t len = length();
    if ((uint32_t)offset >= (uint32_t)len) {
        return kInvalidUChar;
    }
    const UChar *array = getArrayStart();
    UChar32 c;
    // An offset on either half of a surrogate pair yields the whole code point; an unpaired
    // surrogate is returned as itself.
    U16_GET(array, 0, offset, len, c);
    return c;
}

int32_t UnicodeString::getChar32Start(int32_t offset) const {
    if ((uint32_t)offset >= (uint32_t)length()) {
        return 0;
    }
    const UChar *array = getArrayStart();
    // Steps back only from a trail unit that follows its lead: with a pair at 0 and 1, offset 1
    // becomes 0.
    U16_SET_CP_START(array, 0, offset);
    return offset;
}

int32_t UnicodeString::getChar32Limit(int32_t offset) const {
    const int32_t len = length();
    if ((uint32_t)offset >= (uint32_t)len) {
        // Unlike getChar32Start, which gives 0 for anything out of range, an offset at or past the
        // end gives the length.
        return offset < 0 ? 0 : len;
    }
    const UChar *array = getArrayStart();
    // Moves only when offset lies between the halves of a pair: with a pair at 0 and 1, offset 1
    // becomes 2 but 0 stays 0.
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
        // Negating INT32_MIN would overflow in 32 bits, so the test is made in 64 bits and the
        // count capped at INT32_MAX. The cap loses nothing, because the macro stops at index 0
        // anyway.
        U16_BACK_N(array, 0, index, -(int64_t)delta > INT32_MAX ? INT32_MAX : -delta);
    }
    return index;
}

int32_t UnicodeString::countChar32(int32_t start, int32_t len) const {
    pinIndices(start, len);
    const UChar *array = getArrayStart();
    int32_t count = 0;
    for (int32_t i = start, limit = start + len; i < limit; ++count) {
        // Passing limit keeps the step inside the range, so a pair cut by either edge counts as
        // one code point for the half inside.
        U16_FWD_1(array, i, limit);
    }
    return count;
}

UBool UnicodeString::hasMoreChar32Than(int32_t start, int32_t len, int32_t number) const {
    if (number < 0) {
        // Even an empty range has more than a negative number of code points.
        return TRUE;
    }
    pinIndices(start, len);
    // Every code point takes at most two units.
    if ((len + 1) / 2 > number) {
        // Five units hold at least three code points, so for number 2 the answer is known without
        // a scan.
        return TRUE;
    }
    const UChar *array = getArrayStart();
    int32_t count = 0;
    for (int32_t i = start, limit = start + len; i < limit; ++count) {
        // Tested before advancing: being here with number code points already passed proves that
        // another one follows, and the rest need not be read.
        if (count == number) {
            return TRUE;
        }
        U16_FWD_1(array, i, limit);
    }
    return FALSE;
}

int32_t UnicodeString::hashCode() const {
    const int32_t hash = uhash_hashUCharsN(getArrayStart(), length());
    // Zero is never passed on as computed; it is replaced by kEmptyHashCode.
    return hash == 0 ? (int32_t)kEmptyHashCode : hash;
}

// ---- comparison ----------------------------------------------------------

UBool UnicodeString::operator==(const UnicodeString &text) const {
    if (isBogus() || text.isBogus()) {
        // Two bogus strings are equal, but a bogus string differs from every valid one, even an
        // empty one.
        return isBogus() && text.isBogus();
    }
    const int32_t len = length();
    // Equal lengths must be established first, or memcmp could read past the shorter string.
    // Comparing bytes is enough for equality but would not give an order.
    return len == text.length() &&
           (len == 0 || memcmp(getArrayStart(), text.getArrayStart(), (size_t)len * 2) == 0);
}

int8_t UnicodeString::compareBetween(int32_t start, int32_t limit, const UnicodeString &srcText,
                                     int32_t srcStart, int32_t srcLimit) const {
    pinIndex(start);
    pinIndex(limit);
    srcText.pinIndex(srcStart);
    srcText.pinIndex(srcLimit);
    // Limits become lengths here; a limit before its start gives an empty range rather than a
    // negative length.
    return doCompare(start, limit > start ? limit - start : 0, srcText, srcStart,
                     srcLimit > srcStart ? srcLimit - srcStart : 0);
}

int8_t UnicodeString::doCompare(int32_t start, int32_t len, const UnicodeString &srcText,
                                int32_t srcStart, int32_t srcLength) const {
    srcText.pinIndices(srcStart, srcLength);
    return doCompare(start, len, srcText.getArrayStart(), srcStart, srcLength);
}

namespace {

// The sign of a u_strCompare result.
int8_t compareSign(int32_t result) { return result < 0 ? -1 : (result > 0 ? 1 : 0); }

}  // namespace

// A bogus string sorts below any argument, and null srcChars counts as empty text. A negative
// srcLength means NUL-terminated.
int8_t UnicodeString::doCompare(int32_t start, int32_t len, const UChar *srcChars,
                                int32_t srcStart, int32_t srcLength) const {
    if (isBogus()) {
        return -1;
    }
    pinIndices(start, len);
    if (srcChars == nullptr) {
        return len == 0 ? 0 : 1;
    }
    // The offset is applied before measuring, so the length counts from srcStart: "abcde" with
    // srcStart 2 gives 3.
    srcChars += srcStart;
    if (srcLength < 0) {
        srcLength = u_strlen(srcChars);
    }
    // Reducing to the sign matters because the result is narrowed to int8_t, where a difference of
    // 256 would become 0. FALSE selects code unit order.
    return compareSign(u_strCompare(getArrayStart() + start, len, srcChars, srcLength, FALSE));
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
        srcLength = u_strlen(srcChars);
    }
    // TRUE selects code point order, which differs for supplementary characters: U+10000 starts
    // with unit D800 and so sorts below U+FF61 by units, but above it here.
    return compareSign(u_strCompare(getArrayStart() + start, len, srcChars, srcLength, TRUE));
}

// ---- searching -----------------------------------------------------------

int32_t UnicodeString::doFind(const UChar *srcChars, int32_t srcStart, int32_t srcLength,
                              int32_t start, int32_t len, UBool last) const {
    // Only -1 asks for a NUL-terminated length; other negative lengths find nothing, unlike in
    // doCompare.
    if (isBogus() || srcChars == nullptr || srcStart < 0 || srcLength < -1) {
        return -1;
    }
    srcChars += srcStart;
    if (srcLength == -1) {
        srcLength = u_strlen(srcChars);
    }
    pinIndices(start, len);
    if (srcLength == 0 || srcLength > len) {
        // An empty pattern is never found, not even in an empty range.
        return -1;
    }
    // A match never splits a surrogate pair of the searched range.
    const UChar *array = getArrayStart();
    const UChar *match = last ? u_strFindLast(array + start, len, srcChars, srcLength)
                              : u_strFindFirst(array + start, len, srcChars, srcLength);
    // Subtracting array, not array + start, makes the index relative to the string: a match 2
    // units into a range starting at 4 gives 6.
    return match != nullptr ? (int32_t)(match - array) : -1;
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
    // The range still runs forward from start for len units; TRUE only picks the last match inside
    // it.
    return doFind(srcText.getArrayStart(), srcStart, srcLength, start, len, TRUE);
}

int32_t UnicodeString::lastIndexOf(const UChar *srcChars, int32_t srcLength, int32_t start,
                                   int32_t len) const {
    return doFind(srcChars, 0, srcLength, start, len, TRUE);
}

// Only an unpaired surrogate matches a surrogate unit or code point.

int32_t UnicodeString::doIndexOf(UChar c, int32_t start, int32_t len) const {
    pinIndices(start, len);
    const UChar *array = getArrayStart();
    // The function sees just the pinned range, so a pair halved by its edge counts as unpaired.
    const UChar *match = u_memchr(array + start, c, len);
    return match != nullptr ? (int32_t)(match - array) : -1;
}

int32_t UnicodeString::doLastIndexOf(UChar c, int32_t start, int32_t len) const {
    pinIndices(start, len);
    const UChar *array = getArrayStart();
    const UChar *match = u_memrchr(array + start, c, len);
    return match != nullptr ? (int32_t)(match - array) : -1;
}

int32_t UnicodeString::doIndexOf(UChar32 c, int32_t start, int32_t len) const {
    pinIndices(start, len);
    const UChar *array = getArrayStart();
    // A supplementary code point is searched as its surrogate pair, and the index is that of the
    // lead unit.
    const UChar *match = u_memchr32(array + start, c, len);
    return match != nullptr ? (int32_t)(match - array) : -1;
}

int32_t UnicodeString::doLastIndexOf(UChar32 c, int32_t start, int32_t len) const {
    pinIndices(start, len);
    const UChar *array = getArrayStart();
    const UChar *match = u_memrchr32(array + start, c, len);
    return match != nullptr ? (int32_t)(match - array) : -1;
}

U_NAMESPACE_END
