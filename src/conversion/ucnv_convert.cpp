// Conversion from one charset to another through a UTF-16 pivot (with
// direct paths for UTF-8), the one-shot conversions with pre-flighting,
// Unicode signature detection, and the charsets that map the backslash byte
// to a currency sign.
#include <string.h>

#include "vok/ucnv.h"
#include "vok/ustring.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_drv.h"

namespace {

// Size of the stack buffers, in units of the buffer's type: UChars for the pivot and bytes for the
// scratch output used in pre-flighting.
constexpr int32_t kChunk = 1024;
// The pivot used while a direct UTF-8 path exists: short, so that the
// direct path gets the input back soon after an exception.
constexpr int32_t kDirectPathPivot = 32;

bool spanValid(const char *p, const char *limit) {
    // Compares addresses as integers, so a limit before the start is rejected instead of giving a
    // huge unsigned distance. The upper bound keeps lengths within int32_t.
    return (uintptr_t)limit >= (uintptr_t)p && (uintptr_t)limit - (uintptr_t)p <= 0x7fffffff;
}

// dest + capacity units, or the unbounded-limit pointer when that would wrap.
template <typename T>
T *destLimit(T *dest, int32_t capacity) {
    // The division makes room a count of whole units, so for UChar it is half the bytes left in
    // the address space.
    uintptr_t room = (UINTPTR_MAX - (uintptr_t)dest) / sizeof(T);
    if ((uintptr_t)capacity > room) {
        return (T *)ucnv_maxPointer(dest);
    }
    return dest + capacity;
}

bool oneShotArgumentsValid(const void *target, int32_t targetCapacity, const char *source,
                           int32_t sourceLength) {
    // A null target is accepted when the capacity is 0, which is how a caller asks for the length
    // alone.
    return source != nullptr && sourceLength >= -1 && targetCapacity >= 0 &&
           !(targetCapacity > 0 && target == nullptr);
}

bool isEmpty(const char *source, int32_t sourceLength) {
    // A negative length means NUL-terminated, so the first byte decides. A null source must have
    // been ruled out before.
    return sourceLength == 0 || (sourceLength < 0 && *source == 0);
}

}  // namespace

