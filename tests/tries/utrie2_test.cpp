// UTrie2: builder, freeze, image round trips and every lookup form, checked
// against a plain array of values per code point.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "swapper_fixture.h"
#include "tries/utrie2.h"
#include "vok/uclean.h"
#include "vok/utf.h"
#include "vok/utf16.h"
#include "vok/utf8.h"

namespace {

// unique_ptr does not call its deleter for a null pointer, so a TriePtr can also hold the result
// of an open or clone that failed.
struct TrieCloser {
    void operator()(UTrie2 *t) const { utrie2_close(t); }
};
using TriePtr = std::unique_ptr<UTrie2, TrieCloser>;

/* The values every code point and lead unit should have. */
struct Reference {
    // One entry for each of the 0x110000 code points, surrogates included. The entries for U+D800
    // to U+DBFF are separate from those in lead.
    std::vector<uint32_t> cp;
    std::vector<uint32_t> lead;  // code units 0xD800..0xDBFF
    uint32_t initialValue, errorValue;

    Reference(uint32_t initial, uint32_t error)
        : cp(0x110000, initial), lead(0x400, initial), initialValue(initial), errorValue(error) {}

    // The cast makes a negative c a huge number, so -1 fails the range test just as 0x110000 does.
    uint32_t value(UChar32 c) const { return (uint32_t)c <= 0x10ffff ? cp[c] : errorValue; }
    // Both ends are inclusive. Without overwrite, a cell counts as unset when it equals
    // initialValue, even if that value was written on purpose.
    void setRange(UChar32 start, UChar32 end, uint32_t v, bool overwrite) {
        for (UChar32 c = start; c <= end; ++c) {
            if (overwrite || cp[c] == initialValue) cp[c] = v;
        }
    }
    /* As stored by a trie of the given width. */
    Reference truncated(UTrie2ValueWidth bits) const {
        Reference r = *this;
        // A 16-bit trie keeps the low half of each value, so 0x12345 is compared as 0x2345. The
        // initial and error values are cut in the same way.
        if (bits == UTRIE2_16_VALUE_BITS) {
            for (auto &v : r.cp) v &= 0xffff;
            for (auto &v : r.lead) v &= 0xffff;
            r.initialValue &= 0xffff;
            r.errorValue &= 0xffff;
        }
        return r;
    }
};

struct Range {
    UChar32 start, end;
    uint32_t value;
    bool operator==(const Range &o) const { return start == o.start && end == o.end && value == o.value; }
};

// The context is the vector to append to. Returning true lets the enumeration go on.
UBool U_CALLCONV collectRange(const void *context, UChar32 start, UChar32 end, uint32_t value) {
    ((std::vector<Range> *)context)->push_back({start, end, value});
    return true;
}

// The limit is exclusive, but the end of a range is inclusive. Neighbours with equal values merge,
// so a single 9 at U+0041 among zeros gives 0..0x40, 0x41..0x41 and 0x42 onward.
std::vector<Range> expectedRanges(const Reference &ref, UChar32 start, UChar32 limit) {
    std::vector<Range> ranges;
    for (UChar32 c = start; c < limit; ++c) {
        if (ranges.empty() || ranges.back().value != ref.cp[c]) {
            ranges.push_back({c, c, ref.cp[c]});
        } else {
            ranges.back().end = c;
        }
    }
    return ranges;
}

/* Checks every lookup that works on any trie. */
void expectSlowLookups(const UTrie2 *trie, const Reference &ref) {
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        // The plain comparison reports the first mismatch and leaves the function, instead of
        // running an assertion for each of 1.1 million code points.
        if (utrie2_get32(trie, c) != ref.cp[c]) {
            FAIL() << std::hex << "U+" << c << ": " << utrie2_get32(trie, c) << " != " << ref.cp[c];
        }
    }
    EXPECT_EQ(utrie2_get32(trie, 0x110000), ref.errorValue);
    EXPECT_EQ(utrie2_get32(trie, -1), ref.errorValue);
    for (UChar32 u = 0xd800; u <= 0xdbff; ++u) {
        ASSERT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(trie, u), ref.lead[u - 0xd800]) << std::hex << u;
    }
    std::vector<Range> ranges;
    utrie2_enum(trie, nullptr, collectRange, &ranges);
    // The enumeration goes by code point, so values set for lead code units must not appear in it.
    EXPECT_TRUE(ranges == expectedRanges(ref, 0, 0x110000));
    for (UChar32 lead : {0xd800, 0xd801, 0xdbff, 0xdaaa}) {
        ranges.clear();
        utrie2_enumForLeadSurrogate(trie, lead, nullptr, collectRange, &ranges);
        // A lead surrogate covers 0x400 supplementary code points: 0xd800 starts at 0x10000, and
        // 0xdbff at 0x10fc00.
        UChar32 start = (lead - 0xd7c0) << 10;
        EXPECT_TRUE(ranges == expectedRanges(ref, start, start + 0x400)) << std::hex << lead;
    }
}

// The macros differ by value width, and a non-null data32 marks a 32-bit trie. This relies on the
// frozen layout, so it is not for a builder.
uint32_t fastGet(const UTrie2 *trie, UChar32 c) {
    return trie->data32 != nullptr ? UTRIE2_GET32(trie, c) : UTRIE2_GET16(trie, c);
}

