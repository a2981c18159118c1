// UTrie reader: validated unserialize, the dummy trie and range enumeration.
#include "tries/utrie.h"

#include "foundation/cmemory.h"

namespace {

// Opens, builds and enumerates two-stage code point tries. An index entry shifted left by
// UTRIE_INDEX_SHIFT gives the start of a block of 32 values; it counts from the index itself for
// 16-bit data, which follows the index, and from data32 otherwise. utrie_unserialize() checks an
// image and points the UTrie into it, and utrie_unserializeDummy() lays out a minimal trie in a
// caller's buffer, so that memory must outlive the UTrie. utrie_enum() walks the index in code
// point order and passes values to RangeWalker, which joins equal neighbours.
constexpr int32_t kHeaderLength = (int32_t)sizeof(UTrieHeader);
/* The index always holds the BMP entries and the lead-surrogate code point entries. */
constexpr int32_t kMinIndexLength = UTRIE_BMP_INDEX_LENGTH + UTRIE_SURROGATE_BLOCK_COUNT;

uint32_t U_CALLCONV identityValue(const void * /*context*/, uint32_t value) { return value; }

/* Delivers maximal runs of equal mapped values with exclusive limits. */
class RangeWalker {
public:
    RangeWalker(uint32_t initialValue, UTrieEnumRange *enumRange, const void *context)
        : prev(0), prevValue(initialValue), fn(enumRange), ctx(context) {}

    bool add(UChar32 c, uint32_t value) {
        if (value != prevValue) {
            // Reports the run that just ended, not the new one. The test for prev < c avoids an
            // empty range when the very first value differs from the initial one: add(0, 5) only
            // records 5, and a later add(0x20, 7) reports 0 to 0x20 with 5.
            if (prev < c && !fn(ctx, prev, c, prevValue)) {
                return false;
            }
            prev = c;
            prevValue = value;
        }
        return true;
    }
    // Delivers the last run, which no change of value has ended. The callback's answer does not
    // matter here, as nothing follows.
    void finish(UChar32 c) { fn(ctx, prev, c, prevValue); }
    uint32_t value() const { return prevValue; }

private:
    UChar32 prev;
    uint32_t prevValue;
    UTrieEnumRange *fn;
    const void *ctx;
};

/* Adds count code points of one value at c and advances c. */
bool walkUniform(RangeWalker &walker, UChar32 &c, int32_t count, uint32_t value) {
    // c stays where it was when the callback stops the enumeration.
    if (!walker.add(c, value)) return false;
    c += count;
    return true;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 utrie_defaultGetFoldingOffset(uint32_t data) { return (int32_t)data; }

U_CAPI int32_t U_EXPORT2 utrie_unserialize(UTrie *trie, const void *data, int32_t length,
                                           UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return -1;
    }
    // The header and any 32-bit data are read in place as 32-bit units, so the image has to start
    // on a 4-byte boundary.
    if (trie == nullptr || data == nullptr || ((uintptr_t)data & 3) != 0) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    const UTrieHeader *header = (const UTrieHeader *)data;
    // Must come before any header field is read. kHeaderLength is signed, so a negative length
    // fails here as well.
    if (length < kHeaderLength) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return -1;
    }
    const uint32_t options = header->options;
    const int32_t indexLength = header->indexLength;
    const int32_t dataLength = header->dataLength;
    const bool is32Bit = (options & UTRIE_OPTIONS_DATA_IS_32_BIT) != 0;
    const bool isLatin1Linear = (options & UTRIE_OPTIONS_LATIN1_IS_LINEAR) != 0;
    /* The swapper's minimums, and room for the entries every lookup may read. */
    if (header->signature != UTRIE_SIG || (options & UTRIE_OPTIONS_SHIFT_MASK) != UTRIE_SHIFT ||
        ((options >> UTRIE_OPTIONS_INDEX_SHIFT) & UTRIE_OPTIONS_SHIFT_MASK) != UTRIE_INDEX_SHIFT ||
        indexLength < kMinIndexLength || indexLength > UTRIE_MAX_INDEX_LENGTH ||
        (indexLength & (UTRIE_SURROGATE_BLOCK_COUNT - 1)) != 0 ||
        dataLength < (isLatin1Linear ? UTRIE_DATA_BLOCK_LENGTH + 256 : UTRIE_DATA_BLOCK_LENGTH) ||
        dataLength > UTRIE_MAX_DATA_LENGTH || (dataLength & (UTRIE_DATA_GRANULARITY - 1)) != 0) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return -1;
    }
    // The smallest 16-bit image has 2080 index entries and 32 values: 16 + 4160 + 64 = 4240 bytes.
    // A longer input is accepted, and the return value says where the image ends.
    const int64_t actualLength = kHeaderLength + 2 * (int64_t)indexLength + (is32Bit ? 4 : 2) * (int64_t)dataLength;
    if (length < actualLength) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return -1;
    }
    const uint16_t *index = (const uint16_t *)(header + 1);
    /* Every block an index entry names must lie inside the data. */
    const int32_t dataLimit = is32Bit ? dataLength : indexLength + dataLength;
    // Lookups do not check block positions, so they depend on this loop. With 2080 index entries
    // and 32 values of 16 bits the limit is 2112: entry 520 gives 2080 + 32 and passes, 521 gives
    // 2116 and fails.
    for (int32_t i = 0; i < indexLength; ++i) {
        if (((int32_t)index[i] << UTRIE_INDEX_SHIFT) + UTRIE_DATA_BLOCK_LENGTH > dataLimit) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return -1;
        }
    }
    // The UTrie is written only from here on, so a rejected image leaves it unchanged.
    trie->index = index;
    // Stays 4-byte aligned, because the index length is a multiple of 32 entries.
    trie->data32 = is32Bit ? (const uint32_t *)(index + indexLength) : nullptr;
    // The default takes the lead unit's value itself as the offset. A trie that stores more in
    // that value needs its own function, set after this call.
    trie->getFoldingOffset = utrie_defaultGetFoldingOffset;
    trie->indexLength = indexLength;
    trie->dataLength = dataLength;
    // The first data value stands for the initial value; for 16-bit data it comes right behind the
    // index.
    trie->initialValue = is32Bit ? trie->data32[0] : index[indexLength];
    trie->isLatin1Linear = isLatin1Linear;
    return (int32_t)actualLength;
}

