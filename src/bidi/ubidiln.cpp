// Lines of a paragraph, level queries, and directional runs in visual order
// (rule L2 applied to runs rather than to single units).
#include "bidi/ubidiimp.h"

#include <algorithm>

#include "foundation/cmemory.h"

namespace {

/* Trailing whitespace of a line that does not end its paragraph takes the
   paragraph level (L1); so does a run before it that is already at it. */
void setTrailingWSStart(UBiDi *pBiDi) {
    // Reads dirProps, levels, paraLevel and length, so ubidi_setLine has to fill these in first;
    // length must be at least 1 for the look at the last unit.
    const DirProp *dirProps = pBiDi->dirProps;
    const UBiDiLevel *levels = pBiDi->levels;
    int32_t start = pBiDi->length;
    if (NO_CONTEXT_RTL(dirProps[start - 1]) == B) {
        /* Everything before the separator is resolved already; leaving the
           length keeps a separator at level 0 (order-paragraphs-LTR) as is. */
        pBiDi->trailingWSStart = start;
        return;
    }
    while (start > 0 && (DIRPROP_FLAG_NC(dirProps[start - 1]) & MASK_WS)) --start;
    while (start > 0 && levels[start - 1] == pBiDi->paraLevel) --start;
    // With paragraph level 0, levels 0 1 0 0 and only the last unit whitespace, the first loop
    // stops at 3 and the second at 2, so units 2 and 3 form one trailing run.
    pBiDi->trailingWSStart = start;
}

/* The direction of a line of a mixed paragraph from its levels. */
UBiDiDirection lineDirection(const UBiDi *pLine) {
    const int32_t trailingWSStart = pLine->trailingWSStart;
    // The whole line is then at the paragraph level and levels[0] must not decide, as the array
    // may still hold another value there.
    if (trailingWSStart == 0) return (UBiDiDirection)(pLine->paraLevel & 1);
    const UBiDiLevel level = (UBiDiLevel)(pLine->levels[0] & 1);
    // The trailing part counts at the paragraph level: units at level 1 followed by whitespace in
    // a level 0 paragraph make the line mixed.
    if (trailingWSStart < pLine->length && (pLine->paraLevel & 1) != level) return UBIDI_MIXED;
    for (int32_t i = 1; i < trailingWSStart; ++i) {
        if ((pLine->levels[i] & 1) != level) return UBIDI_MIXED;
    }
    return (UBiDiDirection)level;
}

/* The marks the paragraph inserts inside [start, limit), relative to start. */
bool copyInsertPoints(const UBiDi *pParaBiDi, int32_t start, int32_t limit, UBiDi *pLineBiDi) {
    InsertPoints *dest = &pLineBiDi->insertPoints;
    dest->size = dest->confirmed = 0;
    dest->errorCode = U_ZERO_ERROR;
    const InsertPoints *src = &pParaBiDi->insertPoints;
    // Counting first allows a single allocation, and a block left from an earlier line is reused
    // when it is large enough.
    int32_t count = 0;
    for (int32_t i = 0; i < src->size; ++i) {
        if (src->points[i].pos >= start && src->points[i].pos < limit) ++count;
    }
    if (count == 0) return true;
    if (dest->capacity < count) {
        // The result goes to a local first: if realloc fails, the old block stays allocated and
        // points and capacity still describe it.
        Point *points = (Point *)uprv_realloc(dest->points, sizeof(Point) * (size_t)count);
        if (points == nullptr) return false;
        dest->points = points;
        dest->capacity = count;
    }
    for (int32_t i = 0; i < src->size; ++i) {
        Point point = src->points[i];
        if (point.pos >= start && point.pos < limit) {
            point.pos -= start;
            dest->points[dest->size++] = point;
        }
    }
    dest->confirmed = dest->size;
    return true;
}

// Uses the run stored inside the object, so text of one direction needs no allocation. Only the
// parity of level is kept, in bit 31 of logicalStart.
void getSingleRun(UBiDi *pBiDi, UBiDiLevel level) {
    pBiDi->runs = pBiDi->simpleRuns;
    pBiDi->runCount = 1;
    pBiDi->runs[0].logicalStart = MAKE_INDEX_ODD_PAIR(0, level);
    pBiDi->runs[0].visualLimit = pBiDi->length;
    pBiDi->runs[0].insertRemove = 0;
}

// Works only while logicalStart is a bare index. Once the odd bit is set the value is negative,
// which is why ubidi_getRuns adds that bit after reorderLine.
int32_t levelOfRun(const UBiDi *pBiDi, const Run &run) { return pBiDi->levels[run.logicalStart]; }

// Whole records are swapped, so the visualLimit of each must still be its own length here and not
// yet a running total.
void reverseRuns(Run *runs, int32_t first, int32_t last) {
    while (first < last) {
        Run temp = runs[first];
        runs[first++] = runs[last];
        runs[last--] = temp;
    }
}

/* Rule L2 on runs: from the highest level down to the lowest odd level,
   reverse every maximal sequence of runs at that level or above. The runs
   are single-level, so the highest level needs no pass of its own. */
void reorderLine(UBiDi *pBiDi, UBiDiLevel minLevel, UBiDiLevel maxLevel) {
    // With levels 0 and 1 alone there is nothing to do: neighbouring runs differ in level, so each
    // level 1 run stands by itself, and its inner order is expressed by the odd bit.
    if (maxLevel <= (minLevel | 1)) return;
    ++minLevel; /* the lowest odd level is done below, with the trailing run */
    Run *runs = pBiDi->runs;
    int32_t runCount = pBiDi->runCount;
    // The trailing run sits at the paragraph level, but the level array may say otherwise at its
    // start, so it is kept out of the passes that read levels.
    if (pBiDi->trailingWSStart < pBiDi->length) --runCount;
    // The decrement comes first and skips the highest level. For levels 0 to 2, minLevel is now 1
    // and one pass at level 1 follows; as minLevel is at least 1, the loop ends before the
    // unsigned maxLevel could wrap below 0.
    while (--maxLevel >= minLevel) {
        int32_t firstRun = 0;
        for (;;) {
            while (firstRun < runCount && levelOfRun(pBiDi, runs[firstRun]) < maxLevel) ++firstRun;
            if (firstRun >= runCount) break;
            int32_t limitRun = firstRun;
            while (++limitRun < runCount && levelOfRun(pBiDi, runs[limitRun]) >= maxLevel) {
            }
            reverseRuns(runs, firstRun, limitRun - 1);
            if (limitRun == runCount) break;
            firstRun = limitRun + 1;
        }
    }
    // minLevel was raised by one above, so an even value here means an odd lowest level: levels 1
    // and 2 skip the loop and get just this full reversal.
    if (!(minLevel & 1)) {
        /* the lowest level was odd: reverse everything, trailing run included */
        reverseRuns(runs, 0, pBiDi->runCount - 1);
    }
}

/* The index of the run that holds a logical position. */
int32_t runOfLogicalIndex(const UBiDi *pBiDi, int32_t logicalIndex) {
    // The runs are in visual order, so a logical position cannot be found by binary search; their
    // lengths come from the differences of the visual limits.
    const Run *runs = pBiDi->runs;
    int32_t visualStart = 0;
    for (int32_t i = 0; i < pBiDi->runCount; ++i) {
        int32_t length = runs[i].visualLimit - visualStart;
        int32_t logicalStart = GET_INDEX(runs[i].logicalStart);
        if (logicalIndex >= logicalStart && logicalIndex < logicalStart + length) return i;
        visualStart += length;
    }
    return 0;
}

}  // namespace