// Moves p over one code point, by one unit or by two for a surrogate pair, and passes that code
// point back in c.
uint32_t nextU16(const UTrie2 *trie, const UChar *&p, const UChar *limit, UChar32 &c) {
    uint32_t v;
    if (trie->data32 != nullptr) {
        UTRIE2_U16_NEXT32(trie, p, limit, c, v);
    } else {
        UTRIE2_U16_NEXT16(trie, p, limit, c, v);
    }
    return v;
}

// The mirror of nextU16: p moves back towards start, which bounds the search for a lead surrogate.
uint32_t prevU16(const UTrie2 *trie, const UChar *start, const UChar *&p, UChar32 &c) {
    uint32_t v;
    if (trie->data32 != nullptr) {
        UTRIE2_U16_PREV32(trie, start, p, c, v);
    } else {
        UTRIE2_U16_PREV16(trie, start, p, c, v);
    }
    return v;
}

// The UTF-8 forms hand back a value but no code point, so callers check the step through p.
uint32_t nextU8(const UTrie2 *trie, const uint8_t *&p, const uint8_t *limit) {
    uint32_t v;
    if (trie->data32 != nullptr) {
        UTRIE2_U8_NEXT32(trie, p, limit, v);
    } else {
        UTRIE2_U8_NEXT16(trie, p, limit, v);
    }
    return v;
}

uint32_t prevU8(const UTrie2 *trie, const uint8_t *start, const uint8_t *&p) {
    uint32_t v;
    if (trie->data32 != nullptr) {
        UTRIE2_U8_PREV32(trie, start, p, v);
    } else {
        UTRIE2_U8_PREV16(trie, start, p, v);
    }
    return v;
}

/* Walks UTF-8 text with the trie and with the library's decoder, forward and backward. */
void expectUtf8Walk(const UTrie2 *trie, const Reference &ref, const std::vector<uint8_t> &text) {
    const uint8_t *s = text.data();
    const int32_t length = (int32_t)text.size();
    const uint8_t *p = s;
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        // i and p walk the same text independently. U8_NEXT gives a negative c for an ill-formed
        // sequence.
        U8_NEXT(s, i, length, c);
        uint32_t v = nextU8(trie, p, s + length);
        // Both decoders have to agree on how many bytes an ill-formed sequence takes, or all later
        // steps would be out of line.
        ASSERT_EQ(p - s, i) << "forward step length";
        // A negative c is mapped to 0x110000, for which the reference returns the error value.
        ASSERT_EQ(v, ref.value(c < 0 ? 0x110000 : c)) << std::hex << "c=" << c;
    }
    p = s + length;
    i = length;
    while (i > 0) {
        UChar32 c;
        // The backward walk starts afresh at the end and is compared with U8_PREV, not with the
        // steps of the forward walk.
        U8_PREV(s, 0, i, c);
        uint32_t v = prevU8(trie, s, p);
        ASSERT_EQ(p - s, i) << "backward step length";
        ASSERT_EQ(v, ref.value(c < 0 ? 0x110000 : c)) << std::hex << "c=" << c;
    }
}

/* Checks the fast lookups of a frozen trie. */
void expectFastLookups(const UTrie2 *trie, const Reference &ref, std::mt19937 &rng) {
    // Fatal, because the macros used below read the arrays of a frozen trie directly.
    ASSERT_TRUE(utrie2_isFrozen(trie));
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        if (fastGet(trie, c) != ref.cp[c]) {
            FAIL() << std::hex << "fast U+" << c;
        }
    }
    // Out of range is tested apart from the loop, as the reference array has no cell for it.
    EXPECT_EQ(fastGet(trie, 0x110000), ref.errorValue);
    for (UChar32 u = 0xd800; u <= 0xdbff; ++u) {
        uint32_t v = trie->data32 != nullptr ? UTRIE2_GET32_FROM_U16_SINGLE_LEAD(trie, u)
                                             : UTRIE2_GET16_FROM_U16_SINGLE_LEAD(trie, u);
        ASSERT_EQ(v, ref.lead[u - 0xd800]);
    }

    // UTF-16 with pairs, unpaired surrogates and BMP text, both directions.
    std::vector<UChar> text;
    // A quarter of the rounds add a lone surrogate, a quarter a proper pair and half any unit.
    // Random neighbours may happen to form pairs, which is fine because the expected code points
    // come from U16_NEXT.
    for (int k = 0; k < 20000; ++k) {
        switch (rng() % 4) {
        case 0: text.push_back((UChar)(0xd800 + rng() % 0x800)); break;  // any surrogate
        case 1: {
            UChar32 c = 0x10000 + rng() % 0x100000;
            text.push_back(U16_LEAD(c));
            text.push_back(U16_TRAIL(c));
            break;
        }
        default: text.push_back((UChar)(rng() % 0x10000)); break;
        }
    }
    const UChar *s = text.data(), *limit = s + text.size();
    int32_t i = 0, length = (int32_t)text.size();
    for (const UChar *p = s; p < limit;) {
        UChar32 c, expected;
        U16_NEXT(s, i, length, expected);
        uint32_t v = nextU16(trie, p, limit, c);
        ASSERT_EQ(c, expected);
        ASSERT_EQ(p - s, i);
        // An unpaired lead surrogate in text is looked up as a code point, hence ref.cp and not
        // ref.lead.
        ASSERT_EQ(v, ref.cp[c]);
    }
    i = length;
    for (const UChar *p = limit; p > s;) {
        UChar32 c, expected;
        U16_PREV(s, 0, i, expected);
        uint32_t v = prevU16(trie, s, p, c);
        ASSERT_EQ(c, expected);
        ASSERT_EQ(p - s, i);
        ASSERT_EQ(v, ref.cp[c]);
    }

    // Every code point as well-formed UTF-8.
    std::vector<uint8_t> utf8;
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        // Surrogates have no well-formed UTF-8; the random bytes further down can form such
        // sequences instead.
        if (U_IS_SURROGATE(c)) continue;
        uint8_t buffer[4];
        int32_t n = 0;
        // The macro does not check bounds; four bytes are enough for any code point.
        U8_APPEND_UNSAFE(buffer, n, c);
        utf8.insert(utf8.end(), buffer, buffer + n);
    }
    expectUtf8Walk(trie, ref, utf8);

    // Ill-formed UTF-8: random bytes biased towards lead and trail bytes.
    static const uint8_t kInteresting[] = {0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2,
                                           0xdf, 0xe0, 0xe1, 0xec, 0xed, 0xee, 0xef, 0xf0, 0xf1,
                                           0xf4, 0xf5, 0xf8, 0xfc, 0xfe, 0xff, 0x41, 0x00};
    std::vector<uint8_t> junk;
    for (int k = 0; k < 200000; ++k) {
        // A third of the bytes are arbitrary and the rest come from the table. sizeof gives the
        // number of entries because each is one byte.
        junk.push_back(rng() % 3 == 0 ? (uint8_t)rng() : kInteresting[rng() % sizeof(kInteresting)]);
    }
    expectUtf8Walk(trie, ref, junk);
}

