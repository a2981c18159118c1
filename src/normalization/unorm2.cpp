// The C interface of the normalizer objects.
#include <string.h>

#include "foundation/cenum.h"
#include "normalization/norm2allmodes.h"
#include "vok/ustring.h"

U_NAMESPACE_USE

namespace {

// UNormalizer2 is only an opaque name for a Normalizer2 object, and the functions here convert by
// cast in both directions.
const Normalizer2 *fromC(const UNormalizer2 *n) { return reinterpret_cast<const Normalizer2 *>(n); }

const Normalizer2WithImpl *withImpl(const Normalizer2 *n) {
    // Null when the object has no Normalizer2Impl of its own. Callers then take the general path
    // through UnicodeString instead of writing through a ReorderingBuffer.
    return dynamic_cast<const Normalizer2WithImpl *>(n);
}

// Whether [a, a + aLength) and [b, b + bLength) share memory.
bool overlaps(const UChar *a, int32_t aLength, const UChar *b, int32_t bLength) {
    if (a == nullptr || b == nullptr) return false;
    // Equal pointers count as shared memory even when a length is 0.
    if (a == b) return true;
    // The ends are exclusive: 4 units at a and a text starting at a + 4 do not overlap.
    return (a < b && b < a + aLength) || (b < a && a < b + bLength);
}

// Length of a NUL-terminated string that must end within capacity units; -1 if it does not.
int32_t terminatedLength(const UChar *s, int32_t capacity) {
    for (int32_t i = 0; i < capacity; ++i)
        if (s[i] == 0) return i;
    return -1;
}

// The common body of unorm2_normalizeSecondAndAppend and unorm2_append; doNormalize tells whether
// second still has to be normalized or is joined as it stands.
int32_t normalizeSecondAndAppend(const UNormalizer2 *norm2, UChar *first, int32_t firstLength,
                                 int32_t firstCapacity, const UChar *second, int32_t secondLength,
                                 UBool doNormalize, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    // A null text is accepted only with length 0, and a null first also needs capacity 0. A length
    // of -1 means NUL-terminated.
    if (norm2 == nullptr || (second == nullptr ? secondLength != 0 : secondLength < -1) ||
        (first == nullptr ? (firstCapacity != 0 || firstLength != 0)
                          : (firstCapacity < 0 || firstLength < -1))) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // The search for the NUL stays within firstCapacity. If there is none, the length remains -1
    // and the next check rejects it.
    if (firstLength < 0) firstLength = terminatedLength(first, firstCapacity);
    if (secondLength < 0) secondLength = u_strlen(second);
    // The overlap test covers the whole capacity of first, not just its text, because the result
    // may be written anywhere in it.
    if (firstLength < 0 || firstLength > firstCapacity ||
        overlaps(first, firstCapacity, second, secondLength)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const Normalizer2 *n2 = fromC(norm2);
    const Normalizer2WithImpl *n2wi = withImpl(n2);
    if (n2wi == nullptr) {
        // Work on a copy so that first is only written when the result fits.
        UnicodeString firstString(first, firstLength);
        UnicodeString secondString(false, second, secondLength);
        if (doNormalize) {
            n2->normalizeSecondAndAppend(firstString, secondString, *pErrorCode);
        } else {
            n2->append(firstString, secondString, *pErrorCode);
        }
        return firstString.extract(first, firstCapacity, *pErrorCode);
    }
    // Process second straight into first's memory; restore first's reworked tail
    // when the result fails or does not fit.
    UnicodeString firstString(first, firstLength, firstCapacity);
    // Collects the original units at the end of first that the buffer is about to change. Each
    // further save goes in front, so the string is always one unbroken suffix of the original
    // text.
    UnicodeString safeMiddle;
    {
        ReorderingBuffer buffer(n2wi->impl, firstString);
        if (buffer.init(firstLength + secondLength + 1, *pErrorCode)) {
            // Has to come before any text is appended, since units changed earlier could not be
            // restored.
            buffer.keepOriginalText(safeMiddle);
            n2wi->normalizeAndAppend(second, second + secondLength, doNormalize, buffer,
                                     *pErrorCode);
        }
    }
    // Read only after the block above, when the buffer no longer holds firstString's memory open.
    int32_t length = firstString.length();
    if (U_FAILURE(*pErrorCode) || length > firstCapacity) {
        if (first != nullptr) {
            int32_t middleLength = safeMiddle.length();
            // Puts the saved suffix back where it came from. With firstLength 10 and 3 saved
            // units, first[7] to first[9] are restored, and first[10] becomes NUL if the capacity
            // reaches that far.
            safeMiddle.extract(0, middleLength, first, firstLength - middleLength);
            if (firstLength < firstCapacity) first[firstLength] = 0;
        }
        // An overflow alone goes on to extract(), which sets the status and returns the length
        // needed.
        if (U_FAILURE(*pErrorCode)) return length;
    }
    return firstString.extract(first, firstCapacity, *pErrorCode);
}

}  // namespace

U_CAPI const UNormalizer2 *U_EXPORT2 unorm2_getInstance(const char *packageName, const char *name,
                                                       UNormalization2Mode mode,
                                                       UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr) return nullptr;
    return reinterpret_cast<const UNormalizer2 *>(
        Normalizer2Factory::getNamedInstance(packageName, name, enumArgument(mode), *pErrorCode));
}

