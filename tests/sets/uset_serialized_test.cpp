// Serialized sets: the written form, reading it back, and views that are
// empty or inconsistent (which must never be read past their end).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "vok/uniset.h"

// Checks the serialized form of a UnicodeSet from both sides: the units that serialize writes, and
// the answers a USerializedSet view gives when reading such units. Written sets go through the
// serialize helper, and a random round trip compares each view with the set it came from.
// Malformed arrays and views filled in by hand must give a refusal or an empty answer. The last
// test drives the C functions on USet handles through edits, set operations, freezing and cloning.
U_NAMESPACE_USE

namespace {

// Asks for the length first with no buffer, then writes into a vector of exactly that size. Even
// the empty set needs one unit, so the first call reports an overflow every time. The code is
// reset before the second call so that its own result can be checked.
std::vector<uint16_t> serialize(const UnicodeSet &set) {
    UErrorCode ec = U_ZERO_ERROR;
    const int32_t n = set.serialize(nullptr, 0, ec);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    std::vector<uint16_t> out(n);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(set.serialize(out.data(), n, ec), n);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    return out;
}

// The units hold range boundaries: each start, then the first code point after the end. A set with
// BMP boundaries alone starts with their count, so 0x41 gives 2, 0x41, 0x42. Otherwise the first
// unit is 0x8000 plus the array length, the second is the number of BMP units, and each
// supplementary boundary takes two units, high half first. For 0xfff0 to 0x10000 that is 0x8003,
// 1, 0xfff0, then 1, 1 for 0x10001. An end at 0x10ffff writes no closing boundary.
TEST(USetSerialized, WrittenForms) {
    struct Case {
        std::vector<std::pair<UChar32, UChar32>> ranges;
        std::vector<uint16_t> units;
    } const cases[] = {
        {{}, {0}},
        {{{0x41, 0x41}}, {2, 0x41, 0x42}},
        {{{0x41, 0x41}, {0x10000, 0x10ffff}}, {0x8004, 2, 0x41, 0x42, 1, 0}},
        {{{0x10000, 0x10001}}, {0x8004, 0, 1, 0, 1, 2}},
        {{{0xfff0, 0x10000}}, {0x8003, 1, 0xfff0, 1, 1}},
        {{{0, 0x10ffff}}, {1, 0}},
    };
    for (const Case &c : cases) {
        UnicodeSet set;
        for (const auto &r : c.ranges) set.add(r.first, r.second);
        EXPECT_EQ(serialize(set), c.units);
    }
}

TEST(USetSerialized, ArgumentAndCapacityErrors) {
    UnicodeSet set(0x41, 0x5a);
    uint16_t buffer[4];
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(set.serialize(buffer, -1, ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(set.serialize(nullptr, 4, ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // The range needs 3 units: the count 2, then 0x41 and 0x5b. With room for 2 the full length
    // still comes back, so a caller can allocate and try again.
    EXPECT_EQ(set.serialize(buffer, 2, ec), 3);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    // The array part holds at most 0x7FFF units.
    UnicodeSet big;
    // Every second code point makes 0x2000 separate ranges. Each has two supplementary boundaries
    // of two units, so the array would need 0x2000 * 4 = 0x8000 units, one more than fits.
    for (UChar32 c = 0x10000; c < 0x10000 + 2 * 0x2000; c += 2) big.add(c);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(big.serialize(nullptr, 0, ec), 0);
    EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
}

TEST(USetSerialized, RoundTripOfRandomSets) {
    // The fixed seed repeats the same sets on each run with a given standard library, so a failing
    // round can be reproduced.
    std::mt19937 rng(3);
    std::uniform_int_distribution<UChar32> any(0, 0x10ffff);
    // Straddles 0xffff, so many ranges have a BMP start and a supplementary end, the case where
    // the two parts of the array meet.
    std::uniform_int_distribution<UChar32> bmp(0xff00, 0x100ff);
    for (int round = 0; round < 200; ++round) {
        UnicodeSet set;
        const int n = std::uniform_int_distribution<int>(0, 10)(rng);
        for (int i = 0; i < n; ++i) {
            const UChar32 a = (i & 1) ? any(rng) : bmp(rng);
            // Ranges may overlap or touch and then merge, so the expected count and limits below
            // are taken from the set and not from n.
            set.add(a, a + std::uniform_int_distribution<int>(0, 300)(rng));
        }
        const std::vector<uint16_t> units = serialize(set);
        USerializedSet view;
        ASSERT_TRUE(uset_getSerializedSet(&view, units.data(), (int32_t)units.size()));
        ASSERT_EQ(uset_getSerializedRangeCount(&view), set.getRangeCount());
        for (int32_t r = 0; r < set.getRangeCount(); ++r) {
            UChar32 start, end;
            ASSERT_TRUE(uset_getSerializedRange(&view, r, &start, &end));
            EXPECT_EQ(start, set.getRangeStart(r));
            EXPECT_EQ(end, set.getRangeEnd(r));
            // Tests both sides of each boundary. At the extremes this also asks for -1 and
            // 0x110000, where the view must agree with the set as well.
            for (UChar32 c : {start - 1, start, end, end + 1}) {
                EXPECT_EQ(uset_serializedContains(&view, c), set.contains(c)) << std::hex << c;
            }
        }
        // Valid range indexes run from 0 to the count minus one; the index just past them and a
        // negative one are refused.
        UChar32 start, end;
        EXPECT_FALSE(uset_getSerializedRange(&view, set.getRangeCount(), &start, &end));
        EXPECT_FALSE(uset_getSerializedRange(&view, -1, &start, &end));
    }
}

TEST(USetSerialized, OneCodePointViews) {
    // These values sit where the array changes shape: 0xfffe still ends on a BMP boundary, 0xffff
    // needs a supplementary end, and 0x10ffff has no boundary after it.
    for (UChar32 c : {0, 0x41, 0xfffe, 0xffff, 0x10000, 0x10fffe, 0x10ffff}) {
        USerializedSet view;
        uset_setSerializedToOne(&view, c);
        EXPECT_EQ(uset_getSerializedRangeCount(&view), 1) << std::hex << c;
        UChar32 start, end;
        ASSERT_TRUE(uset_getSerializedRange(&view, 0, &start, &end));
        EXPECT_EQ(start, c);
        EXPECT_EQ(end, c);
        EXPECT_TRUE(uset_serializedContains(&view, c));
        EXPECT_FALSE(uset_serializedContains(&view, c - 1));
        EXPECT_FALSE(uset_serializedContains(&view, c + 1));
    }
    // For 0xffff the start takes one BMP unit and the end, 0x10000, takes the pair 1, 0. That
    // makes bmpLength 1 and length 3, and 0x10000 itself lies outside.
    USerializedSet view;
    uset_setSerializedToOne(&view, 0xffff);
    EXPECT_EQ(view.bmpLength, 1);
    EXPECT_EQ(view.length, 3);
    EXPECT_FALSE(uset_serializedContains(&view, 0x10000));
}

TEST(USetSerialized, EmptyShortAndInconsistentArraysAreRejected) {
    USerializedSet view;
    // A single zero unit is the valid form of the empty set, unlike an array without units, which
    // is refused below.
    const uint16_t empty[] = {0};
    ASSERT_TRUE(uset_getSerializedSet(&view, empty, 1));
    EXPECT_EQ(uset_getSerializedRangeCount(&view), 0);
    for (UChar32 c : {0, 0xffff, 0x10000, 0x10ffff}) {
        EXPECT_FALSE(uset_serializedContains(&view, c));
    }

    // Each array breaks one rule of the header. In 0x8002, 5 the BMP part would be longer than the
    // 2 units declared; in 0x8003, 0 three units are left for supplementary boundaries, which take
    // two each.
    struct Case {
        std::vector<uint16_t> units;
        const char *why;
    } const cases[] = {
        {{}, "no units"},
        {{3, 0x41, 0x42}, "declares more units than there are"},
        {{0x8004}, "bmpLength unit missing"},
        {{0x8002, 5, 0x41, 0x42}, "bmpLength beyond the length"},
        {{0x8003, 0, 1, 0, 1}, "half a supplementary pair"},
    };
    for (const Case &c : cases) {
        // A stale length shows whether a refused call really resets the view: it must come back
        // with zero lengths, so that later queries find nothing.
        view.length = 99;
        EXPECT_FALSE(uset_getSerializedSet(&view, c.units.data(), (int32_t)c.units.size()))
            << c.why;
        EXPECT_EQ(view.length, 0) << c.why;
        EXPECT_EQ(view.bmpLength, 0) << c.why;
        EXPECT_FALSE(uset_serializedContains(&view, 0x41));
    }
    EXPECT_FALSE(uset_getSerializedSet(nullptr, empty, 1));
    EXPECT_FALSE(uset_getSerializedSet(&view, nullptr, 1));

    // A view filled in by hand with a bmpLength past its length reads nothing.
    const uint16_t units[] = {0x41, 0x42};
    // Here bmpLength is 7 and length is 2, while the array has just 2 units. The query functions
    // must check the lengths themselves, since this view did not go through uset_getSerializedSet.
    USerializedSet bad = {units, 7, 2, {0}};
    EXPECT_FALSE(uset_serializedContains(&bad, 0x41));
    EXPECT_EQ(uset_getSerializedRangeCount(&bad), 0);
    UChar32 start, end;
    EXPECT_FALSE(uset_getSerializedRange(&bad, 0, &start, &end));
    EXPECT_FALSE(uset_serializedContains(nullptr, 0x41));

    // Supplementary boundaries beyond U+10FFFF (here 0x80000000 and 0xFFFFFFFF)
    // read as 0x110000: the ranges end there, no arithmetic overflows.
    const uint16_t wild[] = {0x8004, 0, 0x8000, 0, 0xffff, 0xffff};
    ASSERT_TRUE(uset_getSerializedSet(&view, wild, 6));
    // Both boundaries become 0x110000, so the one range starts there and ends at 0x110000 - 1. Its
    // start is greater than its end, which makes it empty, and 0x10ffff is not contained.
    ASSERT_EQ(uset_getSerializedRangeCount(&view), 1);
    ASSERT_TRUE(uset_getSerializedRange(&view, 0, &start, &end));
    EXPECT_EQ(start, 0x110000);
    EXPECT_EQ(end, 0x10ffff);
    EXPECT_FALSE(uset_serializedContains(&view, 0x10ffff));
}

TEST(USetCApi, HandlesWrapTheClass) {
    USet *set = uset_open(0x61, 0x63);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(uset_size(set), 3);
    uset_add(set, 0x10ffff);
    uset_addRange(set, 0x30, 0x39);
    uset_removeRange(set, 0x35, 0x39);
    // The set now holds 0x30 to 0x34, 0x61 to 0x63 and 0x10ffff. Indexes count code points in
    // ascending order, so the five digits put 0x61 at 5 and the ninth element, index 8, is
    // 0x10ffff.
    EXPECT_EQ(uset_indexOf(set, 0x61), 5);
    EXPECT_EQ(uset_charAt(set, 8), 0x10ffff);
    EXPECT_TRUE(uset_containsRange(set, 0x30, 0x34));
    USet *other = uset_openEmpty();
    uset_addAll(other, set);
    EXPECT_TRUE(uset_equals(set, other));
    uset_retain(other, 0x61, 0x7a);
    EXPECT_TRUE(uset_containsAll(set, other));
    // After the retain, other holds a to c. Complementing with set flips each member of set in
    // other: a to c drop out, while the five digits and 0x10ffff come in.
    uset_complementAll(other, set);
    EXPECT_EQ(uset_size(other), 6);  // set minus a..c
    EXPECT_FALSE(uset_contains(other, 0x62));
    USet *abc = uset_open(0x61, 0x63);
    EXPECT_TRUE(uset_containsNone(other, abc));
    EXPECT_TRUE(uset_containsSome(set, abc));
    uset_close(abc);
    uset_freeze(set);
    EXPECT_TRUE(uset_isFrozen(set));
    // Clearing a frozen set has no effect, so it is still not empty. The thawed clone can be
    // cleared.
    uset_clear(set);
    EXPECT_FALSE(uset_isEmpty(set));
    USet *thawed = uset_cloneAsThawed(set);
    uset_clear(thawed);
    EXPECT_TRUE(uset_isEmpty(thawed));
    UErrorCode ec = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(uset_serialize(set, nullptr, 0, &ec), 0);  // incoming failure: nothing done
    uset_close(thawed);
    uset_close(other);
    uset_close(set);
}

}  // namespace