U_CFUNC UBool ubidi_getRuns(UBiDi *pBiDi, UErrorCode *) {
    // A count of 0 or more means the runs are ready. Returning early also keeps the mark flags and
    // control counts further down from being applied twice; a failed allocation leaves the count
    // negative, so a later call tries again.
    if (pBiDi->runCount >= 0) return TRUE;
    if (pBiDi->direction != UBIDI_MIXED) {
        getSingleRun(pBiDi, pBiDi->paraLevel);
    } else {
        const int32_t length = pBiDi->length;
        const UBiDiLevel *levels = pBiDi->levels;
        /* Trailing whitespace forms its own run at the paragraph level; the
           shared level array is not changed for it. */
        const int32_t limit = pBiDi->trailingWSStart;
        int32_t runCount = 0;
        UBiDiLevel level = UBIDI_DEFAULT_LTR; /* no valid level */
        // First pass: counts level changes before the trailing part, so that the array can be
        // sized exactly before it is filled.
        for (int32_t i = 0; i < limit; ++i) {
            if (levels[i] != level) {
                ++runCount;
                level = levels[i];
            }
        }
        // A mixed object can still have one level throughout its text; the embedded run then
        // suffices, with no allocation and no reordering.
        if (runCount == 1 && limit == length) {
            getSingleRun(pBiDi, levels[0]);
        } else {
            if (limit < length) ++runCount;
            // The byte size is passed as an int32_t, so the count is bounded before it is
            // multiplied.
            if ((size_t)runCount > (size_t)INT32_MAX / sizeof(Run) ||
                !ubidi_getMemory((void **)&pBiDi->runsMemory, &pBiDi->runsSize, pBiDi->mayAllocateRuns,
                                 runCount * (int32_t)sizeof(Run))) {
                return FALSE;
            }
            Run *runs = pBiDi->runsMemory;
            UBiDiLevel minLevel = UBIDI_MAX_EXPLICIT_LEVEL + 1, maxLevel = 0;
            int32_t runIndex = 0;
            int32_t i = 0;
            while (i < limit) {
                const int32_t start = i;
                level = levels[i];
                if (level < minLevel) minLevel = level;
                if (level > maxLevel) maxLevel = level;
                while (++i < limit && levels[i] == level) {
                }
                runs[runIndex].logicalStart = start;
                // Holds the length of the run for now. It becomes a cumulative limit after
                // reordering, since the totals depend on the final visual order.
                runs[runIndex].visualLimit = i - start;
                runs[runIndex].insertRemove = 0;
                ++runIndex;
            }
            if (limit < length) {
                runs[runIndex].logicalStart = limit;
                runs[runIndex].visualLimit = length - limit;
                runs[runIndex].insertRemove = 0;
                // The trailing run can lower the minimum: text at level 2 with trailing whitespace
                // at level 1 needs the full reversal in reorderLine, which an unadjusted minimum
                // of 2 would miss.
                if (pBiDi->paraLevel < minLevel) minLevel = pBiDi->paraLevel;
            }
            pBiDi->runs = runs;
            pBiDi->runCount = runCount;
            reorderLine(pBiDi, minLevel, maxLevel);

            int32_t visualLimit = 0;
            for (int32_t r = 0; r < runCount; ++r) {
                const int32_t start = runs[r].logicalStart;
                /* the trailing run is at the paragraph level whatever the
                   shared level array says */
                const UBiDiLevel runLevel = (limit < length && start == limit) ? pBiDi->paraLevel : levels[start];
                // Last use of the bare logical starts. For levels 0 0 1 1 1 without a trailing
                // part, the lengths 2 and 3 become limits 2 and 5, and the second run's start of 2
                // gets bit 31.
                ADD_ODD_BIT_FROM_LEVEL(runs[r].logicalStart, runLevel & 1);
                visualLimit += runs[r].visualLimit;
                runs[r].visualLimit = visualLimit;
            }
        }
    }

    if (pBiDi->insertPoints.size > 0) {
        /* Points sorted by position, then each run takes those in its
           logical range: linear in the points, logarithmic per run. */
        Point *points = pBiDi->insertPoints.points;
        Point *pointsLimit = points + pBiDi->insertPoints.size;
        // The sort need not be stable: flags are combined with OR below, so the order of points at
        // one position has no effect.
        std::sort(points, pointsLimit, [](const Point &a, const Point &b) { return a.pos < b.pos; });
        int32_t visualStart = 0;
        for (int32_t r = 0; r < pBiDi->runCount; ++r) {
            Run &run = pBiDi->runs[r];
            const int32_t logicalStart = GET_INDEX(run.logicalStart);
            // visualStart is the previous run's limit, so this difference is the run's length,
            // whatever its direction.
            const int32_t logicalLimit = logicalStart + run.visualLimit - visualStart;
            const Point *point = std::lower_bound(points, pointsLimit, logicalStart,
                                                  [](const Point &p, int32_t pos) { return p.pos < pos; });
            for (; point < pointsLimit && point->pos < logicalLimit; ++point) run.insertRemove |= point->flag;
            visualStart = run.visualLimit;
        }
    }
    if (pBiDi->controlCount > 0) {
        int32_t visualStart = 0;
        for (int32_t r = 0; r < pBiDi->runCount; ++r) {
            Run &run = pBiDi->runs[r];
            const int32_t logicalStart = GET_INDEX(run.logicalStart);
            const int32_t logicalLimit = logicalStart + run.visualLimit - visualStart;
            for (int32_t i = logicalStart; i < logicalLimit; ++i) {
                // Counts down from 0, so a run with two controls ends at -2. walkVisualOrder does
                // not use this count to find them but tests each character again.
                if (IS_BIDI_CONTROL_CHAR(pBiDi->text[i])) --run.insertRemove;
            }
            visualStart = run.visualLimit;
        }
    }
    return TRUE;
}

