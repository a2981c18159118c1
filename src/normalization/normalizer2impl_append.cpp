// Normalizer2Impl: appending to normalized text, normalizing again only the
// junction of the two texts.
#include "normalization/normalizer2impl.h"

U_NAMESPACE_BEGIN

void Normalizer2Impl::decomposeAndAppend(const UChar *src, const UChar *limit, UBool doDecompose,
                                         ReorderingBuffer &buffer, UErrorCode &errorCode) const {
    // The buffer inserts each leading mark of the source where it belongs.
    if (doDecompose) {
        decompose(src, limit, &buffer, errorCode);
        return;
    }
    // The source is already decomposed: only its leading marks may need to
    // move in front of the buffer's trailing marks.
    const UChar *p = src, *marksLimit = src;
    uint8_t firstCC = 0, lastCC = 0;
    while (p < limit) {
        UChar32 c;
        uint8_t cc = getCC(nextNorm16(p, limit, c));
        if (cc == 0) break;
        if (firstCC == 0) firstCC = cc;
        lastCC = cc;
        marksLimit = p;
    }
    if (buffer.append(src, (int32_t)(marksLimit - src), firstCC, lastCC, errorCode))
        buffer.appendZeroCC(marksLimit, limit, errorCode);
}

namespace {

// Appends [src, limit) to the normalized text in the buffer for a mode whose
// text splits at boundaries: the text from the buffer's last boundary to the
// source's first one is normalized again as one piece (pass), then the rest
// of the source is normalized too, or copied when it is normalized already.
template <typename FindPrevious, typename FindNext, typename Pass>
void appendAtBoundaries(const UChar *src, const UChar *limit, UBool doNormalize,
                        ReorderingBuffer &buffer, UErrorCode &errorCode, FindPrevious findPrevious,
                        FindNext findNext, Pass pass) {
    if (U_FAILURE(errorCode)) return;
    if (!buffer.isEmpty()) {
        const UChar *firstBoundaryInSrc = findNext(src, limit);
        if (src != firstBoundaryInSrc) {
            const UChar *lastBoundaryInDest = findPrevious(buffer.getStart(), buffer.getLimit());
            int32_t destSuffixLength = (int32_t)(buffer.getLimit() - lastBoundaryInDest);
            UnicodeString middle(lastBoundaryInDest, destSuffixLength);
            middle.append(src, (int32_t)(firstBoundaryInSrc - src));
            const UChar *middleStart = middle.getBuffer();
            if (middleStart == nullptr) {
                errorCode = U_MEMORY_ALLOCATION_ERROR;
                return;
            }
            if (!buffer.removeSuffix(destSuffixLength, errorCode)) return;
            pass(middleStart, middleStart + middle.length());
            if (U_FAILURE(errorCode)) return;
            src = firstBoundaryInSrc;
        }
    }
    if (doNormalize) {
        pass(src, limit);
    } else {
        buffer.appendZeroCC(src, limit, errorCode);
    }
}

}  // namespace

// A mark at the start of the source is put straight into its place among the
// buffer's last marks, passing only the marks of higher classes, when it can
// neither compose with the last starter nor change what composed with it: a
// mark that never combines backward blocks none of the marks it passes, as
// they have higher classes; one that may combine is blocked by the mark it
// follows when that mark has its class, or, in contiguous composition, by any
// mark. Then the run of marks behind the last starter is not composed again.
const UChar *Normalizer2Impl::appendMarksInPlace(const UChar *src, const UChar *limit,
                                                 UBool onlyContiguous, ReorderingBuffer &buffer,
                                                 UErrorCode &errorCode) const {
    while (src != limit && !buffer.isEmpty()) {
        const UChar *p = src;
        UChar32 c;
        uint16_t norm16 = nextNorm16(p, limit, c);
        // Non-zero only for a mark that is its own decomposition.
        uint8_t cc = getCCFromYesOrMaybe(norm16);
        if (cc == 0) break;
        UBool inPlace;
        if (!onlyContiguous && norm16 >= NORM2_MIN_YES_YES_WITH_CC) {
            inPlace = true;
        } else {
            uint8_t prevCC = buffer.ccBefore(cc);
            inPlace = onlyContiguous ? prevCC != 0 : prevCC == cc;
        }
        if (!inPlace || !buffer.append(c, cc, errorCode)) break;
        src = p;
    }
    return src;
}

void Normalizer2Impl::composeAndAppend(const UChar *src, const UChar *limit, UBool doCompose,
                                       UBool onlyContiguous, ReorderingBuffer &buffer,
                                       UErrorCode &errorCode) const {
    src = appendMarksInPlace(src, limit, onlyContiguous, buffer, errorCode);
    appendAtBoundaries(
        src, limit, doCompose, buffer, errorCode,
        [this](const UChar *start, const UChar *p) { return findPreviousCompBoundary(start, p); },
        [this](const UChar *p, const UChar *end) { return findNextCompBoundary(p, end); },
        [&](const UChar *s, const UChar *end) {
            compose(s, end, onlyContiguous, true, buffer, errorCode);
        });
}

void Normalizer2Impl::makeFCDAndAppend(const UChar *src, const UChar *limit, UBool doMakeFCD,
                                       ReorderingBuffer &buffer, UErrorCode &errorCode) const {
    // Marks at the start of the source that follow the buffer's text in order
    // are appended as they are: the text behind the last boundary stays.
    if (!buffer.isEmpty()) {
        int32_t i = buffer.length();
        UChar32 last;
        U16_PREV(buffer.getStart(), 0, i, last);
        uint8_t prevTrailCC = (uint8_t)getFCD16(last);
        while (src != limit) {
            const UChar *p = src;
            UChar32 c;
            nextNorm16(p, limit, c);
            uint16_t fcd16 = getFCD16(c);
            if (fcd16 <= 0xff || (fcd16 >> 8) < prevTrailCC) break;
            if (!buffer.appendZeroCC(c, errorCode)) return;
            prevTrailCC = (uint8_t)fcd16;
            src = p;
        }
    }
    appendAtBoundaries(
        src, limit, doMakeFCD, buffer, errorCode,
        [this](const UChar *start, const UChar *p) { return findPreviousFCDBoundary(start, p); },
        [this](const UChar *p, const UChar *end) { return findNextFCDBoundary(p, end); },
        [&](const UChar *s, const UChar *end) { makeFCD(s, end, &buffer, errorCode); });
}

U_NAMESPACE_END
