// What callbacks write into a running conversion, and a converter's
// substitution (bytes, or a UTF-16 string for stateful charsets).
#include <string.h>

#include "vok/ucnv.h"
#include "vok/ucnv_cb.h"
#include "vok/ucnv_err.h"
#include "vok/ustring.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "foundation/cmemory.h"

namespace {

// Gives the converter a heap substitution block when it still uses the inline bytes.
bool makeSubstBlock(UConverter *cnv, UErrorCode *err) {
    // The test looks at the pointer, so a block made by an earlier call is used again and not
    // allocated a second time.
    if (cnv->substPtr != cnv->substInline) {
        return true;
    }
    uint8_t *block = (uint8_t *)uprv_malloc(UCNV_SUBST_BLOCK_BYTES);
    if (block == nullptr) {
        *err = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    // The old inline bytes are not carried over, because both callers copy the new substitution in
    // right after this returns. When the allocation fails, substPtr is not touched, so the
    // previous substitution stays in force.
    memset(block, 0, UCNV_SUBST_BLOCK_BYTES);
    cnv->substPtr = block;
    return true;
}

}  // namespace

// Passes the addresses of the target and offsets pointers, so that the write service moves them on
// in args and the charset continues after the callback's bytes. Excess bytes land in the
// converter's overflow buffer.
U_CAPI void U_EXPORT2 ucnv_cbFromUWriteBytes(UConverterFromUArgs *args, const char *source,
                                             int32_t length, int32_t offsetIndex,
                                             UErrorCode *err) {
    if (U_FAILURE(*err)) {
        return;
    }
    ucnv_fromUWriteBytes(args->converter, source, length, &args->target, args->targetLimit,
                         &args->offsets, offsetIndex, err);
}

// Converts the string with the running converter itself, so a stateful charset sees it in its
// current state and the state carries on afterwards. *source is moved past what was converted.
U_CAPI void U_EXPORT2 ucnv_cbFromUWriteUChars(UConverterFromUArgs *args, const UChar **source,
                                              const UChar *sourceLimit, int32_t offsetIndex,
                                              UErrorCode *err) {
    if (U_FAILURE(*err)) {
        return;
    }
    UConverter *cnv = args->converter;
    char *oldTarget = args->target;
    // No offsets are requested, since they would be indexes into this replacement string and not
    // into the caller's input. The loop below gives offsetIndex to each byte written instead.
    // Flush is FALSE because the text is a piece of a longer stream.
    ucnv_fromUnicode(cnv, &args->target, args->targetLimit, source, sourceLimit, nullptr, FALSE,
                     err);
    if (args->offsets != nullptr) {
        for (; oldTarget < args->target; ++oldTarget) {
            *args->offsets++ = offsetIndex;
        }
    }
    if (*err == U_BUFFER_OVERFLOW_ERROR) {
        // The rest goes into the free part of the converter's own overflow buffer.
        int32_t held = cnv->fromUOverflowLength;
        // With no free byte left there is nowhere to put the rest of the string, and the part
        // already written stays in the target.
        if (held >= UCNV_OVERFLOW_BUFFER_LENGTH) {
            *err = U_INTERNAL_PROGRAM_ERROR;
            return;
        }
        char *newTarget = cnv->fromUOverflow + held;
        const char *newTargetLimit = cnv->fromUOverflow + UCNV_OVERFLOW_BUFFER_LENGTH;
        // Emptied for the call, so that it is not written out into itself.
        cnv->fromUOverflowLength = 0;
        UErrorCode status = U_ZERO_ERROR;
        // Continues from the advanced *source. With 5 bytes held, output starts at index 5; if 3
        // more bytes are written, newTarget ends at index 8 and the overflow length becomes 8. The
        // separate status leaves U_BUFFER_OVERFLOW_ERROR in *err, which the driver still has to
        // see.
        ucnv_fromUnicode(cnv, &newTarget, newTargetLimit, source, sourceLimit, nullptr, FALSE,
                         &status);
        // Output that overflowed the buffer itself was kept at its start by the write
        // services; it is part of a conversion that is reported as failed below.
        cnv->fromUOverflowLength = (int8_t)(newTarget - cnv->fromUOverflow);
        // Filling the buffer exactly to its end counts as failure too, so at least one byte must
        // stay free.
        if (newTarget >= newTargetLimit || U_FAILURE(status)) {
            *err = U_INTERNAL_PROGRAM_ERROR;
        }
    }
}

// The sign of substLength selects the form: negative is a UTF-16 string of that many units,
// positive is a byte count, and zero means that unmappable input is dropped without output or
// error.
U_CAPI void U_EXPORT2 ucnv_cbFromUWriteSub(UConverterFromUArgs *args, int32_t offsetIndex,
                                           UErrorCode *err) {
    if (U_FAILURE(*err)) {
        return;
    }
    UConverter *cnv = args->converter;
    int32_t length = cnv->substLength;
    if (length == 0) {
        return;
    }
    if (length < 0) {
        const UChar *source = (const UChar *)cnv->substPtr;
        // Subtracting the negative length gives the end of the string: for -3 the limit is source
        // + 3.
        ucnv_cbFromUWriteUChars(args, &source, source - length, offsetIndex, err);
    } else if (cnv->sharedData->impl->writeSub != nullptr) {
        // A stateful charset takes precedence over the plain byte cases, since it may have to
        // write more than the bytes themselves.
        cnv->sharedData->impl->writeSub(args, offsetIndex, err);
    } else if (cnv->substByte1 != 0 && cnv->invalidUChars[0] <= 0xff) {
        // The single-byte substitute serves when the first unit of the offending character is at
        // most 0xFF, so U+00E9 gets it and U+4E00 gets the full substitution below.
        ucnv_cbFromUWriteBytes(args, (const char *)&cnv->substByte1, 1, offsetIndex, err);
    } else {
        ucnv_cbFromUWriteBytes(args, (const char *)cnv->substPtr, length, offsetIndex, err);
    }
}

U_CAPI void U_EXPORT2 ucnv_cbToUWriteUChars(UConverterToUArgs *args, const UChar *source,
                                            int32_t length, int32_t offsetIndex,
                                            UErrorCode *err) {
    if (U_FAILURE(*err)) {
        return;
    }
    ucnv_toUWriteUChars(args->converter, source, length, &args->target, args->targetLimit,
                        &args->offsets, offsetIndex, err);
}

U_CAPI void U_EXPORT2 ucnv_cbToUWriteSub(UConverterToUArgs *args, int32_t offsetIndex,
                                         UErrorCode *err) {
    if (U_FAILURE(*err)) {
        return;
    }
    UConverter *cnv = args->converter;
    // U+001A stands in for a single bad byte when the converter has a single-byte substitute;
    // longer sequences, and converters without one, give U+FFFD.
    UChar sub = cnv->invalidCharsLength == 1 && cnv->substByte1 != 0 ? 0x1a : 0xfffd;
    ucnv_cbToUWriteUChars(args, &sub, 1, offsetIndex, err);
}

U_CAPI void U_EXPORT2 ucnv_getSubstChars(const UConverter *cnv, char *subChars, int8_t *len,
                                         UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (cnv == nullptr || len == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // A substitution held as a UTF-16 string has no fixed bytes to return, so it is reported as
    // length 0 without an error, the same as an empty one.
    if (cnv->substLength <= 0) {
        *len = 0;
        return;
    }
    // On input *len is the capacity of subChars and on success it becomes the number of bytes
    // copied. It is left as it was when the buffer is too small.
    if (*len < cnv->substLength || subChars == nullptr) {
        *err = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    memcpy(subChars, cnv->substPtr, (size_t)cnv->substLength);
    *len = cnv->substLength;
}

U_CAPI void U_EXPORT2 ucnv_setSubstChars(UConverter *cnv, const char *subChars, int8_t len,
                                         UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (cnv == nullptr || subChars == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    const UConverterStaticInfo *staticData = cnv->sharedData->staticData;
    if (len < staticData->minBytesPerChar || len > staticData->maxBytesPerChar ||
        len > UCNV_SUBST_BLOCK_BYTES) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Charsets whose characters are longer than the inline bytes get the block.
    if (len > UCNV_MAX_SUBCHAR_LEN && !makeSubstBlock(cnv, err)) {
        return;
    }
    // A converter that already has the block keeps using it, even for a substitution short enough
    // for the inline bytes.
    memcpy(cnv->substPtr, subChars, (size_t)len);
    cnv->substLength = len;
    // Unless this is cleared, ucnv_cbFromUWriteSub would go on choosing the old single byte for
    // characters up to 0xFF and ignore the new bytes.
    cnv->substByte1 = 0;
}

U_CAPI void U_EXPORT2 ucnv_setSubstString(UConverter *cnv, const UChar *s, int32_t length,
                                          UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (cnv == nullptr || s == nullptr || length < -1) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // The string must convert completely through a copy of the converter.
    alignas(8) char cloneBuffer[U_CNV_SAFECLONE_BUFFERSIZE + 8];
    int32_t cloneSize = (int32_t)sizeof(cloneBuffer);
    char chars[UCNV_ERROR_BUFFER_LENGTH];
    // Working on a clone keeps the trial conversion away from the state and the callback of cnv.
    UConverter *clone = ucnv_safeClone(cnv, cloneBuffer, &cloneSize, err);
    // With the stop callback an unmappable character is an error here. Otherwise the old
    // substitution could be written into the new one.
    ucnv_setFromUCallBack(clone, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, err);
    int32_t length8 = ucnv_fromUChars(clone, chars, (int32_t)sizeof(chars), s, length, err);
    ucnv_close(clone);
    if (U_FAILURE(*err)) {
        return;
    }

    const UConverterOps *impl = cnv->sharedData->impl;
    // Fixed bytes will do when the charset has no writeSub of its own, or when it is an MBCS
    // charset whose actual type is not the stateful EBCDIC one.
    bool bytesForm = impl->writeSub == nullptr ||
                     (cnv->sharedData->staticData->conversionType == UCNV_MBCS &&
                      ucnv_getType(cnv) != UCNV_EBCDIC_STATEFUL);
    const void *subst;
    int32_t n;
    if (bytesForm) {
        subst = chars;
        n = length8;
    } else {
        // Stateful charsets convert the string each time, in their current state.
        if (length < 0) {
            // The real length is needed before the checks and the copy below, because -1 would
            // otherwise give a size of -2 bytes.
            length = u_strlen(s);
        }
        if (length > UCNV_ERROR_BUFFER_LENGTH) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            return;
        }
        subst = s;
        // n counts bytes, two per UTF-16 unit, while substLength counts units: a two-unit string
        // has n = 4 and is stored with length -2.
        n = length * 2;
    }
    // From here on nothing can fail after the allocation, so the old substitution is replaced
    // completely or not at all.
    if (n > UCNV_MAX_SUBCHAR_LEN && !makeSubstBlock(cnv, err)) {
        return;
    }
    if (n == 0) {
        cnv->substLength = 0;
    } else {
        memcpy(cnv->substPtr, subst, (size_t)n);
        cnv->substLength = (int8_t)(bytesForm ? n : -length);
    }
    cnv->substByte1 = 0;
}