// Makes pLineBiDi a view of [start, limit): text, classes and levels point into the paragraph, so
// the paragraph must outlive the line and stay unchanged. Only a paragraph object is accepted as
// source, not another line.
U_CAPI void U_EXPORT2 ubidi_setLine(const UBiDi *pParaBiDi, int32_t start, int32_t limit,
                                    UBiDi *pLineBiDi, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    if (!IS_VALID_PARA(pParaBiDi)) {
        *pErrorCode = U_INVALID_STATE_ERROR;
        return;
    }
    if (pLineBiDi == nullptr || pLineBiDi == pParaBiDi || start < 0 || start >= limit ||
        limit > pParaBiDi->length) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // A line must lie within one paragraph, so its first and last units are looked up; limit - 1
    // is used because limit is exclusive. Two failed lookups could compare equal, hence the
    // separate error test that follows.
    if (ubidi_getParagraph(pParaBiDi, start, nullptr, nullptr, nullptr, pErrorCode) !=
        ubidi_getParagraph(pParaBiDi, limit - 1, nullptr, nullptr, nullptr, pErrorCode)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (U_FAILURE(*pErrorCode)) return;

    // Makes the line invalid while it is being filled. If copying the insert points fails, it
    // stays so and the other functions refuse it.
    pLineBiDi->pParaBiDi = nullptr;
    pLineBiDi->text = pParaBiDi->text + start;
    const int32_t length = pLineBiDi->length = limit - start;
    pLineBiDi->resultLength = pLineBiDi->originalLength = length;
    pLineBiDi->paraLevel = GET_PARALEVEL(pParaBiDi, start);
    pLineBiDi->defaultParaLevel = 0; /* a line has one paragraph, at that level */
    pLineBiDi->paraCount = pParaBiDi->paraCount;
    pLineBiDi->paras = pLineBiDi->simpleParas;
    pLineBiDi->simpleParas[0] = length;
    pLineBiDi->runs = nullptr;
    pLineBiDi->flags = 0;
    pLineBiDi->reorderingMode = pParaBiDi->reorderingMode;
    pLineBiDi->reorderingOptions = pParaBiDi->reorderingOptions;
    pLineBiDi->isInverse = pParaBiDi->isInverse;
    pLineBiDi->orderParagraphsLTR = pParaBiDi->orderParagraphsLTR;
    pLineBiDi->lastArabicPos = -1;
    pLineBiDi->prologue = nullptr;
    pLineBiDi->proLength = 0;
    pLineBiDi->epilogue = nullptr;
    pLineBiDi->epiLength = 0;
    // Controls are counted again for this range alone. A line of 10 units with 2 controls and no
    // marks has a resultLength of 8.
    pLineBiDi->controlCount = 0;
    if (pParaBiDi->controlCount > 0) {
        for (int32_t j = start; j < limit; ++j) {
            if (IS_BIDI_CONTROL_CHAR(pParaBiDi->text[j])) ++pLineBiDi->controlCount;
        }
        pLineBiDi->resultLength -= pLineBiDi->controlCount;
    }
    if (!copyInsertPoints(pParaBiDi, start, limit, pLineBiDi)) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    pLineBiDi->resultLength += pLineBiDi->insertPoints.size;
    pLineBiDi->dirProps = pParaBiDi->dirProps + start;
    pLineBiDi->levels = pParaBiDi->levels + start;
    // Marks the runs as not yet computed; ubidi_getRuns builds them on first demand.
    pLineBiDi->runCount = -1;

    if (pParaBiDi->direction != UBIDI_MIXED) {
        pLineBiDi->direction = pParaBiDi->direction;
        if (pParaBiDi->trailingWSStart <= start) {
            pLineBiDi->trailingWSStart = 0;
        } else if (pParaBiDi->trailingWSStart < limit) {
            pLineBiDi->trailingWSStart = pParaBiDi->trailingWSStart - start;
        } else {
            pLineBiDi->trailingWSStart = length;
        }
    } else {
        // Depends on the classes, levels and paragraph level assigned above, and lineDirection in
        // turn needs the trailing start found here.
        setTrailingWSStart(pLineBiDi);
        pLineBiDi->direction = lineDirection(pLineBiDi);
        if (pLineBiDi->direction == UBIDI_LTR) {
            // A line of one direction is described by paraLevel alone, so its parity has to match:
            // left-to-right text in a level 1 paragraph gets level 2, while level 0 stays 0.
            pLineBiDi->paraLevel = (UBiDiLevel)((pLineBiDi->paraLevel + 1) & ~1);
            pLineBiDi->trailingWSStart = 0;
        } else if (pLineBiDi->direction == UBIDI_RTL) {
            pLineBiDi->paraLevel |= 1;
            pLineBiDi->trailingWSStart = 0;
        }
    }
    // Comes last, as this link is what makes the line valid. The validity test also follows it to
    // the parent, so the line becomes unusable if the paragraph stops being valid.
    pLineBiDi->pParaBiDi = pParaBiDi;
}

// Returns 0 for an invalid object or index, which callers cannot tell from a real level 0. From
// trailingWSStart on, the paragraph level overrides the array.
U_CAPI UBiDiLevel U_EXPORT2 ubidi_getLevelAt(const UBiDi *pBiDi, int32_t charIndex) {
    if (!IS_VALID_PARA_OR_LINE(pBiDi) || charIndex < 0 || charIndex >= pBiDi->length) return 0;
    if (pBiDi->direction != UBIDI_MIXED || charIndex >= pBiDi->trailingWSStart) {
        return GET_PARALEVEL(pBiDi, charIndex);
    }
    return pBiDi->levels[charIndex];
}

// Returns an array that is right for every unit, trailing whitespace included. It belongs to the
// object or, for a line, possibly to its paragraph, so the caller must not free or change it.
U_CAPI const UBiDiLevel *U_EXPORT2 ubidi_getLevels(UBiDi *pBiDi, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    if (!IS_VALID_PARA_OR_LINE(pBiDi)) {
        *pErrorCode = U_INVALID_STATE_ERROR;
        return nullptr;
    }
    const int32_t length = pBiDi->length;
    if (length <= 0) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const int32_t start = pBiDi->trailingWSStart;
    if (start == length) return pBiDi->levels;
    // The trailing levels have to be written out, which for a line must not happen in the array
    // shared with its paragraph; the object's own memory is used instead.
    if (!ubidi_getMemory((void **)&pBiDi->levelsMemory, &pBiDi->levelsSize, pBiDi->mayAllocateText, length)) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    UBiDiLevel *levels = pBiDi->levelsMemory;
    // A paragraph's levels may already lie in its own memory, and then only the tail needs
    // filling.
    if (start > 0 && levels != pBiDi->levels) uprv_memmove(levels, pBiDi->levels, (size_t)start);
    // Must run before trailingWSStart is moved: the old value makes ubidi_getLevelAt answer with
    // the paragraph level instead of reading the array.
    for (int32_t i = start; i < length; ++i) levels[i] = ubidi_getLevelAt(pBiDi, i);
    // The array now holds the final levels up to the end, so the next call returns it directly.
    pBiDi->trailingWSStart = length;
    return pBiDi->levels = levels;
}

U_CAPI void U_EXPORT2 ubidi_getLogicalRun(const UBiDi *pBiDi, int32_t logicalPosition,
                                          int32_t *pLogicalLimit, UBiDiLevel *pLevel) {
    if (!IS_VALID_PARA_OR_LINE(pBiDi) || logicalPosition < 0 || logicalPosition >= pBiDi->length) return;
    UErrorCode errorCode = U_ZERO_ERROR;
    // The runs are built on demand even behind a const pointer, so this call can change the object
    // and is not a pure read.
    ubidi_countRuns(const_cast<UBiDi *>(pBiDi), &errorCode);
    if (U_FAILURE(errorCode)) return;
    const int32_t i = runOfLogicalIndex(pBiDi, logicalPosition);
    const Run &run = pBiDi->runs[i];
    // Limits are cumulative in visual order, so the length is the difference from the previous
    // run's limit; added to the logical start it gives the logical end for either direction.
    const int32_t runLength = run.visualLimit - (i > 0 ? pBiDi->runs[i - 1].visualLimit : 0);
    if (pLogicalLimit != nullptr) *pLogicalLimit = GET_INDEX(run.logicalStart) + runLength;
    if (pLevel != nullptr) {
        /* runs-only runs keep their own direction, whatever the levels say */
        *pLevel = pBiDi->reorderingMode == UBIDI_REORDER_RUNS_ONLY ? (UBiDiLevel)GET_ODD_BIT(run.logicalStart)
                                                                  : ubidi_getLevelAt(pBiDi, logicalPosition);
    }
}

// Returns -1 on any error, which ubidi_getVisualRun relies on when it compares the count with an
// index of at least 0.
U_CAPI int32_t U_EXPORT2 ubidi_countRuns(UBiDi *pBiDi, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return -1;
    if (!IS_VALID_PARA_OR_LINE(pBiDi)) {
        *pErrorCode = U_INVALID_STATE_ERROR;
        return -1;
    }
    if (!ubidi_getRuns(pBiDi, pErrorCode)) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return -1;
    }
    return pBiDi->runCount;
}

U_CAPI UBiDiDirection U_EXPORT2 ubidi_getVisualRun(UBiDi *pBiDi, int32_t runIndex, int32_t *pLogicalStart,
                                                   int32_t *pLength) {
    UErrorCode errorCode = U_ZERO_ERROR;
    // The count is taken before any run is read because it also builds them. On failure the
    // outputs stay untouched, and the UBIDI_LTR returned looks the same as a genuine left-to-right
    // run.
    if (!IS_VALID_PARA_OR_LINE(pBiDi) || runIndex < 0 || ubidi_countRuns(pBiDi, &errorCode) <= runIndex ||
        U_FAILURE(errorCode)) {
        return UBIDI_LTR;
    }
    const int32_t start = pBiDi->runs[runIndex].logicalStart;
    if (pLogicalStart != nullptr) *pLogicalStart = GET_INDEX(start);
    if (pLength != nullptr) {
        *pLength = pBiDi->runs[runIndex].visualLimit - (runIndex > 0 ? pBiDi->runs[runIndex - 1].visualLimit : 0);
    }
    return (UBiDiDirection)GET_ODD_BIT(start);
}