/* Random writes of every kind, applied to the builder and the reference. */
void fillRandomly(UTrie2 *trie, Reference &ref, std::mt19937 &rng, int operations, uint32_t valueMask) {
    UErrorCode errorCode = U_ZERO_ERROR;
    for (int k = 0; k < operations; ++k) {
        // The product is taken before the mask. The values are multiples of 0x11111 up to 0xfffff,
        // which still differ from one another when cut to 16 bits. About a quarter of the writes
        // restore the initial value.
        uint32_t value = rng() % 4 == 0 ? ref.initialValue : (rng() % 16) * 0x11111 & valueMask;
        // Half the starts fall anywhere, the other half below U+11000, which concentrates writes
        // on the BMP and the first supplementary blocks.
        UChar32 start = rng() % 2 ? (UChar32)(rng() % 0x110000) : (UChar32)(rng() % 0x11000);
        UChar32 length = rng() % 3 == 0 ? (UChar32)(rng() % 0x20000) : (UChar32)(rng() % 100);
        // Ranges that would run past the last code point are clamped, so every call made here has
        // valid arguments.
        UChar32 end = start + length > 0x10ffff ? 0x10ffff : start + length;
        // The default case takes two of the five outcomes, so overwriting ranges are twice as
        // frequent as any other write.
        switch (rng() % 5) {
        case 0:
            utrie2_set32(trie, start, value, &errorCode);
            ref.cp[start] = value;
            break;
        case 1: {
            UChar32 lead = 0xd800 + rng() % 0x400;
            utrie2_set32ForLeadSurrogateCodeUnit(trie, lead, value, &errorCode);
            ref.lead[lead - 0xd800] = value;
            break;
        }
        case 2:
            utrie2_setRange32(trie, start, end, value, false, &errorCode);
            ref.setRange(start, end, value, false);
            break;
        default:
            utrie2_setRange32(trie, start, end, value, true, &errorCode);
            ref.setRange(start, end, value, true);
            break;
        }
        // Checked after each write, since one failed write would leave the trie and the reference
        // apart from there on.
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
    }
}

std::vector<uint8_t> serialize(UTrie2 *trie) {
    UErrorCode errorCode = U_ZERO_ERROR;
    // The call with no buffer asks for the size, which is reported together with an overflow
    // error. That error has to be cleared before the second call can do any work.
    int32_t length = utrie2_serialize(trie, nullptr, 0, &errorCode);
    EXPECT_EQ(errorCode, U_BUFFER_OVERFLOW_ERROR);
    std::vector<uint8_t> image(length);
    errorCode = U_ZERO_ERROR;
    EXPECT_EQ(utrie2_serialize(trie, image.data(), length, &errorCode), length);
    EXPECT_EQ(errorCode, U_ZERO_ERROR);
    return image;
}

class TrieRoundTrip : public ::testing::TestWithParam<std::tuple<int, UTrie2ValueWidth>> {};

