// The converter object and the conversion driver: argument checks, the two
// overflow buffers, the callback loops around the charsets' inner
// conversions (with replay of buffered extension input and offset
// adjustment), ucnv_getNextUChar, open, clone, reset, close and the queries.
#include <string.h>

#include "vok/ucnv.h"
#include "vok/ucnv_err.h"
#include "vok/uset.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_drv.h"
#include "foundation/cmemory.h"

namespace {

// Heap memory that is not yet handed over.
struct OwnedBlock {
    // Null when nothing is owned; ucnv_safeClone leaves it so when the clone lives in the caller's
    // buffer.
    void *p = nullptr;
    ~OwnedBlock() { uprv_free(p); }
    // Gives up ownership: p is cleared, so the destructor no longer has the block to free.
    void *release() {
        void *q = p;
        p = nullptr;
        return q;
    }
};

// Looks at the function pointer alone, so the substitution callback counts as the default whatever
// context was set with it.
bool isDefaultToU(const UConverter *cnv) { return cnv->toUCallback == UCNV_TO_U_CALLBACK_SUBSTITUTE; }
bool isDefaultFromU(const UConverter *cnv) {
    return cnv->fromUCallback == UCNV_FROM_U_CALLBACK_SUBSTITUTE;
}

// Tells the callbacks about reset, close or clone. onlyCustom skips the default callbacks.
void notifyCallbacks(UConverter *cnv, bool toU, bool fromU, UConverterReason reason,
                     bool onlyCustom) {
    // A reset or close skips the default callback, while ucnv_safeClone passes onlyCustom as false
    // and tells both kinds.
    if (toU && cnv->toUCallback != nullptr && !(onlyCustom && isDefaultToU(cnv))) {
        // All source, target and offset pointers are null: this call is a notice only, with no
        // text to read and no room for output.
        UConverterToUArgs args = {sizeof(UConverterToUArgs), TRUE, cnv, nullptr, nullptr,
                                  nullptr, nullptr, nullptr};
        // A local status, so a callback that fails here can't stop the reset, clone or close that
        // is under way.
        UErrorCode status = U_ZERO_ERROR;
        cnv->toUCallback(cnv->toUContext, &args, nullptr, 0, reason, &status);
    }
    if (fromU && cnv->fromUCallback != nullptr && !(onlyCustom && isDefaultFromU(cnv))) {
        UConverterFromUArgs args = {sizeof(UConverterFromUArgs), TRUE, cnv, nullptr, nullptr,
                                    nullptr, nullptr, nullptr};
        UErrorCode status = U_ZERO_ERROR;
        cnv->fromUCallback(cnv->fromUContext, &args, nullptr, 0, 0, reason, &status);
    }
}

// Offsets of n units written since the last pass: charsets write them
// relative to their own input, callbacks their offsetIndex relative to the
// error sequence; this moves both to the caller's input.
void updateOffsets(int32_t *offsets, int32_t n, int32_t sourceIndex, int32_t errorInputLength) {
    // A negative sourceIndex means the position is unknown. The difference can also be negative,
    // when the error sequence began in an earlier call's input: with sourceIndex 1 and
    // errorInputLength 3 the delta is -2.
    int32_t delta = sourceIndex >= 0 ? sourceIndex - errorInputLength : -1;
    // With sourceIndex 10 and an error sequence of 2, a callback's offset 0 becomes 8, where the
    // sequence starts. A delta of 0 needs no change.
    if (delta > 0) {
        for (int32_t i = 0; i < n; ++i) {
            // A negative offset says that the unit has no source position; adding the delta would
            // turn it into a false one.
            if (offsets[i] >= 0) {
                offsets[i] += delta;
            }
        }
    } else if (delta < 0) {
        // There is no valid position in this call's input, so whatever was written is replaced by
        // -1.
        for (int32_t i = 0; i < n; ++i) {
            offsets[i] = -1;
        }
    }
}

// The errors that are passed to the callback. Any other failure ends the conversion in
// convertWithCallback. The two escape sequence errors count in this direction only.
bool isToUCallbackError(UErrorCode e) {
    return e == U_INVALID_CHAR_FOUND || e == U_ILLEGAL_CHAR_FOUND ||
           e == U_TRUNCATED_CHAR_FOUND || e == U_ILLEGAL_ESCAPE_SEQUENCE ||
           e == U_UNSUPPORTED_ESCAPE_SEQUENCE;
}

bool isFromUCallbackError(UErrorCode e) {
    return e == U_INVALID_CHAR_FOUND || e == U_ILLEGAL_CHAR_FOUND || e == U_TRUNCATED_CHAR_FOUND;
}

// The byte span from p to limit when it is a valid argument range: limit not
// before p, at most 0x7FFFFFFF bytes (and unitSize-aligned, at most
// 0x7FFFFFFF / unitSize units). -1 when invalid.
int64_t checkedSpan(const void *p, const void *limit, int32_t unitSize) {
    // Compared as integers, because the order of pointers into unrelated memory is not defined by
    // the language.
    uintptr_t a = (uintptr_t)p, b = (uintptr_t)limit;
    if (b < a) {
        return -1;
    }
    uintptr_t bytes = b - a;
    // For 2-byte units an odd span is refused: a limit 5 bytes after p would never be met exactly
    // by a pointer that moves in steps of 2.
    if (bytes > 0x7fffffff || bytes % (uintptr_t)unitSize != 0) {
        return -1;
    }
    if (unitSize == 2 && bytes / 2 > 0x3fffffff) {
        return -1;
    }
    return (int64_t)bytes;
}

// A UTF-16 limit at the largest address value (the unbounded-limit
// convention near the top of the address space) is lowered by one byte, to
// the last even address.
template <typename T>
T *lowerUnboundedLimit(T *limit) {
    // The largest address is odd, so an even start would give an odd span, which checkedSpan
    // refuses. This is why the callers lower the limit before they check it.
    if ((uintptr_t)limit == UINTPTR_MAX) {
        return (T *)(UINTPTR_MAX - 1);
    }
    return limit;
}

}  // namespace

