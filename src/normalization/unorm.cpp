// The older normalization functions keyed by UNormalizationMode, with the
// Unicode 3.2 option, and the one-code-point quick check.
#include "foundation/cenum.h"
#include "normalization/modenormalizer.h"
#include "vok/unorm.h"
#include "vok/ustring.h"

U_NAMESPACE_USE


U_CAPI int32_t U_EXPORT2 unorm_normalize(const UChar *src, int32_t srcLength,
                                         UNormalizationMode mode, int32_t options, UChar *dest,
                                         int32_t destCapacity, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    // If no normalizer can be made, the failure is in pErrorCode, and unorm2_normalize returns 0
    // on it before it looks at n.get().
    ModeNormalizer n(enumArgument(mode), options, *pErrorCode);
    return unorm2_normalize(n.get(), src, srcLength, dest, destCapacity, pErrorCode);
}

U_CAPI UNormalizationCheckResult U_EXPORT2 unorm_quickCheck(const UChar *src, int32_t srcLength,
                                                            UNormalizationMode mode,
                                                            UErrorCode *pErrorCode) {
    return unorm_quickCheckWithOptions(src, srcLength, mode, 0, pErrorCode);
}

U_CAPI UNormalizationCheckResult U_EXPORT2 unorm_quickCheckWithOptions(
    const UChar *src, int32_t srcLength, UNormalizationMode mode, int32_t options,
    UErrorCode *pErrorCode) {
    // A failure on entry gives UNORM_MAYBE, but one that arises while n is made gives UNORM_NO,
    // because unorm2_quickCheck then answers. Callers have to look at the status, not at the
    // result.
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return UNORM_MAYBE;
    ModeNormalizer n(enumArgument(mode), options, *pErrorCode);
    return unorm2_quickCheck(n.get(), src, srcLength, pErrorCode);
}

U_CAPI UBool U_EXPORT2 unorm_isNormalized(const UChar *src, int32_t srcLength,
                                          UNormalizationMode mode, UErrorCode *pErrorCode) {
    return unorm_isNormalizedWithOptions(src, srcLength, mode, 0, pErrorCode);
}

U_CAPI UBool U_EXPORT2 unorm_isNormalizedWithOptions(const UChar *src, int32_t srcLength,
                                                     UNormalizationMode mode, int32_t options,
                                                     UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return false;
    ModeNormalizer n(enumArgument(mode), options, *pErrorCode);
    return unorm2_isNormalized(n.get(), src, srcLength, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 unorm_concatenate(const UChar *left, int32_t leftLength,
                                           const UChar *right, int32_t rightLength, UChar *dest,
                                           int32_t destCapacity, UNormalizationMode mode,
                                           int32_t options, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    // Both texts must be non-null, even when empty; a length of -1 means NUL-terminated.
    if (destCapacity < 0 || (dest == nullptr && destCapacity > 0) || left == nullptr ||
        leftLength < -1 || right == nullptr || rightLength < -1) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // Only the left text may share memory with the destination, and only by
    // starting exactly at it.
    if (leftLength < 0) leftLength = u_strlen(left);
    // Both lengths have to be known before the overlap test below, which computes where each text
    // ends.
    if (rightLength < 0) rightLength = u_strlen(right);
    // With capacity 10, left == dest passes for up to 10 units and fails for 11, while left ==
    // dest + 3 is refused. right may not touch the destination at all, because writing the result
    // could change it before it is read.
    if (dest != nullptr &&
        ((right >= dest && right < dest + destCapacity) ||
         (rightLength > 0 && dest >= right && dest < right + rightLength) ||
         (left == dest && leftLength > destCapacity) ||
         (left != dest && ((left > dest && left < dest + destCapacity) ||
                           (leftLength > 0 && dest > left && dest < left + leftLength))))) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    ModeNormalizer n(enumArgument(mode), options, *pErrorCode);
    if (U_FAILURE(*pErrorCode)) return 0;
    // The C handle is a Normalizer2 pointer under another type, so the cast only gives back the
    // C++ interface.
    const Normalizer2 *n2 = reinterpret_cast<const Normalizer2 *>(n.get());
    UnicodeString destString;
    if (left == dest) {
        // The string lies directly over the caller's memory with left as its contents, so nothing
        // is copied to start with.
        destString.setTo(dest, leftLength, destCapacity);
    } else {
        // Starts as an empty string over dest, then takes a copy of left.
        destString.setTo(dest, 0, destCapacity);
        destString.append(left, leftLength);
    }
    // A read-only alias: false says that the text need not be NUL-terminated, and the length is
    // given.
    UnicodeString rightString(false, right, rightLength);
    n2->append(destString, rightString, *pErrorCode);
    // Returns the full length even when the result does not fit, with the status telling of the
    // overflow.
    return destString.extract(dest, destCapacity, *pErrorCode);
}

U_CAPI UNormalizationCheckResult U_EXPORT2 unorm_getQuickCheck(UChar32 c, UNormalizationMode mode) {
    int32_t modeValue = enumArgument(mode);
    // Modes outside NFD, NFKD, NFC and NFKC get UNORM_YES, including numbers that are no mode at
    // all.
    if (modeValue <= UNORM_NONE || UNORM_FCD <= modeValue) return UNORM_YES;
    UErrorCode errorCode = U_ZERO_ERROR;
    const Normalizer2 *n2 = Normalizer2Factory::getInstance(modeValue, errorCode);
    if (U_FAILURE(errorCode)) return UNORM_MAYBE;
    // The static_cast relies on the factory giving a Normalizer2WithImpl for each of the four
    // modes that get this far.
    return static_cast<const Normalizer2WithImpl *>(n2)->getQuickCheck(c);
}
