// Properties vectors: a build-time map from code point ranges to vectors of
// 32-bit values, compacted into the distinct vectors plus a 16-bit UTrie2 of
// vector offsets.
#ifndef VOK_CONTAINERS_PROPSVEC_H
#define VOK_CONTAINERS_PROPSVEC_H

#include "tries/utrie2.h"
#include "vok/utypes.h"

/* Pseudo code points: rows holding the trie's initial and error value vectors. */
#define UPVEC_FIRST_SPECIAL_CP 0x110000
#define UPVEC_INITIAL_VALUE_CP 0x110000
#define UPVEC_ERROR_VALUE_CP 0x110001
#define UPVEC_MAX_CP 0x110001
/* Marks, in the compaction callback, that the real value ranges follow. */
#define UPVEC_START_REAL_VALUES_CP 0x200000

/* Rows at open, then the two growth steps (the last one is one row per possible range). */
#define UPVEC_INITIAL_ROWS (1 << 12)
#define UPVEC_MEDIUM_ROWS ((int32_t)1 << 16)
#define UPVEC_MAX_ROWS (UPVEC_MAX_CP + 1)

/* Value columns are limited so that every row offset, even with the maximum
   number of rows, fits a 32-bit signed integer. */
#define UPVEC_MAX_VALUE_COLUMNS (0x7fffffff / UPVEC_MAX_ROWS - 2)

typedef struct UPropsVectorsBuilder UPropsVectorsBuilder;

U_CAPI UPropsVectorsBuilder *U_EXPORT2 upvec_open(int32_t columns, UErrorCode *pErrorCode);
U_CAPI void U_EXPORT2 upvec_close(UPropsVectorsBuilder *pv);

/* Sets (value & mask) into the masked bits of one column over [start, end]. */
U_CAPI void U_EXPORT2 upvec_setValue(UPropsVectorsBuilder *pv, UChar32 start, UChar32 end,
                                     int32_t column, uint32_t value, uint32_t mask,
                                     UErrorCode *pErrorCode);
U_CAPI uint32_t U_EXPORT2 upvec_getValue(const UPropsVectorsBuilder *pv, UChar32 c, int32_t column);
/* The value columns of a row; pRangeStart and pRangeEnd (inclusive) may be null. */
U_CAPI uint32_t *U_EXPORT2 upvec_getRow(const UPropsVectorsBuilder *pv, int32_t rowIndex,
                                        UChar32 *pRangeStart, UChar32 *pRangeEnd);

/* Receives each range with the offset (vector number x value columns) of its vector. */
typedef void U_CALLCONV UPVecCompactHandler(void *context, UChar32 start, UChar32 end,
                                            int32_t rowIndex, uint32_t *row, int32_t columns,
                                            UErrorCode *pErrorCode);
typedef UPVecCompactHandler UPVecRowHandler;

U_CAPI void U_EXPORT2 upvec_compact(UPropsVectorsBuilder *pv, UPVecCompactHandler *handler,
                                    void *context, UErrorCode *pErrorCode);

/* The distinct vectors after compaction (owned by pv), or null before it. */
U_CAPI const uint32_t *U_EXPORT2 upvec_getArray(const UPropsVectorsBuilder *pv, int32_t *pRows,
                                                int32_t *pColumns);
/* A copy of them that the caller frees with uprv_free. */
U_CAPI uint32_t *U_EXPORT2 upvec_cloneArray(const UPropsVectorsBuilder *pv, int32_t *pRows,
                                            int32_t *pColumns, UErrorCode *pErrorCode);

/* Compacts and returns a frozen 16-bit trie of vector offsets, owned by the caller. */
U_CAPI UTrie2 *U_EXPORT2 upvec_compactToUTrie2WithRowIndexes(UPropsVectorsBuilder *pv,
                                                             UErrorCode *pErrorCode);

typedef struct UPVecTrieContext {
    UTrie2 *trie;
    int32_t initialValue;
    int32_t errorValue;
    int32_t valueCount;  // the number of 32-bit values in the compacted array
} UPVecTrieContext;

/* The compaction handler behind upvec_compactToUTrie2WithRowIndexes (context: UPVecTrieContext). */
U_CAPI void U_EXPORT2 upvec_compactToUTrie2Handler(void *context, UChar32 start, UChar32 end,
                                                    int32_t rowIndex, uint32_t *row,
                                                    int32_t columns, UErrorCode *pErrorCode);

#endif