// Writes units held from an earlier call before any new output, which keeps the text in order.
// Returns TRUE, with U_BUFFER_OVERFLOW_ERROR, when some are still held; FALSE when the buffer is
// empty. Target and offsets move forward in both cases.
U_CAPI UBool U_EXPORT2 ucnv_outputOverflowToUnicode(UConverter *cnv, UChar **target,
                                                    const UChar *targetLimit, int32_t **pOffsets,
                                                    UErrorCode *err) {
    // Works on a copy, since both pOffsets and the array it points to may be null.
    int32_t *offsets = pOffsets != nullptr ? *pOffsets : nullptr;
    UChar *t = *target;
    int32_t length = cnv->toUOverflowLength;
    int32_t i = 0;
    while (i < length) {
        // Tested before each write but not after the last one, so held units that exactly fill the
        // target are a success.
        if (t == targetLimit) {
            // The rest moves to the front, as the next call reads from index 0. With 5 units held
            // and room for 2, units 2 to 4 move down and the length becomes 3.
            memmove(cnv->toUOverflow, cnv->toUOverflow + i, (size_t)(length - i) * sizeof(UChar));
            cnv->toUOverflowLength = (int8_t)(length - i);
            *target = t;
            if (offsets != nullptr) {
                *pOffsets = offsets;
            }
            *err = U_BUFFER_OVERFLOW_ERROR;
            return TRUE;
        }
        *t++ = cnv->toUOverflow[i++];
        // These units come from input of an earlier call, so they have no index in the current
        // one.
        if (offsets != nullptr) {
            *offsets++ = -1;
        }
    }
    cnv->toUOverflowLength = 0;
    *target = t;
    if (offsets != nullptr) {
        *pOffsets = offsets;
    }
    return FALSE;
}

// The byte counterpart of ucnv_outputOverflowToUnicode, with the same results and the same
// handling of target, offsets and the remaining bytes.
U_CAPI UBool U_EXPORT2 ucnv_outputOverflowFromUnicode(UConverter *cnv, char **target,
                                                      const char *targetLimit,
                                                      int32_t **pOffsets, UErrorCode *err) {
    int32_t *offsets = pOffsets != nullptr ? *pOffsets : nullptr;
    char *t = *target;
    int32_t length = cnv->fromUOverflowLength;
    int32_t i = 0;
    while (i < length) {
        if (t == targetLimit) {
            // Memmove, because the two ranges overlap whenever more bytes remain than were
            // written.
            memmove(cnv->fromUOverflow, cnv->fromUOverflow + i, (size_t)(length - i));
            cnv->fromUOverflowLength = (int8_t)(length - i);
            *target = t;
            if (offsets != nullptr) {
                *pOffsets = offsets;
            }
            *err = U_BUFFER_OVERFLOW_ERROR;
            return TRUE;
        }
        *t++ = cnv->fromUOverflow[i++];
        if (offsets != nullptr) {
            *offsets++ = -1;
        }
    }
    cnv->fromUOverflowLength = 0;
    *target = t;
    if (offsets != nullptr) {
        *pOffsets = offsets;
    }
    return FALSE;
}

namespace {

// What the callback loop needs to know of each direction.
struct ToUDirection {
    using Args = UConverterToUArgs;
    using Unit = char;  // of the input
    using Convert = UConverterToUnicode;
    // Sizes the driver's local replay array, so it must hold the most bytes that toUMatchBytes can
    // give back.
    static constexpr int32_t kReplayCapacity = UCNV_EXT_MAX_BYTES;
    static constexpr UConverterResetChoice kReset = UCNV_RESET_TO_UNICODE;

    static Convert convert(const UConverterOps *impl) { return impl->toUnicode; }
    // May be null; the driver then uses the plain function and reports -1 for the offsets.
    static Convert convertWithOffsets(const UConverterOps *impl) {
        return impl->toUnicodeWithOffsets;
    }
    // The sign carries the meaning: a positive count is a match still in progress, a negative one
    // is that many bytes to be converted again. Returned by reference because the driver also sets
    // it.
    static int8_t &replayLength(UConverter *cnv) { return cnv->toUMatchLength; }
    static Unit *replayUnits(UConverter *cnv) { return (Unit *)cnv->toUMatchBytes; }
    // A character begun but not finished.
    static bool pending(const UConverter *cnv) { return cnv->toULength > 0; }
    static bool isCallbackError(UErrorCode e) { return isToUCallbackError(e); }

    // Moves the offending bytes to invalidChars and calls the callback;
    // returns their count.
    static int32_t callback(UConverter *cnv, Args *pArgs, UErrorCode e, UErrorCode *err) {
        // A toULength of 0 or less gives the callback an empty sequence.
        int32_t length = cnv->toULength > 0 ? cnv->toULength : 0;
        memcpy(cnv->invalidChars, cnv->toUBytes, (size_t)length);
        // Kept after the callback so that ucnv_getInvalidChars can report the bytes.
        cnv->invalidCharsLength = (int8_t)length;
        // Cleared before the callback. Otherwise the driver's check at flushed end would still
        // find a character pending and report it again as truncated.
        cnv->toULength = 0;
        UConverterReason reason = cnv->toUReason;
        // UCNV_REASON_ILLEGAL is the resting value of toUReason. It is refined to unassigned for
        // U_INVALID_CHAR_FOUND; a more specific reason set by the charset is passed on as it is.
        if (reason == UCNV_REASON_ILLEGAL && e == U_INVALID_CHAR_FOUND) {
            reason = UCNV_REASON_UNASSIGNED;
        }
        cnv->toUCallback(cnv->toUContext, pArgs, cnv->invalidChars, length, reason, err);
        // Back to the resting value, so that a special reason doesn't leak into the next error.
        cnv->toUReason = UCNV_REASON_ILLEGAL;
        return length;
    }
};

struct FromUDirection {
    using Args = UConverterFromUArgs;
    using Unit = UChar;
    using Convert = UConverterFromUnicode;
    // Counted in UChars, not bytes; the driver multiplies by the unit size when it copies.
    static constexpr int32_t kReplayCapacity = UCNV_EXT_MAX_UCHARS;
    static constexpr UConverterResetChoice kReset = UCNV_RESET_FROM_UNICODE;