U_CAPI int32_t U_EXPORT2 utrie_unserializeDummy(UTrie *trie, void *data, int32_t length,
                                                uint32_t initialValue, uint32_t leadUnitValue,
                                                UBool make16BitTrie, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return -1;
    }
    // A null buffer with length 0 is allowed, so that a caller can ask for the size first.
    if (trie == nullptr || length < 0 || (length > 0 && (data == nullptr || ((uintptr_t)data & 3) != 0))) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    const int32_t latin1Length = 256;
    const int32_t indexLength = kMinIndexLength;
    int32_t dataLength = latin1Length;
    // A separate block is needed only when lead surrogate code units have a value of their own; it
    // adds 32 values to the 256.
    if (leadUnitValue != initialValue) {
        dataLength += UTRIE_DATA_BLOCK_LENGTH;
    }
    // No header is counted or written, as the index starts right at data. With 32-bit values and
    // no extra block this is 4160 + 1024 = 5184 bytes.
    const int32_t actualLength = 2 * indexLength + (make16BitTrie ? 2 : 4) * dataLength;
    if (length < actualLength) {
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
        // Returns the size needed along with the error; neither the buffer nor the UTrie has been
        // touched.
        return actualLength;
    }
    trie->indexLength = indexLength;
    trie->dataLength = dataLength;
    trie->initialValue = initialValue;
    trie->isLatin1Linear = true;
    trie->getFoldingOffset = utrie_defaultGetFoldingOffset;

    uint16_t *index = (uint16_t *)data;
    trie->index = index;
    /* Everything points at the first block; lead units at the extra block when they differ. */
    const int32_t base = make16BitTrie ? indexLength >> UTRIE_INDEX_SHIFT : 0;
    for (int32_t i = 0; i < indexLength; ++i) index[i] = (uint16_t)base;
    if (leadUnitValue != initialValue) {
        const uint16_t block = (uint16_t)(base + (latin1Length >> UTRIE_INDEX_SHIFT));
        // Changes only entries 1728 to 1759, for the code units. The code point entries for the
        // same surrogates, 2048 to 2079, keep pointing at the first block. For 16-bit data, block
        // is 520 + 64 = 584, and 584 << 2 = 2336 = 2080 + 256.
        for (int32_t i = 0xd800 >> UTRIE_SHIFT; i < (0xdc00 >> UTRIE_SHIFT); ++i) index[i] = block;
    }
    if (make16BitTrie) {
        uint16_t *data16 = index + indexLength;
        // A null data32 is what marks the values as 16-bit, for utrie_enum() among others.
        trie->data32 = nullptr;
        for (int32_t i = 0; i < latin1Length; ++i) data16[i] = (uint16_t)initialValue;
        for (int32_t i = latin1Length; i < dataLength; ++i) data16[i] = (uint16_t)leadUnitValue;
    } else {
        uint32_t *data32 = (uint32_t *)(index + indexLength);
        trie->data32 = data32;
        for (int32_t i = 0; i < latin1Length; ++i) data32[i] = initialValue;
        for (int32_t i = latin1Length; i < dataLength; ++i) data32[i] = leadUnitValue;
    }
    return actualLength;
}