U_CAPI UNormalizer2 *U_EXPORT2 unorm2_openFiltered(const UNormalizer2 *norm2, const USet *filterSet,
                                                  UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    if (norm2 == nullptr || filterSet == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // The caller owns the new object and gives it back through unorm2_close.
    Normalizer2 *filtered = new FilteredNormalizer2(*fromC(norm2), *UnicodeSet::fromUSet(filterSet));
    if (filtered == nullptr) *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
    return reinterpret_cast<UNormalizer2 *>(filtered);
}

U_CAPI void U_EXPORT2 unorm2_close(UNormalizer2 *norm2) {
    // Deletes through the base class; a null pointer is allowed and does nothing.
    delete reinterpret_cast<Normalizer2 *>(norm2);
}

U_CAPI int32_t U_EXPORT2 unorm2_normalize(const UNormalizer2 *norm2, const UChar *src,
                                          int32_t length, UChar *dest, int32_t capacity,
                                          UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (norm2 == nullptr || (src == nullptr ? length != 0 : length < -1) ||
        (dest == nullptr ? capacity != 0 : capacity < 0)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // A negative length can only be -1 with a non-null src here, so u_strlen has a string to read.
    if (length < 0) length = u_strlen(src);
    // Normalizing in place is refused: output written over src could destroy text not yet read.
    if (overlaps(src, length, dest, capacity)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // An empty string over dest's memory, so a result that fits is written there directly.
    UnicodeString destString(dest, 0, capacity);
    const Normalizer2 *n2 = fromC(norm2);
    const Normalizer2WithImpl *n2wi = withImpl(n2);
    if (n2wi != nullptr) {
        {
            ReorderingBuffer buffer(n2wi->impl, destString);
            // The source length is the first guess at the room needed; the buffer grows if the
            // result is longer. The enclosing block ends it before destString is read.
            if (buffer.init(length, *pErrorCode)) n2wi->normalize(src, src + length, buffer, *pErrorCode);
        }
        return destString.extract(dest, capacity, *pErrorCode);
    }
    UnicodeString srcString(false, src, length);
    n2->normalize(srcString, destString, *pErrorCode);
    return destString.extract(dest, capacity, *pErrorCode);
}

U_CAPI int32_t U_EXPORT2 unorm2_normalizeSecondAndAppend(const UNormalizer2 *norm2, UChar *first,
                                                         int32_t firstLength, int32_t firstCapacity,
                                                         const UChar *second, int32_t secondLength,
                                                         UErrorCode *pErrorCode) {
    // Passes true: second is normalized while it is appended.
    return normalizeSecondAndAppend(norm2, first, firstLength, firstCapacity, second, secondLength,
                                    true, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 unorm2_append(const UNormalizer2 *norm2, UChar *first, int32_t firstLength,
                                       int32_t firstCapacity, const UChar *second,
                                       int32_t secondLength, UErrorCode *pErrorCode) {
    // Passes false: second is taken to be normalized already, and only the text around the join
    // may need work.
    return normalizeSecondAndAppend(norm2, first, firstLength, firstCapacity, second, secondLength,
                                    false, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 unorm2_getDecomposition(const UNormalizer2 *norm2, UChar32 c,
                                                 UChar *decomposition, int32_t capacity,
                                                 UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (norm2 == nullptr || (decomposition == nullptr ? capacity != 0 : capacity < 0)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    UnicodeString d;
    // -1 means that c has no decomposition. It is not an error, and the status stays as it was.
    if (!fromC(norm2)->getDecomposition(c, d)) return -1;
    return d.extract(decomposition, capacity, *pErrorCode);
}

namespace {

// A read-only alias of the caller's text, or false for illegal arguments.
bool aliasInput(const UNormalizer2 *norm2, const UChar *s, int32_t length, UnicodeString &alias,
                UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return false;
    if (norm2 == nullptr || (s == nullptr ? length != 0 : length < -1)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    // The first argument is true for length -1, which lets the string find its own end at the NUL.
    // No text is copied, so the alias must not outlive the caller's text.
    alias.setTo(length < 0, s, length);
    return true;
}

}  // namespace

U_CAPI UBool U_EXPORT2 unorm2_isNormalized(const UNormalizer2 *norm2, const UChar *s,
                                           int32_t length, UErrorCode *pErrorCode) {
    UnicodeString sString;
    // aliasInput also rejects a null pErrorCode, so the status can be dereferenced after it
    // succeeds.
    if (!aliasInput(norm2, s, length, sString, pErrorCode)) return false;
    return fromC(norm2)->isNormalized(sString, *pErrorCode);
}

U_CAPI UNormalizationCheckResult U_EXPORT2 unorm2_quickCheck(const UNormalizer2 *norm2,
                                                             const UChar *s, int32_t length,
                                                             UErrorCode *pErrorCode) {
    UnicodeString sString;
    // Illegal arguments and earlier failures both give UNORM_NO, which only the status tells apart
    // from a real answer.
    if (!aliasInput(norm2, s, length, sString, pErrorCode)) return UNORM_NO;
    return fromC(norm2)->quickCheck(sString, *pErrorCode);
}

U_CAPI int32_t U_EXPORT2 unorm2_spanQuickCheckYes(const UNormalizer2 *norm2, const UChar *s,
                                                  int32_t length, UErrorCode *pErrorCode) {
    UnicodeString sString;
    if (!aliasInput(norm2, s, length, sString, pErrorCode)) return 0;
    // The result is the end of the leading part that passes the quick check; 0 can also mean a
    // failure.
    return fromC(norm2)->spanQuickCheckYes(sString, *pErrorCode);
}

U_CAPI UBool U_EXPORT2 unorm2_hasBoundaryBefore(const UNormalizer2 *norm2, UChar32 c) {
    // There is no status to set, so a null normalizer simply gives false, as in the two functions
    // below.
    return norm2 != nullptr && fromC(norm2)->hasBoundaryBefore(c);
}

U_CAPI UBool U_EXPORT2 unorm2_hasBoundaryAfter(const UNormalizer2 *norm2, UChar32 c) {
    return norm2 != nullptr && fromC(norm2)->hasBoundaryAfter(c);
}

U_CAPI UBool U_EXPORT2 unorm2_isInert(const UNormalizer2 *norm2, UChar32 c) {
    return norm2 != nullptr && fromC(norm2)->isInert(c);
}
