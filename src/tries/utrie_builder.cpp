// UTrie builder: one index entry per 32 code points, range fills through
// shared repeat blocks, and serialization that folds the supplementary
// blocks behind the lead surrogates and compacts the data.
#include "foundation/cmemory.h"
#include "tries/utrie.h"

namespace {

// Returns the data offset of a block that belongs to this entry alone, so a write cannot reach
// other code points. A positive entry is already such a block. Zero (block 0) and a negative entry
// (shared repeat block at the negated offset) are copied to the end of the data first. Returns -1
// when the capacity is used up, leaving the trie unchanged.
int32_t getWritableBlock(UNewTrie *trie, UChar32 c) {
    c >>= UTRIE_SHIFT;
    int32_t indexValue = trie->index[c];
    if (indexValue > 0) {
        return indexValue;
    }
    /* Copy block 0 (entry 0) or the shared repeat block (minus the entry). */
    int32_t newBlock = trie->dataLength;
    int32_t newTop = newBlock + UTRIE_DATA_BLOCK_LENGTH;
    if (newTop > trie->dataCapacity) {
        return -1;
    }
    trie->dataLength = newTop;
    trie->index[c] = newBlock;
    // Since indexValue is zero or negative here, subtracting it gives the source block: an entry
    // of -320 copies from data + 320, an entry of 0 from block 0.
    uprv_memcpy(trie->data + newBlock, trie->data - indexValue, 4 * UTRIE_DATA_BLOCK_LENGTH);
    return newBlock;
}

// Fills positions start to limit - 1, both relative to the block. Without overwrite only entries
// that still equal initialValue change, so an entry explicitly set to the initial value counts as
// unset.
void fillBlock(uint32_t *block, UChar32 start, UChar32 limit, uint32_t value, uint32_t initialValue,
               UBool overwrite) {
    uint32_t *pLimit = block + limit;
    block += start;
    for (; block < pLimit; ++block) {
        if (overwrite || *block == initialValue) *block = value;
    }
}

// Searches only the blocks already folded behind the BMP entries. The not-found result,
// indexLength, is also the position where the caller appends the new block, so both cases give a
// usable offset.
int32_t findSameIndexBlock(const int32_t *index, int32_t indexLength, int32_t otherBlock) {
    for (int32_t block = UTRIE_BMP_INDEX_LENGTH; block < indexLength; block += UTRIE_SURROGATE_BLOCK_COUNT) {
        if (memcmp(index + block, index + otherBlock, 4 * UTRIE_SURROGATE_BLOCK_COUNT) == 0) {
            return block;
        }
    }
    return indexLength;
}

int32_t findSameDataBlock(const uint32_t *data, int32_t dataLength, int32_t otherBlock, int32_t step) {
    // Makes the last candidate end exactly at the end of the compacted data: with 96 entries and
    // blocks of 32, the last start tried is 64.
    dataLength -= UTRIE_DATA_BLOCK_LENGTH;
    for (int32_t block = 0; block <= dataLength; block += step) {
        if (memcmp(data + block, data + otherBlock, 4 * UTRIE_DATA_BLOCK_LENGTH) == 0) {
            return block;
        }
    }
    return -1;
}

/* Shares identical data blocks (and, with overlap, overlaps block ends), then
   rewrites every index entry to the new block positions. */
void compact(UNewTrie *trie, UBool overlap) {
    // The map has one slot per old block: -1 for unreferenced, 0 for referenced, and later the new
    // offset of the block.
    int32_t *map = trie->map;
    for (int32_t i = 0; i < (trie->dataLength >> UTRIE_SHIFT); ++i) map[i] = -1;
    for (int32_t i = 0; i < trie->indexLength; ++i) {
        int32_t block = trie->index[i];
        // Repeat blocks are stored negated, so the sign is dropped before the offset becomes a
        // block number.
        map[(block < 0 ? -block : block) >> UTRIE_SHIFT] = 0;
    }
    // Block 0 stays in place even if no entry refers to it, because data[0] is where the other
    // functions read the initial value.
    map[0] = 0;
    /* The Latin-1 blocks stay linear. */
    const int32_t overlapStart = trie->isLatin1Linear ? UTRIE_DATA_BLOCK_LENGTH + 256 : UTRIE_DATA_BLOCK_LENGTH;
    uint32_t *data = trie->data;
    int32_t newStart = UTRIE_DATA_BLOCK_LENGTH;
    // The data is compacted in place: start reads old blocks and newStart is the end of the kept
    // data. newStart never passes start, so no unread block is overwritten.
    for (int32_t start = newStart; start < trie->dataLength;) {
        if (map[start >> UTRIE_SHIFT] < 0) {
            start += UTRIE_DATA_BLOCK_LENGTH;  // unused
            continue;
        }
        if (start >= overlapStart) {
            // Without overlap, matches are tried only at block boundaries, which keeps all new
            // offsets block-aligned. With overlap a match may straddle two kept blocks.
            int32_t i = findSameDataBlock(data, newStart, start,
                                          overlap ? UTRIE_DATA_GRANULARITY : UTRIE_DATA_BLOCK_LENGTH);
            if (i >= 0) {
                map[start >> UTRIE_SHIFT] = i;
                start += UTRIE_DATA_BLOCK_LENGTH;
                continue;
            }
        }
        int32_t i = 0;
        if (overlap && start >= overlapStart) {
            // Looks for the longest tail of the kept data that equals the beginning of this block.
            // If the last 8 entries match its first 8, the block is mapped to newStart - 8 and
            // only the other 24 are appended.
            for (i = UTRIE_DATA_BLOCK_LENGTH - UTRIE_DATA_GRANULARITY;
                 i > 0 && memcmp(data + (newStart - i), data + start, 4 * (size_t)i) != 0;
                 i -= UTRIE_DATA_GRANULARITY) {
            }
        }
        if (i > 0) {
            map[start >> UTRIE_SHIFT] = newStart - i;
            start += i;
            for (i = UTRIE_DATA_BLOCK_LENGTH - i; i > 0; --i) data[newStart++] = data[start++];
        } else if (newStart < start) {
            map[start >> UTRIE_SHIFT] = newStart;
            for (i = UTRIE_DATA_BLOCK_LENGTH; i > 0; --i) data[newStart++] = data[start++];
        } else {
            // Nothing has been dropped before this block, so it already is where it belongs and no
            // copy is needed.
            map[start >> UTRIE_SHIFT] = start;
            newStart += UTRIE_DATA_BLOCK_LENGTH;
            start = newStart;
        }
    }
    // The new entries are all zero or positive, so the mark of a shared block is lost here. After
    // this step a positive entry no longer proves that a block has one owner.
    for (int32_t i = 0; i < trie->indexLength; ++i) {
        int32_t block = trie->index[i];
        trie->index[i] = map[(block < 0 ? -block : block) >> UTRIE_SHIFT];
    }
    trie->dataLength = newStart;
}

// Folds the 1024 code points of one lead surrogate: the result is the index offset if any of them
// differs from the initial value, otherwise 0. Ranges in block 0 are skipped 32 at a time.
uint32_t U_CALLCONV defaultGetFoldedValue(UNewTrie *trie, UChar32 start, int32_t offset) {
    const uint32_t initialValue = trie->data[0];
    for (UChar32 limit = start + 0x400; start < limit;) {
        UBool inBlockZero;
        uint32_t value = utrie_get32(trie, start, &inBlockZero);
        if (inBlockZero) {
            start += UTRIE_DATA_BLOCK_LENGTH;
        } else if (value != initialValue) {
            return (uint32_t)offset;
        } else {
            ++start;
        }
    }
    return 0;
}

/* Moves the index blocks of supplementary code points behind the lead-surrogate
   code point entries, sharing equal ones, and stores each lead unit's folded value. */
void fold(UNewTrie *trie, UNewTrieGetFoldedValue *getFoldedValue, UErrorCode *pErrorCode) {
    int32_t *index = trie->index;
    int32_t leadIndexes[UTRIE_SURROGATE_BLOCK_COUNT];
    // Saves the entries of the lead surrogate code points before they are replaced. They return at
    // the end of the function as a separate index block behind the BMP entries.
    uprv_memcpy(leadIndexes, index + (0xd800 >> UTRIE_SHIFT), sizeof(leadIndexes));

    /* The entries now serve the lead code units: one new repeat block of leadUnitValue
       (the old blocks stay with the code points, saved above). */
    int32_t block = 0;
    if (trie->leadUnitValue != trie->data[0]) {
        block = trie->dataLength;
        if (block + UTRIE_DATA_BLOCK_LENGTH > trie->dataCapacity) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        trie->dataLength += UTRIE_DATA_BLOCK_LENGTH;
        fillBlock(trie->data + block, 0, UTRIE_DATA_BLOCK_LENGTH, trie->leadUnitValue, trie->data[0], true);
        // The negative sign marks the block as shared, so the first utrie_set32 for a lead unit
        // makes a copy instead of changing the value of all lead units.
        block = -block;
    }
    for (int32_t c = 0xd800 >> UTRIE_SHIFT; c < (0xdc00 >> UTRIE_SHIFT); ++c) {
        index[c] = block;
    }

    int32_t indexLength = UTRIE_BMP_INDEX_LENGTH;
    for (UChar32 c = 0x10000; c < 0x110000;) {
        // An entry of 0 means that all 32 code points have the initial value. A nonzero entry
        // makes the code below handle the whole group of 1024 at once, starting from its first
        // code point.
        if (index[c >> UTRIE_SHIFT] == 0) {
            c += UTRIE_DATA_BLOCK_LENGTH;
            continue;
        }
        c &= ~0x3ff;
        // Comparing index entries finds equal groups only because the earlier compaction gave
        // equal data blocks the same offset.
        block = findSameIndexBlock(index, indexLength, c >> UTRIE_SHIFT);
        /* The folded blocks move up by 32 entries below, hence + 32. */
        uint32_t value = getFoldedValue(trie, c, block + UTRIE_SURROGATE_BLOCK_COUNT);
        // Computes the lead surrogate: for c = 0x10000, 0x40 + 0xd7c0 is 0xd800, and for 0x10400
        // it is 0xd801.
        UChar lead = (UChar)((c >> 10) + 0xd7c0);
        // If the lead unit already has the folded value, nothing is stored and the index block of
        // this group is not kept.
        if (value != utrie_get32(trie, lead, nullptr)) {
            if (!utrie_set32(trie, lead, value)) {
                *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                return;
            }
            if (block == indexLength) {
                // Folded blocks are appended no faster than groups are read, so the destination is
                // never beyond the source and later groups stay intact.
                uprv_memmove(index + indexLength, index + (c >> UTRIE_SHIFT), 4 * UTRIE_SURROGATE_BLOCK_COUNT);
                indexLength += UTRIE_SURROGATE_BLOCK_COUNT;
            }
        }
        c += 0x400;
    }
    // One more block of 32 entries is still to be inserted. If all 1024 groups were kept, 2048 +
    // 1024 * 32 = 34816 entries would already fill the index.
    if (indexLength >= UTRIE_MAX_INDEX_LENGTH) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    // Opens the gap for the saved surrogate entries. The ranges can overlap, hence memmove.
    uprv_memmove(index + UTRIE_BMP_INDEX_LENGTH + UTRIE_SURROGATE_BLOCK_COUNT, index + UTRIE_BMP_INDEX_LENGTH,
                 4 * (size_t)(indexLength - UTRIE_BMP_INDEX_LENGTH));
    uprv_memcpy(index + UTRIE_BMP_INDEX_LENGTH, leadIndexes, sizeof(leadIndexes));
    trie->indexLength = indexLength + UTRIE_SURROGATE_BLOCK_COUNT;
}

}  // namespace