U_CAPI void U_EXPORT2 utrie_enum(const UTrie *trie, UTrieEnumValue *enumValue, UTrieEnumRange *enumRange,
                                 const void *context) {
    if (trie == nullptr || trie->index == nullptr || enumRange == nullptr) {
        return;
    }
    if (enumValue == nullptr) {
        enumValue = identityValue;
    }
    const uint16_t *idx = trie->index;
    const uint32_t *data32 = trie->data32;
    auto rawValue = [&](int32_t i) -> uint32_t { return data32 != nullptr ? data32[i] : idx[i]; };
    // Mapped once and used for whole null blocks, so enumValue has to give the same result for the
    // same value.
    const uint32_t initialValue = enumValue(context, trie->initialValue);
    // The first data block is taken to hold nothing but the initial value and is not read value by
    // value.
    const int32_t nullBlock = data32 == nullptr ? trie->indexLength : 0;

    RangeWalker walker(initialValue, enumRange, context);
    // Matches the walker's starting value, so null blocks at the very beginning just extend the
    // first run.
    int32_t prevBlock = nullBlock;
    UChar32 c = 0;
    /* One index entry (32 code points); a block equal to the previous one continues the run. */
    auto walkEntry = [&](int32_t entry) -> bool {
        int32_t block = (int32_t)idx[entry] << UTRIE_INDEX_SHIFT;
        if (block == prevBlock) {
            c += UTRIE_DATA_BLOCK_LENGTH;
            return true;
        }
        if (block == nullBlock) {
            prevBlock = nullBlock;
            return walkUniform(walker, c, UTRIE_DATA_BLOCK_LENGTH, initialValue);
        }
        prevBlock = block;
        for (int32_t j = 0; j < UTRIE_DATA_BLOCK_LENGTH; ++j, ++c) {
            uint32_t value = enumValue(context, rawValue(block + j));
            if (value != walker.value()) {
                if (!walker.add(c, value)) return false;
                // A change at j = 0 still leaves a block of one value, and repeating it extends
                // the run. After a change further in, the same block must be read again, because
                // its first values differ from the run's end; -1 equals no block position.
                if (j > 0) prevBlock = -1;  // the block is not uniform
            }
        }
        return true;
    };
    for (int32_t i = 0; c <= 0xffff; ++i) {
        if (c == 0xd800) {
            // Entries 1728 to 1759 hold the code unit values, which lead to supplementary code
            // points. The values of the surrogates as code points are at 2048 to 2079, so the walk
            // takes a detour there and returns to entry 1760 at 0xdc00.
            i = UTRIE_BMP_INDEX_LENGTH;  // the lead-surrogate code point entries
        } else if (c == 0xdc00) {
            i = c >> UTRIE_SHIFT;
        }
        if (!walkEntry(i)) return;
    }
    // c is 0x10000 here. Each lead unit stands for 1024 code points, so c and lead must advance
    // together, and c ends at 0x110000.
    for (UChar32 lead = 0xd800; lead < 0xdc00;) {
        int32_t leadBlock = (int32_t)idx[lead >> UTRIE_SHIFT] << UTRIE_INDEX_SHIFT;
        if (leadBlock == nullBlock) {
            /* No data for 32 lead units: 32 x 1024 code points of the initial value. */
            prevBlock = nullBlock;
            if (!walkUniform(walker, c, UTRIE_DATA_BLOCK_LENGTH << 10, initialValue)) return;
            lead += UTRIE_DATA_BLOCK_LENGTH;
            continue;
        }
        // The folding offset comes from the stored value, not from the one enumValue maps it to.
        int32_t offset = trie->getFoldingOffset(rawValue(leadBlock + (lead & UTRIE_MASK)));
        if (!_UTRIE_FOLDING_OFFSET_IS_VALID(trie, offset)) {
            prevBlock = nullBlock;
            // A lead unit without a usable offset gives its 1024 code points the initial value,
            // the same answer as _UTRIE_GET_FROM_PAIR.
            if (!walkUniform(walker, c, 0x400, initialValue)) return;
        } else {
            // 32 index entries of 32 code points each cover the 1024 code points of this lead
            // unit.
            for (int32_t i = offset; i < offset + UTRIE_SURROGATE_BLOCK_COUNT; ++i) {
                if (!walkEntry(i)) return;
            }
        }
        ++lead;
    }
    // Reached only when no callback stopped the walk; the early returns above skip this last
    // report.
    walker.finish(c);
}
