// unorm_next and unorm_previous: normalize the text of a UCharIterator one
// segment (from one boundary to the next) at a time.
#include "foundation/cenum.h"
#include "normalization/modenormalizer.h"
#include "vok/uiter.h"
#include "vok/ustring.h"

// Steps through the text of a UCharIterator one normalization segment per call, writing the
// segment raw or normalized to the caller's buffer. The two exported functions differ just in
// direction; both hand over to normalizeSegment, which checks the arguments, gathers code points
// up to a boundary and then normalizes the gathered string. The iterator is left at that boundary,
// so repeated calls walk on through the text.
U_NAMESPACE_USE

namespace {

int32_t normalizeSegment(UCharIterator *src, UBool forward, UChar *dest, int32_t destCapacity,
                         int32_t mode, int32_t options, UBool doNormalize,
                         UBool *pNeededToNormalize, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    ModeNormalizer n(mode, options, *pErrorCode);
    if (U_FAILURE(*pErrorCode)) return 0;
    if (destCapacity < 0 || (dest == nullptr && destCapacity > 0) || src == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const Normalizer2 *n2 = n.normalizer();
    // Cleared before any text is read, so it stays false for empty text, raw copies and later
    // failures.
    if (pNeededToNormalize != nullptr) *pNeededToNormalize = false;
    if (!(forward ? src->hasNext(src) : src->hasPrevious(src)))
        return u_terminateUChars(dest, destCapacity, 0, pErrorCode);
    UnicodeString segment;
    UChar32 c;
    if (forward) {
        // If this one were tested too, a boundary before it would end the call with an empty
        // segment and no progress.
        segment.append(uiter_next32(src));  // the segment's first code point, boundary or not
        while ((c = uiter_next32(src)) >= 0) {
            if (n2->hasBoundaryBefore(c)) {
                // c has already been consumed, so step back by its one or two units; the next call
                // then starts with it.
                src->move(src, -U16_LENGTH(c), UITER_CURRENT);  // stop before the next segment
                break;
            }
            segment.append(c);
        }
    } else {
        while ((c = uiter_previous32(src)) >= 0) {
            // Code points arrive last to first, so inserting at the front keeps text order: for a,
            // U+0301 the accent is read first and a goes before it.
            segment.insert(0, UnicodeString(c));
            if (n2->hasBoundaryBefore(c)) break;  // the segment's first code point is included
        }
    }
    if (segment.length() > 0 && doNormalize) {
        UnicodeString destString(dest, 0, destCapacity);
        n2->normalize(segment, destString, *pErrorCode);
        if (pNeededToNormalize != nullptr && U_SUCCESS(*pErrorCode))
            *pNeededToNormalize = destString != segment;
        // src has moved past the segment by now, so a caller that repeats the call with a larger
        // buffer must first put the iterator back.
        return destString.extract(dest, destCapacity, *pErrorCode);
    }
    return segment.extract(dest, destCapacity, *pErrorCode);
}

}  // namespace

U_CAPI int32_t U_EXPORT2 unorm_next(UCharIterator *src, UChar *dest, int32_t destCapacity,
                                    UNormalizationMode mode, int32_t options, UBool doNormalize,
                                    UBool *pNeededToNormalize, UErrorCode *pErrorCode) {
    return normalizeSegment(src, true, dest, destCapacity, enumArgument(mode), options, doNormalize,
                            pNeededToNormalize, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 unorm_previous(UCharIterator *src, UChar *dest, int32_t destCapacity,
                                        UNormalizationMode mode, int32_t options,
                                        UBool doNormalize, UBool *pNeededToNormalize,
                                        UErrorCode *pErrorCode) {
    return normalizeSegment(src, false, dest, destCapacity, enumArgument(mode), options, doNormalize,
                            pNeededToNormalize, pErrorCode);
}