    static Convert convert(const UConverterOps *impl) { return impl->fromUnicode; }
    static Convert convertWithOffsets(const UConverterOps *impl) {
        return impl->fromUnicodeWithOffsets;
    }
    // Same sign rule as for toUnicode: below 0 means that units wait to be replayed.
    static int8_t &replayLength(UConverter *cnv) { return cnv->fromUMatchLength; }
    static Unit *replayUnits(UConverter *cnv) { return cnv->fromUMatchUChars; }
    // A lead surrogate waiting for its trail.
    static bool pending(const UConverter *cnv) { return cnv->fromUChar32 != 0; }
    // A lead surrogate without its trail at flushed end arrives here as U_TRUNCATED_CHAR_FOUND.
    static bool isCallbackError(UErrorCode e) { return isFromUCallbackError(e); }

    // Moves the offending code point to invalidUChars and calls the
    // callback; returns its count of units.
    static int32_t callback(UConverter *cnv, Args *pArgs, UErrorCode e, UErrorCode *err) {
        UChar32 c = cnv->fromUChar32;
        int32_t length = 0;
        // A supplementary code point is split again into its pair: U+1F600 becomes D83D DE00 with
        // length 2. A lone surrogate is below 0x10000 and takes the other branch.
        if (c > 0xffff) {
            cnv->invalidUChars[0] = U16_LEAD(c);
            cnv->invalidUChars[1] = U16_TRAIL(c);
            length = 2;
        } else {
            cnv->invalidUChars[0] = (UChar)c;
            length = 1;
        }
        cnv->invalidUCharsLength = (int8_t)length;
        // Zero means that nothing is pending. If it stayed set, the driver would report the same
        // code point again as truncated at flushed end.
        cnv->fromUChar32 = 0;
        // Whatever is not U_INVALID_CHAR_FOUND is illegal, including a truncated lead surrogate.
        UConverterReason reason =
            e == U_INVALID_CHAR_FOUND ? UCNV_REASON_UNASSIGNED : UCNV_REASON_ILLEGAL;
        cnv->fromUCallback(cnv->fromUContext, pArgs, cnv->invalidUChars, length, c, reason, err);
        // The driver uses the count to place the callback's offsets at the start of the error
        // sequence: 2 units back for a surrogate pair, 1 otherwise.
        return length;
    }
};

// The driver loop around a charset's conversion in either direction: it
// converts, moves offsets to the caller's input, replays input that an
// extension-table partial match gave back, reports a character cut off at
// flushed end, and calls the callback for conversion errors, until the
// input is consumed or an error stays.
template <typename D>
void convertWithCallback(typename D::Args *pArgs, UErrorCode *err) {
    using Unit = typename D::Unit;
    // One pass of the outer loop is one call of the charset's function. The inner loop then
    // accounts for what was written and read, and runs again after a callback, so that callback
    // output gets the same treatment.
    UConverter *cnv = pArgs->converter;
    const UConverterOps *impl = cnv->sharedData->impl;
    int32_t *offsets = pArgs->offsets;
    // Index in the caller's input at which the current pass starts, or -1 when it is unknown. Once
    // -1, it stays so until endReplay restores a saved index.
    int32_t sourceIndex = 0;
    typename D::Convert convert = D::convert(impl);
    if (offsets != nullptr) {
        if (D::convertWithOffsets(impl) != nullptr) {
            convert = D::convertWithOffsets(impl);
        } else {
            // The charset can't supply offsets, so updateOffsets will fill in -1 for each unit
            // written.
            sourceIndex = -1;
        }
    }

    // Input replayed after an extension-table partial match that did not complete.
    Unit replay[D::kReplayCapacity];
    // A non-null realSource also serves as the sign that a replay is running.
    const Unit *realSource = nullptr, *realSourceLimit = nullptr;
    int32_t realSourceIndex = 0;
    UBool realFlush = FALSE;
    // Puts the replay array in place of the caller's input. newSourceIndex is the position of the
    // first replayed unit in the caller's input, or -1 if it came from an earlier call.
    auto startReplay = [&](int32_t newSourceIndex) {
        realSource = pArgs->source;
        realSourceLimit = pArgs->sourceLimit;
        realFlush = pArgs->flush;
        realSourceIndex = sourceIndex;
        // The count is stored negated: -3 means 3 units.
        int32_t length = -D::replayLength(cnv);
        // Copied out first, because the charset may begin another match during the replay and
        // needs the converter's match buffer for it.
        memcpy(replay, D::replayUnits(cnv), (size_t)length * sizeof(Unit));
        pArgs->source = replay;
        pArgs->sourceLimit = replay + length;
        // The end of the replay is not the end of the text, as the caller's input follows. With
        // flush set, a character split between the two would count as truncated.
        pArgs->flush = FALSE;
        sourceIndex = newSourceIndex;
        // Must be cleared before converting, or step b would take the same units for a new request
        // to replay.
        D::replayLength(cnv) = 0;
    };
    // Returns to the caller's input at the point where startReplay left it, with its own flush and
    // index.
    auto endReplay = [&]() {
        pArgs->source = realSource;
        pArgs->sourceLimit = realSourceLimit;
        pArgs->flush = realFlush;
        sourceIndex = realSourceIndex;
        // Allows a later replay to start.
        realSource = nullptr;
    };
    // An earlier call stopped in the middle of a replay. Those units come before this call's input
    // and have no index in it, hence -1.
    if (D::replayLength(cnv) < 0) {
        startReplay(-1);
    }

    for (;;) {
        // Start of input and output for this pass; step a measures progress from these two.
        const Unit *s = pArgs->source;
        auto t = pArgs->target;
        UBool sawEndOfInput = FALSE;
        // The error can be set on entry: ucnv_getNextUChar passes on a failure of the charset's
        // own function. The conversion is then skipped and the error goes straight to the steps
        // below.
        if (U_SUCCESS(*err)) {
            convert(pArgs, err);
            // True only if the charset itself saw the flushed end with all input read and nothing
            // pending. Output from a callback later in the pass doesn't change it.
            sawEndOfInput = U_SUCCESS(*err) && pArgs->flush &&
                            pArgs->source == pArgs->sourceLimit && !D::pending(cnv);
        }
        // Set per pass: an error that remains after the callback has run is final and must not be
        // sent to it again.
        bool calledCallback = false;
        // Zero for the charset's own output, whose offsets count from the start of the pass.
        int32_t errorInputLength = 0;

        for (;;) {
            // a: offsets and source index for what was written and read since the last pass.
            if (offsets != nullptr) {
                // Only the units written since t; earlier ones already have their final offsets.
                int32_t n = (int32_t)(pArgs->target - t);
                if (n > 0) {
                    updateOffsets(offsets, n, sourceIndex, errorInputLength);
                    // Sets the argument from the local pointer, so both stand right after the last
                    // unit written.
                    pArgs->offsets = offsets += n;
                }
            }
            // Comes after the offsets were adjusted, since they need the index from before this
            // input was read.
            if (sourceIndex >= 0) {
                sourceIndex += (int32_t)(pArgs->source - s);
            }
            // Moved up so that the next round of the inner loop counts only what the callback
            // writes and reads.
            s = pArgs->source;
            t = pArgs->target;

            // b: the charset asks for input to be replayed.
            if (D::replayLength(cnv) < 0) {
                // There is one saved source, so a replay can't start inside another; that case is
                // reported as an internal error.
                if (realSource == nullptr) {
                    // The length is negative, so this steps back: index 5 with 3 units to replay
                    // gives 2. A result below 0 means that they began in an earlier call, and
                    // becomes -1.
                    int32_t index = sourceIndex + D::replayLength(cnv);
                    startReplay(index < 0 ? -1 : index);
                    // The source now points into the replay array; subtracting the old s from it
                    // would mix two different arrays.
                    s = pArgs->source;
                } else if (U_SUCCESS(*err)) {
                    *err = U_INTERNAL_PROGRAM_ERROR;
                }
            }

            if (U_SUCCESS(*err)) {
                // c
                if (pArgs->source < pArgs->sourceLimit) {
                    // Input is left, from the caller or in the replay, so the charset runs again.
                    break;
                }
                // The replay is used up. Conversion goes on with the caller's input, even if that
                // is empty, so that flush is still handled.
                if (realSource != nullptr) {
                    endReplay();
                    break;
                }
                // The text ends inside a character. The error is set here, and falls through to
                // the callback below.
                if (pArgs->flush && D::pending(cnv)) {
                    *err = U_TRUNCATED_CHAR_FOUND;
                    // This is a new error, so it gets its own callback call even if one was
                    // already made in this pass.
                    calledCallback = false;
                } else {
                    if (pArgs->flush) {
                        // The last output came from a callback, or the end was not seen cleanly.
                        // One more conversion with no input left and flush set lets the charset
                        // finish its output.
                        if (!sawEndOfInput) {
                            break;
                        }
                        // The text is complete, so the converter is made ready for the next one.
                        // The callbacks are not told about this internal reset.
                        ucnv_resetInternal(cnv, D::kReset, FALSE);
                    }
                    // Without flush, a partial character stays in the converter for the next call.
                    return;
                }
            }

            // d: errors that stay.
            UErrorCode e = *err;
            // Three cases end the loop: the callback left or raised an error, the target is full,
            // or the error is not one for callbacks.
            if (calledCallback || e == U_BUFFER_OVERFLOW_ERROR || !D::isCallbackError(e)) {
                if (realSource != nullptr) {
                    // The replay array is local, so its unread part goes back to the converter for
                    // the next call. If 2 of 5 units were read, 3 are stored with length -3.
                    int32_t length = (int32_t)(pArgs->sourceLimit - pArgs->source);
                    if (length > 0) {
                        memcpy(D::replayUnits(cnv), pArgs->source, (size_t)length * sizeof(Unit));
                        D::replayLength(cnv) = (int8_t)-length;
                    }
                    // The caller must get back a pointer into its own input, not into the replay
                    // array.
                    endReplay();
                }
                return;
            }

            // e: the callback.
            errorInputLength = D::callback(cnv, pArgs, e, err);
            calledCallback = true;
        }
    }
}

}  // namespace

