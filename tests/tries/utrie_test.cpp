// Legacy UTrie: builder, folding serialize, validated unserialize, lookups,
// enumeration and conversion to UTrie2, against a plain array per code point.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "swapper_fixture.h"
#include "tries/utrie.h"
#include "tries/utrie2.h"

namespace {

struct Range {
    UChar32 start, limit;
    uint32_t value;
    bool operator==(const Range &o) const { return start == o.start && limit == o.limit && value == o.value; }
};

// Enumeration callback: context must point to the std::vector<Range> that receives the ranges in
// call order. Returning true lets the enumeration go on to the next range; false would end it
// early.
UBool U_CALLCONV collect(const void *context, UChar32 start, UChar32 limit, uint32_t value) {
    ((std::vector<Range> *)context)->push_back({start, limit, value});
    return true;
}

// Builds the expected enumeration from the plain array. A new range opens only where the value
// changes, so neighbours never share a value: an array that is 0 except for 1 at 0x41 gives {0,
// 0x41, 0}, {0x41, 0x42, 1}, {0x42, 0x110000, 0}.
std::vector<Range> rangesOf(const std::vector<uint32_t> &ref) {
    std::vector<Range> ranges;
    for (UChar32 c = 0; c < 0x110000; ++c) {
        if (ranges.empty() || ranges.back().value != ref[c]) {
            ranges.push_back({c, c + 1, ref[c]});
        } else {
            ranges.back().limit = c + 1;
        }
    }
    return ranges;
}

struct BuilderCloser {
    void operator()(UNewTrie *t) const { utrie_close(t); }
};
using BuilderPtr = std::unique_ptr<UNewTrie, BuilderCloser>;

// Serializes in two passes: a null buffer with capacity 0 yields the byte length, then the same
// call fills a buffer of that size and must report the same length again. The length is rounded up
// to whole 32-bit words. If the first pass fails, the second is skipped and the caller sees the
// error in errorCode. The null callback selects the default folding.
std::vector<uint32_t> serialize(UNewTrie *builder, UBool reduceTo16Bits, UErrorCode &errorCode) {
    int32_t length = utrie_serialize(builder, nullptr, 0, nullptr, reduceTo16Bits, &errorCode);
    std::vector<uint32_t> image((length + 3) / 4);
    if (U_SUCCESS(errorCode)) {
        EXPECT_EQ(utrie_serialize(builder, image.data(), length, nullptr, reduceTo16Bits, &errorCode), length);
    }
    return image;
}

uint32_t lookup(const UTrie *trie, UChar32 c) {
    uint32_t value;
    // A null data32 marks a trie with 16-bit values, whose data has to be read through the 16-bit
    // macro. Both macros assign to their last argument, which therefore needs the matching width.
    if (trie->data32 != nullptr) {
        UTRIE_GET32(trie, c, value);
    } else {
        uint16_t v16;
        UTRIE_GET16(trie, c, v16);
        value = v16;
    }
    return value;
}

// The parameters are the random seed and whether the trie is serialized with 16-bit values.
class LegacyTrieRoundTrip : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(LegacyTrieRoundTrip, AgreesWithReference) {
    const int seed = std::get<0>(GetParam());
    const bool reduceTo16Bits = std::get<1>(GetParam());
    std::mt19937 rng(seed);
    // Even seeds use a nonzero initial value and, below, a linear Latin-1 area; odd seeds use
    // neither. A nonzero initial value exposes code that takes "unset" to mean 0.
    const uint32_t initial = seed % 2 ? 0 : 9;
    std::vector<uint32_t> ref(0x110000, initial);
    // Lead units without supplementary data keep value 0: with the default folding, a lead
    // unit's value is its folding offset.
    BuilderPtr builder(utrie_open(nullptr, nullptr, 400000, initial, 0, seed % 2 == 0));
    ASSERT_NE(builder, nullptr);
    for (int k = 0; k < 400; ++k) {
        // Half of the starts fall below 0x12000, so that the BMP, the surrogates and the first
        // supplementary code points are written often enough to overlap.
        UChar32 start = rng() % 2 ? (UChar32)(rng() % 0x110000) : (UChar32)(rng() % 0x12000);
        // A third of the ranges can reach 0xffff code points, the rest stay under 100. The length
        // may be 0, which gives an empty range, and the minimum keeps the limit inside the code
        // space: 0x10fff0 + 0x50 becomes 0x110000.
        UChar32 limit = std::min<UChar32>(0x110000, start + (rng() % 3 ? rng() % 100 : rng() % 0x10000));
        // The largest value is 7 * 0x1111 = 0x7777, so the same reference array serves the 16-bit
        // and the 32-bit run. With so few distinct values, neighbouring writes often merge into
        // one range.
        uint32_t value = rng() % 5 == 0 ? initial : (rng() % 8) * 0x1111;
        bool overwrite = rng() % 2;
        if (rng() % 3 == 0) {
            ASSERT_TRUE(utrie_set32(builder.get(), start, value));
            ref[start] = value;
        } else {
            ASSERT_TRUE(utrie_setRange32(builder.get(), start, limit, value, overwrite));
            for (UChar32 c = start; c < limit; ++c) {
                // Without overwrite, a range fills only the cells that hold the initial value. A
                // cell that was explicitly set back to the initial value counts as unset too.
                if (overwrite || ref[c] == initial) ref[c] = value;
            }
        }
    }
    // The builder has to be read before it is serialized, because serializing compacts it.
    for (UChar32 c = 0; c < 0x110000; ++c) {
        ASSERT_EQ(utrie_get32(builder.get(), c, nullptr), ref[c]) << std::hex << c;
    }
    UErrorCode errorCode = U_ZERO_ERROR;
    std::vector<uint32_t> image = serialize(builder.get(), reduceTo16Bits, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    const int32_t byteLength = (int32_t)(image.size() * 4);

    // The unserialized trie points into image instead of copying it, so image must stay alive and
    // unchanged for as long as trie is used.
    UTrie trie;
    ASSERT_GT(utrie_unserialize(&trie, image.data(), byteLength, &errorCode), 0);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(trie.data32 == nullptr, reduceTo16Bits);
    for (UChar32 c = 0; c < 0x110000; ++c) {
        if (lookup(&trie, c) != ref[c]) {
            FAIL() << std::hex << "U+" << c << " " << lookup(&trie, c) << " != " << ref[c];
        }
    }
    EXPECT_EQ(lookup(&trie, 0x110000), initial);
    // Pairs read the same values as the code points they encode.
    for (UChar32 c = 0x10000; c < 0x110000; c += 0x123) {
        uint16_t v16;
        uint32_t v32;
        // UTF-16 encoding: for c = 0x10123, c >> 10 is 0x40, so the lead is 0x40 + 0xd7c0 = 0xd800
        // and the trail is 0xdc00 | 0x123 = 0xdd23.
        UChar lead = (UChar)((c >> 10) + 0xd7c0), trail = (UChar)(0xdc00 | (c & 0x3ff));
        if (reduceTo16Bits) {
            UTRIE_GET16_FROM_PAIR(&trie, lead, trail, v16);
            v32 = v16;
        } else {
            UTRIE_GET32_FROM_PAIR(&trie, lead, trail, v32);
        }
        ASSERT_EQ(v32, ref[c]);
    }
    std::vector<Range> ranges;
    utrie_enum(&trie, nullptr, collect, &ranges);
    EXPECT_TRUE(ranges == rangesOf(ref));

    // 0xbad becomes the value for input outside the code space, where the legacy trie returned its
    // initial value instead.
    UTrie2 *trie2 = utrie2_fromUTrie(&trie, 0xbad, &errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    for (UChar32 c = 0; c < 0x110000; ++c) {
        if (utrie2_get32(trie2, c) != ref[c]) {
            FAIL() << std::hex << "UTrie2 U+" << c;
        }
    }
    EXPECT_EQ(utrie2_get32(trie2, 0x110000), 0xbadu);
    // Lead surrogate code units have values of their own, separate from those of the code points
    // U+D800..U+DBFF. The conversion must carry them over as they are, folding offsets included.
    for (UChar32 lead = 0xd800; lead < 0xdc00; lead += 0x3f) {
        EXPECT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(trie2, lead),
                  reduceTo16Bits ? UTRIE_GET16_FROM_LEAD(&trie, lead) : UTRIE_GET32_FROM_LEAD(&trie, lead));
    }
    utrie2_close(trie2);

    // Swapped there and back through the any-version swapper.
    UDataSwapper toOther = trietest::makeSwapper(true), back = trietest::makeSwapper(false);
    std::vector<uint32_t> swapped(image.size()), restored(image.size());
    EXPECT_EQ(utrie2_swapAnyVersion(&toOther, image.data(), byteLength, swapped.data(), &errorCode), byteLength);
    EXPECT_EQ(utrie2_swapAnyVersion(&back, swapped.data(), byteLength, restored.data(), &errorCode), byteLength);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(restored, image);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LegacyTrieRoundTrip,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Bool()));

TEST(LegacyTrie, FoldingShapesTheIndex) {
    UErrorCode errorCode = U_ZERO_ERROR;
    // Both blocks below refill this trie. It refers to an image that is local to the block, so it
    // may only be read inside the block that filled it.
    UTrie trie;
    {
        BuilderPtr builder(utrie_open(nullptr, nullptr, 100000, 0, 0, false));
        utrie_set32(builder.get(), 0x41, 1);
        std::vector<uint32_t> image = serialize(builder.get(), true, errorCode);
        utrie_unserialize(&trie, image.data(), (int32_t)image.size() * 4, &errorCode);
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
        // 0x10000 / 32 = 2048 entries for the BMP plus 0x400 / 32 = 32 for the lead surrogate code
        // units.
        EXPECT_EQ(trie.indexLength, 2080);  // BMP only
    }
    {
        BuilderPtr builder(utrie_open(nullptr, nullptr, 100000, 0, 0, false));
        utrie_set32(builder.get(), 0x10000, 1);
        // Two lead surrogates whose code points look the same share one folded block.
        utrie_set32(builder.get(), 0x50000, 1);
        std::vector<uint32_t> image = serialize(builder.get(), true, errorCode);
        utrie_unserialize(&trie, image.data(), (int32_t)image.size() * 4, &errorCode);
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
        // One folded block adds 0x400 / 32 = 32 entries to the 2080 fixed ones. Without sharing,
        // the two lead surrogates would need 2144.
        EXPECT_EQ(trie.indexLength, 2112);
        // The folding offset is the index position of the shared block, which starts right after
        // the fixed entries. 0x50000 has the lead (0x50000 >> 10) + 0xd7c0 = 0xd900, hence the
        // same offset there.
        EXPECT_EQ(UTRIE_GET16_FROM_LEAD(&trie, 0xd800), 2080);
        EXPECT_EQ(UTRIE_GET16_FROM_LEAD(&trie, 0xd900), 2080);
        EXPECT_EQ(utrie_get16(&trie, 0x50000), 1);
        EXPECT_EQ(utrie_get16(&trie, 0x50001), 0);
    }
}

TEST(LegacyTrie, BuilderCallsAndLimits) {
    BuilderPtr builder(utrie_open(nullptr, nullptr, 1024, 0, 0, true));
    ASSERT_NE(builder, nullptr);
    UBool inBlockZero = false;
    EXPECT_EQ(utrie_get32(builder.get(), 0x1000, &inBlockZero), 0u);
    EXPECT_TRUE(inBlockZero);
    EXPECT_TRUE(utrie_setRange32(builder.get(), 5, 5, 1, true));  // empty: nothing changes
    EXPECT_FALSE(utrie_setRange32(builder.get(), 5, 0x110001, 1, true));
    EXPECT_FALSE(utrie_set32(builder.get(), 0x110000, 1));
    // The range has 4096 code points but the builder holds only 1024 values, so this can succeed
    // only if the blocks of the range share their data.
    EXPECT_TRUE(utrie_setRange32(builder.get(), 0x1000, 0x2000, 3, true));
    EXPECT_EQ(utrie_get32(builder.get(), 0x1000, &inBlockZero), 3u);
    EXPECT_FALSE(inBlockZero);
    // The data array does not grow: writes stop when it is full.
    bool failed = false;
    // Each step of 32 enters another block, which needs 32 values of its own. 1024 values make at
    // most 32 blocks, so the array is full long before the 2048 possible steps are done.
    for (UChar32 c = 0x20000; c < 0x30000 && !failed; c += 32) failed = !utrie_set32(builder.get(), c, 7);
    EXPECT_TRUE(failed);
    // 31 values cannot hold even one block of 32. In the next line, 1000 values are too few for a
    // linear Latin-1 area, although the same size is accepted without one further down.
    EXPECT_EQ(utrie_open(nullptr, nullptr, 31, 0, 0, false), nullptr);
    EXPECT_EQ(utrie_open(nullptr, nullptr, 1000, 0, 0, true), nullptr);

    // Preflighting writes nothing and reports no error.
    BuilderPtr small(utrie_open(nullptr, nullptr, 1000, 0, 5, false));
    UErrorCode errorCode = U_ZERO_ERROR;
    int32_t length = utrie_serialize(small.get(), nullptr, 0, nullptr, false, &errorCode);
    EXPECT_EQ(errorCode, U_ZERO_ERROR);
    // 16 header bytes, 2080 index entries of 2 bytes and two blocks of 32 values at 4 bytes each:
    // 16 + 4160 + 256 = 4432.
    EXPECT_EQ(length, 16 + 2 * 2080 + 4 * 64);  // block 0 plus the lead unit block
    // Preflighting compacts the builder as well, so it refuses writes even though no image was
    // produced.
    EXPECT_FALSE(utrie_set32(small.get(), 1, 1));  // compacted
}

TEST(LegacyTrie, SixteenBitOverflowWritesNothing) {
    // The capacity exceeds the 0x40000 distinct values written, so every set succeeds and the
    // failure can only come from serializing. A 16-bit index entry counts in steps of 4 and
    // reaches offsets below 0x40000, which the data and the index in front of it exceed together.
    BuilderPtr builder(utrie_open(nullptr, nullptr, 0x50000, 0, 0, false));
    for (UChar32 c = 0; c < 0x40000; ++c) ASSERT_TRUE(utrie_set32(builder.get(), c, (uint32_t)c));
    UErrorCode errorCode = U_ZERO_ERROR;
    // 2 MiB is more than the image could need, which rules out a buffer overflow as the cause. The
    // fill byte shows whether the header at offset 0 or the index at offset 16 was touched.
    std::vector<uint8_t> out(0x200000, 0xee);
    int32_t length = utrie_serialize(builder.get(), out.data(), (int32_t)out.size(), nullptr, true, &errorCode);
    EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(out[0], 0xee);
    EXPECT_EQ(out[16], 0xee);
}

TEST(LegacyTrie, DummyAndClone) {
    for (UBool make16Bit : {true, false}) {
        std::vector<uint32_t> buffer(4000);
        UTrie trie;
        UErrorCode errorCode = U_ZERO_ERROR;
        // A capacity of 10 bytes is too small, so the call fails but still returns the size it
        // needs. The second call must arrive at the same number.
        int32_t needed = utrie_unserializeDummy(&trie, buffer.data(), 10, 3, 4, make16Bit, &errorCode);
        EXPECT_EQ(errorCode, U_BUFFER_OVERFLOW_ERROR);
        errorCode = U_ZERO_ERROR;
        EXPECT_EQ(utrie_unserializeDummy(&trie, buffer.data(), (int32_t)buffer.size() * 4, 3, 4, make16Bit, &errorCode),
                  needed);
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
        EXPECT_EQ(lookup(&trie, 0x41), 3u);
        EXPECT_EQ(lookup(&trie, 0xd800), 3u);
        EXPECT_EQ(lookup(&trie, 0x10400), 3u);
        // The lead code unit yields 4, while the code point U+D800 above yields 3: the two kinds
        // of lookup use different index entries.
        EXPECT_EQ(make16Bit ? UTRIE_GET16_FROM_LEAD(&trie, 0xd801) : UTRIE_GET32_FROM_LEAD(&trie, 0xd801), 4u);
    }
    BuilderPtr builder(utrie_open(nullptr, nullptr, 5000, 0, 0, false));
    utrie_set32(builder.get(), 0x100, 6);
    BuilderPtr copy(utrie_clone(nullptr, builder.get(), nullptr, 0));
    ASSERT_NE(copy, nullptr);
    // Changing the original after cloning shows that the copy owns its data.
    utrie_set32(builder.get(), 0x100, 7);
    EXPECT_EQ(utrie_get32(copy.get(), 0x100, nullptr), 6u);
}

TEST(LegacyTrie, UnserializeRejectsHostileImages) {
    BuilderPtr builder(utrie_open(nullptr, nullptr, 100000, 0, 0, false));
    utrie_setRange32(builder.get(), 0x10000, 0x10400, 5, true);
    utrie_set32(builder.get(), 0x61, 2);
    UErrorCode errorCode = U_ZERO_ERROR;
    const std::vector<uint32_t> good = serialize(builder.get(), true, errorCode);
    const int32_t length = (int32_t)good.size() * 4;
    // Each case damages one header word or the length passed in, leaving the rest valid. Words 0
    // to 3 are the signature, the options, the index length and the data length. The first case
    // passes 15 bytes, one less than the header.
    struct Case {
        const char *what;
        int32_t word;  // 32-bit word to replace, or -1
        uint32_t value;
        int32_t lengthDelta;
    } cases[] = {
        {"too short", -1, 0, -length + 15},
        {"signature", 0, 0x54726932, 0},
        {"block shift", 1, 0x24, 0},
        {"index shorter than the fixed entries", 2, 2048, 0},
        {"index length not a multiple of 32", 2, 2100, 0},
        {"negative data length", 3, 0xffffffff, 0},
        {"data beyond the image", 3, 0x3ffff, 0},
        {"one byte short", -1, 0, -1},
    };
    for (const Case &c : cases) {
        std::vector<uint32_t> bad = good;
        if (c.word >= 0) bad[c.word] = c.value;
        errorCode = U_ZERO_ERROR;
        UTrie trie;
        EXPECT_EQ(utrie_unserialize(&trie, bad.data(), length + c.lengthDelta, &errorCode), -1) << c.what;
        EXPECT_EQ(errorCode, U_INVALID_FORMAT_ERROR) << c.what;
    }
    // An index entry that points beyond the data.
    std::vector<uint32_t> bad = good;
    ((uint16_t *)(bad.data() + 4))[100] = 0xffff;
    errorCode = U_ZERO_ERROR;
    UTrie trie;
    // Entry 100 covers U+0C80..U+0C9F (100 * 32 = 0xc80). The header is intact here, so the
    // rejection has to come from checking the index entries themselves.
    EXPECT_EQ(utrie_unserialize(&trie, bad.data(), length, &errorCode), -1);
    EXPECT_EQ(errorCode, U_INVALID_FORMAT_ERROR);

    // A folding callback that returns offsets outside the index is not trusted.
    errorCode = U_ZERO_ERROR;
    ASSERT_GT(utrie_unserialize(&trie, good.data(), length, &errorCode), 0);
    // The callback is replaced only after a successful unserialize, so the index and data are
    // valid and only the offset is out of range.
    trie.getFoldingOffset = [](uint32_t) -> int32_t { return 0x7fff0000; };
    // U+10000 was set to 5, so reading 0 shows that the lookup fell back to the initial value.
    EXPECT_EQ(utrie_get16(&trie, 0x10000), 0);
    std::vector<Range> ranges;
    utrie_enum(&trie, nullptr, collect, &ranges);
    // The enumeration must still run to the end of the code space with the bad offsets.
    EXPECT_EQ(ranges.back().limit, 0x110000);
}

}  // namespace
