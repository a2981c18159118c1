// UTrie2 builder: a mutable trie with reference-counted, shareable data
// blocks, compacted (shared and overlapping blocks) and written into the
// frozen image by utrie2_freeze.
#include "foundation/cmemory.h"
#include "tries/utrie.h"
#include "tries/utrie2.h"

// Maps each code point to a 32-bit value through two index levels and a data array that can be
// edited, then packs all three into one contiguous image. Setters reach a data block through
// index1 and index2 and copy a shared block before writing to it. Freezing finds the point above
// which the value is constant, compacts the data, then the index-2 blocks, and serializes the
// result. The map array holds reference counts and free-list links during editing but new block
// positions during compaction, so setters refuse a compacted builder. Thawing and legacy
// conversion replay enumerated ranges into a newly opened builder.
U_NAMESPACE_USE

namespace {

/* The null data block is referenced from everywhere; one extra count keeps it from being freed. */
constexpr int32_t kNullBlockInitialCount =
    (0x110000 >> UTRIE2_SHIFT_2) - (0x80 >> UTRIE2_SHIFT_2) + 1 + UTRIE2_LSCP_INDEX_2_LENGTH;

// These code points have two values each: one as a code point and one as a UTF-16 code unit. The
// forLSCP parameter used below selects the code point value when true.
bool isLeadSurrogate(UChar32 c) { return c >= 0xd800 && c <= 0xdbff; }

// Appends a copy of the null index-2 block and returns its offset, or -1 when the table is full.
// The copied entries refer to the null data block, yet no count is raised, because that block's
// initial count already includes one reference per code point position.
int32_t allocIndex2Block(UNewTrie2 *trie) {
    int32_t newBlock = trie->index2Length;
    int32_t newTop = newBlock + UTRIE2_INDEX_2_BLOCK_LENGTH;
    if (newTop > UNEWTRIE2_MAX_INDEX_2_LENGTH) {
        return -1;
    }
    trie->index2Length = newTop;
    uprv_memcpy(trie->index2 + newBlock, trie->index2 + trie->index2NullOffset,
                UTRIE2_INDEX_2_BLOCK_LENGTH * 4);
    return newBlock;
}

/* The index-2 block for c, allocated if c is still in the null index-2 block. */
int32_t getIndex2Block(UNewTrie2 *trie, UChar32 c, UBool forLSCP) {
    // Callers add the masked block number of c to this offset. With 32-value data blocks that is
    // 0..31 for U+D800..U+DBFF, which stays inside the separate lead surrogate table.
    if (isLeadSurrogate(c) && forLSCP) {
        return UTRIE2_LSCP_INDEX_2_OFFSET;
    }
    int32_t i1 = c >> UTRIE2_SHIFT_1;
    int32_t i2 = trie->index1[i1];
    if (i2 == trie->index2NullOffset) {
        i2 = allocIndex2Block(trie);
        if (i2 < 0) {
            return -1;
        }
        trie->index1[i1] = i2;
    }
    return i2;
}

// Returns the offset of a block initialized from copyBlock, or -1 when growth fails. Freed blocks
// are reused first; otherwise the array is extended, growing its capacity to medium and then to
// maximum. Growth moves trie->data, so callers must keep offsets and reread the pointer. The count
// starts at 0, and setIndex2Entry has to raise it to 1.
int32_t allocDataBlock(UNewTrie2 *trie, int32_t copyBlock) {
    int32_t newBlock;
    if (trie->firstFreeBlock != 0) {
        newBlock = trie->firstFreeBlock;
        // A free block's map entry is the negated offset of the next free block, and 0 ends the
        // list. Offset 0 can be the end mark because the first ASCII block lives there and is not
        // released.
        trie->firstFreeBlock = -trie->map[newBlock >> UTRIE2_SHIFT_2];
    } else {
        newBlock = trie->dataLength;
        int32_t newTop = newBlock + UTRIE2_DATA_BLOCK_LENGTH;
        if (newTop > trie->dataCapacity) {
            int32_t capacity;
            if (trie->dataCapacity < UNEWTRIE2_MEDIUM_DATA_LENGTH) {
                capacity = UNEWTRIE2_MEDIUM_DATA_LENGTH;
            } else if (trie->dataCapacity < UNEWTRIE2_MAX_DATA_LENGTH) {
                capacity = UNEWTRIE2_MAX_DATA_LENGTH;
            } else {
                return -1;
            }
            uint32_t *data = (uint32_t *)uprv_malloc((size_t)capacity * 4);
            if (data == nullptr) {
                return -1;
            }
            uprv_memcpy(data, trie->data, (size_t)trie->dataLength * 4);
            uprv_free(trie->data);
            trie->data = data;
            trie->dataCapacity = capacity;
        }
        trie->dataLength = newTop;
    }
    uprv_memcpy(trie->data + newBlock, trie->data + copyBlock, UTRIE2_DATA_BLOCK_LENGTH * 4);
    trie->map[newBlock >> UTRIE2_SHIFT_2] = 0;
    return newBlock;
}

// Pushes block onto the free list. If the head is 0x900, releasing 0x940 stores -0x900 in its map
// entry and makes 0x940 the new head. The entry is zero or negative either way, which makes
// compactData skip the block.
void releaseDataBlock(UNewTrie2 *trie, int32_t block) {
    trie->map[block >> UTRIE2_SHIFT_2] = -trie->firstFreeBlock;
    trie->firstFreeBlock = block;
}

// A count of 1 means that a write affects a single position. The null block is excluded by name
// because its count can drop to the one extra reference while it still marks untouched positions.
bool isWritableBlock(const UNewTrie2 *trie, int32_t block) {
    return block != trie->dataNullOffset && trie->map[block >> UTRIE2_SHIFT_2] == 1;
}

/* Points index-2 entry i2 at block, moving one reference from the old block. */
void setIndex2Entry(UNewTrie2 *trie, int32_t i2, int32_t block) {
    // The new reference is counted before the old one is dropped. If block is already in this
    // entry, a count of 1 goes to 2 and back, instead of reaching 0 and putting a block in use on
    // the free list.
    ++trie->map[block >> UTRIE2_SHIFT_2];
    int32_t oldBlock = trie->index2[i2];
    if (--trie->map[oldBlock >> UTRIE2_SHIFT_2] == 0) {
        releaseDataBlock(trie, oldBlock);
    }
    trie->index2[i2] = block;
}

/* A data block for c that this position alone references; -1 when out of memory. */
int32_t getDataBlock(UNewTrie2 *trie, UChar32 c, UBool forLSCP) {
    int32_t i2 = getIndex2Block(trie, c, forLSCP);
    if (i2 < 0) {
        return -1;
    }
    i2 += (c >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK;
    int32_t oldBlock = trie->index2[i2];
    if (isWritableBlock(trie, oldBlock)) {
        return oldBlock;
    }
    // Copy on write: the null block or a shared range block is duplicated with its current values,
    // so other positions using it keep theirs. If this fails, the index-2 entry still points at
    // the old block.
    int32_t newBlock = allocDataBlock(trie, oldBlock);
    if (newBlock < 0) {
        return -1;
    }
    setIndex2Entry(trie, i2, newBlock);
    return newBlock;
}

// Common path of both single-value setters. A frozen trie has no builder and arrives here as
// nullptr, so it is refused like a compacted one, whose map no longer holds reference counts.
void set32(UNewTrie2 *trie, UChar32 c, UBool forLSCP, uint32_t value, UErrorCode *pErrorCode) {
    if (trie == nullptr || trie->isCompacted) {
        *pErrorCode = U_NO_WRITE_PERMISSION;
        return;
    }
    int32_t block = getDataBlock(trie, c, forLSCP);
    if (block < 0) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    // getDataBlock may have moved the data array, so the pointer is read only now.
    trie->data[block + (c & UTRIE2_DATA_MASK)] = value;
}

/* Sets [start, limit) of a block: every entry with overwrite, else only initial values. */
void fillBlock(uint32_t *block, int32_t start, int32_t limit, uint32_t value, uint32_t initialValue,
               UBool overwrite) {
    // Must be computed before block advances, since start and limit both count from the beginning
    // of the block.
    uint32_t *pLimit = block + limit;
    block += start;
    if (overwrite) {
        while (block < pLimit) *block++ = value;
    } else {
        for (; block < pLimit; ++block) {
            if (*block == initialValue) *block = value;
        }
    }
}

// Looks up the entry for c without allocating an index-2 block, which getIndex2Block would do for
// an untouched supplementary range.
bool isInNullBlock(const UNewTrie2 *trie, UChar32 c, UBool forLSCP) {
    int32_t i2;
    if (isLeadSurrogate(c) && forLSCP) {
        i2 = UTRIE2_LSCP_INDEX_2_OFFSET + ((c - 0xd800) >> UTRIE2_SHIFT_2);
    } else {
        i2 = trie->index1[c >> UTRIE2_SHIFT_1] + ((c >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK);
    }
    return trie->index2[i2] == trie->dataNullOffset;
}

/* First code point from which all values up to U+10FFFF equal highValue (not yet rounded). */
UChar32 findHighStart(const UNewTrie2 *trie, uint32_t highValue) {
    const uint32_t initialValue = trie->initialValue;
    const int32_t index2NullOffset = trie->index2NullOffset;
    const int32_t nullBlock = trie->dataNullOffset;
    int32_t prevI2Block, prevBlock;
    // If highValue is the initial value, the null blocks are known to match and count as already
    // checked. Otherwise -1, which equals no block offset, forces the first block to be examined.
    if (highValue == initialValue) {
        prevI2Block = index2NullOffset;
        prevBlock = nullBlock;
    } else {
        prevI2Block = -1;
        prevBlock = -1;
    }
    UChar32 c = 0x110000;
    for (int32_t i1 = UNEWTRIE2_INDEX_1_LENGTH; c > 0;) {
        int32_t i2Block = trie->index1[--i1];
        // A block equal to the previous one can be skipped: the scan got this far only because
        // that one held nothing but highValue. The data block test below relies on the same
        // argument.
        if (i2Block == prevI2Block) {
            c -= UTRIE2_CP_PER_INDEX_1_ENTRY;
            continue;
        }
        prevI2Block = i2Block;
        if (i2Block == index2NullOffset) {
            if (highValue != initialValue) return c;
            c -= UTRIE2_CP_PER_INDEX_1_ENTRY;
            continue;
        }
        for (int32_t i2 = UTRIE2_INDEX_2_BLOCK_LENGTH; i2 > 0;) {
            --i2;
            /* Code points U+D800..U+DBFF read their own entries, not the code unit ones. */
            int32_t position = (i1 == (0xd800 >> UTRIE2_SHIFT_1) && i2 < UTRIE2_LSCP_INDEX_2_LENGTH)
                                   ? UTRIE2_LSCP_INDEX_2_OFFSET + i2
                                   : i2Block + i2;
            int32_t block = trie->index2[position];
            if (block == prevBlock) {
                c -= UTRIE2_DATA_BLOCK_LENGTH;
                continue;
            }
            prevBlock = block;
            if (block == nullBlock) {
                if (highValue != initialValue) return c;
                c -= UTRIE2_DATA_BLOCK_LENGTH;
                continue;
            }
            // c is the exclusive end of the part not yet checked. If U+E123 is the last code point
            // with a different value, c has come down to 0xE124 when the comparison fails, and
            // that is the result.
            for (int32_t j = UTRIE2_DATA_BLOCK_LENGTH; j > 0;) {
                if (trie->data[block + --j] != highValue) return c;
                --c;
            }
        }
    }
    return 0;
}

bool equalInt32(const int32_t *s, const int32_t *t, int32_t length) {
    return memcmp(s, t, (size_t)length * 4) == 0;
}

bool equalUInt32(const uint32_t *s, const uint32_t *t, int32_t length) {
    return memcmp(s, t, (size_t)length * 4) == 0;
}

// Searches the compacted entries [0, index2Length) at every offset, not just at block boundaries,
// so a match may straddle two earlier blocks. Returns the lowest matching offset, or -1.
int32_t findSameIndex2Block(const int32_t *index2, int32_t index2Length, int32_t otherBlock) {
    index2Length -= UTRIE2_INDEX_2_BLOCK_LENGTH;
    for (int32_t block = 0; block <= index2Length; ++block) {
        if (index2[block] == index2[otherBlock] &&
            equalInt32(index2 + block, index2 + otherBlock, UTRIE2_INDEX_2_BLOCK_LENGTH)) {
            return block;
        }
    }
    return -1;
}

// Like findSameIndex2Block, but candidates advance by UTRIE2_DATA_GRANULARITY. The image stores
// most data offsets shifted right by UTRIE2_INDEX_SHIFT, so an unaligned match could not be
// represented.
int32_t findSameDataBlock(const uint32_t *data, int32_t dataLength, int32_t otherBlock,
                          int32_t blockLength) {
    dataLength -= blockLength;
    const uint32_t first = data[otherBlock];
    for (int32_t block = 0; block <= dataLength; block += UTRIE2_DATA_GRANULARITY) {
        if (data[block] == first && equalUInt32(data + block, data + otherBlock, blockLength)) {
            return block;
        }
    }
    return -1;
}

/* Shares identical data blocks and overlaps the ends of adjacent ones, then
   rewrites the index-2 table through the map of new block positions. */
void compactData(UNewTrie2 *trie) {
    uint32_t *data = trie->data;
    // The ASCII and bad-UTF-8 blocks below this offset are found by fixed position and stay in
    // place. From here on map entries change from reference counts to new offsets, each one after
    // its count has been tested.
    int32_t newStart = UTRIE2_DATA_START_OFFSET;
    for (int32_t start = 0, i = 0; start < newStart; start += UTRIE2_DATA_BLOCK_LENGTH, ++i) {
        trie->map[i] = start;
    }
    /* The U+0080..U+07FF blocks move in pairs so that each two-byte UTF-8 lead keeps 64 values in a row. */
    int32_t blockLength = 64;
    int32_t blockCount = blockLength >> UTRIE2_SHIFT_2;
    for (int32_t start = newStart; start < trie->dataLength;) {
        // start hits this offset exactly, because each branch below advances it by one full
        // blockLength in total.
        if (start == UNEWTRIE2_DATA_0800_OFFSET) {
            blockLength = UTRIE2_DATA_BLOCK_LENGTH;
            blockCount = 1;
        }
        if (trie->map[start >> UTRIE2_SHIFT_2] <= 0) {
            start += blockLength;  // free or unreferenced
            continue;
        }
        // The match may begin inside an earlier block. Both halves of a pair then map to
        // consecutive offsets, which keeps the 64 values contiguous.
        int32_t movedStart = findSameDataBlock(data, newStart, start, blockLength);
        if (movedStart >= 0) {
            for (int32_t i = blockCount, mapIndex = start >> UTRIE2_SHIFT_2; i > 0; --i) {
                trie->map[mapIndex++] = movedStart;
                movedStart += UTRIE2_DATA_BLOCK_LENGTH;
            }
            start += blockLength;
            continue;
        }
        // Finds the longest head of this block that equals the tail of the compacted data. If the
        // last 8 values there match the first 8 of a 32-value block, the block is placed at
        // newStart - 8 and only 24 values are copied.
        int32_t overlap = blockLength - UTRIE2_DATA_GRANULARITY;
        while (overlap > 0 && !equalUInt32(data + (newStart - overlap), data + start, overlap)) {
            overlap -= UTRIE2_DATA_GRANULARITY;
        }
        if (overlap > 0 || newStart < start) {
            movedStart = newStart - overlap;
            for (int32_t i = blockCount, mapIndex = start >> UTRIE2_SHIFT_2; i > 0; --i) {
                trie->map[mapIndex++] = movedStart;
                movedStart += UTRIE2_DATA_BLOCK_LENGTH;
            }
            // newStart is not above start, so this forward copy within one array overwrites no
            // value that is still to be read.
            start += overlap;
            for (int32_t i = blockLength - overlap; i > 0; --i) {
                data[newStart++] = data[start++];
            }
        } else {
            // Nothing was saved so far and nothing overlaps, so the block already is where it
            // belongs.
            for (int32_t i = blockCount, mapIndex = start >> UTRIE2_SHIFT_2; i > 0; --i) {
                trie->map[mapIndex++] = start;
                start += UTRIE2_DATA_BLOCK_LENGTH;
            }
            newStart = start;
        }
    }
    // Entries still hold old offsets, which select the map slots holding the new ones. This has to
    // finish before compactIndex2 reuses map for index-2 offsets.
    for (int32_t i = 0; i < trie->index2Length; ++i) {
        // Gap entries are -1 and would give a negative map slot. The jump lands on the first entry
        // behind the gap, which the assignment below converts in the same pass.
        if (i == UNEWTRIE2_INDEX_GAP_OFFSET) {
            i += UNEWTRIE2_INDEX_GAP_LENGTH;  // the gap holds no block numbers
        }
        trie->index2[i] = trie->map[trie->index2[i] >> UTRIE2_SHIFT_2];
    }
    trie->dataNullOffset = trie->map[trie->dataNullOffset >> UTRIE2_SHIFT_2];
    while ((newStart & (UTRIE2_DATA_GRANULARITY - 1)) != 0) {
        data[newStart++] = trie->initialValue;
    }
    trie->dataLength = newStart;
}

/* Shares and overlaps the supplementary index-2 blocks. */
void compactIndex2(UNewTrie2 *trie) {
    int32_t *index2 = trie->index2;
    // The BMP entries and the lead surrogate table keep their places, because the image omits the
    // index-1 entries for the BMP and expects these in linear order. map now holds one slot per
    // index-2 block.
    for (int32_t start = 0, i = 0; start < UTRIE2_INDEX_2_BMP_LENGTH;
         start += UTRIE2_INDEX_2_BLOCK_LENGTH, ++i) {
        trie->map[i] = start;
    }
    /* The gap shrinks to the UTF-8 table and the index-1 table the image needs. */
    int32_t newStart = UTRIE2_INDEX_2_BMP_LENGTH + UTRIE2_UTF8_2B_INDEX_2_LENGTH +
                       ((trie->highStart - 0x10000) >> UTRIE2_SHIFT_1);
    // Begins with the null index-2 block, the first one behind the gap. Gap entries remaining
    // below newStart are -1 and so cannot match a data offset in a real block.
    for (int32_t start = UNEWTRIE2_INDEX_2_NULL_OFFSET; start < trie->index2Length;) {
        int32_t movedStart = findSameIndex2Block(index2, newStart, start);
        if (movedStart >= 0) {
            trie->map[start >> UTRIE2_SHIFT_1_2] = movedStart;
            start += UTRIE2_INDEX_2_BLOCK_LENGTH;
            continue;
        }
        // Unlike data blocks, index-2 blocks may overlap by any number of entries, since index-1
        // values are stored unshifted.
        int32_t overlap = UTRIE2_INDEX_2_BLOCK_LENGTH - 1;
        while (overlap > 0 && !equalInt32(index2 + (newStart - overlap), index2 + start, overlap)) {
            --overlap;
        }
        if (overlap > 0 || newStart < start) {
            trie->map[start >> UTRIE2_SHIFT_1_2] = newStart - overlap;
            start += overlap;
            for (int32_t i = UTRIE2_INDEX_2_BLOCK_LENGTH - overlap; i > 0; --i) {
                index2[newStart++] = index2[start++];
            }
        } else {
            trie->map[start >> UTRIE2_SHIFT_1_2] = start;
            start += UTRIE2_INDEX_2_BLOCK_LENGTH;
            newStart = start;
        }
    }
    for (int32_t i = 0; i < UNEWTRIE2_INDEX_1_LENGTH; ++i) {
        trie->index1[i] = trie->map[trie->index1[i] >> UTRIE2_SHIFT_1_2];
    }
    trie->index2NullOffset = trie->map[trie->index2NullOffset >> UTRIE2_SHIFT_1_2];
    /* Padding that no real data block number can equal. */
    while ((newStart & 3) != 0) {
        // A length divisible by four lets 16-bit data offsets, which include the index length, be
        // shifted without loss. It also puts 32-bit data that follows the 16-bit indexes on a
        // four-byte boundary.
        index2[newStart++] = (int32_t)0xffff << UTRIE2_INDEX_SHIFT;
    }
    trie->index2Length = newStart;
}

// Determines highStart, drops what lies above it and packs the tables in place. The order matters:
// the last value is read before highStart is lowered, blanking needs the reference counts that
// compactData overwrites, and isCompacted is set last because utrie2_setRange32 refuses a
// compacted builder.
void compactTrie(UTrie2 *trie, UErrorCode *pErrorCode) {
    UNewTrie2 *newTrie = trie->newTrie;
    uint32_t highValue = utrie2_get32(trie, 0x10ffff);
    UChar32 highStart = findHighStart(newTrie, highValue);
    // Rounds up to a whole index-1 entry, the unit in which the header stores highStart. With
    // 0x800 code points per entry, 0x10001 becomes 0x10800. 0x10F801 becomes 0x110000, which
    // leaves no code point above it, so the high value slot gets the error value.
    highStart = (highStart + (UTRIE2_CP_PER_INDEX_1_ENTRY - 1)) & ~(UTRIE2_CP_PER_INDEX_1_ENTRY - 1);
    if (highStart == 0x110000) {
        highValue = trie->errorValue;
    }
    /* Everything at and above highStart is read through the high value: release those blocks. */
    trie->highStart = newTrie->highStart = highStart;
    if (highStart < 0x110000) {
        // The image contains the BMP index-2 entries in full, so blanking starts at U+10000 even
        // if highStart is lower. Blanked positions return to the null block, and blocks whose
        // count reaches 0 are skipped by compactData.
        UChar32 suppHighStart = highStart <= 0x10000 ? 0x10000 : highStart;
        utrie2_setRange32(trie, suppHighStart, 0x10ffff, trie->initialValue, true, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            return;
        }
    }
    compactData(newTrie);
    if (highStart > 0x10000) {
        compactIndex2(newTrie);
    }
    // The high value gets a granule of its own. With a length of 0x900 it goes to 0x900 and the
    // length becomes 0x904, so writeImage finds it at the length minus UTRIE2_DATA_GRANULARITY.
    // Appending it earlier would upset compactData, which walks the data in whole blocks.
    newTrie->data[newTrie->dataLength++] = highValue;
    while ((newTrie->dataLength & (UTRIE2_DATA_GRANULARITY - 1)) != 0) {
        newTrie->data[newTrie->dataLength++] = trie->initialValue;
    }
    newTrie->isCompacted = true;
}

/* Writes the compacted builder into a new owned image and drops the builder. */
void writeImage(UTrie2 *trie, UTrie2ValueWidth valueBits, UErrorCode *pErrorCode) {
    UNewTrie2 *newTrie = trie->newTrie;
    const UChar32 highStart = trie->highStart;
    // If highStart is not above U+10000, the image needs neither index-1 nor supplementary index-2
    // entries and ends its indexes after the two-byte UTF-8 table.
    const int32_t allIndexesLength =
        highStart <= 0x10000 ? UTRIE2_INDEX_1_OFFSET : newTrie->index2Length;
    // 16-bit data directly follows the indexes in the same array, so stored data offsets include
    // the index length. 32-bit data has its own pointer and offsets from 0.
    const int32_t dataMove = valueBits == UTRIE2_16_VALUE_BITS ? allIndexesLength : 0;
    // These limits keep the 16-bit fields from overflowing. Compaction moves blocks only
    // downwards, so UNEWTRIE2_DATA_0800_OFFSET bounds the unshifted two-byte UTF-8 entries.
    // Nothing in the trie has changed yet, so a failure here or in the allocation leaves the
    // compacted builder available for another attempt.
    if (allIndexesLength > UTRIE2_MAX_INDEX_LENGTH ||
        dataMove + newTrie->dataNullOffset > 0xffff ||
        dataMove + UNEWTRIE2_DATA_0800_OFFSET > 0xffff ||
        dataMove + newTrie->dataLength > UTRIE2_MAX_DATA_LENGTH) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    const int32_t dataLength = newTrie->dataLength;
    const int32_t length = (int32_t)sizeof(UTrie2Header) + allIndexesLength * 2 +
                           dataLength * (valueBits == UTRIE2_16_VALUE_BITS ? 2 : 4);
    void *memory = uprv_malloc(length);
    if (memory == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    trie->memory = memory;
    trie->length = length;
    trie->isMemoryOwned = true;
    trie->indexLength = allIndexesLength;
    trie->dataLength = dataLength;
    // Without supplementary index-2 blocks there is no null block to refer to, and 0xffff is
    // stored instead.
    trie->index2NullOffset =
        highStart <= 0x10000 ? (uint16_t)0xffff : (uint16_t)newTrie->index2NullOffset;
    trie->dataNullOffset = (uint16_t)(dataMove + newTrie->dataNullOffset);
    trie->highValueIndex = dataMove + dataLength - UTRIE2_DATA_GRANULARITY;

    UTrie2Header *header = (UTrie2Header *)memory;
    header->signature = UTRIE2_SIG;
    header->options = (uint16_t)valueBits;
    header->indexLength = (uint16_t)allIndexesLength;
    header->shiftedDataLength = (uint16_t)(dataLength >> UTRIE2_INDEX_SHIFT);
    header->index2NullOffset = trie->index2NullOffset;
    header->dataNullOffset = trie->dataNullOffset;
    header->shiftedHighStart = (uint16_t)(highStart >> UTRIE2_SHIFT_1);

    uint16_t *dest16 = (uint16_t *)(header + 1);
    trie->index = dest16;
    const int32_t *index2 = newTrie->index2;
    // Data offsets are multiples of UTRIE2_DATA_GRANULARITY, so the shift loses nothing and lets
    // 16 bits reach further into the data.
    for (int32_t i = 0; i < UTRIE2_INDEX_2_BMP_LENGTH; ++i) {
        *dest16++ = (uint16_t)((dataMove + index2[i]) >> UTRIE2_INDEX_SHIFT);
    }
    /* Lead bytes C0 and C1 are never well-formed: they read the error value. */
    for (int32_t i = 0; i < 2; ++i) {
        *dest16++ = (uint16_t)(dataMove + UTRIE2_BAD_UTF8_DATA_OFFSET);
    }
    // One unshifted entry per lead byte C0 + i, covering 64 code points from i * 64. With 32-value
    // blocks, lead C3 (i = 3) takes index-2 entry 6, the block of U+00C0. The following 32 values
    // are adjacent because compactData moved the pair as one.
    for (int32_t i = 2; i < UTRIE2_UTF8_2B_INDEX_2_LENGTH; ++i) {
        *dest16++ = (uint16_t)(dataMove + index2[i << (6 - UTRIE2_SHIFT_2)]);
    }
    if (highStart > 0x10000) {
        int32_t index1Length = (highStart - 0x10000) >> UTRIE2_SHIFT_1;
        // Has to equal the position where compactIndex2 began placing blocks; both derive it from
        // highStart.
        int32_t index2Offset = UTRIE2_INDEX_2_BMP_LENGTH + UTRIE2_UTF8_2B_INDEX_2_LENGTH + index1Length;
        for (int32_t i = 0; i < index1Length; ++i) {
            *dest16++ = (uint16_t)newTrie->index1[UTRIE2_OMITTED_BMP_INDEX_1_LENGTH + i];
        }
        for (int32_t i = index2Offset; i < newTrie->index2Length; ++i) {
            *dest16++ = (uint16_t)((dataMove + index2[i]) >> UTRIE2_INDEX_SHIFT);
        }
    }
    const uint32_t *data = newTrie->data;
    // A 16-bit image keeps only the low half of each value. Just one of data16 and data32 is set,
    // and utrie2_freeze later tells the width from that.
    if (valueBits == UTRIE2_16_VALUE_BITS) {
        trie->data16 = dest16;
        trie->data32 = nullptr;
        for (int32_t i = 0; i < dataLength; ++i) *dest16++ = (uint16_t)data[i];
    } else {
        uint32_t *dest32 = (uint32_t *)dest16;
        trie->data16 = nullptr;
        trie->data32 = dest32;
        uprv_memcpy(dest32, data, (size_t)dataLength * 4);
    }
    // The values have been copied, so the builder can go. A null newTrie is what marks the trie as
    // frozen from now on.
    uprv_free(newTrie->data);
    uprv_free(newTrie);
    trie->newTrie = nullptr;
}

/* Target of a range copy; the first failure stops the copy and is kept. */
struct RangeCopy {
    UTrie2 *trie;
    UErrorCode errorCode;
};

// Enumeration callback that replays one inclusive range into the target. Returning false ends the
// enumeration at the first error. The context is const only by signature: errorCode is written
// through it.
UBool U_CALLCONV copyEnumRange(const void *context, UChar32 start, UChar32 end, uint32_t value) {
    RangeCopy *copy = (RangeCopy *)context;
    // A newly opened trie already returns the initial value here, so skipping the range avoids
    // needless block allocations.
    if (value != copy->trie->initialValue) {
        if (start == end) {
            utrie2_set32(copy->trie, start, value, &copy->errorCode);
        } else {
            utrie2_setRange32(copy->trie, start, end, value, true, &copy->errorCode);
        }
    }
    return U_SUCCESS(copy->errorCode);
}

/* Legacy ranges have exclusive limits. */
UBool U_CALLCONV copyEnumRangeWithLimit(const void *context, UChar32 start, UChar32 limit, uint32_t value) {
    return copyEnumRange(context, start, limit - 1, value);
}

}  // namespace

// Deep-copies a builder; the copy owns its own data array. Returns nullptr if either allocation
// fails. Only the used parts of index2 and data are copied, but the full capacity is kept, so the
// copy grows at the same points as the source.
UNewTrie2 *vok_48_48_qmx::cloneTrieBuilder(const UNewTrie2 *other) {
    UNewTrie2 *trie = (UNewTrie2 *)uprv_malloc(sizeof(UNewTrie2));
    uint32_t *data = (uint32_t *)uprv_malloc((size_t)other->dataCapacity * 4);
    if (trie == nullptr || data == nullptr) {
        uprv_free(trie);
        uprv_free(data);
        return nullptr;
    }
    uprv_memcpy(trie->index1, other->index1, sizeof(trie->index1));
    uprv_memcpy(trie->index2, other->index2, (size_t)other->index2Length * 4);
    trie->index2NullOffset = other->index2NullOffset;
    trie->index2Length = other->index2Length;
    trie->data = data;
    trie->dataCapacity = other->dataCapacity;
    uprv_memcpy(data, other->data, (size_t)other->dataLength * 4);
    trie->dataNullOffset = other->dataNullOffset;
    trie->dataLength = other->dataLength;
    if (other->isCompacted) {
        trie->firstFreeBlock = 0;  // the counts are gone after compaction
    } else {
        // One entry per data block, free ones included, since their entries form the links of the
        // free list.
        uprv_memcpy(trie->map, other->map, (size_t)(other->dataLength >> UTRIE2_SHIFT_2) * 4);
        trie->firstFreeBlock = other->firstFreeBlock;
    }
    trie->initialValue = other->initialValue;
    trie->errorValue = other->errorValue;
    trie->highStart = other->highStart;
    trie->isCompacted = other->isCompacted;
    return trie;
}

// Creates an editable trie in which each code point has initialValue. The caller owns it and
// releases it with utrie2_close. A highStart of 0x110000 means that no constant upper range has
// been split off.
U_CAPI UTrie2 *U_EXPORT2 utrie2_open(uint32_t initialValue, uint32_t errorValue,
                                      UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    UTrie2 *trie = (UTrie2 *)uprv_malloc(sizeof(UTrie2));
    UNewTrie2 *newTrie = (UNewTrie2 *)uprv_malloc(sizeof(UNewTrie2));
    uint32_t *data = (uint32_t *)uprv_malloc(UNEWTRIE2_INITIAL_DATA_LENGTH * 4);
    if (trie == nullptr || newTrie == nullptr || data == nullptr) {
        uprv_free(trie);
        uprv_free(newTrie);
        uprv_free(data);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memset(trie, 0, sizeof(UTrie2));
    trie->initialValue = initialValue;
    trie->errorValue = errorValue;
    trie->highStart = 0x110000;
    trie->newTrie = newTrie;

    newTrie->data = data;
    newTrie->dataCapacity = UNEWTRIE2_INITIAL_DATA_LENGTH;
    newTrie->initialValue = initialValue;
    newTrie->errorValue = errorValue;
    newTrie->highStart = 0x110000;
    newTrie->firstFreeBlock = 0;
    newTrie->isCompacted = false;

    /* ASCII, the bad-UTF-8 block, the null block and an unused block. */
    int32_t i;
    for (i = 0; i < 0x80; ++i) data[i] = initialValue;
    for (; i < 0xc0; ++i) data[i] = errorValue;
    for (i = UNEWTRIE2_DATA_NULL_OFFSET; i < UNEWTRIE2_DATA_START_OFFSET; ++i) data[i] = initialValue;
    newTrie->dataNullOffset = UNEWTRIE2_DATA_NULL_OFFSET;
    newTrie->dataLength = UNEWTRIE2_DATA_START_OFFSET;

    int32_t j;
    // With 32-value blocks, index-2 entries 0 to 3 point at offsets 0, 0x20, 0x40 and 0x60, each
    // referenced once.
    for (i = 0, j = 0; j < 0x80; ++i, j += UTRIE2_DATA_BLOCK_LENGTH) {
        newTrie->index2[i] = j;
        newTrie->map[i] = 1;
    }
    // No index-2 entry refers to the bad-UTF-8 data, so its count is 0. It survives compaction
    // because compactData starts behind it.
    for (; j < 0xc0; ++i, j += UTRIE2_DATA_BLOCK_LENGTH) {
        newTrie->map[i] = 0;
    }
    // With 32-value blocks the count is 0x8800 code point positions, minus 4 for ASCII, plus 32
    // lead surrogate entries, plus the extra one: 34845.
    newTrie->map[i++] = kNullBlockInitialCount;
    for (j += UTRIE2_DATA_BLOCK_LENGTH; j < UNEWTRIE2_DATA_START_OFFSET; ++i, j += UTRIE2_DATA_BLOCK_LENGTH) {
        newTrie->map[i] = 0;
    }
    for (i = 0x80 >> UTRIE2_SHIFT_2; i < UTRIE2_INDEX_2_BMP_LENGTH; ++i) {
        newTrie->index2[i] = UNEWTRIE2_DATA_NULL_OFFSET;
    }
    for (i = 0; i < UNEWTRIE2_INDEX_GAP_LENGTH; ++i) {
        newTrie->index2[UNEWTRIE2_INDEX_GAP_OFFSET + i] = -1;
    }
    for (i = 0; i < UTRIE2_INDEX_2_BLOCK_LENGTH; ++i) {
        newTrie->index2[UNEWTRIE2_INDEX_2_NULL_OFFSET + i] = UNEWTRIE2_DATA_NULL_OFFSET;
    }
    newTrie->index2NullOffset = UNEWTRIE2_INDEX_2_NULL_OFFSET;
    newTrie->index2Length = UNEWTRIE2_INDEX_2_START_OFFSET;
    // BMP index-1 entries get their own index-2 blocks from the start, while the supplementary
    // ones share the null block until getIndex2Block replaces it.
    for (i = 0, j = 0; i < UTRIE2_OMITTED_BMP_INDEX_1_LENGTH; ++i, j += UTRIE2_INDEX_2_BLOCK_LENGTH) {
        newTrie->index1[i] = j;
    }
    for (; i < UNEWTRIE2_INDEX_1_LENGTH; ++i) {
        newTrie->index1[i] = UNEWTRIE2_INDEX_2_NULL_OFFSET;
    }
    /* Preallocate U+0080..U+07FF in order, so that their blocks are never shared. */
    for (i = 0x80; i < 0x800; i += UTRIE2_DATA_BLOCK_LENGTH) {
        // Writing the initial value changes no result but makes getDataBlock replace the null
        // block. With an empty free list the new blocks follow each other from
        // UNEWTRIE2_DATA_START_OFFSET, the layout compactData expects.
        utrie2_set32(trie, i, initialValue, pErrorCode);
    }
    return trie;
}

U_CAPI void U_EXPORT2 utrie2_set32(UTrie2 *trie, UChar32 c, uint32_t value, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    // The unsigned cast turns a negative c into a large number, so one comparison rejects both
    // ends.
    if (trie == nullptr || (uint32_t)c > 0x10ffff) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    set32(trie->newTrie, c, true, value, pErrorCode);
}

// Sets the value of a lead surrogate as a UTF-16 code unit. It lives in the ordinary BMP index-2
// entries, apart from the code point value that utrie2_set32 writes.
U_CAPI void U_EXPORT2 utrie2_set32ForLeadSurrogateCodeUnit(UTrie2 *trie, UChar32 c, uint32_t value,
                                                           UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    if (trie == nullptr || !isLeadSurrogate(c)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    set32(trie->newTrie, c, false, value, pErrorCode);
}

// Sets the inclusive range in up to three parts: a partial first block, whole blocks and a partial
// last block. With 32-value blocks, 0x1005..0x1050 splits into 0x1005..0x101F, 0x1020..0x103F and
// 0x1040..0x1050. If memory runs out midway, the parts already written keep the new value.
U_CAPI void U_EXPORT2 utrie2_setRange32(UTrie2 *trie, UChar32 start, UChar32 end, uint32_t value,
                                        UBool overwrite, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    if (trie == nullptr || (uint32_t)start > 0x10ffff || (uint32_t)end > 0x10ffff || start > end) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UNewTrie2 *newTrie = trie->newTrie;
    if (newTrie == nullptr || newTrie->isCompacted) {
        *pErrorCode = U_NO_WRITE_PERMISSION;
        return;
    }
    const uint32_t initialValue = newTrie->initialValue;
    if (!overwrite && value == initialValue) {
        return;  // nothing to do
    }
    UChar32 limit = end + 1;
    if ((start & UTRIE2_DATA_MASK) != 0) {
        int32_t block = getDataBlock(newTrie, start, true);
        if (block < 0) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        UChar32 nextStart = (start + UTRIE2_DATA_BLOCK_LENGTH) & ~UTRIE2_DATA_MASK;
        if (nextStart <= limit) {
            fillBlock(newTrie->data + block, start & UTRIE2_DATA_MASK, UTRIE2_DATA_BLOCK_LENGTH, value,
                      initialValue, overwrite);
            start = nextStart;
        } else {
            // limit lies above start and below the next block boundary, so its masked value is the
            // exclusive end within this block.
            fillBlock(newTrie->data + block, start & UTRIE2_DATA_MASK, limit & UTRIE2_DATA_MASK, value,
                      initialValue, overwrite);
            return;
        }
    }
    const int32_t rest = limit & UTRIE2_DATA_MASK;
    limit &= ~UTRIE2_DATA_MASK;
    /* Whole blocks of one value share one block (the null block for the initial value). */
    int32_t repeatBlock = value == initialValue ? newTrie->dataNullOffset : -1;
    for (; start < limit; start += UTRIE2_DATA_BLOCK_LENGTH) {
        if (value == initialValue && isInNullBlock(newTrie, start, true)) {
            continue;
        }
        int32_t i2 = getIndex2Block(newTrie, start, true);
        if (i2 < 0) {
            *pErrorCode = U_INTERNAL_PROGRAM_ERROR;
            return;
        }
        i2 += (start >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK;
        int32_t block = newTrie->index2[i2];
        bool setRepeatBlock = false;
        if (isWritableBlock(newTrie, block)) {
            // Blocks below this offset hold ASCII and U+0080..U+07FF, whose layout is fixed, so
            // they are filled in place and not swapped for the repeat block.
            if (overwrite && block >= UNEWTRIE2_DATA_0800_OFFSET) {
                setRepeatBlock = true;
            } else {
                fillBlock(newTrie->data + block, 0, UTRIE2_DATA_BLOCK_LENGTH, value, initialValue,
                          overwrite);
            }
        } else if (newTrie->data[block] != value && (overwrite || block == newTrie->dataNullOffset)) {
            // A shared block holds a single value throughout, being the null block or the repeat
            // block of a range call, so testing its first entry is enough. Without overwrite only
            // the null block is replaced, since other shared blocks contain no initial values.
            setRepeatBlock = true;
        }
        if (setRepeatBlock) {
            if (repeatBlock >= 0) {
                setIndex2Entry(newTrie, i2, repeatBlock);
            } else {
                // The first block to be replaced becomes the repeat block. getDataBlock returns
                // one that only this position references, so filling it affects no other position;
                // later iterations then share it.
                repeatBlock = getDataBlock(newTrie, start, true);
                if (repeatBlock < 0) {
                    *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                    return;
                }
                fillBlock(newTrie->data + repeatBlock, 0, UTRIE2_DATA_BLOCK_LENGTH, value, initialValue,
                          true);
            }
        }
    }
    // A range ending at U+10FFFF has a limit of 0x110000 and rest 0, so no block beyond the last
    // code point is requested.
    if (rest > 0) {
        int32_t block = getDataBlock(newTrie, start, true);
        if (block < 0) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        fillBlock(newTrie->data + block, 0, rest, value, initialValue, overwrite);
    }
}

// Compacts the builder if needed and writes the image. After a failed write the builder stays
// compacted, and another call goes straight to writing. That can succeed with 32 bits where 16
// bits did not fit, because data offsets then exclude the index length.
U_CAPI void U_EXPORT2 utrie2_freeze(UTrie2 *trie, UTrie2ValueWidth valueBits, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    if (trie == nullptr || (valueBits != UTRIE2_16_VALUE_BITS && valueBits != UTRIE2_32_VALUE_BITS)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UNewTrie2 *newTrie = trie->newTrie;
    if (newTrie == nullptr) {
        /* Already frozen: only the same width is accepted. */
        bool is16 = trie->data16 != nullptr;
        if ((valueBits == UTRIE2_16_VALUE_BITS) != is16) {
            *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        }
        return;
    }
    if (!newTrie->isCompacted) {
        compactTrie(trie, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            return;
        }
    }
    writeImage(trie, valueBits, pErrorCode);
}

// Returns a new editable trie with the same values and leaves other as it is. An uncompacted
// builder is cloned directly. A frozen or compacted one has no reference counts left, so its
// contents are enumerated into a new builder.
U_CAPI UTrie2 *U_EXPORT2 utrie2_cloneAsThawed(const UTrie2 *other, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (other == nullptr || (other->memory == nullptr && other->newTrie == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    if (other->newTrie != nullptr && !other->newTrie->isCompacted) {
        return utrie2_clone(other, pErrorCode);
    }
    UTrie2 *trie = utrie2_open(other->initialValue, other->errorValue, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    RangeCopy copy = {trie, U_ZERO_ERROR};
    utrie2_enum(other, nullptr, copyEnumRange, &copy);
    *pErrorCode = copy.errorCode;
    // The enumeration delivers code point values, so the separate code unit values of the lead
    // surrogates are copied one by one.
    for (UChar32 lead = 0xd800; lead < 0xdc00 && U_SUCCESS(*pErrorCode); ++lead) {
        uint32_t value = utrie2_get32FromLeadSurrogateCodeUnit(other, lead);
        if (value != other->initialValue) {
            utrie2_set32ForLeadSurrogateCodeUnit(trie, lead, value, pErrorCode);
        }
    }
    if (U_FAILURE(*pErrorCode)) {
        utrie2_close(trie);
        return nullptr;
    }
    return trie;
}

// Converts a legacy trie into a frozen one of the same value width. The initial value is taken
// from trie1, while the error value comes from the caller.
U_CAPI UTrie2 *U_EXPORT2 utrie2_fromUTrie(const UTrie *trie1, uint32_t errorValue, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (trie1 == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UTrie2 *trie = utrie2_open(trie1->initialValue, errorValue, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    RangeCopy copy = {trie, U_ZERO_ERROR};
    utrie_enum(trie1, nullptr, copyEnumRangeWithLimit, &copy);
    *pErrorCode = copy.errorCode;
    for (UChar32 lead = 0xd800; lead < 0xdc00 && U_SUCCESS(*pErrorCode); ++lead) {
        uint32_t value = trie1->data32 == nullptr ? UTRIE_GET16_FROM_LEAD(trie1, lead)
                                                  : UTRIE_GET32_FROM_LEAD(trie1, lead);
        if (value != trie1->initialValue) {
            utrie2_set32ForLeadSurrogateCodeUnit(trie, lead, value, pErrorCode);
        }
    }
    // With an error already set this call returns at once, so the check below covers both copying
    // and freezing.
    utrie2_freeze(trie, trie1->data32 != nullptr ? UTRIE2_32_VALUE_BITS : UTRIE2_16_VALUE_BITS, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        utrie2_close(trie);
        return nullptr;
    }
    return trie;
}
