// Writing the text of a paragraph or line in visual order, run by run, and
// reversing a string, with mirroring, combining-mark grouping, control
// removal and LRM/RLM insertion.
#include "bidi/ubidiimp.h"

#include "bidi/bidi_output.h"
#include "bidi/bidi_props.h"
#include "vok/ustring.h"
#include "vok/utf16.h"

using vok_bidi_output::UCharSink;

namespace {

/* Copies src in logical order; options 2 (mirror) and 8 (remove controls). */
void writeForward(const UChar *src, int32_t length, UCharSink *sink, uint16_t options) {
    // The sink may receive fewer units than length, since removed controls leave no gap.
    const bool mirror = options & UBIDI_DO_MIRRORING;
    const bool removeControls = options & UBIDI_REMOVE_BIDI_CONTROLS;
    if (!mirror && !removeControls) {
        // With nothing to look up or drop, copying unit by unit is enough: surrogate pairs keep
        // their order.
        for (int32_t i = 0; i < length; ++i) sink->append(src[i]);
        return;
    }
    // The header has no increment because U16_NEXT moves i past one or two units, so the continue
    // below still makes progress.
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(src, i, length, c);
        if (removeControls && IS_BIDI_CONTROL_CHAR(c)) continue;
        sink->appendCodePoint(mirror ? vok_bidi_props::mirrorOf(c) : c);
    }
}

/* Copies src from its last code point to its first; options 1 (a base and
   its combining marks stay in logical order), 2 (mirror the base) and 8
   (remove controls). */
void writeReverse(const UChar *src, int32_t length, UCharSink *sink, uint16_t options) {
    // Without this option each code point is a sequence of its own, so marks end up before their
    // base in the output.
    const bool keepCombining = options & UBIDI_KEEP_BASE_COMBINING;
    const bool mirror = options & UBIDI_DO_MIRRORING;
    const bool removeControls = options & UBIDI_REMOVE_BIDI_CONTROLS;
    int32_t limit = length;
    while (limit > 0) {
        // start walks back from limit to the beginning of the sequence. With option 1, a, U+0301,
        // b gives the sequences [2, 3) and [0, 2), written as b, a, U+0301. A mark with no base
        // before it stops the walk at index 0.
        int32_t start = limit;
        UChar32 c;
        U16_PREV(src, 0, start, c);
        if (keepCombining) {
            while (start > 0 && vok_bidi_props::isCombiningMark(c)) U16_PREV(src, 0, start, c);
        }
        /* [start, limit) is one sequence and c its first code point */
        if (!(removeControls && IS_BIDI_CONTROL_CHAR(c))) {
            // Reading the first code point again leaves i just past it; the remaining units, if
            // there are any, are combining marks and are copied unmirrored in logical order.
            int32_t i = start;
            UChar32 first;
            U16_NEXT(src, i, limit, first);
            sink->appendCodePoint(mirror ? vok_bidi_props::mirrorOf(first) : first);
            while (i < limit) sink->append(src[i++]);
        }
        // At least one unit was consumed, so the loop ends even when the sequence was dropped.
        limit = start;
    }
}

// AL counts as right-to-left together with R. Numbers and neutrals are neither this nor L, so they
// call for a mark at a run edge in either direction.
bool isStrongRTL(DirProp dirProp) {
    dirProp = NO_CONTEXT_RTL(dirProp);
    return dirProp == R || dirProp == AL;
}

bool isL(DirProp dirProp) { return NO_CONTEXT_RTL(dirProp) == L; }

// Writes at most one mark per call, and LRM wins if both bits are set. The caller uses it once
// before and once after a run, with the matching pair of bits.
void appendMark(UCharSink *sink, int32_t markFlag, int32_t lrmBit, int32_t rlmBit) {
    if (markFlag & lrmBit) {
        sink->append(LRM_CHAR);
    } else if (markFlag & rlmBit) {
        sink->append(RLM_CHAR);
    }
}

