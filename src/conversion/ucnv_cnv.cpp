// The write services through which charsets and callbacks put output into
// the caller's target and, when it is full, into the converter's overflow
// buffers; and the Unicode sets of the Unicode charsets.
#include <string.h>

#include "vok/utf16.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "foundation/cmemory.h"

namespace {

// Appends the part of units that did not fit the target to an overflow
// buffer of UCNV_OVERFLOW_BUFFER_LENGTH units. A failure already in the
// status stays; more than fits is U_INTERNAL_PROGRAM_ERROR and nothing of it
// is kept.
template <typename Unit>
void appendOverflow(Unit *buffer, int8_t &length, const Unit *units, int32_t n,
                    UErrorCode *pErrorCode) {
    // Units already held are counted, so several writes in one conversion can add up in the
    // buffer. This error replaces whatever status was there.
    if (n > UCNV_OVERFLOW_BUFFER_LENGTH - length) {
        *pErrorCode = U_INTERNAL_PROGRAM_ERROR;
        return;
    }
    memcpy(buffer + length, units, (size_t)n * sizeof(Unit));
    // The new units go behind those already held, which keeps the output in stream order.
    length = (int8_t)(length + n);
    if (U_SUCCESS(*pErrorCode)) {
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    }
}

// Copies as many units as fit, moves *target and *offsets on by that number, and returns it. The
// callers take a result below length to mean that units + n is the excess.
template <typename Unit>
int32_t copyToTarget(const Unit *units, int32_t length, Unit **target, const Unit *targetLimit,
                     int32_t **offsets, int32_t sourceIndex) {
    Unit *t = *target;
    // A target at or past its limit gives no room rather than a negative count, so everything goes
    // to the overflow path.
    int32_t room = t < targetLimit ? (int32_t)(targetLimit - t) : 0;
    int32_t n = length < room ? length : room;
    memcpy(t, units, (size_t)n * sizeof(Unit));
    *target = t + n;
    if (offsets != nullptr && *offsets != nullptr) {
        int32_t *o = *offsets;
        for (int32_t i = 0; i < n; ++i) {
            // All units of one write get the same source index, because they stem from one source
            // character or one callback.
            o[i] = sourceIndex;
        }
        *offsets = o + n;
    }
    return n;
}

}  // namespace

// For 5 bytes and room for 3, copyToTarget writes 3 and the last 2 are appended to fromUOverflow.
// The driver has to output them before any newer bytes.
U_CAPI void U_EXPORT2 ucnv_fromUWriteBytes(UConverter *cnv, const char *bytes, int32_t length,
                                           char **target, const char *targetLimit,
                                           int32_t **offsets, int32_t sourceIndex,
                                           UErrorCode *pErrorCode) {
    int32_t n = copyToTarget(bytes, length, target, targetLimit, offsets, sourceIndex);
    if (n < length) {
        if (cnv != nullptr) {
            appendOverflow(cnv->fromUOverflow, cnv->fromUOverflowLength, bytes + n, length - n,
                           pErrorCode);
        } else if (U_SUCCESS(*pErrorCode)) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
        }
    }
}

// The UTF-16 counterpart of ucnv_fromUWriteBytes, with toUOverflow as the place for units that do
// not fit.
U_CAPI void U_EXPORT2 ucnv_toUWriteUChars(UConverter *cnv, const UChar *uchars, int32_t length,
                                          UChar **target, const UChar *targetLimit,
                                          int32_t **offsets, int32_t sourceIndex,
                                          UErrorCode *pErrorCode) {
    int32_t n = copyToTarget(uchars, length, target, targetLimit, offsets, sourceIndex);
    if (n < length) {
        if (cnv != nullptr) {
            appendOverflow(cnv->toUOverflow, cnv->toUOverflowLength, uchars + n, length - n,
                           pErrorCode);
        } else if (U_SUCCESS(*pErrorCode)) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
        }
    }
}

U_CAPI void U_EXPORT2 ucnv_toUWriteCodePoint(UConverter *cnv, UChar32 c, UChar **target,
                                             const UChar *targetLimit, int32_t **offsets,
                                             int32_t sourceIndex, UErrorCode *pErrorCode) {
    UChar units[2];
    int32_t length = 0;
    // Code points above U+FFFF become a surrogate pair: U+1F600 gives D83D DE00 and length 2. The
    // macro does not check its input, so c must be a valid code point.
    U16_APPEND_UNSAFE(units, length, c);
    ucnv_toUWriteUChars(cnv, units, length, target, targetLimit, offsets, sourceIndex,
                        pErrorCode);
}

U_CAPI void U_EXPORT2 ucnv_getCompleteUnicodeSet(const UConverter *, const USetAdder *sa,
                                                 UConverterUnicodeSet, UErrorCode *) {
    sa->addRange(sa->set, 0, 0x10ffff);
}

U_CAPI void U_EXPORT2 ucnv_getNonSurrogateUnicodeSet(const UConverter *, const USetAdder *sa,
                                                     UConverterUnicodeSet, UErrorCode *) {
    sa->addRange(sa->set, 0, 0xd7ff);
    // Leaving out D800 to DFFF takes two ranges.
    sa->addRange(sa->set, 0xe000, 0x10ffff);
}

UConverter *ucnv_cloneExtraInfo(const UConverter *cnv, void *stackBuffer, int32_t *pBufferSize,
                                size_t dataSize) {
    // This is the size query: nothing is copied, and the caller comes back with a buffer of the
    // reported size.
    if (stackBuffer == nullptr) {
        *pBufferSize = (int32_t)(UCNV_CLONE_EXTRA_OFFSET + dataSize);
        return nullptr;
    }
    // The driver hands a clone buffer of at least the size reported above.
    UConverter *clone = (UConverter *)stackBuffer;
    // The offset is the size of a UConverter rounded up to a multiple of 8: 300 bytes would put
    // the copy at 304. Both this and the size query use it, so they must stay in step.
    void *copy = (char *)stackBuffer + UCNV_CLONE_EXTRA_OFFSET;
    memcpy(copy, cnv->extraInfo, dataSize);
    // The clone starts as a copy of cnv and so still points at the original's block. Without this
    // line both converters would share one state.
    clone->extraInfo = copy;
    // Tells ucnv_closeExtraInfo that the block is part of the clone's buffer and must not be
    // passed to uprv_free.
    clone->extraInCallerBuffer = TRUE;
    return clone;
}

void ucnv_closeExtraInfo(UConverter *cnv) {
    if (cnv->extraInfo != nullptr && !cnv->extraInCallerBuffer) {
        uprv_free(cnv->extraInfo);
    }
    // Clearing the pointer keeps a repeated close from freeing the block twice.
    cnv->extraInfo = nullptr;
}
