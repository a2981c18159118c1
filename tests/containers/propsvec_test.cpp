// Properties vectors: masked range writes, row splitting, compaction into
// distinct vectors and the trie of vector offsets.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "containers/propsvec.h"
#include "foundation/cmemory.h"

namespace {

// Builds tables that map ranges of code points to rows of 32-bit property columns, and checks them
// before and after compaction. Masked writes split rows where a value changes; compaction then
// merges equal vectors and yields a trie whose values are offsets into the compacted array. The
// order of calls matters: writes and row reads belong before compaction, cloning the array after
// it. PvCloser and its trie counterpart let unique_ptr release the objects even when a fatal
// assertion leaves a test early.
struct PvCloser {
    void operator()(UPropsVectorsBuilder *pv) const { upvec_close(pv); }
};
using PvPtr = std::unique_ptr<UPropsVectorsBuilder, PvCloser>;

// unique_ptr does not call its deleter for null, so a failed compaction that returns no trie never
// reaches utrie2_close.
struct TrieCloser {
    void operator()(UTrie2 *t) const { utrie2_close(t); }
};
using TriePtr = std::unique_ptr<UTrie2, TrieCloser>;

// Asks for rows 0, 1, 2 and so on until the builder answers null. It works before compaction;
// afterwards row 0 is already null and the result would be 0.
int32_t countRows(const UPropsVectorsBuilder *pv) {
    int32_t rows = 0;
    while (upvec_getRow(pv, rows, nullptr, nullptr) != nullptr) ++rows;
    return rows;
}

// The three rows are one for 0..0x10ffff and one for each of the two special code points above it,
// which hold the trie's initial value and its error value.
TEST(PropsVectors, NewObjectHasThreeZeroRows) {
    UErrorCode errorCode = U_ZERO_ERROR;
    PvPtr pv(upvec_open(2, &errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    UChar32 start = -1, end = -1;
    const uint32_t *row = upvec_getRow(pv.get(), 0, &start, &end);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0x10ffff);
    EXPECT_EQ(row[0] | row[1], 0u);
    EXPECT_EQ(countRows(pv.get()), 3);
    EXPECT_EQ(upvec_getValue(pv.get(), 0x10ffff, 1), 0u);
    // 0x110002 lies just past the last special code point; reading there gives 0 instead of
    // failing.
    EXPECT_EQ(upvec_getValue(pv.get(), 0x110002, 0), 0u);

    TriePtr trie(upvec_compactToUTrie2WithRowIndexes(pv.get(), &errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    int32_t rows = 0, columns = 0;
    const uint32_t *array = upvec_getArray(pv.get(), &rows, &columns);
    EXPECT_EQ(rows, 1);  // all three rows share the vector of zeros
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(array[0] | array[1], 0u);
    // Trie values are offsets into the array, and with a single vector the one possible offset is
    // 0. The out-of-range lookup below reads the error row, which shares that vector.
    EXPECT_EQ(utrie2_get32(trie.get(), 0x50), 0u);
    EXPECT_EQ(utrie2_get32(trie.get(), 0x110000), 0u);
}

TEST(PropsVectors, RowsSplitOnlyWhereTheMaskedValueChanges) {
    UErrorCode errorCode = U_ZERO_ERROR;
    PvPtr pv(upvec_open(1, &errorCode));
    // The mask limits the write to the bits 0xf0. The row 0..0x10ffff splits into 0..0x40, 0x41
    // and 0x42..0x10ffff, which with the two special rows makes 5.
    upvec_setValue(pv.get(), 0x41, 0x41, 0, 0x30, 0xf0, &errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(countRows(pv.get()), 5);
    UChar32 start, end;
    upvec_getRow(pv.get(), 0, &start, &end);
    EXPECT_EQ(end, 0x40);
    upvec_getRow(pv.get(), 1, &start, &end);
    EXPECT_EQ(start, 0x41);
    EXPECT_EQ(end, 0x41);
    upvec_getRow(pv.get(), 2, &start, &end);
    EXPECT_EQ(start, 0x42);
    EXPECT_EQ(end, 0x10ffff);

    // Bits that already hold the value, and a zero mask, split nothing.
    upvec_setValue(pv.get(), 0x30, 0x60, 0, 0x35, 0x0f, &errorCode);
    // The mask 0x0f lets just the 5 of 0x35 through. New borders arise before 0x30 and after 0x60,
    // so the count goes from 5 to 7.
    EXPECT_EQ(countRows(pv.get()), 7);
    upvec_setValue(pv.get(), 0x30, 0x60, 0, 0x05, 0x0f, &errorCode);
    upvec_setValue(pv.get(), 0x20, 0x70, 0, 0xffffffff, 0, &errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(countRows(pv.get()), 7);
    // 0x41 combines the 0x30 of the first write with the 5 of the second, while its neighbour 0x42
    // has the 5 alone.
    EXPECT_EQ(upvec_getValue(pv.get(), 0x41, 0), 0x35u);
    EXPECT_EQ(upvec_getValue(pv.get(), 0x42, 0), 0x05u);
}

TEST(PropsVectors, ArgumentsAndStates) {
    UErrorCode errorCode = U_ZERO_ERROR;
    EXPECT_EQ(upvec_open(0, &errorCode), nullptr);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    errorCode = U_ZERO_ERROR;
    // A column count whose rows could not be addressed is refused, not overflowed.
    EXPECT_EQ(upvec_open(0x7fffffff, &errorCode), nullptr);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);

    errorCode = U_ZERO_ERROR;
    PvPtr pv(upvec_open(1, &errorCode));
    // The cases are a negative start, a reversed range, an end past the last special code point, a
    // column equal to the column count and a negative column.
    struct Case {
        UChar32 start, end;
        int32_t column;
    } bad[] = {{-1, 5, 0}, {6, 5, 0}, {0, 0x110002, 0}, {0, 5, 1}, {0, 5, -1}};
    for (const Case &c : bad) {
        errorCode = U_ZERO_ERROR;
        upvec_setValue(pv.get(), c.start, c.end, c.column, 1, 1, &errorCode);
        EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR) << c.start << " " << c.end << " " << c.column;
    }
    errorCode = U_ZERO_ERROR;
    // There is no compacted array to clone yet. Neither this error nor the missing handler below
    // marks the builder as compacted, since the real compaction further down still succeeds.
    EXPECT_EQ(upvec_cloneArray(pv.get(), nullptr, nullptr, &errorCode), nullptr);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    errorCode = U_ZERO_ERROR;
    upvec_compact(pv.get(), nullptr, nullptr, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);

    errorCode = U_ZERO_ERROR;
    TriePtr trie(upvec_compactToUTrie2WithRowIndexes(pv.get(), &errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    upvec_setValue(pv.get(), 0, 5, 0, 1, 1, &errorCode);
    EXPECT_EQ(errorCode, U_NO_WRITE_PERMISSION);
    // Row access ends with compaction, so even row 0 reads as null from here on.
    EXPECT_EQ(upvec_getRow(pv.get(), 0, nullptr, nullptr), nullptr);
    // Compacted already: no handler calls, so there is no trie to freeze.
    errorCode = U_ZERO_ERROR;
    EXPECT_EQ(upvec_compactToUTrie2WithRowIndexes(pv.get(), &errorCode), nullptr);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
}

// Offsets count 32-bit values, not rows. 40000 distinct vectors of 2 columns need offsets close to
// 80000, above 65535, although the row numbers alone would fit 16 bits.
TEST(PropsVectors, TooManyValuesForSixteenBitOffsets) {
    UErrorCode errorCode = U_ZERO_ERROR;
    PvPtr pv(upvec_open(2, &errorCode));
    for (UChar32 c = 0; c < 40000; ++c) {
        // Adding 1 keeps the vector of code point 0 apart from the all-zero vector of unwritten
        // ranges, so no two of the 40000 can merge.
        upvec_setValue(pv.get(), c, c, 0, (uint32_t)c + 1, 0xffffffff, &errorCode);
    }
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    TriePtr trie(upvec_compactToUTrie2WithRowIndexes(pv.get(), &errorCode));
    EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR);
    EXPECT_EQ(trie, nullptr);
}

/* Random masked writes compared with a plain vector per code point, through compaction. */
TEST(PropsVectors, RandomWritesAgreeWithReferenceAfterCompaction) {
    const int32_t columns = 3;
    const UChar32 kCount = UPVEC_MAX_CP + 1;
    // The reference also covers the two special code points, so its length is 0x110002 times 3.
    std::vector<uint32_t> ref((size_t)kCount * columns, 0);
    std::mt19937 rng(11);
    UErrorCode errorCode = U_ZERO_ERROR;
    PvPtr pv(upvec_open(columns, &errorCode));
    for (int k = 0; k < 3000; ++k) {
        UChar32 start = rng() % 8 == 0 ? UPVEC_INITIAL_VALUE_CP + rng() % 2 : (UChar32)(rng() % 0x110000);
        // Special code points are written singly, and other ranges are clipped at 0x10ffff so that
        // they cannot run into the special rows. Range lengths vary between short ones below 50
        // and long ones below 0x8000.
        UChar32 end = start >= 0x110000 ? start : std::min<UChar32>(0x10ffff, start + rng() % (rng() % 2 ? 50 : 0x8000));
        if (k < 1000) {  // ascending, like the generators
            start = k * 37;
            // Starts are 37 apart and a range covers up to 40 code points, so neighbouring writes
            // can overlap by up to 3.
            end = start + rng() % 40;
        }
        int32_t column = rng() % columns;
        // About a third of the writes replace the whole column; the rest touch one group of four
        // bits.
        uint32_t mask = rng() % 3 == 0 ? 0xffffffff : (0xfu << (4 * (rng() % 8)));
        uint32_t value = rng() % 4;
        // Multiplying copies the value into all eight groups of four bits, 2 becoming 0x22222222,
        // so whichever group the mask picks receives it. With just four values many vectors
        // coincide, which gives compaction something to merge.
        value *= 0x11111111;
        upvec_setValue(pv.get(), start, end, column, value, mask, &errorCode);
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
        for (UChar32 c = start; c <= end; ++c) {
            uint32_t &v = ref[(size_t)c * columns + column];
            // The same merge the builder must perform: bits outside the mask keep their old
            // content.
            v = (v & ~mask) | (value & mask);
        }
        if (k % 500 == 0) {
            for (UChar32 c = 0; c < kCount; c += 97) {
                ASSERT_EQ(upvec_getValue(pv.get(), c, column), ref[(size_t)c * columns + column]);
            }
        }
    }
    TriePtr trie(upvec_compactToUTrie2WithRowIndexes(pv.get(), &errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    int32_t rows = 0, valueColumns = 0;
    // The clone belongs to the caller and is released with uprv_free at the end.
    uint32_t *array = upvec_cloneArray(pv.get(), &rows, &valueColumns, &errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(valueColumns, columns);
    // Each distinct vector is stored once.
    for (int32_t i = 1; i < rows; ++i) {
        // Neighbours are compared, so a duplicate shows up here if it stands directly beside its
        // twin.
        EXPECT_NE(memcmp(array + (i - 1) * columns, array + i * columns, columns * 4), 0);
    }
    // The offset counts 32-bit values: with 3 columns the vector of row 2 starts at 6. A failed
    // fatal assertion leaves this lambda but not the loop that called it.
    auto expectVector = [&](uint32_t offset, UChar32 refIndex) {
        // The bound is checked first so that a wrong offset fails cleanly instead of making memcmp
        // read past the array.
        ASSERT_LT(offset, (uint32_t)(rows * columns));
        ASSERT_EQ(memcmp(array + offset, &ref[(size_t)refIndex * columns], columns * 4), 0) << std::hex << refIndex;
    };
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        expectVector(UTRIE2_GET16(trie.get(), c), c);
    }
    // The trie must start from the vector written for the special initial-value code point, and a
    // lookup past 0x10ffff must give the one written for the error-value code point.
    expectVector(trie->initialValue, UPVEC_INITIAL_VALUE_CP);
    expectVector(UTRIE2_GET16(trie.get(), 0x110000), UPVEC_ERROR_VALUE_CP);
    uprv_free(array);
}

}  // namespace