TEST_P(TrieRoundTrip, EveryBuildPathAndLookupAgreesWithReference) {
    const int seed = std::get<0>(GetParam());
    const UTrie2ValueWidth bits = std::get<1>(GetParam());
    std::mt19937 rng(seed);
    // Odd seeds start from 0 and even ones from 0x55. The error value fits 16 bits, so it survives
    // either width.
    const uint32_t initial = seed % 2 ? 0 : 0x55, error = 0xbad;
    Reference ref(initial, error);
    UErrorCode errorCode = U_ZERO_ERROR;
    TriePtr trie(utrie2_open(initial, error, &errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    // Seed 3 leaves the top of the code space alone so that highStart drops below U+10FFFF.
    fillRandomly(trie.get(), ref, rng, seed == 3 ? 0 : 300, 0xfffffff);
    if (seed == 3) {
        // The last write, at U+30005, decides where the final run of initial values begins.
        utrie2_setRange32(trie.get(), 0x20000, 0x2ffff, 7, true, &errorCode);
        ref.setRange(0x20000, 0x2ffff, 7, true);
        utrie2_set32(trie.get(), 0x30005, 9, &errorCode);
        ref.cp[0x30005] = 9;
    }
    expectSlowLookups(trie.get(), ref);

    // A thawed copy of the building trie must be independent of it.
    TriePtr copy(utrie2_clone(trie.get(), &errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);

    utrie2_freeze(trie.get(), bits, &errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    // From here on the trie is compared with the values as cut to its width; the builder above was
    // checked against the full ones.
    const Reference stored = ref.truncated(bits);
    expectSlowLookups(trie.get(), stored);
    expectFastLookups(trie.get(), stored, rng);
    if (seed == 3) {
        // The run of initial values starts at U+30006, rounded up to the next multiple of 0x800.
        EXPECT_EQ(trie->highStart, 0x30800);
    }

    // serialize -> open
    std::vector<uint8_t> image = serialize(trie.get());
    int32_t actualLength = 0;
    TriePtr opened(utrie2_openFromSerialized(bits, image.data(), (int32_t)image.size(), &actualLength,
                                             &errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(actualLength, (int32_t)image.size());
    expectSlowLookups(opened.get(), stored);

    // swap -> swap back
    UDataSwapper toOther = trietest::makeSwapper(true), back = trietest::makeSwapper(false);
    std::vector<uint8_t> swapped(image.size()), restored(image.size());
    // Length -1 with no output asks for the size and writes nothing.
    EXPECT_EQ(utrie2_swap(&toOther, image.data(), -1, nullptr, &errorCode), (int32_t)image.size());
    EXPECT_EQ(utrie2_swap(&toOther, image.data(), (int32_t)image.size(), swapped.data(), &errorCode),
              (int32_t)image.size());
    // Without this, a swap that merely copied its input would pass the round trip below.
    EXPECT_NE(swapped, image);
    EXPECT_EQ(utrie2_swap(&back, swapped.data(), (int32_t)swapped.size(), restored.data(), &errorCode),
              (int32_t)image.size());
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(restored, image);
    // With the flag true, the version is recognized in either byte order. With false, an image in
    // foreign order gives 0.
    EXPECT_EQ(utrie2_getVersion(swapped.data(), (int32_t)swapped.size(), true), 2);
    EXPECT_EQ(utrie2_getVersion(swapped.data(), (int32_t)swapped.size(), false), 0);

    // The builder copy keeps working and freezes to the same image.
    utrie2_freeze(copy.get(), bits, &errorCode);
    // The copy was made before the freeze, so equal bytes show both that freezing the original
    // left it alone and that freezing is repeatable.
    EXPECT_EQ(serialize(copy.get()), image);

    // A frozen trie thawed and frozen again holds the same values.
    TriePtr thawed(utrie2_cloneAsThawed(trie.get(), &errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_FALSE(utrie2_isFrozen(thawed.get()));
    // Thawing does not bring back bits lost to a 16-bit freeze, so the thawed trie is compared
    // with the stored values.
    expectSlowLookups(thawed.get(), stored);
    TriePtr frozenClone(utrie2_clone(trie.get(), &errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    trie.reset();  // the clone owns its own memory
    expectSlowLookups(frozenClone.get(), stored);
}

// Four seeds times two widths make eight runs.
INSTANTIATE_TEST_SUITE_P(Seeds, TrieRoundTrip,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(UTRIE2_16_VALUE_BITS, UTRIE2_32_VALUE_BITS)));

TEST(UTrie2, FreshBuilderFrozenAtOnceIsMinimal) {
    for (UTrie2ValueWidth bits : {UTRIE2_16_VALUE_BITS, UTRIE2_32_VALUE_BITS}) {
        UErrorCode errorCode = U_ZERO_ERROR;
        TriePtr trie(utrie2_open(3, 0xee, &errorCode));
        utrie2_freeze(trie.get(), bits, &errorCode);
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
        // With one value everywhere, the final run of equal values starts at U+0000.
        EXPECT_EQ(trie->highStart, 0);
        // In the larger image corrupted further down, entry 2112 begins the index-1 table; here
        // the index ends at that point.
        EXPECT_EQ(trie->indexLength, 2112);
        EXPECT_EQ(trie->index2NullOffset, 0xffff);
        EXPECT_EQ(fastGet(trie.get(), 0x10ffff), 3u);
        EXPECT_EQ(fastGet(trie.get(), 0x110000), 0xeeu);
        // Four ill-formed sequences of 1, 2, 3 and 3 bytes. Each is taken in one step, so p stands
        // at 1, 3, 6 and finally 9.
        const uint8_t bad[] = {0x80, 0xc0, 0x80, 0xe0, 0x80, 0x80, 0xed, 0xa0, 0x80};
        const uint8_t *p = bad;
        EXPECT_EQ(nextU8(trie.get(), p, bad + sizeof(bad)), 0xeeu);
        EXPECT_EQ(p, bad + 1);
        EXPECT_EQ(nextU8(trie.get(), p, bad + sizeof(bad)), 0xeeu);  // C0 80
        EXPECT_EQ(p, bad + 3);
        EXPECT_EQ(nextU8(trie.get(), p, bad + sizeof(bad)), 0xeeu);  // overlong E0 80 80
        EXPECT_EQ(nextU8(trie.get(), p, bad + sizeof(bad)), 0xeeu);  // surrogate ED A0 80
        EXPECT_EQ(p, bad + sizeof(bad));
    }
}

TEST(UTrie2, LeadSurrogateCodePointAndCodeUnitAreSeparate) {
    UErrorCode errorCode = U_ZERO_ERROR;
    TriePtr trie(utrie2_open(0, 0, &errorCode));
    // Neighbouring numbers are used so that either kind of lookup would show a value leaking from
    // the other: D800 has one as a code point, D801 as a code unit.
    utrie2_set32(trie.get(), 0xd800, 1, &errorCode);
    utrie2_set32ForLeadSurrogateCodeUnit(trie.get(), 0xd801, 2, &errorCode);
    utrie2_freeze(trie.get(), UTRIE2_16_VALUE_BITS, &errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(utrie2_get32(trie.get(), 0xd800), 1u);
    EXPECT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(trie.get(), 0xd800), 0u);
    EXPECT_EQ(utrie2_get32(trie.get(), 0xd801), 0u);
    EXPECT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(trie.get(), 0xd801), 2u);
    EXPECT_EQ(utrie2_get16FromLeadUnit(trie.get(), 0xd801), 2u);
    // An unpaired lead unit in text is a code point; the unit value is for the caller's own pairing.
    const UChar text[] = {0xd800, 0x41};
    const UChar *p = text;
    UChar32 c;
    // U+0041 is no trail surrogate, so the lead stands alone and gives the code point's value 1,
    // not the unit's 0.
    EXPECT_EQ(utrie2_next16(trie.get(), p, text + 2, c), 1u);
    EXPECT_EQ(c, 0xd800);
}

TEST(UTrie2, HighStartCoversOnlyTheFinalRunOfEqualValues) {
    struct Case {
        // The bounds written with value 5, both inclusive; all other code points keep 0.
        UChar32 start, end;
        UChar32 highStart;
    } cases[] = {
        {0x10ffff, 0x10ffff, 0x110000},  // U+10FFFE differs: no final run to cut off
        {0x10f800, 0x10ffff, 0x10f800},
        {0x10f7ff, 0x10ffff, 0x10f800},  // raised to a multiple of 2048
        {0x20000, 0x20000, 0x20800},
    };
    for (const Case &c : cases) {
        UErrorCode errorCode = U_ZERO_ERROR;
        TriePtr trie(utrie2_open(0, 0xee, &errorCode));
        utrie2_setRange32(trie.get(), c.start, c.end, 5, true, &errorCode);
        utrie2_freeze(trie.get(), UTRIE2_32_VALUE_BITS, &errorCode);
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
        EXPECT_EQ(trie->highStart, c.highStart) << std::hex << c.start;
        // Probes both sides of each edge of the range as well as the last two code points, which
        // lie at or near highStart.
        for (UChar32 cp : {c.start - 1, c.start, c.end, c.end + 1, (UChar32)0x10fffe, (UChar32)0x10ffff}) {
            // When the range ends at U+10FFFF, c.end + 1 is out of range and would give the error
            // value 0xee, not 0.
            if (cp > 0x10ffff) continue;
            uint32_t expected = cp >= c.start && cp <= c.end ? 5 : 0;
            EXPECT_EQ(UTRIE2_GET32(trie.get(), cp), expected) << std::hex << cp;
            EXPECT_EQ(utrie2_get32(trie.get(), cp), expected) << std::hex << cp;
        }
    }
}

TEST(UTrie2, EnumerationOfOneValueGivesThreeRanges) {
    UErrorCode errorCode = U_ZERO_ERROR;
    TriePtr trie(utrie2_open(0, 0, &errorCode));
    utrie2_set32(trie.get(), 0x41, 9, &errorCode);
    // The first pass enumerates the builder and then freezes it, so the second sees the frozen
    // form. The freeze after the second pass repeats the same width and changes nothing.
    for (int frozen = 0; frozen < 2; ++frozen) {
        std::vector<Range> ranges;
        utrie2_enum(trie.get(), nullptr, collectRange, &ranges);
        std::vector<Range> expected = {{0, 0x40, 0}, {0x41, 0x41, 9}, {0x42, 0x10ffff, 0}};
        EXPECT_TRUE(ranges == expected) << "frozen=" << frozen;
        utrie2_freeze(trie.get(), UTRIE2_16_VALUE_BITS, &errorCode);
    }
}

TEST(UTrie2, BadArgumentsAndWritePermission) {
    UErrorCode errorCode = U_ZERO_ERROR;
    TriePtr trie(utrie2_open(0, 0, &errorCode));
    struct Case {
        const char *what;
        // Lambdas without captures convert to plain function pointers, so each case can sit in the
        // table as one line.
        void (*call)(UTrie2 *, UErrorCode *);
    } cases[] = {
        {"c above range", [](UTrie2 *t, UErrorCode *e) { utrie2_set32(t, 0x110000, 1, e); }},
        {"negative c", [](UTrie2 *t, UErrorCode *e) { utrie2_set32(t, -1, 1, e); }},
        {"start > end", [](UTrie2 *t, UErrorCode *e) { utrie2_setRange32(t, 5, 4, 1, true, e); }},
        {"end above range", [](UTrie2 *t, UErrorCode *e) { utrie2_setRange32(t, 5, 0x110000, 1, true, e); }},
        {"non-lead unit", [](UTrie2 *t, UErrorCode *e) { utrie2_set32ForLeadSurrogateCodeUnit(t, 0xdc00, 1, e); }},
        {"bad width", [](UTrie2 *t, UErrorCode *e) { utrie2_freeze(t, UTRIE2_COUNT_VALUE_BITS, e); }},
        {"serialize a builder", [](UTrie2 *t, UErrorCode *e) { utrie2_serialize(t, nullptr, 0, e); }},
    };
    for (const Case &c : cases) {
        // Cleared for each case, because an error left by the previous one would make the check
        // pass without the call doing anything.
        errorCode = U_ZERO_ERROR;
        c.call(trie.get(), &errorCode);
        EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR) << c.what;
    }
    errorCode = U_ZERO_ERROR;
    // This succeeds even after the "bad width" case, so a refused freeze leaves the builder
    // unfrozen.
    utrie2_freeze(trie.get(), UTRIE2_16_VALUE_BITS, &errorCode);
    utrie2_freeze(trie.get(), UTRIE2_16_VALUE_BITS, &errorCode);  // same width again is fine
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    // A frozen trie cannot change its width, and asking for that is an argument error rather than
    // a permission error.
    utrie2_freeze(trie.get(), UTRIE2_32_VALUE_BITS, &errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    errorCode = U_ZERO_ERROR;
    utrie2_set32(trie.get(), 1, 1, &errorCode);
    EXPECT_EQ(errorCode, U_NO_WRITE_PERMISSION);
    errorCode = U_ZERO_ERROR;
    utrie2_setRange32(trie.get(), 1, 2, 1, true, &errorCode);
    EXPECT_EQ(errorCode, U_NO_WRITE_PERMISSION);
}

TEST(UTrie2, RangeWithoutOverwriteKeepsSetValues) {
    UErrorCode errorCode = U_ZERO_ERROR;
    TriePtr trie(utrie2_open(0, 0, &errorCode));
    utrie2_setRange32(trie.get(), 0x1000, 0x1fff, 1, true, &errorCode);
    utrie2_set32(trie.get(), 0x3005, 2, &errorCode);
    // Fills 0x0ff0 to 0x4000 around the earlier values: 0x1000 to 0x1fff keep 1 and 0x3005 keeps
    // 2. The lookups below test both sides of each edge.
    utrie2_setRange32(trie.get(), 0x0ff0, 0x4000, 3, false, &errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(utrie2_get32(trie.get(), 0x0fef), 0u);
    EXPECT_EQ(utrie2_get32(trie.get(), 0x0ff0), 3u);
    EXPECT_EQ(utrie2_get32(trie.get(), 0x1000), 1u);
    EXPECT_EQ(utrie2_get32(trie.get(), 0x1fff), 1u);
    EXPECT_EQ(utrie2_get32(trie.get(), 0x2000), 3u);
    EXPECT_EQ(utrie2_get32(trie.get(), 0x3005), 2u);
    EXPECT_EQ(utrie2_get32(trie.get(), 0x4000), 3u);
    EXPECT_EQ(utrie2_get32(trie.get(), 0x4001), 0u);
}

TEST(UTrie2, SixteenBitFreezeTruncatesValues) {
    UErrorCode errorCode = U_ZERO_ERROR;
    TriePtr trie(utrie2_open(0, 0, &errorCode));
    utrie2_set32(trie.get(), 0x100, 0x12345, &errorCode);
    utrie2_freeze(trie.get(), UTRIE2_16_VALUE_BITS, &errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    // 0x12345 loses its upper bits and reads as 0x2345; no error is raised for that.
    EXPECT_EQ(utrie2_get16(trie.get(), 0x100), 0x2345);
}

TEST(UTrie2, TooMuchDataFailsToFreezeAndStaysReadOnly) {
    UErrorCode errorCode = U_ZERO_ERROR;
    TriePtr trie(utrie2_open(0, 0, &errorCode));
    // Distinct values everywhere below U+50000: far more than 16-bit indexes can reach.
    for (UChar32 c = 0; c < 0x50000; ++c) {
        // Each code point gets its own number, so no two blocks are equal and compaction cannot
        // merge them.
        utrie2_set32(trie.get(), c, (uint32_t)c, &errorCode);
    }
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    utrie2_freeze(trie.get(), UTRIE2_32_VALUE_BITS, &errorCode);
    EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR);
    // A failed freeze leaves the trie in between: not frozen and still readable through
    // utrie2_get32, yet closed to writes.
    EXPECT_FALSE(utrie2_isFrozen(trie.get()));
    EXPECT_EQ(utrie2_get32(trie.get(), 0x4ffff), 0x4ffffu);  // still readable after compaction
    errorCode = U_ZERO_ERROR;
    utrie2_set32(trie.get(), 1, 1, &errorCode);
    EXPECT_EQ(errorCode, U_NO_WRITE_PERMISSION);
}

TEST(UTrie2, DummyMapsEverythingToInitialValue) {
    for (UTrie2ValueWidth bits : {UTRIE2_16_VALUE_BITS, UTRIE2_32_VALUE_BITS}) {
        UErrorCode errorCode = U_ZERO_ERROR;
        TriePtr trie(utrie2_openDummy(bits, 0x77, 0x99, &errorCode));
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
        // No writes follow, so the reference expects 0x77 for every code point and lead unit, and
        // 0x99 out of range.
        Reference ref(0x77, 0x99);
        expectSlowLookups(trie.get(), ref);
        std::mt19937 rng(5);
        expectFastLookups(trie.get(), ref, rng);
        // Its image opens like any other.
        std::vector<uint8_t> image = serialize(trie.get());
        TriePtr opened(utrie2_openFromSerialized(bits, image.data(), (int32_t)image.size(), nullptr, &errorCode));
        ASSERT_EQ(errorCode, U_ZERO_ERROR);
        EXPECT_EQ(utrie2_get32(opened.get(), 0x10000), 0x77u);
    }
}

/* A frozen 16-bit image with supplementary data, for corrupting. */
std::vector<uint8_t> sampleImage() {
    UErrorCode errorCode = U_ZERO_ERROR;
    TriePtr trie(utrie2_open(0, 0, &errorCode));
    // U+12345 is the last code point with a value, which puts highStart at 0x12800. Supplementary
    // data is needed because a trie without any has no index-1 table to corrupt.
    utrie2_setRange32(trie.get(), 0x12000, 0x12345, 4, true, &errorCode);
    utrie2_set32(trie.get(), 0x41, 5, &errorCode);
    utrie2_freeze(trie.get(), UTRIE2_16_VALUE_BITS, &errorCode);
    return serialize(trie.get());
}

TEST(UTrie2, OpenRejectsShortWrongAndHostileImages) {
    const std::vector<uint8_t> good = sampleImage();
    UErrorCode errorCode = U_ZERO_ERROR;
    // Shows that the untouched image opens, so the failures below come from the changes made to
    // it.
    TriePtr ok(utrie2_openFromSerialized(UTRIE2_16_VALUE_BITS, good.data(), (int32_t)good.size(), nullptr,
                                         &errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);

    struct Corruption {
        const char *what;
        void (*apply)(std::vector<uint8_t> &);
        // Added to the length passed in; the vector keeps its size.
        int32_t lengthDelta;
    };
    // Fields are addressed by byte offset: a 16-byte header, then index entries of two bytes, so
    // entry n is at 16 + 2 * n. Each case alters one thing, so that no other check can account for
    // the failure.
    static const Corruption corruptions[] = {
        {"one byte short", [](std::vector<uint8_t> &) {}, -1},
        {"bad signature", [](std::vector<uint8_t> &im) { im[0] ^= 1; }, 0},
        {"index length below the fixed tables", [](std::vector<uint8_t> &im) { *(uint16_t *)&im[6] = 100; }, 0},
        {"data length below the fixed blocks", [](std::vector<uint8_t> &im) { *(uint16_t *)&im[8] = 4; }, 0},
        {"highStart above the code space", [](std::vector<uint8_t> &im) { *(uint16_t *)&im[14] = 0x300; }, 0},
        {"highStart beyond the index-1 table",
         [](std::vector<uint8_t> &im) { *(uint16_t *)&im[14] = 0x220; }, 0},
        {"null data offset beyond the data", [](std::vector<uint8_t> &im) { *(uint16_t *)&im[12] = 0xfff0; }, 0},
        {"BMP index entry beyond the data",
         [](std::vector<uint8_t> &im) { *(uint16_t *)&im[16 + 2 * 100] = 0xffff; }, 0},
        {"UTF-8 entry beyond the data",
         [](std::vector<uint8_t> &im) { *(uint16_t *)&im[16 + 2 * (2080 + 5)] = 0xffff; }, 0},
        {"index-1 entry beyond the index",
         [](std::vector<uint8_t> &im) { *(uint16_t *)&im[16 + 2 * 2112] = 0xfff0; }, 0},
    };
    for (const Corruption &c : corruptions) {
        // A fresh copy per case keeps the corruptions from adding up.
        std::vector<uint8_t> bad = good;
        c.apply(bad);
        errorCode = U_ZERO_ERROR;
        TriePtr t(utrie2_openFromSerialized(UTRIE2_16_VALUE_BITS, bad.data(), (int32_t)bad.size() + c.lengthDelta,
                                            nullptr, &errorCode));
        EXPECT_EQ(errorCode, U_INVALID_FORMAT_ERROR) << c.what;
        EXPECT_EQ(t, nullptr) << c.what;
    }
    // An index-2 entry reached through the index-1 table, pointing beyond the data.
    {
        std::vector<uint8_t> bad = good;
        // The index-1 table starts at entry 2112 and has one entry per 0x800 code points from
        // U+10000. U+12000 is 0x2000 beyond that, hence entry 2116, which holds the start of its
        // index-2 block.
        uint16_t i2Block = *(uint16_t *)&bad[16 + 2 * (2112 + 0x2000 / 0x800)];
        *(uint16_t *)&bad[16 + 2 * (i2Block + 3)] = 0xfffe;
        errorCode = U_ZERO_ERROR;
        TriePtr t(utrie2_openFromSerialized(UTRIE2_16_VALUE_BITS, bad.data(), (int32_t)bad.size(), nullptr,
                                            &errorCode));
        EXPECT_EQ(errorCode, U_INVALID_FORMAT_ERROR);
    }
    errorCode = U_ZERO_ERROR;
    TriePtr wrongWidth(utrie2_openFromSerialized(UTRIE2_32_VALUE_BITS, good.data(), (int32_t)good.size(),
                                                 nullptr, &errorCode));
    EXPECT_EQ(errorCode, U_INVALID_FORMAT_ERROR);
    errorCode = U_ZERO_ERROR;
    // Two bytes in, the pointer is no longer aligned to four. That is refused as a bad argument,
    // not as a bad format.
    TriePtr misaligned(utrie2_openFromSerialized(UTRIE2_16_VALUE_BITS, good.data() + 2, 100, nullptr, &errorCode));
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);

    // The swapper's own checks.
    UDataSwapper ds = trietest::makeSwapper(true);
    std::vector<uint8_t> out(good.size());
    errorCode = U_ZERO_ERROR;
    // One byte short, the header is complete but the arrays are cut off. The 8 bytes passed below
    // do not even hold the 16-byte header, which gives a different error.
    utrie2_swap(&ds, good.data(), (int32_t)good.size() - 1, out.data(), &errorCode);
    EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR);
    errorCode = U_ZERO_ERROR;
    utrie2_swap(&ds, good.data(), 8, out.data(), &errorCode);
    EXPECT_EQ(errorCode, U_INVALID_FORMAT_ERROR);
}

TEST(UTrie2, StringIteratorsStepAndStop) {
    UErrorCode errorCode = U_ZERO_ERROR;
    TriePtr trie(utrie2_open(0, 0, &errorCode));
    utrie2_set32(trie.get(), 0x61, 1, &errorCode);
    utrie2_set32(trie.get(), 0x10400, 2, &errorCode);
    utrie2_freeze(trie.get(), UTRIE2_16_VALUE_BITS, &errorCode);
    // The units are 'a', the pair for U+10400 and 'b', which has no value of its own: three code
    // points in four units.
    const UChar text[] = {0x61, 0xd801, 0xdc00, 0x62};
    vok_48_48_qmx::ForwardUTrie2StringIterator fwd(trie.get(), text, text + 4);
    EXPECT_EQ(fwd.next16(), 1);
    EXPECT_EQ(fwd.next16(), 2);
    EXPECT_EQ(fwd.codePoint, 0x10400);
    // After a step the two pointers enclose the code point just read, here the two units of the
    // pair.
    EXPECT_EQ(fwd.codePointStart, text + 1);
    EXPECT_EQ(fwd.codePointLimit, text + 3);
    EXPECT_EQ(fwd.next16(), 0);
    EXPECT_EQ(fwd.codePoint, 0x62);
    // At the end the error value comes back, which is 0 in this trie, just like the value of 'b'.
    // The sentinel in codePoint is what tells them apart.
    EXPECT_EQ(fwd.next16(), 0);
    EXPECT_EQ(fwd.codePoint, U_SENTINEL);
    vok_48_48_qmx::BackwardUTrie2StringIterator bwd(trie.get(), text, text + 4);
    EXPECT_EQ(bwd.previous16(), 0);
    EXPECT_EQ(bwd.previous16(), 2);
    EXPECT_EQ(bwd.codePointStart, text + 1);
    EXPECT_EQ(bwd.previous16(), 1);
    EXPECT_EQ(bwd.previous16(), 0);
    EXPECT_EQ(bwd.codePoint, U_SENTINEL);
}

/* Fails every allocation after the first `budget` ones. */
int gAllocationBudget = 1 << 30;
void *U_CALLCONV limitedAlloc(const void *, size_t size) {
    // The budget goes down even when the request fails, so once it is used up all further requests
    // fail too.
    return gAllocationBudget-- > 0 ? malloc(size) : nullptr;
}
// Reallocation does not draw on the budget.
void *U_CALLCONV limitedRealloc(const void *, void *p, size_t size) { return realloc(p, size); }
void U_CALLCONV plainFree(const void *, void *p) { free(p); }

TEST(UTrie2, FailedCloneReportsAllocationError) {
    UErrorCode errorCode = U_ZERO_ERROR;
    // This test does not put the former functions back, so later allocations in the process keep
    // going through limitedAlloc.
    u_setMemoryFunctions(nullptr, limitedAlloc, limitedRealloc, plainFree, &errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    TriePtr trie(utrie2_open(0, 0, &errorCode));
    // Made while the budget is still large, so that cloning a builder can be tested next to
    // cloning a frozen trie.
    TriePtr builderClone(utrie2_clone(trie.get(), &errorCode));
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    utrie2_freeze(trie.get(), UTRIE2_16_VALUE_BITS, &errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    for (int budget = 0; budget < 2; ++budget) {
        gAllocationBudget = budget;  // the object, then its memory, fail
        errorCode = U_ZERO_ERROR;
        TriePtr clone(utrie2_clone(trie.get(), &errorCode));
        EXPECT_EQ(clone, nullptr);
        EXPECT_EQ(errorCode, U_MEMORY_ALLOCATION_ERROR) << budget;
        // The first clone used up the budget, so it is set again for the builder.
        gAllocationBudget = budget;
        errorCode = U_ZERO_ERROR;
        TriePtr clone2(utrie2_clone(builderClone.get(), &errorCode));
        EXPECT_EQ(clone2, nullptr);
        EXPECT_EQ(errorCode, U_MEMORY_ALLOCATION_ERROR) << budget;
    }
    // Restored because limitedAlloc stays installed, and allocations made after this test would
    // fail otherwise.
    gAllocationBudget = 1 << 30;
}

}  // namespace
