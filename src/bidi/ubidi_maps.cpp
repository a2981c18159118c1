// Index maps between logical and visual order, over the runs of a paragraph
// or line, with inserted marks and removed controls; and the same maps
// computed from bare level arrays.
#include "bidi/ubidiimp.h"

#include "foundation/cmemory.h"

namespace {

// Gate in front of the map and index functions that take an object: it accepts a paragraph or a
// line and has the runs computed, so callers can read runs and runCount at once. A failure already
// held in the error code is left as it is.
bool checkObject(UBiDi *pBiDi, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return false;
    if (!IS_VALID_PARA_OR_LINE(pBiDi)) {
        *pErrorCode = U_INVALID_STATE_ERROR;
        return false;
    }
    if (!ubidi_getRuns(pBiDi, pErrorCode)) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    return true;
}

// Both conditions count: without the option the controls stay in the result, and with no controls
// present the plain index arithmetic still holds.
bool removesControls(const UBiDi *pBiDi) {
    return pBiDi->controlCount > 0 && (pBiDi->reorderingOptions & UBIDI_OPTION_REMOVE_CONTROLS);
}

/* Walks the result in visual order: emit(logicalIndex) for each unit that
   is written, emit(-1) for each inserted mark; removed controls are passed
   to skip(logicalIndex). Stops early when a callback returns false. */
template <typename Emit, typename Skip>
void walkVisualOrder(const UBiDi *pBiDi, Emit emit, Skip skip) {
    const Run *runs = pBiDi->runs;
    const bool marks = pBiDi->insertPoints.size > 0;
    const bool controls = removesControls(pBiDi);
    // Counts units of the runs alone, before marks are added or controls dropped, so the callbacks
    // have to count result positions themselves.
    int32_t visualStart = 0;
    for (int32_t i = 0; i < pBiDi->runCount; ++i) {
        const int32_t length = runs[i].visualLimit - visualStart;
        const int32_t insertRemove = runs[i].insertRemove;
        const int32_t logicalStart = GET_INDEX(runs[i].logicalStart);
        const bool even = IS_EVEN_RUN(runs[i].logicalStart);
        if (marks && (insertRemove & (LRM_BEFORE | RLM_BEFORE)) && !emit(-1)) return;
        for (int32_t j = 0; j < length; ++j) {
            // A right-to-left run is read from its logical end: with logicalStart 4 and length 3
            // the indexes come out as 6, 5, 4.
            const int32_t k = even ? logicalStart + j : logicalStart + length - 1 - j;
            if (controls && IS_BIDI_CONTROL_CHAR(pBiDi->text[k])) {
                skip(k);
            } else if (!emit(k)) {
                return;
            }
        }
        if (marks && (insertRemove & (LRM_AFTER | RLM_AFTER)) && !emit(-1)) return;
        visualStart = runs[i].visualLimit;
    }
}

bool plainMapping(const UBiDi *pBiDi) { return pBiDi->insertPoints.size == 0 && !removesControls(pBiDi); }

/* Visual index of a logical index through the runs, without marks or
   removed controls. */
int32_t visualIndexOfRuns(const UBiDi *pBiDi, int32_t logicalIndex) {
    const Run *runs = pBiDi->runs;
    int32_t visualStart = 0;
    for (int32_t i = 0; i < pBiDi->runCount; ++i) {
        const int32_t length = runs[i].visualLimit - visualStart;
        // Runs lie in visual order, so their logical starts are not sorted and each is tried in
        // turn. For a right-to-left run with logicalStart 4, length 3 and visualStart 10, logical
        // index 5 has offset 1 and maps to 10 + 3 - 1 - 1 = 11.
        const int32_t offset = logicalIndex - GET_INDEX(runs[i].logicalStart);
        if (offset >= 0 && offset < length) {
            return IS_EVEN_RUN(runs[i].logicalStart) ? visualStart + offset : visualStart + length - offset - 1;
        }
        visualStart += length;
    }
    return UBIDI_MAP_NOWHERE;
}

// Needs a visualIndex from 0 to below the last visualLimit, because neither search below stops at
// the end of the array.
int32_t logicalIndexOfRuns(const UBiDi *pBiDi, int32_t visualIndex) {
    const Run *runs = pBiDi->runs;
    const int32_t runCount = pBiDi->runCount;
    int32_t i;
    if (runCount <= 10) {
        for (i = 0; visualIndex >= runs[i].visualLimit; ++i) {
        }
    } else {
        int32_t begin = 0, limit = runCount;
        for (;;) {
            // The wanted run is the first whose visualLimit lies above visualIndex, so run i is
            // accepted only if the run before it ends at or before that index; the i == 0 test
            // keeps runs[-1] from being read.
            i = (begin + limit) / 2;
            if (visualIndex >= runs[i].visualLimit) {
                begin = i + 1;
            } else if (i == 0 || visualIndex >= runs[i - 1].visualLimit) {
                break;
            } else {
                limit = i;
            }
        }
    }
    const int32_t start = runs[i].logicalStart;
    if (IS_EVEN_RUN(start)) return start + visualIndex - (i > 0 ? runs[i - 1].visualLimit : 0);
    // Undoes the right-to-left case of visualIndexOfRuns: start 4, visualLimit 13 and visualIndex
    // 11 give 4 + 13 - 11 - 1 = 5.
    return GET_INDEX(start) + runs[i].visualLimit - visualIndex - 1;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 ubidi_getVisualIndex(UBiDi *pBiDi, int32_t logicalIndex, UErrorCode *pErrorCode) {
    if (!checkObject(pBiDi, pErrorCode)) return -1;
    if (logicalIndex < 0 || logicalIndex >= pBiDi->length) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    if (plainMapping(pBiDi)) {
        if (pBiDi->direction == UBIDI_LTR) return logicalIndex;
        if (pBiDi->direction == UBIDI_RTL) return pBiDi->length - logicalIndex - 1;
        return visualIndexOfRuns(pBiDi, logicalIndex);
    }
    // Counts emitted units and marks. A removed control is not emitted, so the walk runs to its
    // end and the initial UBIDI_MAP_NOWHERE is returned; a mark arrives as -1 and cannot match,
    // since logicalIndex is at least 0.
    int32_t visualIndex = 0, found = UBIDI_MAP_NOWHERE;
    walkVisualOrder(
        pBiDi,
        [&](int32_t k) {
            if (k == logicalIndex) {
                found = visualIndex;
                return false;
            }
            ++visualIndex;
            return true;
        },
        [](int32_t) {});
    return found;
}

U_CAPI int32_t U_EXPORT2 ubidi_getLogicalIndex(UBiDi *pBiDi, int32_t visualIndex, UErrorCode *pErrorCode) {
    if (!checkObject(pBiDi, pErrorCode)) return -1;
    // Visual positions are bounded by resultLength rather than length, as marks lengthen the
    // result and removed controls shorten it.
    if (visualIndex < 0 || visualIndex >= pBiDi->resultLength) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    if (plainMapping(pBiDi)) {
        if (pBiDi->direction == UBIDI_LTR) return visualIndex;
        if (pBiDi->direction == UBIDI_RTL) return pBiDi->length - visualIndex - 1;
        return logicalIndexOfRuns(pBiDi, visualIndex);
    }
    int32_t position = 0, found = UBIDI_MAP_NOWHERE;
    walkVisualOrder(
        pBiDi,
        [&](int32_t k) {
            // The position is counted for marks too, so asking for the place of an inserted mark
            // returns the -1 it was emitted with.
            if (position++ == visualIndex) {
                found = k;
                return false;
            }
            return true;
        },
        [](int32_t) {});
    return found;
}

// indexMap is indexed by logical position and needs length entries, removed controls included.
U_CAPI void U_EXPORT2 ubidi_getLogicalMap(UBiDi *pBiDi, int32_t *indexMap, UErrorCode *pErrorCode) {
    if (!checkObject(pBiDi, pErrorCode)) return;
    if (indexMap == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    int32_t visualIndex = 0;
    walkVisualOrder(
        pBiDi,
        [&](int32_t k) {
            // A mark takes up a visual position but has no logical index: the counter must still
            // advance, while storing it would write to indexMap[-1].
            if (k >= 0) indexMap[k] = visualIndex;
            ++visualIndex;
            return true;
        },
        [&](int32_t k) { indexMap[k] = UBIDI_MAP_NOWHERE; });
}

// indexMap needs resultLength entries, one for each emitted unit or mark; the entries of marks are
// -1.
U_CAPI void U_EXPORT2 ubidi_getVisualMap(UBiDi *pBiDi, int32_t *indexMap, UErrorCode *pErrorCode) {
    if (!checkObject(pBiDi, pErrorCode)) return;
    if (indexMap == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    int32_t visualIndex = 0;
    walkVisualOrder(
        pBiDi,
        [&](int32_t k) {
            indexMap[visualIndex++] = k;
            return true;
        },
        [](int32_t) {});
}

namespace {

/* Identity map and level range; false (map untouched) for levels above 62. */
bool prepareReorder(const UBiDiLevel *levels, int32_t length, int32_t *indexMap, UBiDiLevel *pMinLevel,
                    UBiDiLevel *pMaxLevel) {
    if (levels == nullptr || indexMap == nullptr || length <= 0) return false;
    // Starts at the highest accepted level, so the minimum is right even if no unit lies below it.
    // Levels are checked in full before the map is written.
    UBiDiLevel minLevel = UBIDI_MAX_EXPLICIT_LEVEL + 1, maxLevel = 0;
    for (int32_t i = 0; i < length; ++i) {
        const UBiDiLevel level = levels[i];
        if (level > UBIDI_MAX_EXPLICIT_LEVEL + 1) return false;
        if (level < minLevel) minLevel = level;
        if (level > maxLevel) maxLevel = level;
    }
    for (int32_t i = 0; i < length; ++i) indexMap[i] = i;
    *pMinLevel = minLevel;
    *pMaxLevel = maxLevel;
    return true;
}

/* Calls reverse(start, limit) for every maximal sequence at or above each
   level from the highest down to the lowest odd one (rule L2). */
template <typename Reverse>
void forEachReversal(const UBiDiLevel *levels, int32_t length, UBiDiLevel minLevel, UBiDiLevel maxLevel,
                     Reverse reverse) {
    if (minLevel == maxLevel && (minLevel & 1) == 0) return;
    // Rounds up to the lowest odd level, where the reversals end: 0 becomes 1, 1 stays, 2 becomes
    // 3.
    minLevel |= 1;
    for (int32_t level = maxLevel; level >= minLevel; --level) {
        int32_t start = 0;
        for (;;) {
            while (start < length && levels[start] < level) ++start;
            if (start >= length) break;
            int32_t limit = start;
            while (++limit < length && levels[limit] >= level) {
            }
            reverse(start, limit);
            if (limit == length) break;
            // The unit at limit is known to be below this level, so the search resumes one past
            // it.
            start = limit + 1;
        }
    }
}

}  // namespace

U_CAPI void U_EXPORT2 ubidi_reorderLogical(const UBiDiLevel *levels, int32_t length, int32_t *indexMap) {
    UBiDiLevel minLevel, maxLevel;
    if (!prepareReorder(levels, length, indexMap, &minLevel, &maxLevel)) return;
    forEachReversal(levels, length, minLevel, maxLevel, [&](int32_t start, int32_t limit) {
        // Mirrors positions within the sequence, whose entries are a permutation of start to limit
        // - 1. Levels 0 1 2 2 first give 0 1 3 2 (sum 5), then 0 3 1 2 (sum 4): logical index 1
        // ends up at visual position 3.
        const int32_t sum = start + limit - 1;
        for (int32_t i = start; i < limit; ++i) indexMap[i] = sum - indexMap[i];
    });
}

U_CAPI void U_EXPORT2 ubidi_reorderVisual(const UBiDiLevel *levels, int32_t length, int32_t *indexMap) {
    UBiDiLevel minLevel, maxLevel;
    if (!prepareReorder(levels, length, indexMap, &minLevel, &maxLevel)) return;
    forEachReversal(levels, length, minLevel, maxLevel, [&](int32_t start, int32_t limit) {
        // Here the map is read by visual position, so the entries themselves trade places. Levels
        // 0 1 2 2 give 0 1 3 2, then 0 2 3 1, the inverse of what ubidi_reorderLogical yields.
        for (int32_t end = limit - 1; start < end; ++start, --end) {
            const int32_t temp = indexMap[start];
            indexMap[start] = indexMap[end];
            indexMap[end] = temp;
        }
    });
}

// destMap needs room for the highest value in srcMap plus one, which can be more than length when
// marks were inserted. Negative entries have no counterpart and are left out.
U_CAPI void U_EXPORT2 ubidi_invertMap(const int32_t *srcMap, int32_t *destMap, int32_t length) {
    if (srcMap == nullptr || destMap == nullptr || length <= 0) return;
    int32_t destLength = -1, count = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (srcMap[i] > destLength) destLength = srcMap[i];
        if (srcMap[i] >= 0) ++count;
    }
    ++destLength;
    // Fewer entries than positions means gaps, and bytes of 0xff make each gap -1: the source 2 -1
    // 0 has two entries for three positions and inverts to 2 -1 0. The count reveals gaps reliably
    // only if no value occurs twice.
    if (count < destLength) uprv_memset(destMap, 0xff, (size_t)destLength * sizeof(int32_t));
    for (int32_t i = 0; i < length; ++i) {
        if (srcMap[i] >= 0) destMap[srcMap[i]] = i;
    }
}
