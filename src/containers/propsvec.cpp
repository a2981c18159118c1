// Properties vectors: sorted, non-overlapping rows [start, limit) + values
// that cover [0, 0x110002), split only where a masked value changes.
#include "containers/propsvec.h"

#include "containers/uarrsort.h"
#include "foundation/cmemory.h"

// Builds a map from code point ranges to vectors of 32-bit values, then packs it so that each
// distinct vector is stored once. upvec_open starts with three zeroed rows, upvec_setValue splits
// rows and writes masked bits, and findRow serves lookups from a remembered row index.
// upvec_compact sorts the rows by value, drops the ranges from the table and reports them to a
// handler, which can fill a trie with vector offsets. Compaction is one-way: setting values and
// reading rows work only before it, and access to the packed array only after it.
struct UPropsVectorsBuilder {
    // Before compaction each row is start, limit and values; afterwards the same block holds
    // packed values without ranges. Owned by the builder and replaced when the table grows.
    uint32_t *v;
    int32_t columns;  // value columns + 2
    int32_t maxRows;
    // Rows in use; after a successful compaction, the number of distinct vectors.
    int32_t rows;
    // Row where findRow starts looking; it must stay a valid row index.
    int32_t prevRow;
    UBool isCompacted;
};

namespace {

uint32_t *rowAt(const UPropsVectorsBuilder *pv, int32_t rowIndex) {
    return pv->v + (size_t)rowIndex * (size_t)pv->columns;
}

uint32_t *allocRows(int32_t rows, int32_t columns) {
    return (uint32_t *)uprv_malloc((size_t)rows * (size_t)columns * 4);
}

/* Index of the row that contains c, starting from the last row used since
   callers mostly work in ascending order. */
int32_t findRow(UPropsVectorsBuilder *pv, UChar32 rangeStart) {
    // c must lie in [0, 0x110001]. The rows cover that span without gaps, so stepping on from a
    // row whose limit is at most c cannot leave the table.
    const uint32_t c = (uint32_t)rangeStart;
    int32_t index = pv->prevRow;
    uint32_t *row = rowAt(pv, index);
    if (c >= row[0]) {
        if (c < row[1]) {
            return index;
        }
        row += pv->columns;
        if (c < row[1]) {
            return pv->prevRow = index + 1;
        }
        row += pv->columns;
        if (c < row[1]) {
            return pv->prevRow = index + 2;
        }
        // Each row covers at least one code point, so with a distance below 10 this loop takes at
        // most ten steps before it finds c.
        if (c - row[1] < 10) {
            index += 2;
            do {
                ++index;
                row += pv->columns;
            } while (c >= row[1]);
            return pv->prevRow = index;
        }
    } else if (c < pv->v[1]) {
        // A jump back into the first row, as when a caller starts over at 0, needs no search.
        return pv->prevRow = 0;
    }
    int32_t start = 0, limit = pv->rows;
    // c stays within rows start to limit - 1, so when a single row is left it must be the one.
    while (start < limit - 1) {
        int32_t mid = (start + limit) / 2;
        row = rowAt(pv, mid);
        if (c < row[0]) {
            limit = mid;
        } else if (c < row[1]) {
            return pv->prevRow = mid;
        } else {
            start = mid;
        }
    }
    return pv->prevRow = start;
}

// The range start breaks ties between equal vectors. Starts are unique, so only a row compared
// with itself gives 0. With columns at 4, i runs through 2, 3, 0, 1.
int32_t U_CALLCONV compareRows(const void *context, const void *l, const void *r) {
    const UPropsVectorsBuilder *pv = (const UPropsVectorsBuilder *)context;
    const uint32_t *left = (const uint32_t *)l, *right = (const uint32_t *)r;
    const int32_t columns = pv->columns;
    /* Value columns first, then start and limit. */
    for (int32_t i = 2;; ++i) {
        if (i == columns) i = 0;
        if (left[i] != right[i]) {
            return left[i] < right[i] ? -1 : 1;
        }
        if (i == 1) return 0;
    }
}

}  // namespace