// Sets up an empty trie in fillIn or in newly allocated memory, and uses aliasData or its own
// array for the data. The two flags record what utrie_close must free. The caller's aliasData must
// hold maxDataLength entries and outlive the trie.
U_CAPI UNewTrie *U_EXPORT2 utrie_open(UNewTrie *fillIn, uint32_t *aliasData, int32_t maxDataLength,
                                      uint32_t initialValue, uint32_t leadUnitValue, UBool latin1Linear) {
    if (maxDataLength < UTRIE_DATA_BLOCK_LENGTH || (latin1Linear && maxDataLength < 1024)) {
        return nullptr;
    }
    UNewTrie *trie = fillIn;
    if (trie == nullptr) {
        trie = (UNewTrie *)uprv_malloc(sizeof(UNewTrie));
        if (trie == nullptr) {
            return nullptr;
        }
    }
    // Zeroed entries point every code point to block 0, so the whole range starts with the initial
    // value.
    uprv_memset(trie, 0, sizeof(UNewTrie));
    trie->isAllocated = fillIn == nullptr;
    if (aliasData != nullptr) {
        trie->data = aliasData;
        trie->isDataAllocated = false;
    } else {
        trie->data = (uint32_t *)uprv_malloc(4 * (size_t)maxDataLength);
        if (trie->data == nullptr) {
            if (trie->isAllocated) uprv_free(trie);
            return nullptr;
        }
        trie->isDataAllocated = true;
    }
    /* Block 0 holds the initial value; Latin-1 gets its own blocks in order. */
    int32_t j = UTRIE_DATA_BLOCK_LENGTH;
    if (latin1Linear) {
        // Entries 0 to 7 get offsets 32, 64 up to 256. Being positive, they are written in place,
        // which keeps Latin-1 contiguous in the data.
        for (int32_t i = 0; i < (256 >> UTRIE_SHIFT); ++i, j += UTRIE_DATA_BLOCK_LENGTH) {
            trie->index[i] = j;
        }
    }
    for (int32_t i = 0; i < j; ++i) trie->data[i] = initialValue;
    trie->leadUnitValue = leadUnitValue;
    trie->indexLength = UTRIE_MAX_INDEX_LENGTH;
    trie->dataCapacity = maxDataLength;
    trie->isLatin1Linear = latin1Linear;
    trie->isCompacted = false;
    trie->dataLength = j;
    return trie;
}