// Checks no arguments and writes no held overflow; ucnv_toUnicode does both before it calls this.
U_CAPI void U_EXPORT2 ucnv_toUnicodeWithCallback(UConverterToUArgs *pArgs, UErrorCode *err) {
    convertWithCallback<ToUDirection>(pArgs, err);
}

U_CAPI void U_EXPORT2 ucnv_fromUnicodeWithCallback(UConverterFromUArgs *pArgs, UErrorCode *err) {
    convertWithCallback<FromUDirection>(pArgs, err);
}

// Converts as much as fits. Source and target are advanced even when the conversion fails, so the
// caller can see where it stopped. After U_BUFFER_OVERFLOW_ERROR, a call with more room continues
// the text.
U_CAPI void U_EXPORT2 ucnv_toUnicode(UConverter *cnv, UChar **target, const UChar *targetLimit,
                                     const char **source, const char *sourceLimit,
                                     int32_t *offsets, UBool flush, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (cnv == nullptr || target == nullptr || source == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    const char *s = *source;
    UChar *t = *target;
    // The target is the UTF-16 side here; the byte limit needs no such change.
    targetLimit = lowerUnboundedLimit(targetLimit);
    if (checkedSpan(s, sourceLimit, 1) < 0 || checkedSpan(t, targetLimit, 2) < 0) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Held output goes first. If it doesn't fit, no input is read, and the source stays where it
    // was.
    if (cnv->toUOverflowLength > 0 &&
        ucnv_outputOverflowToUnicode(cnv, target, targetLimit, &offsets, err)) {
        return;
    }
    // No input and no flush leaves nothing to do, unless units wait to be replayed, which a
    // negative match length shows.
    if (!flush && s == sourceLimit && cnv->toUMatchLength >= 0) {
        return;
    }
    // Uses *target rather than t, because writing the held output may have moved it.
    UConverterToUArgs args = {sizeof(UConverterToUArgs), flush, cnv, s, sourceLimit,
                              *target, targetLimit, offsets};
    ucnv_toUnicodeWithCallback(&args, err);
    *source = args.source;
    *target = args.target;
}

// Mirrors ucnv_toUnicode with the roles swapped: the source is UTF-16 and the target is bytes.
U_CAPI void U_EXPORT2 ucnv_fromUnicode(UConverter *cnv, char **target, const char *targetLimit,
                                       const UChar **source, const UChar *sourceLimit,
                                       int32_t *offsets, UBool flush, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (cnv == nullptr || target == nullptr || source == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    const UChar *s = *source;
    char *t = *target;
    // Here the source is the UTF-16 side, so its limit is the one to lower.
    sourceLimit = lowerUnboundedLimit(sourceLimit);
    if (checkedSpan(s, sourceLimit, 2) < 0 || checkedSpan(t, targetLimit, 1) < 0) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (cnv->fromUOverflowLength > 0 &&
        ucnv_outputOverflowFromUnicode(cnv, target, targetLimit, &offsets, err)) {
        return;
    }
    // A negative match length means that input from an earlier call still has to be replayed, so
    // an empty source is not enough to stop.
    if (!flush && s == sourceLimit && cnv->fromUMatchLength >= 0) {
        return;
    }
    // Takes *target, which held output may have advanced past t.
    UConverterFromUArgs args = {sizeof(UConverterFromUArgs), flush, cnv, s, sourceLimit,
                                *target, targetLimit, offsets};
    ucnv_fromUnicodeWithCallback(&args, err);
    *source = args.source;
    *target = args.target;
}

// Puts units in front of toUOverflow. Output the library produces for one
// character always fits; the bound keeps anything else from writing past it.
static void prependToUOverflow(UConverter *cnv, const UChar *units, int32_t n, UErrorCode *err) {
    int32_t held = cnv->toUOverflowLength;
    // Compares with the free room instead of adding n to held, and leaves the buffer unchanged on
    // failure.
    if (n > UCNV_OVERFLOW_BUFFER_LENGTH - held) {
        *err = U_INTERNAL_PROGRAM_ERROR;
        return;
    }
    // The held units have to move up before the new ones are copied in. With 2 held and n of 1,
    // they go to indexes 1 and 2, and index 0 is free.
    memmove(cnv->toUOverflow + n, cnv->toUOverflow, (size_t)held * sizeof(UChar));
    memcpy(cnv->toUOverflow, units, (size_t)n * sizeof(UChar));
    cnv->toUOverflowLength = (int8_t)(held + n);
}

// Returns one code point per call, trying three sources in turn: held output, the charset's own
// function, then the general loop with room for one unit. Further output waits in toUOverflow.
// Returns 0xffff on error, and U_INDEX_OUTOFBOUNDS_ERROR when the input yields nothing more.
U_CAPI UChar32 U_EXPORT2 ucnv_getNextUChar(UConverter *cnv, const char **source,
                                           const char *sourceLimit, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return 0xffff;
    }
    if (cnv == nullptr || source == nullptr || checkedSpan(*source, sourceLimit, 1) < 0) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0xffff;
    }
    const char *s = *source;
    UChar buffer[2];
    int32_t length = 0;  // units of the code point being assembled in buffer

    // Output held from an earlier call comes first.
    if (cnv->toUOverflowLength > 0) {
        int32_t held = cnv->toUOverflowLength;
        int32_t taken = 1;
        UChar32 c = cnv->toUOverflow[0];
        // A lead followed by its trail is taken as one code point: D83D DE00 is returned as
        // U+1F600 and both units are removed.
        if (U16_IS_LEAD(c) && held >= 2 && U16_IS_TRAIL(cnv->toUOverflow[1])) {
            c = U16_GET_SUPPLEMENTARY(c, cnv->toUOverflow[1]);
            taken = 2;
        }
        memmove(cnv->toUOverflow, cnv->toUOverflow + taken,
                (size_t)(held - taken) * sizeof(UChar));
        cnv->toUOverflowLength = (int8_t)(held - taken);
        // Returned at once, unless it is a lead surrogate that was the last unit held; its trail
        // may still come from the input. After pairing, c is supplementary and no longer tests as
        // a lead.
        if (!U16_IS_LEAD(c) || taken == 2 || cnv->toUOverflowLength > 0) {
            return c;
        }
        // Goes on with the lead in place, and skips the first conversion below.
        buffer[0] = (UChar)c;
        length = 1;
    }

    // Flush is TRUE, so a character cut off at sourceLimit is an error and not kept for a later
    // call. The target has room for a single unit.
    UConverterToUArgs args = {sizeof(UConverterToUArgs), TRUE, cnv, s, sourceLimit,
                              buffer + length, buffer + length + 1, nullptr};
    const UConverterOps *impl = cnv->sharedData->impl;
    if (length == 0) {
        // The direct function is used only if no bytes of a partial character are held from an
        // earlier call.
        if (cnv->toULength == 0 && impl->getNextUChar != nullptr) {
            UChar32 c = impl->getNextUChar(&args, err);
            if (*err == U_INDEX_OUTOFBOUNDS_ERROR) {
                // The input ended after bytes that are no character (a
                // trailing shift): they are read.
                *source = args.source;
                ucnv_resetInternal(cnv, UCNV_RESET_TO_UNICODE, FALSE);
                return 0xffff;
            }
            // A negative result without an error means that the charset leaves this input to the
            // general loop.
            if (U_SUCCESS(*err) && c >= 0) {
                *source = args.source;
                return c;
            }
            // Fall through to the general loop (with the charset's error, if any).
        }
        // If err already holds the charset's error, this doesn't convert first but starts with the
        // error handling, so the callback gets its turn.
        ucnv_toUnicodeWithCallback(&args, err);
        // Expected with a target of one unit: the other units are in toUOverflow for this or a
        // later call.
        if (*err == U_BUFFER_OVERFLOW_ERROR) {
            *err = U_ZERO_ERROR;
        }
        if (U_FAILURE(*err)) {
            *source = args.source;
            return 0xffff;
        }
        length = (int32_t)(args.target - buffer);
        // All input was read without producing a unit.
        if (length == 0) {
            *source = args.source;
            *err = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0xffff;
        }
    }

    UChar32 c = buffer[0];
    if (U16_IS_LEAD(c)) {
        // The usual case for a pair: the target took the lead and the trail overflowed.
        if (cnv->toUOverflowLength > 0) {
            if (U16_IS_TRAIL(cnv->toUOverflow[0])) {
                buffer[1] = cnv->toUOverflow[0];
                length = 2;
                memmove(cnv->toUOverflow, cnv->toUOverflow + 1,
                        (size_t)(cnv->toUOverflowLength - 1) * sizeof(UChar));
                --cnv->toUOverflowLength;
            }
        } else if (args.source < sourceLimit) {
            args.target = buffer + 1;
            args.targetLimit = buffer + 2;
            args.offsets = nullptr;
            ucnv_toUnicodeWithCallback(&args, err);
            if (*err == U_BUFFER_OVERFLOW_ERROR) {
                *err = U_ZERO_ERROR;
            }
            length = (int32_t)(args.target - buffer);
            if (U_FAILURE(*err)) {
                *source = args.source;
                return 0xffff;
            }
        }
        // If the second unit is not a trail, the lead is returned alone and that unit is kept
        // below.
        if (length >= 2 && U16_IS_TRAIL(buffer[1])) {
            c = U16_GET_SUPPLEMENTARY(c, buffer[1]);
            *source = args.source;
            return c;
        }
    }
    // Units produced but not returned wait in front of the overflow buffer.
    *source = args.source;
    // For D800 followed by 0041, D800 is returned now and 0041 is stored. It goes in front because
    // units already in the overflow buffer were produced after it.
    if (length > 1) {
        prependToUOverflow(cnv, buffer + 1, 1, err);
        if (U_FAILURE(*err)) {
            return 0xffff;
        }
    }
    return c;
}

