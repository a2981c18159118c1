// UTrie2 reader: lookups, frozen images (open, dummy, serialize, swap),
// cloning and range enumeration for both frozen and building tries.
#include "tries/utrie2.h"

#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "vok/utf8.h"

// A lookup goes from code point to index entry to data block to value, either through the arrays
// of a frozen image or through the tables of a builder; a non-null newTrie selects the builder.
// Frozen images are opened in place after their header and index entries are checked, made as a
// minimal dummy, copied out, cloned or byte-swapped. Enumeration reads both forms through one view
// and merges neighbouring equal values into runs for a callback. In a 16-bit image the data
// directly follows the index, so its data positions count from the start of the index and are
// larger by indexLength; the code calls this the data move.
U_NAMESPACE_USE

namespace {

constexpr int32_t kHeaderLength = (int32_t)sizeof(UTrie2Header);

/* Data index (in the builder's data array) of code point c, which must be in range. */
int32_t builderIndexFromCodePoint(const UNewTrie2 *newTrie, UChar32 c, UBool fromLSCP) {
    // Code points from highStart up share one value, kept in the last four-value granule of the
    // data. This test must come first, because the tables below are not consulted for that range.
    if (c >= newTrie->highStart) {
        return newTrie->dataLength - UTRIE2_DATA_GRANULARITY;
    }
    int32_t i2;
    // Lead surrogates have two sets of values. As code points they use the separate entries from
    // 2048 on; as code units (fromLSCP false) they take the ordinary path, so U+D800 finds its
    // entry at 0xd800 >> 5 = 1728 within the BMP part.
    if (fromLSCP && c >= 0xd800 && c <= 0xdbff) {
        i2 = UTRIE2_LSCP_INDEX_2_OFFSET + ((c - 0xd800) >> UTRIE2_SHIFT_2);
    } else {
        i2 = newTrie->index1[c >> UTRIE2_SHIFT_1] + ((c >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK);
    }
    return newTrie->index2[i2] + (c & UTRIE2_DATA_MASK);
}

// fromLSCP is true for a code point lookup and false for a lead surrogate code unit. The false
// case must come with c in D800..DBFF, which utrie2_get32FromLeadSurrogateCodeUnit checks, since
// the single-lead macro does no range test of its own.
uint32_t get32(const UTrie2 *trie, UChar32 c, UBool fromLSCP) {
    const UNewTrie2 *newTrie = trie->newTrie;
    if (newTrie == nullptr) {
        int32_t dataIndex;
        if (fromLSCP) {
            // The second macro argument is the data move, needed for the out-of-range case: that
            // case reads the error value at offset 0x80 of the data, which in a 16-bit trie lies
            // at indexLength + 0x80 from the start of the index.
            dataIndex = trie->data32 != nullptr ? _UTRIE2_INDEX_FROM_CP(trie, 0, c)
                                                : _UTRIE2_INDEX_FROM_CP(trie, trie->indexLength, c);
        } else {
            dataIndex = _UTRIE2_INDEX_FROM_U16_SINGLE_LEAD(trie->index, c);
        }
        return trie->data32 != nullptr ? trie->data32[dataIndex] : trie->index[dataIndex];
    }
    // The unsigned cast also catches negative c, so -1 reads the error value instead of indexing
    // the builder tables.
    if ((uint32_t)c > 0x10ffff) {
        return newTrie->errorValue;
    }
    return newTrie->data[builderIndexFromCodePoint(newTrie, c, fromLSCP)];
}

/* Reads one trie, frozen or building, for the enumeration walk. */
struct TrieView {
    const UTrie2 *trie;
    const UNewTrie2 *newTrie;

    UChar32 highStart() const { return newTrie != nullptr ? newTrie->highStart : trie->highStart; }
    int32_t index2NullOffset() const {
        return newTrie != nullptr ? newTrie->index2NullOffset : trie->index2NullOffset;
    }
    int32_t dataNullOffset() const {
        return newTrie != nullptr ? newTrie->dataNullOffset : trie->dataNullOffset;
    }
    /* Position of the index-2 block of a supplementary code point. */
    int32_t index2Block(UChar32 c) const {
        // A builder has index-1 entries for the BMP too, while a frozen image leaves out those 32.
        // Hence the base 2112 - 32: U+10000 >> 11 is 32 and lands on 2112, the first stored entry.
        return newTrie != nullptr
                   ? newTrie->index1[c >> UTRIE2_SHIFT_1]
                   : trie->index[(UTRIE2_INDEX_1_OFFSET - UTRIE2_OMITTED_BMP_INDEX_1_LENGTH) +
                                 (c >> UTRIE2_SHIFT_1)];
    }
    // Returns an unshifted data position in both forms, so that it can be compared with
    // dataNullOffset. Frozen entries are stored divided by 4, and in a 16-bit image they already
    // include the data move.
    int32_t dataBlock(int32_t i2) const {
        return newTrie != nullptr ? newTrie->index2[i2]
                                  : (int32_t)trie->index[i2] << UTRIE2_INDEX_SHIFT;
    }
    uint32_t value(int32_t dataIndex) const {
        if (newTrie != nullptr) return newTrie->data[dataIndex];
        return trie->data32 != nullptr ? trie->data32[dataIndex] : trie->index[dataIndex];
    }
    uint32_t highValue() const {
        return newTrie != nullptr ? newTrie->data[newTrie->dataLength - UTRIE2_DATA_GRANULARITY]
                                  : value(trie->highValueIndex);
    }
};

// Stands in for a null enumValue, so the walk can call the mapper without testing for it each
// time.
uint32_t U_CALLCONV identityValue(const void * /*context*/, uint32_t value) { return value; }

/* Delivers maximal runs of equal mapped values of [start, limit). */
class RangeWalker {
public:
    // prevValue starts at 0 without a value having been read. That is harmless to the result: a
    // nonzero first value arrives with prev == c and just replaces it, and a zero first value
    // simply continues the run.
    RangeWalker(UChar32 start, UTrie2EnumRange *enumRange, const void *context)
        : prev(start), prevValue(0), fn(enumRange), ctx(context) {}

    /* Continues or ends the current run at c; false when the callback stops. */
    bool add(UChar32 c, uint32_t value) {
        if (value != prevValue) {
            // prev < c holds back the empty run at the very start. Otherwise the finished run is
            // reported with an inclusive end, c - 1, before the new one begins at c.
            if (prev < c && !fn(ctx, prev, c - 1, prevValue)) {
                return false;
            }
            prev = c;
            prevValue = value;
        }
        return true;
    }
    // Reports the last run, which add() cannot do because no differing value follows it. The
    // callback's answer is ignored as there is nothing left to stop.
    void finish(UChar32 c) { fn(ctx, prev, c - 1, prevValue); }
    UChar32 runStart() const { return prev; }

private:
    UChar32 prev;
    uint32_t prevValue;
    UTrie2EnumRange *fn;
    const void *ctx;
};

// Walks [start, limit) one index-1 span (0x800 code points) at a time, then one data block (32) at
// a time, then value by value, skipping repeated blocks where it can. When the callback returns
// false the walk returns at once, without finish().
void enumEitherTrie(const UTrie2 *trie, UChar32 start, UChar32 limit, UTrie2EnumValue *enumValue,
                    UTrie2EnumRange *enumRange, const void *context) {
    if (trie == nullptr || enumRange == nullptr || (trie->index == nullptr && trie->newTrie == nullptr)) {
        return;
    }
    if (enumValue == nullptr) {
        enumValue = identityValue;
    }
    const TrieView view{trie, trie->newTrie};
    const UChar32 highStart = view.highStart();
    const int32_t index2NullOffset = view.index2NullOffset();
    const int32_t nullBlock = view.dataNullOffset();
    // Mapped once here, because null blocks are reported with this value without reading their
    // data.
    const uint32_t initialValue = enumValue(context, trie->initialValue);

    RangeWalker walker(start, enumRange, context);
    int32_t prevI2Block = -1, prevBlock = -1;
    UChar32 c = start;
    while (c < limit && c < highStart) {
        // Rounds up to the end of the 0x800 span that holds c: 0x10400 gives 0x10800. The span may
        // be entered in the middle, as happens for every odd lead surrogate in
        // utrie2_enumForLeadSurrogate.
        UChar32 tempLimit = (c & ~(UTRIE2_CP_PER_INDEX_1_ENTRY - 1)) + UTRIE2_CP_PER_INDEX_1_ENTRY;
        if (tempLimit > limit) tempLimit = limit;
        int32_t i2Block;
        if (c <= 0xffff) {
            if (c < 0xd800 || c > 0xdfff) {
                // In the BMP the index-2 position is simply c >> 5, so the block start is that
                // number with its low six bits cleared; the inner loop adds them back. For U+3400
                // this is 0x1a0, giving block 0x180 plus 0x20.
                i2Block = c >> UTRIE2_SHIFT_2 & ~UTRIE2_INDEX_2_MASK;
            } else if (c <= 0xdbff) {
                /* Lead-surrogate code points have their own entries. */
                i2Block = UTRIE2_LSCP_INDEX_2_OFFSET - ((0xd800 >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK);
                // The span from D800 would run to E000, but trail surrogates use the ordinary
                // entries again, so it is cut at DC00.
                if (tempLimit > 0xdc00) tempLimit = 0xdc00;
            } else {
                i2Block = 0xd800 >> UTRIE2_SHIFT_2;
                if (tempLimit > 0xe000) tempLimit = 0xe000;
            }
        } else {
            i2Block = view.index2Block(c);
            // The same index-2 block as for the span before holds the same values. If the current
            // run already covers at least 0x800 code points, that whole earlier span was uniform,
            // so this one extends the run unread. Without the length test, a block with mixed
            // values would be skipped.
            if (i2Block == prevI2Block && c - walker.runStart() >= UTRIE2_CP_PER_INDEX_1_ENTRY) {
                c = tempLimit;
                continue;
            }
            prevI2Block = i2Block;
            if (i2Block == index2NullOffset) {
                if (!walker.add(c, initialValue)) return;
                // A null index-2 block stands for null data blocks throughout, so recording one
                // here lets the next span skip null blocks it starts with.
                prevBlock = nullBlock;
                c = tempLimit;
                continue;
            }
        }
        while (c < tempLimit) {
            int32_t block = view.dataBlock(i2Block + ((c >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK));
            // The same shortcut one level down: a repeated data block is skipped if the run
            // reaches back 32 code points or more, which proves the previous block was uniform.
            if (block == prevBlock && c - walker.runStart() >= UTRIE2_DATA_BLOCK_LENGTH) {
                c += UTRIE2_DATA_BLOCK_LENGTH;
                continue;
            }
            prevBlock = block;
            if (block == nullBlock) {
                if (!walker.add(c, initialValue)) return;
                c += UTRIE2_DATA_BLOCK_LENGTH;
                continue;
            }
            // Only non-null blocks that could not be skipped get here, and the mapper is called
            // for each code point. Different raw values that map to the same result stay in one
            // run.
            for (int32_t j = c & UTRIE2_DATA_MASK; j < UTRIE2_DATA_BLOCK_LENGTH && c < tempLimit; ++j, ++c) {
                if (!walker.add(c, enumValue(context, view.value(block + j)))) return;
            }
        }
    }
    // For a dummy trie highStart is 0, so the loop above does not run at all and this step with
    // finish() reports the single range 0..0x10ffff.
    if (c < limit) {
        /* The rest, from highStart, has the high value. */
        if (!walker.add(c, enumValue(context, view.highValue()))) return;
        c = limit;
    }
    walker.finish(c);
}

/* Length of a frozen image with the given header fields. */
int32_t imageLength(UTrie2ValueWidth valueBits, int32_t indexLength, int32_t dataLength) {
    // Index entries take 2 bytes and data values 2 or 4. A dummy has 2112 index entries and 196
    // values: 16 + 4224 + 392 = 4632 bytes for 16-bit values, 5024 for 32-bit values.
    return kHeaderLength + indexLength * 2 + dataLength * (valueBits == UTRIE2_16_VALUE_BITS ? 2 : 4);
}

/* Every index entry that a lookup can reach must lead into the data (or the
   index-2 table); a hostile image is rejected here instead of read out of bounds. */
bool imageIndexesAreInBounds(const uint16_t *index, int32_t indexLength, int32_t dataMove,
                             int32_t dataLength, UChar32 highStart, int32_t dataNullOffset) {
    // Limits are in the units that index entries use: values counted from the index start for 16
    // bits, and from the data start for 32 bits.
    const int32_t dataLimit = dataMove + dataLength;
    // The full block of 32 values must fit, because the low five bits of a code point can select
    // any of them.
    auto blockInBounds = [&](int32_t shifted) {
        return (shifted << UTRIE2_INDEX_SHIFT) + UTRIE2_DATA_BLOCK_LENGTH <= dataLimit &&
               (shifted << UTRIE2_INDEX_SHIFT) >= dataMove;
    };
    // One value is enough to check here, as the opener reads just the initial value at this
    // offset.
    if (dataNullOffset < dataMove || dataNullOffset >= dataLimit) return false;
    for (int32_t i = 0; i < UTRIE2_INDEX_2_BMP_LENGTH; ++i) {
        if (!blockInBounds(index[i])) return false;
    }
    // Entries for two-byte UTF-8 are stored unshifted, and each must cover 64 values, one for each
    // possible trail byte.
    for (int32_t i = 0; i < UTRIE2_UTF8_2B_INDEX_2_LENGTH; ++i) {
        int32_t entry = index[UTRIE2_UTF8_2B_INDEX_2_OFFSET + i];
        if (entry < dataMove || entry + 64 > dataLimit) return false;
    }
    // Index-1 entries exist just for supplementary code points below highStart: 0x11000 needs
    // (0x1000 >> 11) = 2 of them, and a highStart up to 0x10000 needs none. Each entry must lead
    // to 64 index-2 entries inside the index, which are then checked like those of the BMP.
    if (highStart > 0x10000) {
        int32_t index1Length = (highStart - 0x10000) >> UTRIE2_SHIFT_1;
        if (UTRIE2_INDEX_1_OFFSET + index1Length > indexLength) return false;
        for (int32_t i = 0; i < index1Length; ++i) {
            int32_t i2Block = index[UTRIE2_INDEX_1_OFFSET + i];
            if (i2Block + UTRIE2_INDEX_2_BLOCK_LENGTH > indexLength) return false;
            for (int32_t j = 0; j < UTRIE2_INDEX_2_BLOCK_LENGTH; ++j) {
                if (!blockInBounds(index[i2Block + j])) return false;
            }
        }
    }
    return true;
}

}  // namespace

U_CAPI uint32_t U_EXPORT2 utrie2_get32(const UTrie2 *trie, UChar32 c) { return get32(trie, c, true); }

U_CAPI uint32_t U_EXPORT2 utrie2_get32FromLeadSurrogateCodeUnit(const UTrie2 *trie, UChar32 c) {
    // Anything but a lead surrogate gets the error value, in frozen and building tries alike.
    if (c < 0xd800 || c > 0xdbff) {
        return trie->errorValue;
    }
    return get32(trie, c, false);
}

/* The ill-formed sequences take as many bytes as the library's UTF-8 decoder
   consumes for them, and read the error value. */
U_CAPI int32_t U_EXPORT2 utrie2_internalU8NextIndex(const UTrie2 *trie, UChar32 c, const uint8_t *src,
                                                    const uint8_t *limit) {
    int32_t length = (int32_t)(limit - src);
    if (length > 7) length = 7;
    int32_t i = 0;
    // c comes in as the lead byte and leaves as the code point; i counts the trail bytes used. A
    // negative c falls into the macro's range above 0x10ffff and so selects the error value.
    c = utf8_nextCharSafeBody(src, &i, length, c, -1);
    int32_t dataIndex = trie->data32 != nullptr ? _UTRIE2_INDEX_FROM_CP(trie, 0, c)
                                                : _UTRIE2_INDEX_FROM_CP(trie, trie->indexLength, c);
    // The low three bits carry the byte count, including the lead that the calling macro has
    // already stepped over. Data index 100 with two trail bytes gives 803; the macro takes 803 & 7
    // = 3, moves src on by 2 and reads index 803 >> 3 = 100.
    return (dataIndex << 3) | (i + 1);
}

U_CAPI int32_t U_EXPORT2 utrie2_internalU8PrevIndex(const UTrie2 *trie, UChar32 c, const uint8_t *start,
                                                    const uint8_t *src) {
    // The window is narrowed before the subtraction, so the pointer difference fits in int32_t
    // however long the text is.
    if (src - start > 7) start = src - 7;
    // i is the position of c itself within the window, so the decoder can move it back to the
    // start of the sequence. With src - start = 7 and a two-byte character, i goes from 6 to 5 and
    // the count returned is 7 - 5 = 2.
    int32_t i = (int32_t)(src - start) - 1;
    if (c <= 0xbf) {
        c = utf8_prevCharSafeBody(start, 0, &i, c, -1);
    } else {
        c = U_SENTINEL;  // a lead byte without its trail bytes
    }
    int32_t dataIndex = trie->data32 != nullptr ? _UTRIE2_INDEX_FROM_CP(trie, 0, c)
                                                : _UTRIE2_INDEX_FROM_CP(trie, trie->indexLength, c);
    return (dataIndex << 3) | (int32_t)((src - start) - i);
}

U_CAPI UTrie2 *U_EXPORT2 utrie2_openFromSerialized(UTrie2ValueWidth valueBits, const void *data,
                                                    int32_t length, int32_t *pActualLength,
                                                    UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    // The image is used in place, so it must be 4-byte aligned for the header's signature and for
    // 32-bit values.
    if (length <= 0 || data == nullptr || ((uintptr_t)data & 3) != 0 ||
        (valueBits != UTRIE2_16_VALUE_BITS && valueBits != UTRIE2_32_VALUE_BITS)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const UTrie2Header *header = (const UTrie2Header *)data;
    // The length is tested before any header field is read. The signature is compared in native
    // byte order, so an image of the opposite order is refused here and has to go through
    // utrie2_swap first.
    if (length < kHeaderLength || header->signature != UTRIE2_SIG ||
        (header->options & UTRIE2_OPTIONS_VALUE_BITS_MASK) != valueBits) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }
    const int32_t indexLength = header->indexLength;
    const int32_t dataLength = (int32_t)header->shiftedDataLength << UTRIE2_INDEX_SHIFT;
    const UChar32 highStart = (UChar32)header->shiftedHighStart << UTRIE2_SHIFT_1;
    const int32_t dataMove = valueBits == UTRIE2_16_VALUE_BITS ? indexLength : 0;
    const int32_t actualLength = imageLength(valueBits, indexLength, dataLength);
    /* The same minimums the swapper requires, plus the layout the lookups rely on. */
    if (length < actualLength || indexLength < UTRIE2_INDEX_1_OFFSET ||
        dataLength < UTRIE2_DATA_START_OFFSET + UTRIE2_DATA_GRANULARITY || highStart > 0x110000 ||
        (valueBits == UTRIE2_32_VALUE_BITS && (indexLength & 1) != 0)) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }
    const uint16_t *index = (const uint16_t *)(header + 1);
    // Must follow the length checks above, since it reads the index array itself. After it, the
    // reads of the initial and error values below stay within the data.
    if (!imageIndexesAreInBounds(index, indexLength, dataMove, dataLength, highStart,
                                 header->dataNullOffset)) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }
    // Allocated after validation, so the rejections above have nothing to free.
    UTrie2 *trie = (UTrie2 *)uprv_malloc(sizeof(UTrie2));
    if (trie == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memset(trie, 0, sizeof(UTrie2));
    // The trie borrows the caller's image, which must stay unchanged and allocated as long as the
    // trie is in use; utrie2_close does not free it.
    trie->memory = (void *)data;
    // Holds the computed size, not the caller's length, so serializing or cloning leaves out bytes
    // that follow the image.
    trie->length = actualLength;
    trie->isMemoryOwned = false;
    trie->index = index;
    trie->indexLength = indexLength;
    trie->dataLength = dataLength;
    trie->index2NullOffset = header->index2NullOffset;
    trie->dataNullOffset = header->dataNullOffset;
    trie->highStart = highStart;
    trie->highValueIndex = dataMove + dataLength - UTRIE2_DATA_GRANULARITY;
    if (valueBits == UTRIE2_16_VALUE_BITS) {
        trie->data16 = index + indexLength;
        // dataNullOffset includes the data move in a 16-bit image and is therefore read from
        // index, whereas the error value sits at a fixed offset from the data start. data32 stays
        // null from the memset, which marks the trie as 16-bit for the lookups.
        trie->initialValue = trie->index[trie->dataNullOffset];
        trie->errorValue = trie->data16[UTRIE2_BAD_UTF8_DATA_OFFSET];
    } else {
        // The even indexLength required above keeps this pointer 4-byte aligned: 16 header bytes
        // plus a multiple of 4.
        trie->data32 = (const uint32_t *)(index + indexLength);
        trie->initialValue = trie->data32[trie->dataNullOffset];
        trie->errorValue = trie->data32[UTRIE2_BAD_UTF8_DATA_OFFSET];
    }
    if (pActualLength != nullptr) {
        *pActualLength = actualLength;
    }
    return trie;
}

U_CAPI UTrie2 *U_EXPORT2 utrie2_openDummy(UTrie2ValueWidth valueBits, uint32_t initialValue,
                                           uint32_t errorValue, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (valueBits != UTRIE2_16_VALUE_BITS && valueBits != UTRIE2_32_VALUE_BITS) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // With highStart 0 no supplementary lookup reaches an index-1 table, so the index ends where
    // that table would begin.
    const int32_t indexLength = UTRIE2_INDEX_1_OFFSET;
    const int32_t dataLength = UTRIE2_DATA_START_OFFSET + UTRIE2_DATA_GRANULARITY;
    const int32_t dataMove = valueBits == UTRIE2_16_VALUE_BITS ? indexLength : 0;
    const int32_t length = imageLength(valueBits, indexLength, dataLength);
    UTrie2 *trie = (UTrie2 *)uprv_malloc(sizeof(UTrie2));
    void *memory = uprv_malloc(length);
    if (trie == nullptr || memory == nullptr) {
        uprv_free(trie);
        uprv_free(memory);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memset(trie, 0, sizeof(UTrie2));
    trie->memory = memory;
    trie->length = length;
    trie->isMemoryOwned = true;
    trie->indexLength = indexLength;
    trie->dataLength = dataLength;
    trie->index2NullOffset = UTRIE2_INDEX_2_OFFSET;
    // No separate null block is stored: the ASCII block at the start of the data holds the initial
    // value throughout and serves as one.
    trie->dataNullOffset = (uint16_t)dataMove;
    trie->initialValue = initialValue;
    trie->errorValue = errorValue;
    trie->highStart = 0;
    // The high value is the four-value granule right after the bad UTF-8 block, at data offset
    // 0xc0.
    trie->highValueIndex = dataMove + UTRIE2_DATA_START_OFFSET;

    UTrie2Header *header = (UTrie2Header *)memory;
    header->signature = UTRIE2_SIG;
    header->options = (uint16_t)valueBits;
    header->indexLength = (uint16_t)indexLength;
    header->shiftedDataLength = (uint16_t)(dataLength >> UTRIE2_INDEX_SHIFT);
    header->index2NullOffset = (uint16_t)UTRIE2_INDEX_2_OFFSET;
    header->dataNullOffset = (uint16_t)dataMove;
    header->shiftedHighStart = 0;

    uint16_t *dest16 = (uint16_t *)(header + 1);
    trie->index = dest16;
    // Each BMP and lead-surrogate entry points at the first data block. In a 16-bit trie the
    // stored number is 2112 >> 2 = 528, exact because 2112 is a multiple of 4.
    for (int32_t i = 0; i < UTRIE2_INDEX_2_BMP_LENGTH; ++i) {
        *dest16++ = (uint16_t)(dataMove >> UTRIE2_INDEX_SHIFT);
    }
    // The lead bytes C0 and C1 never begin well-formed UTF-8, so their entries lead to the 64
    // error values at 0x80.
    for (int32_t i = 0; i < 2; ++i) {
        *dest16++ = (uint16_t)(dataMove + UTRIE2_BAD_UTF8_DATA_OFFSET);
    }
    for (int32_t i = 2; i < UTRIE2_UTF8_2B_INDEX_2_LENGTH; ++i) {
        *dest16++ = (uint16_t)dataMove;
    }
    // Offsets 0..0x7f and 0xc0..0xc3 get the initial value; 0x80..0xbf, the bad UTF-8 block, gets
    // the error value.
    auto valueAt = [&](int32_t i) {
        return i >= 0x80 && i < UTRIE2_DATA_START_OFFSET ? errorValue : initialValue;
    };
    if (valueBits == UTRIE2_16_VALUE_BITS) {
        trie->data16 = dest16;
        for (int32_t i = 0; i < dataLength; ++i) *dest16++ = (uint16_t)valueAt(i);
    } else {
        uint32_t *dest32 = (uint32_t *)dest16;
        trie->data32 = dest32;
        for (int32_t i = 0; i < dataLength; ++i) *dest32++ = valueAt(i);
    }
    return trie;
}

U_CAPI void U_EXPORT2 utrie2_close(UTrie2 *trie) {
    if (trie == nullptr) {
        return;
    }
    // A trie from utrie2_openFromSerialized does not own its image; one from utrie2_openDummy or a
    // frozen clone does. A builder has its data array allocated apart from the struct, so both are
    // freed below.
    if (trie->isMemoryOwned) {
        uprv_free(trie->memory);
    }
    if (trie->newTrie != nullptr) {
        uprv_free(trie->newTrie->data);
        uprv_free(trie->newTrie);
    }
    uprv_free(trie);
}

U_CAPI UBool U_EXPORT2 utrie2_isFrozen(const UTrie2 *trie) { return trie->newTrie == nullptr; }

U_CAPI int32_t U_EXPORT2 utrie2_serialize(UTrie2 *trie, void *data, int32_t capacity,
                                          UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return 0;
    }
    // Only a frozen trie has an image to copy; a building trie must be frozen first. A null data
    // is accepted with capacity 0, to ask for the size.
    if (trie == nullptr || trie->memory == nullptr || trie->newTrie != nullptr || capacity < 0 ||
        (capacity > 0 && (data == nullptr || ((uintptr_t)data & 3) != 0))) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (capacity >= trie->length) {
        uprv_memcpy(data, trie->memory, trie->length);
    } else {
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    }
    // The full length is returned even on overflow, so a caller can call with capacity 0, allocate
    // that many bytes and call again.
    return trie->length;
}

U_CAPI UTrie2 *U_EXPORT2 utrie2_clone(const UTrie2 *other, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (other == nullptr || (other->memory == nullptr && other->newTrie == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UTrie2 *trie = (UTrie2 *)uprv_malloc(sizeof(UTrie2));
    if (trie == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Takes over the plain fields. The pointers copied along still refer to the other trie and
    // must be replaced below before the clone is usable or can be closed.
    uprv_memcpy(trie, other, sizeof(UTrie2));
    if (other->memory != nullptr) {
        trie->memory = uprv_malloc(other->length);
        if (trie->memory != nullptr) {
            // The clone owns its copy even when the source merely borrowed its image, so it can
            // outlive that image.
            trie->isMemoryOwned = true;
            uprv_memcpy(trie->memory, other->memory, other->length);
            /* Rebase the array pointers onto the copy. */
            const char *oldBase = (const char *)other->memory;
            char *newBase = (char *)trie->memory;
            // The offset from the image start is kept: an index 16 bytes into the old block is 16
            // bytes into the new one.
            trie->index = (const uint16_t *)(newBase + ((const char *)other->index - oldBase));
            if (other->data16 != nullptr) {
                trie->data16 = (const uint16_t *)(newBase + ((const char *)other->data16 - oldBase));
            }
            if (other->data32 != nullptr) {
                trie->data32 = (const uint32_t *)(newBase + ((const char *)other->data32 - oldBase));
            }
        }
    } else {
        trie->newTrie = cloneTrieBuilder(other->newTrie);
    }
    // Reached with both null when the copy of the image or of the builder could not be allocated.
    // Just the struct is freed, as nothing else belongs to the clone yet.
    if (trie->memory == nullptr && trie->newTrie == nullptr) {
        uprv_free(trie);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    return trie;
}

U_CAPI void U_EXPORT2 utrie2_enum(const UTrie2 *trie, UTrie2EnumValue *enumValue,
                                  UTrie2EnumRange *enumRange, const void *context) {
    enumEitherTrie(trie, 0, 0x110000, enumValue, enumRange, context);
}

U_CAPI void U_EXPORT2 utrie2_enumForLeadSurrogate(const UTrie2 *trie, UChar32 lead,
                                                  UTrie2EnumValue *enumValue,
                                                  UTrie2EnumRange *enumRange,
                                                  const void *context) {
    if (lead < 0xd800 || lead > 0xdbff) {
        return;
    }
    // Gives the first of the 1024 code points that begin with this lead: D800 yields 0x40 << 10 =
    // 0x10000, and DBFF yields 0x43f << 10 = 0x10fc00.
    UChar32 start = (lead - 0xd7c0) << 10;
    enumEitherTrie(trie, start, start + 0x400, enumValue, enumRange, context);
}

U_CAPI int32_t U_EXPORT2 utrie2_getVersion(const void *data, int32_t length, UBool anyEndianOk) {
    if (data == nullptr || length < kHeaderLength || ((uintptr_t)data & 3) != 0) {
        return 0;
    }
    uint32_t signature = *(const uint32_t *)data;
    if (signature == UTRIE2_SIG) return 2;
    if (signature == 0x54726965) return 1;
    // The swapped constants are the same signatures with their four bytes reversed, as read from
    // an image of the opposite byte order.
    if (anyEndianOk) {
        if (signature == 0x32697254) return 2;
        if (signature == 0x65697254) return 1;
    }
    return 0;
}

U_CAPI int32_t U_EXPORT2 utrie2_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                     void *outData, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    // A negative length asks for the size alone: outData may then be null and nothing is written.
    if (ds == nullptr || inData == nullptr || (length >= 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (length >= 0 && length < kHeaderLength) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    const UTrie2Header *inHeader = (const UTrie2Header *)inData;
    // Header fields are read through the swapper, which converts them from the input's byte order;
    // the computations below need native numbers.
    const uint32_t signature = ds->readUInt32(inHeader->signature);
    const int32_t valueBits = ds->readUInt16(inHeader->options) & UTRIE2_OPTIONS_VALUE_BITS_MASK;
    const int32_t indexLength = ds->readUInt16(inHeader->indexLength);
    const int32_t dataLength = ds->readUInt16(inHeader->shiftedDataLength) << UTRIE2_INDEX_SHIFT;
    if (signature != UTRIE2_SIG || valueBits > UTRIE2_32_VALUE_BITS ||
        indexLength < UTRIE2_INDEX_1_OFFSET || dataLength < UTRIE2_DATA_START_OFFSET) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    const int32_t size = imageLength((UTrie2ValueWidth)valueBits, indexLength, dataLength);
    if (length >= 0) {
        if (length < size) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        UTrie2Header *outHeader = (UTrie2Header *)outData;
        ds->swapArray32(ds, &inHeader->signature, 4, &outHeader->signature, pErrorCode);
        // The twelve bytes after the signature are the six 16-bit header fields.
        ds->swapArray16(ds, &inHeader->options, 12, &outHeader->options, pErrorCode);
        const uint16_t *inIndex = (const uint16_t *)(inHeader + 1);
        uint16_t *outIndex = (uint16_t *)(outHeader + 1);
        if (valueBits == UTRIE2_16_VALUE_BITS) {
            // Index and 16-bit data are adjacent and equally wide, so one call covers both. With
            // 32-bit values they need separate calls, since bytes are reversed in different group
            // sizes. The lengths passed are in bytes.
            ds->swapArray16(ds, inIndex, (indexLength + dataLength) * 2, outIndex, pErrorCode);
        } else {
            ds->swapArray16(ds, inIndex, indexLength * 2, outIndex, pErrorCode);
            ds->swapArray32(ds, inIndex + indexLength, dataLength * 4, outIndex + indexLength,
                            pErrorCode);
        }
    }
    return size;
}

U_CAPI int32_t U_EXPORT2 utrie2_swapAnyVersion(const UDataSwapper *ds, const void *inData, int32_t length,
                                               void *outData, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    switch (utrie2_getVersion(inData, length, true)) {
    case 1: return utrie_swap(ds, inData, length, outData, pErrorCode);
    case 2: return utrie2_swap(ds, inData, length, outData, pErrorCode);
    default: *pErrorCode = U_INVALID_FORMAT_ERROR; return 0;
    }
}

uint16_t BackwardUTrie2StringIterator::previous16() {
    // The new range ends where the last one began, and the macro then moves codePointStart back by
    // one or two units. After the call, [codePointStart, codePointLimit) spans the code point just
    // read.
    codePointLimit = codePointStart;
    if (start >= codePointStart) {
        codePoint = U_SENTINEL;
        return 0;
    }
    uint16_t result;
    UTRIE2_U16_PREV16(trie, start, codePointStart, codePoint, result);
    return result;
}

uint16_t ForwardUTrie2StringIterator::next16() {
    codePointStart = codePointLimit;
    // A null limit never equals the text pointer, so this end test does not fire and the caller
    // has to watch for the end. At a real end the range becomes empty, codePoint is -1 and the
    // returned 0 is no trie value.
    if (codePointLimit == limit) {
        codePoint = U_SENTINEL;
        return 0;
    }
    uint16_t result;
    UTRIE2_U16_NEXT16(trie, codePointLimit, limit, codePoint, result);
    return result;
}

UTrie2 *UTrie2Singleton::getInstance(SingletonInstantiator *instantiator, const void *context,
                                     UErrorCode &errorCode) {
    void *duplicate;
    UTrie2 *instance = (UTrie2 *)singleton.getInstance(instantiator, context, duplicate, errorCode);
    // utrie2_close ignores null, so no test is needed for the case without a surplus trie.
    utrie2_close((UTrie2 *)duplicate);
    return instance;
}