// Copies a trie that is not yet compacted. The caller's array is used only if it is at least as
// large as the capacity of the source; otherwise a new one is allocated.
U_CAPI UNewTrie *U_EXPORT2 utrie_clone(UNewTrie *fillIn, const UNewTrie *other, uint32_t *aliasData,
                                       int32_t aliasDataCapacity) {
    if (other == nullptr || other->data == nullptr || other->isCompacted) {
        return nullptr;
    }
    bool isDataAllocated;
    if (aliasData != nullptr && aliasDataCapacity >= other->dataCapacity) {
        isDataAllocated = false;
    } else {
        aliasData = (uint32_t *)uprv_malloc(4 * (size_t)other->dataCapacity);
        if (aliasData == nullptr) {
            return nullptr;
        }
        isDataAllocated = true;
    }
    UNewTrie *trie = utrie_open(fillIn, aliasData, other->dataCapacity, other->data[0], other->leadUnitValue,
                                other->isLatin1Linear);
    if (trie == nullptr) {
        // utrie_open treats the array as the caller's and does not free it when it fails, so it is
        // released here.
        if (isDataAllocated) uprv_free(aliasData);
        return nullptr;
    }
    uprv_memcpy(trie->index, other->index, sizeof(trie->index));
    uprv_memcpy(trie->data, other->data, 4 * (size_t)other->dataLength);
    trie->dataLength = other->dataLength;
    // Corrects the flag that utrie_open cleared because it was given an array, so that utrie_close
    // frees one allocated here.
    trie->isDataAllocated = isDataAllocated;
    return trie;
}