/* Opening, cloning, closing. */

U_CAPI UConverter *U_EXPORT2 ucnv_open(const char *name, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    return ucnv_createConverter(nullptr, name, err);
}

U_CAPI UConverter *U_EXPORT2 ucnv_openU(const UChar *name, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    if (name == nullptr) {
        return ucnv_open(nullptr, err);
    }
    int32_t length = u_strlen(name);
    // The array must also hold the terminating zero, so a length equal to the maximum is already
    // too long.
    if (length >= UCNV_MAX_CONVERTER_NAME_LENGTH) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    char asciiName[UCNV_MAX_CONVERTER_NAME_LENGTH];
    // The extra unit copies the terminator.
    u_UCharsToChars(name, asciiName, length + 1);
    return ucnv_open(asciiName, err);
}

// Builds a name from the number and opens by that name: 1208 with UCNV_QTV gives "qtv-1208", with
// another platform plain "1208".
U_CAPI UConverter *U_EXPORT2 ucnv_openCCSID(int32_t codepage, UConverterPlatform platform,
                                            UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    // The longest name is the prefix of 4, a sign, 10 digits and the terminator, 16 bytes in all.
    char name[32];
    int32_t prefix = 0;
    if ((int32_t)platform == UCNV_QTV) {
        memcpy(name, "qtv-", 4);
        prefix = 4;
    }
    // Decimal digits of the code page (negative numbers keep their sign).
    char digits[16];
    int32_t n = 0;
    // Negated as unsigned, because the smallest int32_t has no positive counterpart in that type.
    uint32_t value = codepage < 0 ? 0u - (uint32_t)codepage : (uint32_t)codepage;
    // Runs at least once, so that 0 gives the digit "0" and not an empty name.
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (codepage < 0) {
        name[prefix++] = '-';
    }
    // The digits were collected from the lowest up, so they are copied backwards: 367 is held as
    // 7, 6, 3.
    while (n > 0) {
        name[prefix++] = digits[--n];
    }
    name[prefix] = 0;
    return ucnv_createConverter(nullptr, name, err);
}