// Runs source bytes to the pivot and pivot units to the target in a loop. *source, *target,
// *pivotSource and *pivotTarget are updated on the way out, so that after an overflow or between
// chunks the caller can call again with the same pivot and reset FALSE.
U_CAPI void U_EXPORT2 ucnv_convertEx(UConverter *targetCnv, UConverter *sourceCnv, char **target,
                                     const char *targetLimit, const char **source,
                                     const char *sourceLimit, UChar *pivotStart,
                                     UChar **pivotSource, UChar **pivotTarget,
                                     const UChar *pivotLimit, UBool reset, UBool flush,
                                     UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (targetCnv == nullptr || sourceCnv == nullptr || source == nullptr || *source == nullptr ||
        target == nullptr || *target == nullptr || targetLimit == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    const char *s = *source;
    // This looks for a single zero byte, so UTF-16 or UTF-32 input, which may contain zero bytes
    // inside characters, needs an explicit limit.
    if (sourceLimit == nullptr) {
        sourceLimit = s + strlen(s);
    }
    if (!spanValid(s, sourceLimit) || !spanValid(*target, targetLimit)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UChar pivotBuffer[kChunk];
    UChar *myPivotSource, *myPivotTarget;
    if (pivotStart == nullptr) {
        // The stack pivot is gone after the return, so units left in it could not be carried to a
        // next call. Streaming therefore needs the caller's pivot.
        if (!flush) {
            *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
            return;
        }
        // Pointing pivotSource and pivotTarget at locals lets the rest of the function treat both
        // kinds of pivot alike.
        pivotStart = myPivotSource = myPivotTarget = pivotBuffer;
        pivotSource = &myPivotSource;
        pivotTarget = &myPivotTarget;
        pivotLimit = pivotBuffer + kChunk;
    } else if (pivotLimit == nullptr || pivotStart >= pivotLimit || pivotSource == nullptr ||
               *pivotSource == nullptr || pivotTarget == nullptr || *pivotTarget == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }

    // Both converters and the pivot are reset together; text left in the pivot would otherwise be
    // written at the start of the new stream.
    if (reset) {
        ucnv_resetToUnicode(sourceCnv);
        ucnv_resetFromUnicode(targetCnv);
        *pivotSource = *pivotTarget = pivotStart;
    }
    // A reset may leave output in the overflow buffer too (an ISO-2022-KR
    // designator that starts the stream).
    if (targetCnv->fromUOverflowLength > 0 &&
        ucnv_outputOverflowFromUnicode(targetCnv, target, targetLimit, nullptr, pErrorCode)) {
        // The target is already full with old output, so no new input is read. *target was moved
        // on by the call itself.
        return;
    }
    // Nothing is waiting in the pivot, the source converter or the input, so a call made just to
    // collect overflow output ends here.
    if (!reset && !flush && targetCnv->fromUMatchLength >= 0 && *pivotSource == *pivotTarget &&
        sourceCnv->toUOverflowLength == 0 && sourceCnv->toUMatchLength >= 0 && s == sourceLimit) {
        return;
    }

    UConverterConvert convert = nullptr;
    // UTF-8 as the source is tried first, so between two UTF-8 converters the target's fromUTF8 is
    // preferred over the source's toUTF8.
    if (ucnv_getType(sourceCnv) == UCNV_UTF8 && targetCnv->sharedData->impl->fromUTF8 != nullptr) {
        convert = targetCnv->sharedData->impl->fromUTF8;
    } else if (ucnv_getType(targetCnv) == UCNV_UTF8 &&
               sourceCnv->sharedData->impl->toUTF8 != nullptr) {
        convert = sourceCnv->sharedData->impl->toUTF8;
    }
    if (convert != nullptr && pivotLimit - pivotStart > kDirectPathPivot) {
        // Shortens only the local limit. Units that the caller's pivot already holds beyond it are
        // still converted, since the loop reads up to *pivotTarget.
        pivotLimit = pivotStart + kDirectPathPivot;
    }

    // The flush flag starts FALSE even when the caller flushes. The target converter may be told
    // of the end only after the source converter has delivered its last unit.
    UConverterFromUArgs fromUArgs = {sizeof(UConverterFromUArgs), FALSE, targetCnv, nullptr,
                                     nullptr, *target, targetLimit, nullptr};
    UConverterToUArgs toUArgs = {sizeof(UConverterToUArgs), flush, sourceCnv, s, sourceLimit,
                                 nullptr, pivotLimit, nullptr};

    for (;;) {
        // Empty the later buffers before refilling the earlier ones.
        if (*pivotSource < *pivotTarget || U_FAILURE(*pErrorCode) ||
            targetCnv->fromUMatchLength < 0 || fromUArgs.flush) {
            // This step also runs with an empty pivot: to let the callback handle an error from
            // the direct path, to work off a negative match length, or to pass on the final flush.
            fromUArgs.source = *pivotSource;
            fromUArgs.sourceLimit = *pivotTarget;
            ucnv_fromUnicodeWithCallback(&fromUArgs, pErrorCode);
            // Typically the target is full or a callback stopped the conversion. *pivotSource then
            // marks the first unit not yet converted, where the next call resumes.
            if (U_FAILURE(*pErrorCode)) {
                *pivotSource = (UChar *)fromUArgs.source;
                break;
            }
        }
        *pivotSource = *pivotTarget = pivotStart;

        // Units held over from an earlier call are older than any unread input, so they go through
        // the pivot first.
        if (sourceCnv->toUOverflowLength > 0) {
            UChar *pt = pivotStart;
            // A full pivot is not an error for the caller. The status is cleared, the loop empties
            // the pivot, and the remaining units follow in the next round.
            if (ucnv_outputOverflowToUnicode(sourceCnv, &pt, pivotLimit, nullptr, pErrorCode)) {
                *pErrorCode = U_ZERO_ERROR;
            }
            *pivotTarget = pt;
            continue;
        }

        // Input at its limit is not enough to finish: a replay or an incomplete character may
        // still be pending, and when flushing, the target converter must have been called once
        // with its flush flag set.
        if (toUArgs.source == sourceLimit && sourceCnv->toUMatchLength >= 0 &&
            sourceCnv->toULength == 0 && (!flush || fromUArgs.flush)) {
            break;
        }

        // A pending lead surrogate of the target converter must meet its trail
        // through the pivot, so the direct path waits for it too.
        if (convert != nullptr && targetCnv->fromUMatchFirstCP < 0 &&
            sourceCnv->toUMatchLength == 0 && targetCnv->fromUChar32 == 0) {
            // The warning is also the direct path's request for the pivot, so one left from before
            // must not be mistaken for its answer.
            if (*pErrorCode == U_USING_DEFAULT_WARNING) {
                *pErrorCode = U_ZERO_ERROR;
            }
            // Reads through toUArgs and writes through fromUArgs, bypassing the pivot, so both
            // position pointers stay valid for whichever path comes next.
            convert(&fromUArgs, &toUArgs, pErrorCode);
            if (*pErrorCode == U_BUFFER_OVERFLOW_ERROR) {
                break;
            }
            if (U_FAILURE(*pErrorCode)) {
                // Bytes in toUBytes mean that the error is in the source, and control falls
                // through to ucnv_toUnicodeWithCallback with the failure still set. Otherwise the
                // target charset could not map a character. The pivot range set here is empty, and
                // the failing status alone leads the next round into the fromUnicode step.
                if (sourceCnv->toULength <= 0) {
                    // A fromUnicode error: the callback loop takes it from the target converter.
                    *pivotSource = *pivotTarget = pivotStart + 1;
                    continue;
                }
            } else if (*pErrorCode == U_USING_DEFAULT_WARNING) {
                *pErrorCode = U_ZERO_ERROR;
            } else if (!flush) {
                // All the input of this chunk is consumed. An incomplete character at its end
                // stays in the source converter for the next call.
                break;
            } else if (sourceCnv->toULength > 0) {
                *pErrorCode = U_TRUNCATED_CHAR_FOUND;
            } else {
                // The direct path bypasses the callback loops, so the end of the stream is handled
                // here: both converters go back to their initial state, ready for a new text.
                ucnv_resetInternal(sourceCnv, UCNV_RESET_TO_UNICODE, FALSE);
                ucnv_resetInternal(targetCnv, UCNV_RESET_FROM_UNICODE, FALSE);
                break;
            }
        }

        // The pivot is empty at this point, so filling starts again at its beginning. A failure
        // left by the direct path is handed on for the callback to deal with.
        toUArgs.target = pivotStart;
        toUArgs.targetLimit = pivotLimit;
        ucnv_toUnicodeWithCallback(&toUArgs, pErrorCode);
        *pivotTarget = toUArgs.target;
        // Only the pivot is full here, not the caller's target, so the error is cleared and the
        // loop goes on to empty it.
        if (*pErrorCode == U_BUFFER_OVERFLOW_ERROR) {
            *pErrorCode = U_ZERO_ERROR;
        } else if (U_FAILURE(*pErrorCode)) {
            // *pivotTarget is already updated, so units converted before the error stay in the
            // pivot for the caller's next call.
            break;
        } else if (!flush && *pivotTarget == pivotStart) {
            // No units came out and more input may follow, for example when a chunk ends within a
            // character. When flushing, the loop has to go on so that the target converter gets
            // its flush.
            break;
        }
        // The last unit has left the source converter once its input, replay and overflow are all
        // used up. Flushing the target earlier would end its stream in the middle of the text.
        if (flush && toUArgs.source == sourceLimit && sourceCnv->toUMatchLength >= 0 &&
            sourceCnv->toUOverflowLength == 0) {
            fromUArgs.flush = TRUE;
        }
    }

    *source = toUArgs.source;
    *target = fromUArgs.target;
    // The NUL is written but not counted in *target. Output that fits exactly leaves no room for
    // it, and the caller gets a warning instead of an error.
    if (flush && U_SUCCESS(*pErrorCode)) {
        if (*target != targetLimit) {
            **target = 0;
            if (*pErrorCode == U_STRING_NOT_TERMINATED_WARNING) {
                *pErrorCode = U_ZERO_ERROR;
            }
        } else {
            *pErrorCode = U_STRING_NOT_TERMINATED_WARNING;
        }
    }
}

namespace {

// Converts the whole source, pre-flighting past the target's capacity.
int32_t internalConvert(UConverter *outCnv, UConverter *inCnv, char *target,
                        int32_t targetCapacity, const char *source, int32_t sourceLength,
                        UErrorCode *pErrorCode) {
    if (sourceLength < 0) {
        sourceLength = (int32_t)strlen(source);
    }
    // Even empty input gets its terminator, and the converters are not called at all.
    if (sourceLength == 0) {
        return u_terminateChars(target, targetCapacity, 0, pErrorCode);
    }
    UChar pivot[kChunk];
    // The pivot and its two pointers live outside the calls, because units left when the target
    // fills up must be picked up by the pre-flighting loop.
    UChar *pivotSource = pivot, *pivotTarget = pivot;
    const char *s = source;
    const char *sourceLimit = source + sourceLength;
    int32_t length = 0;
    if (targetCapacity > 0) {
        char *t = target;
        // Reset is FALSE here and below, so the converters must arrive in their initial state. The
        // callers create them fresh or reset them beforehand.
        ucnv_convertEx(outCnv, inCnv, &t, destLimit(target, targetCapacity), &s, sourceLimit,
                       pivot, &pivotSource, &pivotTarget, pivot + kChunk, FALSE, TRUE,
                       pErrorCode);
        length = (int32_t)(t - target);
    }
    if (targetCapacity == 0 || *pErrorCode == U_BUFFER_OVERFLOW_ERROR) {
        char buffer[kChunk];
        // Goes on from where s and the pivot stopped, writing to a scratch buffer just to count.
        // For a capacity of 10 and 1500 bytes of output the parts are 10, 1024 and 466.
        do {
            char *t = buffer;
            *pErrorCode = U_ZERO_ERROR;
            ucnv_convertEx(outCnv, inCnv, &t, buffer + kChunk, &s, sourceLimit, pivot,
                           &pivotSource, &pivotTarget, pivot + kChunk, FALSE, TRUE, pErrorCode);
            length += (int32_t)(t - buffer);
        } while (*pErrorCode == U_BUFFER_OVERFLOW_ERROR);
        // The last round cleared the overflow status. Comparing the full length with the capacity
        // sets it again, so the caller learns both that the target was too small and how much is
        // needed.
        return u_terminateChars(target, targetCapacity, length, pErrorCode);
    }
    // Everything fit, and ucnv_convertEx has already terminated the target or set the warning.
    return length;
}

// Pairs the caller's converter with a temporary algorithmic one. toAlgorithmic tells which of them
// is the output side.
int32_t convertAlgorithmic(UBool toAlgorithmic, UConverterKind algorithmicType,
                           UConverter *cnv, char *target, int32_t targetCapacity,
                           const char *source, int32_t sourceLength, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (cnv == nullptr || !oneShotArgumentsValid(target, targetCapacity, source, sourceLength)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // Returns before any converter is touched, so for empty input cnv is not reset either.
    if (isEmpty(source, sourceLength)) {
        return u_terminateChars(target, targetCapacity, 0, pErrorCode);
    }
    UConverter storage;
    UConverter *algorithmic =
        ucnv_createAlgorithmicConverter(&storage, algorithmicType, "", 0, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return 0;
    }
    int32_t length;
    if (toAlgorithmic) {
        // Only the direction in use is reset; a conversion running the other way on the same
        // converter keeps its state. The algorithmic converter is new and needs no reset.
        ucnv_resetToUnicode(cnv);
        length = internalConvert(algorithmic, cnv, target, targetCapacity, source, sourceLength,
                                 pErrorCode);
    } else {
        ucnv_resetFromUnicode(cnv);
        length = internalConvert(cnv, algorithmic, target, targetCapacity, source, sourceLength,
                                 pErrorCode);
    }
    // Done after a failed conversion as well, since the converter was opened successfully.
    ucnv_close(algorithmic);
    return length;
}

}  // namespace

// Opens both converters by name for this one call, in stack storage. The result is the full output
// length even if it exceeds targetCapacity, so a first call with capacity 0 can be used to size
// the buffer.
U_CAPI int32_t U_EXPORT2 ucnv_convert(const char *toConverterName, const char *fromConverterName,
                                      char *target, int32_t targetCapacity, const char *source,
                                      int32_t sourceLength, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (!oneShotArgumentsValid(target, targetCapacity, source, sourceLength)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (isEmpty(source, sourceLength)) {
        return u_terminateChars(target, targetCapacity, 0, pErrorCode);
    }
    UConverter outStorage, inStorage;
    UConverter *outCnv = ucnv_createConverter(&outStorage, toConverterName, pErrorCode);
    // Takes the same status as the line above, so one check after both covers a failure of either
    // name.
    UConverter *inCnv = ucnv_createConverter(&inStorage, fromConverterName, pErrorCode);
    int32_t length = 0;
    if (U_SUCCESS(*pErrorCode)) {
        length = internalConvert(outCnv, inCnv, target, targetCapacity, source, sourceLength,
                                 pErrorCode);
    }
    // Reached on failure too, so that a converter that did open is released when the other did
    // not.
    ucnv_close(inCnv);
    ucnv_close(outCnv);
    return length;
}

U_CAPI int32_t U_EXPORT2 ucnv_toAlgorithmic(UConverterKind algorithmicType, UConverter *cnv,
                                            char *target, int32_t targetCapacity,
                                            const char *source, int32_t sourceLength,
                                            UErrorCode *pErrorCode) {
    return convertAlgorithmic(TRUE, algorithmicType, cnv, target, targetCapacity, source,
                              sourceLength, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ucnv_fromAlgorithmic(UConverter *cnv, UConverterKind algorithmicType,
                                              char *target, int32_t targetCapacity,
                                              const char *source, int32_t sourceLength,
                                              UErrorCode *pErrorCode) {
    return convertAlgorithmic(FALSE, algorithmicType, cnv, target, targetCapacity, source,
                              sourceLength, pErrorCode);
}

// Converts a complete text in one call. What the target cannot hold is still converted and
// counted, so the returned length is that of the whole text.
U_CAPI int32_t U_EXPORT2 ucnv_toUChars(UConverter *cnv, UChar *dest, int32_t destCapacity,
                                       const char *src, int32_t srcLength,
                                       UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (cnv == nullptr || destCapacity < 0 || (destCapacity > 0 && dest == nullptr) ||
        srcLength < -1 || (srcLength != 0 && src == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // State left from an earlier conversion, such as half a character, must not leak into this
    // text.
    ucnv_resetToUnicode(cnv);
    // ucnv_toUnicode moves dest, while the length and the terminator are worked out from the start
    // of the buffer.
    UChar *const originalDest = dest;
    if (srcLength == -1) {
        srcLength = (int32_t)strlen(src);
    }
    int32_t destLength = 0;
    if (srcLength > 0) {
        const char *srcLimit = src + srcLength;
        ucnv_toUnicode(cnv, &dest, destLimit(dest, destCapacity), &src, srcLimit, nullptr, TRUE,
                       pErrorCode);
        destLength = (int32_t)(dest - originalDest);
        if (*pErrorCode == U_BUFFER_OVERFLOW_ERROR) {
            UChar buffer[kChunk];
            // src was moved past the converted input and the converter holds its own overflow, so
            // each round counts new units and none twice.
            do {
                UChar *t = buffer;
                *pErrorCode = U_ZERO_ERROR;
                ucnv_toUnicode(cnv, &t, buffer + kChunk, &src, srcLimit, nullptr, TRUE,
                               pErrorCode);
                destLength += (int32_t)(t - buffer);
            } while (*pErrorCode == U_BUFFER_OVERFLOW_ERROR);
        }
    }
    // Given the full length, this adds the NUL if there is room and reports an overflow if the
    // length is above the capacity.
    return u_terminateUChars(originalDest, destCapacity, destLength, pErrorCode);
}

// The mirror of ucnv_toUChars: srcLength counts UTF-16 units, while the capacity and the result
// count bytes.
U_CAPI int32_t U_EXPORT2 ucnv_fromUChars(UConverter *cnv, char *dest, int32_t destCapacity,
                                         const UChar *src, int32_t srcLength,
                                         UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (cnv == nullptr || destCapacity < 0 || (destCapacity > 0 && dest == nullptr) ||
        srcLength < -1 || (srcLength != 0 && src == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    ucnv_resetFromUnicode(cnv);
    char *const originalDest = dest;
    if (srcLength == -1) {
        srcLength = u_strlen(src);
    }
    int32_t destLength = 0;
    if (srcLength > 0) {
        const UChar *srcLimit = src + srcLength;
        ucnv_fromUnicode(cnv, &dest, destLimit(dest, destCapacity), &src, srcLimit, nullptr,
                         TRUE, pErrorCode);
        destLength = (int32_t)(dest - originalDest);
        if (*pErrorCode == U_BUFFER_OVERFLOW_ERROR) {
            char buffer[kChunk];
            do {
                char *t = buffer;
                *pErrorCode = U_ZERO_ERROR;
                ucnv_fromUnicode(cnv, &t, buffer + kChunk, &src, srcLimit, nullptr, TRUE,
                                 pErrorCode);
                destLength += (int32_t)(t - buffer);
            } while (*pErrorCode == U_BUFFER_OVERFLOW_ERROR);
        }
    }
    return u_terminateChars(originalDest, destCapacity, destLength, pErrorCode);
}

// Compares the first bytes with the known encodings of U+FEFF. Without a match it returns null and
// length 0 with no error, so null alone does not mean failure.
U_CAPI const char *U_EXPORT2 ucnv_detectUnicodeSignature(const char *source,
                                                         int32_t sourceLength,
                                                         int32_t *signatureLength,
                                                         UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (source == nullptr || sourceLength < -1) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    if (sourceLength == -1) {
        sourceLength = (int32_t)strlen(source);
    }
    // Positions past the input read as A5, which starts no signature.
    uint8_t b[5];
    for (int32_t i = 0; i < 5; ++i) {
        // The padding lets the tests below read all five positions without length checks. Zero
        // would not do: the two-byte input FF FE would then look like FF FE 00 00 and be taken for
        // UTF-32LE.
        b[i] = i < sourceLength ? (uint8_t)source[i] : 0xa5;
    }
    const char *name = nullptr;
    int32_t length = 0;
    if (b[0] == 0xfe && b[1] == 0xff) {
        name = "UTF-16BE", length = 2;
    } else if (b[0] == 0xff && b[1] == 0xfe) {
        // The UTF-16LE signature is the beginning of the UTF-32LE one, so the longer one is tested
        // first. UTF-16LE text whose first character after the signature is U+0000 is therefore
        // reported as UTF-32LE.
        if (b[2] == 0 && b[3] == 0) {
            name = "UTF-32LE", length = 4;
        } else {
            name = "UTF-16LE", length = 2;
        }
    } else if (b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf) {
        name = "UTF-8", length = 3;
    } else if (b[0] == 0 && b[1] == 0 && b[2] == 0xfe && b[3] == 0xff) {
        name = "UTF-32BE", length = 4;
    } else if (b[0] == 0x0e && b[1] == 0xfe && b[2] == 0xff) {
        name = "SCSU", length = 3;
    } else if (b[0] == 0xfb && b[1] == 0xee && b[2] == 0x28) {
        name = "BOCU-1", length = 3;
    } else if (b[0] == 0x2b && b[1] == 0x2f && b[2] == 0x76) {
        // In UTF-7 the fourth byte also carries bits of the next character, hence four possible
        // values. After 38 a 2D closes the base64 run and belongs to the signature, which makes it
        // five bytes long.
        if (b[3] == 0x38 && b[4] == 0x2d) {
            name = "UTF-7", length = 5;
        } else if (b[3] == 0x38 || b[3] == 0x39 || b[3] == 0x2b || b[3] == 0x2f) {
            name = "UTF-7", length = 4;
        }
    } else if (b[0] == 0xdd && b[1] == 0x73 && b[2] == 0x66 && b[3] == 0x73) {
        name = "UTF-EBCDIC", length = 4;
    }
    // The length is optional, and a caller uses it to skip the signature before converting.
    if (signatureLength != nullptr) {
        *signatureLength = length;
    }
    return name;
}

namespace {

struct AmbiguousConverter {
    const char *name;
    UChar variant5c;  // what the charset maps byte 0x5C to
};

const AmbiguousConverter ambiguousConverters[] = {
    {"qtv-897_P100-1995", 0xa5},   {"qtv-942_P120-1999", 0xa5},
    {"qtv-943_P130-1999", 0xa5},   {"qtv-946_P100-1995", 0xa5},
    {"qtv-33722_P120-1999", 0xa5}, {"qtv-1041_P100-1995", 0xa5},
    {"qtv-944_P100-1995", 0x20a9}, {"qtv-949_P110-1999", 0x20a9},
    {"qtv-1363_P110-1997", 0x20a9}, {"ISO_2022,locale=ko,version=0", 0x20a9},
    {"qtv-1088_P100-1995", 0x20a9},
};

// Looks the converter up by the name ucnv_getName gives it. A failure there counts as not
// ambiguous.
const AmbiguousConverter *ucnv_getAmbiguous(const UConverter *cnv) {
    UErrorCode status = U_ZERO_ERROR;
    const char *name = ucnv_getName(cnv, &status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    for (const AmbiguousConverter &row : ambiguousConverters) {
        // The comparison is exact and covers any options in the name, so a row has to spell the
        // name just as ucnv_getName returns it, including parts like version=0.
        if (strcmp(name, row.name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

// Tells whether ucnv_fixFileSeparator could change text from this converter. A null converter
// gives FALSE.
U_CAPI UBool U_EXPORT2 ucnv_isAmbiguous(const UConverter *cnv) {
    return cnv != nullptr && ucnv_getAmbiguous(cnv) != nullptr;
}

// Works in place on text already converted to UTF-16. One unit replaces one unit, so the length
// and all offsets stay valid.
U_CAPI void U_EXPORT2 ucnv_fixFileSeparator(const UConverter *cnv, UChar *source,
                                            int32_t sourceLength) {
    if (cnv == nullptr || source == nullptr || sourceLength <= 0) {
        return;
    }
    const AmbiguousConverter *row = ucnv_getAmbiguous(cnv);
    if (row == nullptr) {
        return;
    }
    for (int32_t i = 0; i < sourceLength; ++i) {
        // Each occurrence is replaced: with a 0xA5 row, C:¥dir becomes C:\dir, and a ¥ meant as a
        // currency sign becomes a backslash as well.
        if (source[i] == row->variant5c) {
            source[i] = 0x5c;
        }
    }
}