U_CAPI void U_EXPORT2 utrie_close(UNewTrie *trie) {
    if (trie == nullptr) {
        return;
    }
    if (trie->isDataAllocated) {
        uprv_free(trie->data);
        trie->data = nullptr;
    }
    if (trie->isAllocated) {
        uprv_free(trie);
    }
}

U_CAPI uint32_t *U_EXPORT2 utrie_getData(UNewTrie *trie, int32_t *pLength) {
    if (trie == nullptr || pLength == nullptr) {
        return nullptr;
    }
    *pLength = trie->dataLength;
    return trie->data;
}

// Fails for a code point out of range, for a compacted trie and when no data block is left. The
// unsigned cast also rejects negative code points.
U_CAPI UBool U_EXPORT2 utrie_set32(UNewTrie *trie, UChar32 c, uint32_t value) {
    if (trie == nullptr || trie->isCompacted || (uint32_t)c > 0x10ffff) {
        return false;
    }
    int32_t block = getWritableBlock(trie, c);
    if (block < 0) {
        return false;
    }
    trie->data[block + (c & UTRIE_MASK)] = value;
    return true;
}

// Reads through either kind of entry. pInBlockZero is optional and tells the caller that the whole
// block has the initial value; for invalid input it is true and the result is 0.
U_CAPI uint32_t U_EXPORT2 utrie_get32(UNewTrie *trie, UChar32 c, UBool *pInBlockZero) {
    if (trie == nullptr || trie->isCompacted || (uint32_t)c > 0x10ffff) {
        if (pInBlockZero != nullptr) *pInBlockZero = true;
        return 0;
    }
    int32_t block = trie->index[c >> UTRIE_SHIFT];
    if (pInBlockZero != nullptr) *pInBlockZero = block == 0;
    return trie->data[(block < 0 ? -block : block) + (c & UTRIE_MASK)];
}