U_CAPI void U_EXPORT2 ucnv_close(UConverter *cnv) {
    if (cnv == nullptr) {
        return;
    }
    // Comes first, while the converter and its shared data are still complete for the callbacks.
    notifyCallbacks(cnv, true, true, UCNV_REASON_CLOSE, true);
    if (cnv->sharedData->impl->close != nullptr) {
        cnv->sharedData->impl->close(cnv);
    }
    // The substitution bytes are either inside the converter or in a heap block of its own; only
    // the block is freed.
    if (cnv->substPtr != cnv->substInline) {
        uprv_free(cnv->substPtr);
    }
    // After the charset's close, which is reached through sharedData.
    ucnv_unloadSharedDataIfReady(cnv->sharedData);
    // A clone placed in the caller's buffer is not heap memory, and its memory stays with the
    // caller.
    if (!cnv->inCallerBuffer) {
        uprv_free(cnv);
    }
}

// Copies the converter with its current state into stackBuffer if it fits there, otherwise into
// heap memory. Either way the clone must be closed with ucnv_close, which frees the converter
// itself only in the heap case.
U_CAPI UConverter *U_EXPORT2 ucnv_safeClone(const UConverter *cnv, void *stackBuffer,
                                            int32_t *pBufferSize, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (cnv == nullptr || pBufferSize == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const UConverterOps *impl = cnv->sharedData->impl;
    int32_t needed = (int32_t)sizeof(UConverter);
    if (impl->safeClone != nullptr) {
        needed = 0;
        // Called without a buffer, the charset's function reports the size it needs, which may
        // include data beyond the UConverter.
        impl->safeClone(cnv, nullptr, &needed, status);
        if (U_FAILURE(*status)) {
            return nullptr;
        }
    }
    // A size request: the caller gets the number of bytes and no clone.
    if (*pBufferSize <= 0) {
        *pBufferSize = needed;
        return nullptr;
    }

    int32_t bufferSize = *pBufferSize;
    if (stackBuffer != nullptr) {
        // Bytes to the next multiple of 8: an address ending in 5 skips 3, an aligned one skips 0.
        uintptr_t skip = (8 - ((uintptr_t)stackBuffer & 7)) & 7;
        if ((uintptr_t)bufferSize > skip) {
            bufferSize -= (int32_t)skip;
            stackBuffer = (char *)stackBuffer + skip;
        } else {
            // Nothing is left after aligning. A size of 1 is too small for a converter, so the
            // clone goes to the heap.
            bufferSize = 1;
        }
        *pBufferSize = bufferSize;
    }
    // Frees a heap clone on each early return below; release() near the end hands it over.
    OwnedBlock allocated;
    UConverter *clone;
    if (stackBuffer == nullptr || bufferSize < needed) {
        allocated.p = uprv_malloc((size_t)needed);
        if (allocated.p == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        // A warning that was already set is kept.
        if (*status == U_ZERO_ERROR) {
            *status = U_SAFECLONE_ALLOCATED_WARNING;
        }
        *pBufferSize = needed;
        clone = (UConverter *)allocated.p;
        bufferSize = needed;
    } else {
        clone = (UConverter *)stackBuffer;
    }

    // Clears the charset's extra bytes too, since the copy below covers only the UConverter.
    memset(clone, 0, (size_t)needed);
    memcpy(clone, cnv, sizeof(UConverter));
    // The copied flags describe the memory of cnv; the clone's own are set once it is complete.
    clone->inCallerBuffer = FALSE;
    clone->extraInCallerBuffer = FALSE;
    if (cnv->substPtr == cnv->substInline) {
        // The copied pointer still points into cnv, so it is moved to the clone's own array.
        clone->substPtr = clone->substInline;
    } else {
        // Each converter needs a block of its own, because ucnv_close frees it.
        clone->substPtr = (uint8_t *)uprv_malloc(UCNV_SUBST_BLOCK_BYTES);
        if (clone->substPtr == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        memcpy(clone->substPtr, cnv->substPtr, UCNV_SUBST_BLOCK_BYTES);
    }
    if (impl->safeClone != nullptr) {
        int32_t size = bufferSize;
        // The charset completes its part of the clone, and may also fail by returning null without
        // setting an error.
        if (impl->safeClone(cnv, clone, &size, status) == nullptr || U_FAILURE(*status)) {
            if (U_SUCCESS(*status)) {
                *status = U_MEMORY_ALLOCATION_ERROR;
            }
            // OwnedBlock covers only the converter's memory, so the substitution block is freed by
            // hand.
            if (clone->substPtr != clone->substInline) {
                uprv_free(clone->substPtr);
            }
            return nullptr;
        }
    }
    // Follows the last step that can fail, so no early return has to undo it.
    ucnv_incrementRefCount(cnv->sharedData);
    // Compares with the aligned address. The flag keeps ucnv_close from freeing the caller's
    // memory.
    if (clone == stackBuffer) {
        clone->inCallerBuffer = TRUE;
    }
    allocated.release();
    // The clone still has the same callback contexts as cnv; this tells each callback that a
    // second converter now uses its context.
    notifyCallbacks(clone, true, true, UCNV_REASON_CLONE, false);
    return clone;
}

/* Resetting. */

U_CAPI void U_EXPORT2 ucnv_resetInternal(UConverter *cnv, UConverterResetChoice choice,
                                         UBool callCallback) {
    if (cnv == nullptr) {
        return;
    }
    // Relies on the order of the enum: UCNV_RESET_BOTH must not be above UCNV_RESET_TO_UNICODE,
    // and UCNV_RESET_FROM_UNICODE must be.
    bool toU = choice <= UCNV_RESET_TO_UNICODE;
    bool fromU = choice != UCNV_RESET_TO_UNICODE;
    // Before the fields are cleared, so a callback still sees the old state.
    if (callCallback) {
        notifyCallbacks(cnv, toU, fromU, UCNV_REASON_RESET, true);
    }
    if (toU) {
        // This direction starts from a value given by the shared data, unlike fromUnicodeStatus,
        // which starts at 0.
        cnv->toUnicodeStatus = cnv->sharedData->toUnicodeStatus;
        cnv->mode = 0;
        cnv->toULength = 0;
        cnv->invalidCharsLength = 0;
        // Output that is still held is dropped, not written.
        cnv->toUOverflowLength = 0;
        cnv->toUMatchLength = 0;
    }
    if (fromU) {
        cnv->fromUnicodeStatus = 0;
        cnv->fromUChar32 = 0;
        cnv->invalidUCharsLength = 0;
        cnv->fromUOverflowLength = 0;
        // Minus one stands for no code point, as 0 is a valid one.
        cnv->fromUMatchFirstCP = -1;
        cnv->fromUMatchLength = 0;
    }
    // Last, so that the charset can replace the general start values set above.
    if (cnv->sharedData->impl->reset != nullptr) {
        cnv->sharedData->impl->reset(cnv, choice);
    }
}

// The public resets tell custom callbacks; the driver's own reset at the end of a text does not.
U_CAPI void U_EXPORT2 ucnv_reset(UConverter *cnv) { ucnv_resetInternal(cnv, UCNV_RESET_BOTH, TRUE); }
U_CAPI void U_EXPORT2 ucnv_resetToUnicode(UConverter *cnv) {
    ucnv_resetInternal(cnv, UCNV_RESET_TO_UNICODE, TRUE);
}
U_CAPI void U_EXPORT2 ucnv_resetFromUnicode(UConverter *cnv) {
    ucnv_resetInternal(cnv, UCNV_RESET_FROM_UNICODE, TRUE);
}

/* Queries and settings. */

U_CAPI int8_t U_EXPORT2 ucnv_getMaxCharSize(const UConverter *cnv) { return cnv->maxCharSize; }

U_CAPI int8_t U_EXPORT2 ucnv_getMinCharSize(const UConverter *cnv) {
    return cnv->sharedData->staticData->minBytesPerChar;
}

U_CAPI const char *U_EXPORT2 ucnv_getName(const UConverter *cnv, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    if (cnv == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // A charset may supply a name for this converter; if it has none or returns null, the name
    // from the static data is used.
    if (cnv->sharedData->impl->getName != nullptr) {
        const char *name = cnv->sharedData->impl->getName(cnv);
        if (name != nullptr) {
            return name;
        }
    }
    return cnv->sharedData->staticData->name;
}

U_CAPI int32_t U_EXPORT2 ucnv_getCCSID(const UConverter *cnv, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return -1;
    }
    if (cnv == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    int32_t codepage = cnv->sharedData->staticData->codepage;
    if (codepage != 0) {
        return codepage;
    }
    // Otherwise the number in the converter's "QTV" name (as in qtv-1208).
    UErrorCode status = U_ZERO_ERROR;
    const char *standardName =
        ucnv_getStandardName(ucnv_getName(cnv, &status), "QTV", &status);
    const char *dash = standardName != nullptr ? strchr(standardName, '-') : nullptr;
    if (U_FAILURE(status) || dash == nullptr) {
        return 0;
    }
    int32_t number = 0;
    // Stops at the first character that is no digit. The bound keeps the result within 999999999,
    // so it can't overflow int32_t.
    for (const char *p = dash + 1; '0' <= *p && *p <= '9' && number < 100000000; ++p) {
        number = number * 10 + (*p - '0');
    }
    return number;
}

U_CAPI UConverterPlatform U_EXPORT2 ucnv_getPlatform(const UConverter *cnv, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return UCNV_UNKNOWN;
    }
    if (cnv == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return UCNV_UNKNOWN;
    }
    return (UConverterPlatform)cnv->sharedData->staticData->platform;
}

U_CAPI UConverterKind U_EXPORT2 ucnv_getType(const UConverter *cnv) {
    return (UConverterKind)cnv->sharedData->staticData->conversionType;
}

U_CAPI UBool U_EXPORT2 ucnv_isFixedWidth(UConverter *cnv, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return FALSE;
    }
    if (cnv == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    // Other types count as variable width, including those that this list doesn't name.
    switch (ucnv_getType(cnv)) {
    case UCNV_SBCS:
    case UCNV_DBCS:
    case UCNV_UTF32_BE:
    case UCNV_UTF32_LE:
    case UCNV_UTF32:
    case UCNV_US_ASCII:
        return TRUE;
    default:
        return FALSE;
    }
}

U_CAPI void U_EXPORT2 ucnv_getStarters(const UConverter *cnv, UBool starters[256],
                                       UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    // A charset without lead byte data is reported as an illegal argument, the same as a null
    // converter.
    if (cnv == nullptr || cnv->sharedData->impl->getStarters == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    cnv->sharedData->impl->getStarters(cnv, starters, err);
}

U_CAPI void U_EXPORT2 ucnv_getUnicodeSet(const UConverter *cnv, USet *setFillIn,
                                         UConverterUnicodeSet whichSet, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    // Checked as a signed number, so values below 0 are refused as well.
    int32_t which = (int32_t)whichSet;
    if (cnv == nullptr || setFillIn == nullptr || which < 0 || which >= UCNV_SET_COUNT) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (cnv->sharedData->impl->getUnicodeSet == nullptr) {
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return;
    }
    // The charset fills the set only through these function pointers, so its code needs no direct
    // calls to the set functions.
    USetAdder sa = {setFillIn, uset_add, uset_addRange, uset_addString, uset_remove,
                    uset_removeRange};
    // Cleared only after all checks, so a refused call leaves the caller's set as it was.
    uset_clear(setFillIn);
    cnv->sharedData->impl->getUnicodeSet(cnv, &sa, whichSet, pErrorCode);
}

// Both output pointers must be valid here, while the setters accept null for the old values.
U_CAPI void U_EXPORT2 ucnv_getToUCallBack(const UConverter *cnv, UConverterToUCallback *action,
                                          const void **context) {
    *action = cnv->toUCallback;
    *context = cnv->toUContext;
}

U_CAPI void U_EXPORT2 ucnv_getFromUCallBack(const UConverter *cnv,
                                            UConverterFromUCallback *action,
                                            const void **context) {
    *action = cnv->fromUCallback;
    *context = cnv->fromUContext;
}

U_CAPI void U_EXPORT2 ucnv_setToUCallBack(UConverter *cnv, UConverterToUCallback newAction,
                                          const void *newContext,
                                          UConverterToUCallback *oldAction,
                                          const void **oldContext, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (cnv == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // The old values are read before they are replaced; passing them back to this function later
    // restores the callback.
    if (oldAction != nullptr) {
        *oldAction = cnv->toUCallback;
    }
    if (oldContext != nullptr) {
        *oldContext = cnv->toUContext;
    }
    cnv->toUCallback = newAction;
    cnv->toUContext = newContext;
}

U_CAPI void U_EXPORT2 ucnv_setFromUCallBack(UConverter *cnv, UConverterFromUCallback newAction,
                                            const void *newContext,
                                            UConverterFromUCallback *oldAction,
                                            const void **oldContext, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (cnv == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (oldAction != nullptr) {
        *oldAction = cnv->fromUCallback;
    }
    if (oldContext != nullptr) {
        *oldContext = cnv->fromUContext;
    }
    cnv->fromUCallback = newAction;
    cnv->fromUContext = newContext;
}

U_CAPI void U_EXPORT2 ucnv_setFallback(UConverter *cnv, UBool usesFallback) {
    if (cnv != nullptr) {
        cnv->useFallback = usesFallback;
    }
}

U_CAPI UBool U_EXPORT2 ucnv_usesFallback(const UConverter *cnv) { return cnv->useFallback; }

// Counts input bytes that were read but have not yet led to output. Match bytes take precedence
// over the bytes of a partial character.
U_CAPI int32_t U_EXPORT2 ucnv_toUCountPending(const UConverter *cnv, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    if (cnv == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    if (cnv->toUMatchLength > 0) {
        return cnv->toUMatchLength;
    }
    if (cnv->toUMatchLength < 0) {
        // Bytes waiting for replay are stored as a negative count.
        return -cnv->toUMatchLength;
    }
    return cnv->toULength > 0 ? cnv->toULength : 0;
}

U_CAPI int32_t U_EXPORT2 ucnv_fromUCountPending(const UConverter *cnv, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    if (cnv == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    if (cnv->fromUMatchLength > 0) {
        // The match buffer doesn't include the first code point, so its units are added: a
        // supplementary first code point with 1 more unit gives 3.
        return cnv->fromUMatchLength + U16_LENGTH(cnv->fromUMatchFirstCP);
    }
    if (cnv->fromUMatchLength < 0) {
        return -cnv->fromUMatchLength;
    }
    // A lead surrogate waiting for its trail is one unit.
    if (cnv->fromUChar32 > 0) {
        return 1;
    }
    // A first code point may be held with no further units matched yet.
    return cnv->fromUMatchFirstCP > 0 ? U16_LENGTH(cnv->fromUMatchFirstCP) : 0;
}

// Gives the bytes of the last sequence passed to the toUnicode callback. On input *len is the room
// in errBytes, on output the number of bytes copied.
U_CAPI void U_EXPORT2 ucnv_getInvalidChars(const UConverter *cnv, char *errBytes, int8_t *len,
                                           UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (cnv == nullptr || len == nullptr || errBytes == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Too little room: nothing is copied and *len keeps its value.
    if (*len < cnv->invalidCharsLength) {
        *err = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    *len = cnv->invalidCharsLength;
    if (*len > 0) {
        memcpy(errBytes, cnv->invalidChars, (size_t)*len);
    }
}

// The counterpart for the fromUnicode direction; *len counts UChars, not bytes.
U_CAPI void U_EXPORT2 ucnv_getInvalidUChars(const UConverter *cnv, UChar *errUChars, int8_t *len,
                                            UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (cnv == nullptr || len == nullptr || errUChars == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (*len < cnv->invalidUCharsLength) {
        *err = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    *len = cnv->invalidUCharsLength;
    if (*len > 0) {
        memcpy(errUChars, cnv->invalidUChars, (size_t)*len * sizeof(UChar));
    }
}
