// Building sets from many characters: patterns in any order and ranges
// added in ascending order give the same set as a plain reference, and the
// work grows linearly.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/instruction_count.h"
#include "vok/uniset.h"

U_NAMESPACE_USE

namespace {

UnicodeString descendingPattern(int32_t n) {
    UnicodeString pattern(u"[");
    for (int32_t i = n - 1; i >= 0; --i) {
        pattern.append((UChar32)(0x4E00 + 2 * i));  // every other ideograph: no two touch
        if (i % 5 == 0) pattern.append((UChar32)(0x10000 + 3 * i)).append(u'-').append((UChar32)(0x10001 + 3 * i));
    }
    return pattern.append(u']');
}

UnicodeSet reference(int32_t n) {
    UnicodeSet set;
    for (int32_t i = 0; i < n; ++i) {
        set.add(0x4E00 + 2 * i);
        if (i % 5 == 0) set.add(0x10000 + 3 * i, 0x10001 + 3 * i);
    }
    return set;
}

TEST(UnicodeSetGrowth, PatternsInDescendingOrder) {
    for (int32_t n : {1, 5, 100, 1000}) {
        UErrorCode ec = U_ZERO_ERROR;
        UnicodeSet set(descendingPattern(n), ec);
        ASSERT_EQ(ec, U_ZERO_ERROR) << n;
        EXPECT_EQ(set, reference(n)) << n;
    }
    // Overlapping and touching ranges, and operators between the characters and nested sets.
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(UnicodeSet(UnicodeString(u"[zyx-za-cb-d\\U0010FFFF\\U0010FFFE]"), ec),
              UnicodeSet(0x61, 0x64).add(0x78, 0x7a).add(0x10fffe, 0x10ffff));
    // The characters before a set and an operator count for the operator.
    EXPECT_EQ(UnicodeSet(UnicodeString(u"[cba[x-z]-[by]]"), ec), UnicodeSet(0x61, 0x61).add(0x63).add(0x78).add(0x7a));
    EXPECT_EQ(UnicodeSet(UnicodeString(u"[dcba[q]&[b-y]]"), ec), UnicodeSet(0x62, 0x64).add(0x71));
    EXPECT_EQ(UnicodeSet(UnicodeString(u"[[x-z]cba]"), ec), UnicodeSet(0x61, 0x63).add(0x78, 0x7a));
    EXPECT_EQ(ec, U_ZERO_ERROR);

    InstructionCounter counter;
    if (!counter.available()) GTEST_SKIP() << "instruction counting is not available";
    double growth = counter.growthOver16x(1024, [&](int32_t n) {
        UnicodeString pattern = descendingPattern(n);
        UErrorCode status = U_ZERO_ERROR;
        UnicodeSet set(pattern, status);
        EXPECT_EQ(set.getRangeCount(), n + (n + 4) / 5);
    });
    EXPECT_LT(growth, kLinearGrowthBound);
}

TEST(UnicodeSetGrowth, RangesInAscendingOrder) {
    // Random ranges in ascending order, some touching or overlapping the last one.
    std::mt19937 random(27);
    for (int round = 0; round < 50; ++round) {
        UnicodeSet fast, merged;
        std::vector<bool> members(0x110000);
        UChar32 start = random() % 64;
        while (start <= 0x10ffff) {
            UChar32 end = start + (UChar32)(random() % 8);
            if (random() % 20 == 0) end = 0x10ffff;
            if (end > 0x10ffff) end = 0x10ffff;
            fast.add(start, end);
            for (UChar32 c = start; c <= end; ++c) members[c] = true;
            UChar32 next = start + (UChar32)(random() % 24) - 4;
            start = next > end + 1 ? next : (random() % 2 ? end + 1 : end);  // a gap, touching, or overlapping
            if (end == 0x10ffff) break;
            if (start > 0x4000) start += 0x1000;
        }
        for (int32_t r = 0; r < fast.getRangeCount(); ++r) {
            merged.add(fast.getRangeStart(r), fast.getRangeEnd(r));
        }
        int32_t count = 0;
        for (UChar32 c = 0; c <= 0x10ffff; ++c) {
            if (members[c] != (fast.contains(c) != 0)) {
                ADD_FAILURE() << round << " differs at " << c;
                break;
            }
            count += members[c];
        }
        EXPECT_EQ(fast.size(), count);
        EXPECT_EQ(fast, merged);
    }

    InstructionCounter counter;
    if (!counter.available()) GTEST_SKIP() << "instruction counting is not available";
    double growth = counter.growthOver16x(2048, [&](int32_t n) {
        UnicodeSet set;
        for (int32_t i = 0; i < n; ++i) set.add(3 * i, 3 * i + 1);
        EXPECT_EQ(set.getRangeCount(), n);
    });
    EXPECT_LT(growth, kLinearGrowthBound);
}

}  // namespace