// Sets start to limit - 1 in three steps: a partial first block, whole blocks, and a partial last
// block. With start 0x45 and limit 0xa3 these are 0x45..0x5f, 0x60..0x9f and 0xa0..0xa2. If data
// space runs out, the values filled so far remain.
U_CAPI UBool U_EXPORT2 utrie_setRange32(UNewTrie *trie, UChar32 start, UChar32 limit, uint32_t value,
                                        UBool overwrite) {
    if (trie == nullptr || trie->isCompacted || (uint32_t)start > 0x10ffff || (uint32_t)limit > 0x110000 ||
        start > limit) {
        return false;
    }
    if (start == limit) {
        return true;
    }
    const uint32_t initialValue = trie->data[0];
    if ((start & UTRIE_MASK) != 0) {
        int32_t block = getWritableBlock(trie, start);
        if (block < 0) {
            return false;
        }
        UChar32 nextStart = (start + UTRIE_DATA_BLOCK_LENGTH) & ~UTRIE_MASK;
        if (nextStart <= limit) {
            fillBlock(trie->data + block, start & UTRIE_MASK, UTRIE_DATA_BLOCK_LENGTH, value, initialValue, overwrite);
            start = nextStart;
        } else {
            // The range begins and ends inside the same block, so nothing is left to do after this
            // fill.
            fillBlock(trie->data + block, start & UTRIE_MASK, limit & UTRIE_MASK, value, initialValue, overwrite);
            return true;
        }
    }
    const int32_t rest = limit & UTRIE_MASK;
    limit &= ~UTRIE_MASK;
    /* Whole blocks of one value share one repeat block (block 0 for the initial value). */
    int32_t repeatBlock = value == initialValue ? 0 : -1;
    for (; start < limit; start += UTRIE_DATA_BLOCK_LENGTH) {
        int32_t block = trie->index[start >> UTRIE_SHIFT];
        if (block > 0) {
            // A block with its own storage is filled in place rather than replaced, since without
            // overwrite its set values must survive, and linear Latin-1 blocks must not move.
            fillBlock(trie->data + block, 0, UTRIE_DATA_BLOCK_LENGTH, value, initialValue, overwrite);
        } else if (trie->data[-block] != value && (block == 0 || overwrite)) {
            if (repeatBlock >= 0) {
                trie->index[start >> UTRIE_SHIFT] = -repeatBlock;
            } else {
                repeatBlock = getWritableBlock(trie, start);
                if (repeatBlock < 0) {
                    return false;
                }
                // getWritableBlock entered the offset as positive; negating it marks the block as
                // shared, so later single writes copy it.
                trie->index[start >> UTRIE_SHIFT] = -repeatBlock;
                fillBlock(trie->data + repeatBlock, 0, UTRIE_DATA_BLOCK_LENGTH, value, initialValue, true);
            }
        }
    }
    if (rest > 0) {
        int32_t block = getWritableBlock(trie, start);
        if (block < 0) {
            return false;
        }
        fillBlock(trie->data + block, 0, rest, value, initialValue, overwrite);
    }
    return true;
}