// Only these modes let UBIDI_INSERT_LRM_FOR_NUMERIC survive in ubidi_writeReordered.
bool isInverseMode(UBiDiReorderingMode mode) {
    return mode == UBIDI_REORDER_RUNS_ONLY || mode == UBIDI_REORDER_INVERSE_NUMBERS_AS_L ||
           mode == UBIDI_REORDER_INVERSE_LIKE_DIRECT || mode == UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 ubidi_writeReordered(UBiDi *pBiDi, UChar *dest, int32_t destSize, uint16_t options,
                                              UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (!IS_VALID_PARA_OR_LINE(pBiDi) || pBiDi->text == nullptr || pBiDi->length < 0 || destSize < 0 ||
        (destSize > 0 && dest == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const UChar *text = pBiDi->text;
    const int32_t length = pBiDi->length;
    // The check spans originalLength units of the source, not just the length that is written.
    if (vok_bidi_output::overlaps(dest, destSize, text, pBiDi->originalLength)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (length == 0) return vok_bidi_output::terminate(dest, destSize, 0, pErrorCode);
    // Runs must be available before runs[] is read below; on failure nothing has been written.
    const int32_t runCount = ubidi_countRuns(pBiDi, pErrorCode);
    if (U_FAILURE(*pErrorCode)) return 0;

    // Inserting marks and removing controls exclude each other, as removal would contradict the
    // insertion. Options 10 (2 and 8) become 6 here (2 and 4). If both reordering options are set,
    // the later block wins and controls are removed.
    if (pBiDi->reorderingOptions & UBIDI_OPTION_INSERT_MARKS) {
        options = (uint16_t)((options | UBIDI_INSERT_LRM_FOR_NUMERIC) & ~UBIDI_REMOVE_BIDI_CONTROLS);
    }
    if (pBiDi->reorderingOptions & UBIDI_OPTION_REMOVE_CONTROLS) {
        options = (uint16_t)((options | UBIDI_REMOVE_BIDI_CONTROLS) & ~UBIDI_INSERT_LRM_FOR_NUMERIC);
    }
    // This has to follow the two blocks above, because it also clears a bit that
    // UBIDI_OPTION_INSERT_MARKS has just set.
    if (!isInverseMode(pBiDi->reorderingMode)) options &= (uint16_t)~UBIDI_INSERT_LRM_FOR_NUMERIC;

    // Mirroring applies to right-to-left runs only, so left-to-right runs get the options without
    // that bit.
    const uint16_t mirrorOptions = options;
    const uint16_t plainOptions = (uint16_t)(options & ~UBIDI_DO_MIRRORING);
    const bool marks = options & UBIDI_INSERT_LRM_FOR_NUMERIC;
    const DirProp *dirProps = pBiDi->dirProps;
    UCharSink sink{dest, destSize, 0};

    // Left-to-right output writes LTR runs forward and RTL runs reversed; the other branch does
    // the opposite. For an LTR run ab followed on its right by an RTL run CDE, this gives abEDC
    // here and CDEba there.
    if (!(options & UBIDI_OUTPUT_REVERSE)) {
        for (int32_t run = 0; run < runCount; ++run) {
            int32_t logicalStart, runLength;
            const UBiDiDirection dir = ubidi_getVisualRun(pBiDi, run, &logicalStart, &runLength);
            const UChar *src = text + logicalStart;
            if (!marks) {
                if (dir == UBIDI_LTR) {
                    writeForward(src, runLength, &sink, plainOptions);
                } else {
                    writeReverse(src, runLength, &sink, mirrorOptions);
                }
                continue;
            }
            int32_t markFlag = pBiDi->runs[run].insertRemove;
            // A negative value holds no mark flags; -1, with all bits set, would otherwise match
            // each mark test.
            if (markFlag < 0) markFlag = 0;
            // These are the logical ends of the run, so runLength must be at least 1.
            const DirProp first = dirProps[logicalStart], last = dirProps[logicalStart + runLength - 1];
            if (dir == UBIDI_LTR) {
                // Flags already stored for the run are kept; for an inverse object, an edge that
                // is not L adds an LRM on that side.
                if (pBiDi->isInverse && !isL(first)) markFlag |= LRM_BEFORE;
                if (pBiDi->isInverse && !isL(last)) markFlag |= LRM_AFTER;
                appendMark(&sink, markFlag, LRM_BEFORE, RLM_BEFORE);
                writeForward(src, runLength, &sink, plainOptions);
            } else {
                // The run is written reversed, so its logical last character comes out first and
                // decides the mark before it.
                if (pBiDi->isInverse && !isStrongRTL(last)) markFlag |= RLM_BEFORE;
                if (pBiDi->isInverse && !isStrongRTL(first)) markFlag |= RLM_AFTER;
                appendMark(&sink, markFlag, LRM_BEFORE, RLM_BEFORE);
                writeReverse(src, runLength, &sink, mirrorOptions);
            }
            appendMark(&sink, markFlag, LRM_AFTER, RLM_AFTER);
        }
    } else {
        /* Right-to-left output: runs from last to first, each reversed. */
        for (int32_t run = runCount; --run >= 0;) {
            int32_t logicalStart, runLength;
            const UBiDiDirection dir = ubidi_getVisualRun(pBiDi, run, &logicalStart, &runLength);
            const UChar *src = text + logicalStart;
            const DirProp first = dirProps[logicalStart], last = dirProps[logicalStart + runLength - 1];
            if (dir == UBIDI_LTR) {
                // A reversed LTR run starts with its logical last character, so last governs the
                // leading mark and first the trailing one.
                if (marks && !isL(last)) sink.append(LRM_CHAR);
                writeReverse(src, runLength, &sink, plainOptions);
                if (marks && !isL(first)) sink.append(LRM_CHAR);
            } else {
                // An RTL run is written forward here, so first and last keep their natural sides.
                if (marks && !isStrongRTL(first)) sink.append(RLM_CHAR);
                writeForward(src, runLength, &sink, mirrorOptions);
                if (marks && !isStrongRTL(last)) sink.append(RLM_CHAR);
            }
        }
    }
    return vok_bidi_output::terminate(dest, destSize, sink.length, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ubidi_writeReverse(const UChar *src, int32_t srcLength, UChar *dest, int32_t destSize,
                                            uint16_t options, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (src == nullptr || srcLength < -1 || destSize < 0 || (destSize > 0 && dest == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // The length must be known before the overlap check and the reversal, both of which need a
    // real count.
    if (srcLength == -1) srcLength = u_strlen(src);
    if (vok_bidi_output::overlaps(dest, destSize, src, srcLength)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    UCharSink sink{dest, destSize, 0};
    // Only options 1, 2 and 8 have an effect here; no marks are inserted.
    writeReverse(src, srcLength, &sink, options);
    return vok_bidi_output::terminate(dest, destSize, sink.length, pErrorCode);
}