U_CAPI UPropsVectorsBuilder *U_EXPORT2 upvec_open(int32_t columns, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (columns < 1 || columns > UPVEC_MAX_VALUE_COLUMNS) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    columns += 2;  // range start and limit
    UPropsVectorsBuilder *pv = (UPropsVectorsBuilder *)uprv_malloc(sizeof(UPropsVectorsBuilder));
    uint32_t *v = allocRows(UPVEC_INITIAL_ROWS, columns);
    // Tested together so that if only one allocation succeeded, it is released.
    if (pv == nullptr || v == nullptr) {
        uprv_free(pv);
        uprv_free(v);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memset(pv, 0, sizeof(UPropsVectorsBuilder));
    pv->v = v;
    pv->columns = columns;
    pv->maxRows = UPVEC_INITIAL_ROWS;
    // Works out to 3, the number of kRanges entries: one row for the real code points and one for
    // each special value.
    pv->rows = 2 + (UPVEC_MAX_CP - UPVEC_FIRST_SPECIAL_CP);
    // Only the rows in use are cleared; later ones get their content when a split copies an
    // existing row.
    uprv_memset(v, 0, (size_t)pv->rows * columns * 4);
    static const uint32_t kRanges[][2] = {{0, 0x110000}, {UPVEC_INITIAL_VALUE_CP, UPVEC_INITIAL_VALUE_CP + 1},
                                          {UPVEC_ERROR_VALUE_CP, UPVEC_ERROR_VALUE_CP + 1}};
    for (int32_t i = 0; i < pv->rows; ++i) {
        rowAt(pv, i)[0] = kRanges[i][0];
        rowAt(pv, i)[1] = kRanges[i][1];
    }
    return pv;
}

U_CAPI void U_EXPORT2 upvec_close(UPropsVectorsBuilder *pv) {
    if (pv != nullptr) {
        uprv_free(pv->v);
        uprv_free(pv);
    }
}

U_CAPI void U_EXPORT2 upvec_setValue(UPropsVectorsBuilder *pv, UChar32 start, UChar32 end,
                                     int32_t column, uint32_t value, uint32_t mask,
                                     UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    // end may reach 0x110001, which is how callers set the initial and error value vectors.
    if (pv == nullptr || start < 0 || start > end || end > UPVEC_MAX_CP || column < 0 ||
        column >= pv->columns - 2) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (pv->isCompacted) {
        *pErrorCode = U_NO_WRITE_PERMISSION;
        return;
    }
    const uint32_t limit = (uint32_t)end + 1;
    const int32_t columns = pv->columns;
    column += 2;
    // Dropping the bits outside mask lets the comparisons below work on masked bits alone and
    // keeps the final OR from changing others.
    value &= mask;

    int32_t firstRow = findRow(pv, start);
    int32_t lastRow = findRow(pv, end);
    /* A row is split only where the masked value actually changes. */
    const bool splitFirstRow =
        (uint32_t)start != rowAt(pv, firstRow)[0] && value != (rowAt(pv, firstRow)[column] & mask);
    const bool splitLastRow = limit != rowAt(pv, lastRow)[1] && value != (rowAt(pv, lastRow)[column] & mask);

    // Take the row [0, 0x110000) holding 0: setting 1 with mask 1 over 0x41 to 0x5A needs both
    // splits and leaves [0, 0x41), [0x41, 0x5B) and [0x5B, 0x110000).
    if (splitFirstRow || splitLastRow) {
        const int32_t splits = (splitFirstRow ? 1 : 0) + (splitLastRow ? 1 : 0);
        // Growth comes before any row is moved or changed, so a failed allocation leaves the
        // stored ranges and values as they were.
        if (pv->rows + splits > pv->maxRows) {
            int32_t newMaxRows;
            if (pv->maxRows < UPVEC_MEDIUM_ROWS) {
                newMaxRows = UPVEC_MEDIUM_ROWS;
            } else if (pv->maxRows < UPVEC_MAX_ROWS) {
                newMaxRows = UPVEC_MAX_ROWS;
            } else {
                *pErrorCode = U_INTERNAL_PROGRAM_ERROR;  // cannot happen: one row per code point at most
                return;
            }
            uint32_t *newVectors = allocRows(newMaxRows, columns);
            if (newVectors == nullptr) {
                *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                return;
            }
            uprv_memcpy(newVectors, pv->v, (size_t)pv->rows * columns * 4);
            uprv_free(pv->v);
            pv->v = newVectors;
            pv->maxRows = newMaxRows;
        }
        /* Make room after lastRow. */
        const size_t tail = (size_t)(pv->rows - (lastRow + 1)) * columns;
        // Nothing has to move when lastRow is the final row of the table.
        if (tail > 0) {
            uprv_memmove(rowAt(pv, lastRow + 1 + splits), rowAt(pv, lastRow + 1), tail * 4);
        }
        pv->rows += splits;
        if (splitFirstRow) {
            // Shifts the affected rows up by one; the copy left at firstRow becomes the part
            // before start. The two areas overlap when several rows move, hence memmove. Both
            // indexes then follow the shifted rows.
            uprv_memmove(rowAt(pv, firstRow + 1), rowAt(pv, firstRow),
                         (size_t)(lastRow - firstRow + 1) * columns * 4);
            ++lastRow;
            rowAt(pv, firstRow)[1] = rowAt(pv, firstRow + 1)[0] = (uint32_t)start;
            ++firstRow;
        }
        if (splitLastRow) {
            // lastRow already allows for the first split, so a range inside a single row is cut
            // correctly on both sides.
            uprv_memcpy(rowAt(pv, lastRow + 1), rowAt(pv, lastRow), (size_t)columns * 4);
            rowAt(pv, lastRow)[1] = rowAt(pv, lastRow + 1)[0] = limit;
        }
    }
    // A following call in ascending order then finds its row here or shortly after.
    pv->prevRow = lastRow;
    // A row left unsplit because its masked bits already equal value is written too, which changes
    // nothing, even for its code points outside the range.
    for (int32_t i = firstRow; i <= lastRow; ++i) {
        uint32_t *p = rowAt(pv, i) + column;
        *p = (*p & ~mask) | value;
    }
}

U_CAPI uint32_t U_EXPORT2 upvec_getValue(const UPropsVectorsBuilder *pv, UChar32 c, int32_t column) {
    // The 0 returned for bad arguments or after compaction looks the same as a stored 0.
    if (pv->isCompacted || c < 0 || c > UPVEC_MAX_CP || column < 0 || column >= pv->columns - 2) {
        return 0;
    }
    /* The search only moves the starting point of the next search. */
    int32_t row = findRow(const_cast<UPropsVectorsBuilder *>(pv), c);
    return rowAt(pv, row)[2 + column];
}

U_CAPI uint32_t *U_EXPORT2 upvec_getRow(const UPropsVectorsBuilder *pv, int32_t rowIndex,
                                        UChar32 *pRangeStart, UChar32 *pRangeEnd) {
    // Callers can walk the table by raising rowIndex from 0 until null comes back.
    if (pv->isCompacted || rowIndex < 0 || rowIndex >= pv->rows) {
        return nullptr;
    }
    uint32_t *row = rowAt(pv, rowIndex);
    if (pRangeStart != nullptr) *pRangeStart = (UChar32)row[0];
    if (pRangeEnd != nullptr) *pRangeEnd = (UChar32)row[1] - 1;
    // Points into the table, so a later upvec_setValue that splits rows can move or free what it
    // refers to.
    return row + 2;
}

U_CAPI void U_EXPORT2 upvec_compact(UPropsVectorsBuilder *pv, UPVecCompactHandler *handler,
                                    void *context, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    if (pv == nullptr || handler == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // A repeated call returns without an error and without calling the handler again.
    if (pv->isCompacted) {
        return;
    }
    /* Read-only from here on, even if a later step fails. */
    pv->isCompacted = true;
    const int32_t columns = pv->columns;
    const int32_t valueColumns = columns - 2;
    const size_t valueBytes = (size_t)valueColumns * 4;

    /* Equal vectors become adjacent. */
    uprv_sortArray(pv->v, pv->rows, columns * 4, compareRows, pv, false, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return;
    }

    /* First pass: the special rows, with the offsets their vectors will have. */
    int32_t count = -valueColumns;
    // count starts one vector below 0 so that row 0 gets offset 0. With two value columns and
    // sorted vectors A, A, B the offsets are 0, 0 and 2.
    for (int32_t i = 0; i < pv->rows; ++i) {
        uint32_t *row = rowAt(pv, i);
        // Row 0 has no predecessor, so count < 0 must be tested before the comparison.
        if (count < 0 || uprv_memcmp(row + 2, row - columns + 2, valueBytes) != 0) {
            count += valueColumns;
        }
        // Special rows are reported ahead of the real ranges because the trie handler needs their
        // offsets to open the trie.
        if (row[0] >= UPVEC_FIRST_SPECIAL_CP) {
            handler(context, (UChar32)row[0], (UChar32)row[0], count, row + 2, valueColumns, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                return;
            }
        }
    }
    // Turns the last offset into the total number of packed values, 4 in the example above.
    count += valueColumns;
    handler(context, UPVEC_START_REAL_VALUES_CP, UPVEC_START_REAL_VALUES_CP, count,
            rowAt(pv, pv->rows - 1) + 2, valueColumns, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return;
    }

    /* Second pass: move each distinct vector down into place and report the ranges. */
    count = -valueColumns;
    for (int32_t i = 0; i < pv->rows; ++i) {
        uint32_t *row = rowAt(pv, i);
        // Read before the move below, which can overwrite them: the values of row 0 slide from
        // index 2 down to index 0.
        const UChar32 start = (UChar32)row[0];
        const UChar32 limit = (UChar32)row[1];
        // Compares with the last packed vector, since the preceding row may already be partly
        // overwritten.
        if (count < 0 || uprv_memcmp(row + 2, pv->v + count, valueBytes) != 0) {
            count += valueColumns;
            // Packed vectors are two words shorter than rows, so the target never reaches a row
            // that is still to be read.
            uprv_memmove(pv->v + count, row + 2, valueBytes);
        }
        if (start < UPVEC_FIRST_SPECIAL_CP) {
            // Ranges arrive in the order of their vectors, not of their code points, and the
            // handler sees the packed copy.
            handler(context, start, limit - 1, count, pv->v + count, valueColumns, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                return;
            }
        }
    }
    // count is now the offset of the last vector; 2 with two value columns means 2 vectors.
    pv->rows = count / valueColumns + 1;
}

U_CAPI const uint32_t *U_EXPORT2 upvec_getArray(const UPropsVectorsBuilder *pv, int32_t *pRows,
                                                int32_t *pColumns) {
    if (!pv->isCompacted) {
        return nullptr;
    }
    if (pRows != nullptr) *pRows = pv->rows;
    if (pColumns != nullptr) *pColumns = pv->columns - 2;
    // Stays valid only until upvec_close; upvec_cloneArray gives a copy that outlives the builder.
    return pv->v;
}

U_CAPI uint32_t *U_EXPORT2 upvec_cloneArray(const UPropsVectorsBuilder *pv, int32_t *pRows,
                                            int32_t *pColumns, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (!pv->isCompacted) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // Rows no longer hold start and limit at this point, so only the value columns count.
    const size_t byteLength = (size_t)pv->rows * (size_t)(pv->columns - 2) * 4;
    uint32_t *clonedArray = (uint32_t *)uprv_malloc(byteLength);
    if (clonedArray == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memcpy(clonedArray, pv->v, byteLength);
    if (pRows != nullptr) *pRows = pv->rows;
    if (pColumns != nullptr) *pColumns = pv->columns - 2;
    return clonedArray;
}

U_CAPI UTrie2 *U_EXPORT2 upvec_compactToUTrie2WithRowIndexes(UPropsVectorsBuilder *pv,
                                                             UErrorCode *pErrorCode) {
    // The trie pointer stays null until the handler receives the marker call that precedes the
    // real ranges.
    UPVecTrieContext toUTrie2 = {nullptr, 0, 0, 0};
    upvec_compact(pv, upvec_compactToUTrie2Handler, &toUTrie2, pErrorCode);
    utrie2_freeze(toUTrie2.trie, UTRIE2_16_VALUE_BITS, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        // A trie that was opened before the failure is released here, and the caller gets null.
        utrie2_close(toUTrie2.trie);
        toUTrie2.trie = nullptr;
    }
    return toUTrie2.trie;
}

U_CAPI void U_EXPORT2 upvec_compactToUTrie2Handler(void *context, UChar32 start, UChar32 end,
                                                   int32_t rowIndex, uint32_t * /*row*/,
                                                   int32_t /*columns*/, UErrorCode *pErrorCode) {
    UPVecTrieContext *toUTrie2 = (UPVecTrieContext *)context;
    if (start < UPVEC_FIRST_SPECIAL_CP) {
        // Reached only after the marker call has opened the trie, as upvec_compact reports real
        // ranges last.
        utrie2_setRange32(toUTrie2->trie, start, end, (uint32_t)rowIndex, true, pErrorCode);
    } else {
        switch (start) {
        // Both special offsets must be stored before the marker case below passes them to
        // utrie2_open.
        case UPVEC_INITIAL_VALUE_CP: toUTrie2->initialValue = rowIndex; break;
        case UPVEC_ERROR_VALUE_CP: toUTrie2->errorValue = rowIndex; break;
        case UPVEC_START_REAL_VALUES_CP:
            toUTrie2->valueCount = rowIndex;
            // The total is greater than every offset, so passing this test means that each offset
            // fits.
            if (rowIndex > 0xffff) {
                /* The offsets would not fit the trie's 16-bit values. */
                *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            } else {
                toUTrie2->trie = utrie2_open((uint32_t)toUTrie2->initialValue,
                                             (uint32_t)toUTrie2->errorValue, pErrorCode);
            }
            break;
        default: break;
        }
    }
}