// Returns the number of bytes needed, also when the capacity is too small, in which case nothing
// is written and no error is set. The first valid call compacts the trie, after which values can
// no longer be read or set; later calls reuse that result and do not call getFoldedValue.
U_CAPI int32_t U_EXPORT2 utrie_serialize(UNewTrie *trie, void *dt, int32_t capacity,
                                         UNewTrieGetFoldedValue *getFoldedValue, UBool reduceTo16Bits,
                                         UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (trie == nullptr || capacity < 0 || (capacity > 0 && (dt == nullptr || ((uintptr_t)dt & 3) != 0))) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (getFoldedValue == nullptr) {
        getFoldedValue = defaultGetFoldedValue;
    }
    if (!trie->isCompacted) {
        // The first pass shares only whole blocks, so that fold can compare index entries and
        // still copy aligned blocks. The overlapping pass must come last, because its offsets need
        // not be block-aligned.
        compact(trie, false);
        fold(trie, getFoldedValue, pErrorCode);
        compact(trie, true);
        trie->isCompacted = true;
        if (U_FAILURE(*pErrorCode)) {
            return 0;
        }
    }
    /* 16-bit index entries must reach all data; an image beyond that would be invalid. */
    if ((reduceTo16Bits ? trie->dataLength + trie->indexLength : trie->dataLength) >= UTRIE_MAX_DATA_LENGTH) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    const int32_t length = (int32_t)sizeof(UTrieHeader) + 2 * trie->indexLength +
                           (reduceTo16Bits ? 2 : 4) * trie->dataLength;
    if (length > capacity) {
        return length;  // preflighting
    }
    UTrieHeader *header = (UTrieHeader *)dt;
    header->signature = UTRIE_SIG;
    header->options = UTRIE_SHIFT | (UTRIE_INDEX_SHIFT << UTRIE_OPTIONS_INDEX_SHIFT);
    if (!reduceTo16Bits) header->options |= UTRIE_OPTIONS_DATA_IS_32_BIT;
    if (trie->isLatin1Linear) header->options |= UTRIE_OPTIONS_LATIN1_IS_LINEAR;
    header->indexLength = trie->indexLength;
    header->dataLength = trie->dataLength;

    uint16_t *dest16 = (uint16_t *)(header + 1);
    // With 16-bit data the values directly follow the index in the same array, so offsets count
    // from the start of the index. With 2080 index entries, data offset 32 becomes 2112 before the
    // shift.
    const int32_t dataMove = reduceTo16Bits ? trie->indexLength : 0;
    for (int32_t i = 0; i < trie->indexLength; ++i) {
        *dest16++ = (uint16_t)((trie->index[i] + dataMove) >> UTRIE_INDEX_SHIFT);
    }
    if (reduceTo16Bits) {
        // Only the low 16 bits of each value are kept.
        for (int32_t i = 0; i < trie->dataLength; ++i) *dest16++ = (uint16_t)trie->data[i];
    } else {
        uprv_memcpy(dest16, trie->data, 4 * (size_t)trie->dataLength);
    }
    return length;
}
