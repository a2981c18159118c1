// Sets under allocation failure: no crash, a bogus set instead of wrong
// contents, and contained spans that fall back to a path without memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/alloc_hooks.h"
#include "vok/uniset.h"

U_NAMESPACE_USE

namespace {

TEST(UnicodeSetAllocation, ContainedSpanWithoutMemoryForItsOffsetList) {
    ASSERT_TRUE(alloc_hooks::install());
    // A string longer than 16 units needs a heap offset list.
    const UnicodeString longString(u"abcdefghijklmnopqrstuvwxyz");
    UnicodeSet set(0x61, 0x61);
    set.add(longString).add(UnicodeString(u"ab")).add(UnicodeString(u"bc"));
    set.freeze();
    const UnicodeString text = UnicodeString(u"abc") + longString + UnicodeString(u"!");
    const int32_t contained = set.span(text.getBuffer(), text.length(), USET_SPAN_CONTAINED);
    const int32_t simple = set.span(text.getBuffer(), text.length(), USET_SPAN_SIMPLE);
    EXPECT_EQ(contained, 29);  // "a" "bc" + the alphabet
    alloc_hooks::failAfter(0);
    const int32_t fallback = set.span(text.getBuffer(), text.length(), USET_SPAN_CONTAINED);
    alloc_hooks::stopFailing();
    EXPECT_EQ(fallback, simple);  // a covered prefix, possibly shorter than the longest
    EXPECT_LE(fallback, contained);
}

TEST(UnicodeSetAllocation, FailedGrowthMakesTheSetBogus) {
    ASSERT_TRUE(alloc_hooks::install());
    UnicodeSet set;
    alloc_hooks::failAfter(0);
    for (UChar32 c = 0; c < 200; c += 2) set.add(c);  // must grow past 17 entries
    alloc_hooks::stopFailing();
    EXPECT_TRUE(set.isBogus());
    EXPECT_TRUE(set.isEmpty());
    set.add(0x41);
    EXPECT_FALSE(set.contains(0x41));  // a bogus set ignores changes
    set.clear();
    EXPECT_FALSE(set.isBogus());
    set.add(0x41);
    EXPECT_TRUE(set.contains(0x41));

    alloc_hooks::failAfter(0);
    UErrorCode ec = U_ZERO_ERROR;
    UnicodeSet fromPattern(UnicodeString(u"[a-z{ab}]"), ec);
    alloc_hooks::stopFailing();
    EXPECT_EQ(ec, U_MEMORY_ALLOCATION_ERROR);  // reported, not a silently empty set
    EXPECT_TRUE(fromPattern.isEmpty());
}

// Every single failed allocation while a pattern with a name and strings is
// parsed gives the whole set or U_MEMORY_ALLOCATION_ERROR, never a set that
// lacks a member.
TEST(UnicodeSetAllocation, SweepPatternWithNamesAndStrings) {
    ASSERT_TRUE(alloc_hooks::install());
    const UnicodeString pattern(u"[a-z\\N{GREEK SMALL LETTER ALPHA}{ab}{xyz}\\N{ DIGIT  ZERO }]");
    UErrorCode ec = U_ZERO_ERROR;
    const UnicodeSet expected(pattern, ec);  // also loads the names
    ASSERT_EQ(ec, U_ZERO_ERROR);
    ASSERT_EQ(expected.size(), 30);
    struct Result {
        UErrorCode ec;
        UnicodeSet set;
    };
    long refusals = alloc_hooks::sweepSingleFailures(
        [&] {
            Result r{U_ZERO_ERROR, UnicodeSet()};
            r.set.applyPattern(pattern, r.ec);
            return r;
        },
        [&](const Result &r, bool refused) {
            if (U_SUCCESS(r.ec)) {
                EXPECT_EQ(r.set, expected) << "refused " << refused;
            } else {
                EXPECT_EQ(r.ec, U_MEMORY_ALLOCATION_ERROR);
                EXPECT_TRUE(refused);
            }
        });
    EXPECT_GT(refusals, 0);
}

// Freezing a set with strings under every single failed allocation leaves a
// bogus set or a frozen one whose spans honour the strings.
TEST(UnicodeSetAllocation, SweepFreezeWithStrings) {
    ASSERT_TRUE(alloc_hooks::install());
    UnicodeSet model(0x61, 0x62);
    model.add(UnicodeString(u"ab")).add(UnicodeString(u"abcdefghijklmnopqrstuvw")).add(UnicodeString(u"cd"));
    const UnicodeString text(u"abcdabcdefghijklmnopqrstuvwx");
    const std::string text8 = "abcdabcdefghijklmnopqrstuvwx";
    const int32_t kinds[] = {USET_SPAN_NOT_CONTAINED, USET_SPAN_CONTAINED, USET_SPAN_SIMPLE};
    std::vector<int32_t> expected;
    for (int32_t kind : kinds) {
        const USetSpanCondition c = (USetSpanCondition)kind;
        expected.push_back(model.span(text.getBuffer(), text.length(), c));
        expected.push_back(model.spanBack(text.getBuffer(), text.length(), c));
        expected.push_back(model.spanUTF8(text8.data(), (int32_t)text8.size(), c));
        expected.push_back(model.spanBackUTF8(text8.data(), (int32_t)text8.size(), c));
    }
    ASSERT_EQ(expected[1 * 4], 27);  // the strings carry a contained span past "d"
    long refusals = alloc_hooks::sweepSingleFailures(
        [&] {
            UnicodeSet *set = model.clone();
            if (set != nullptr) set->freeze();
            return set;
        },
        [&](UnicodeSet *set, bool) {
            if (set == nullptr) return;
            if (!set->isBogus()) {
                EXPECT_TRUE(set->isFrozen());
                std::vector<int32_t> spans;
                for (int32_t kind : kinds) {
                    const USetSpanCondition c = (USetSpanCondition)kind;
                    spans.push_back(set->span(text.getBuffer(), text.length(), c));
                    spans.push_back(set->spanBack(text.getBuffer(), text.length(), c));
                    spans.push_back(set->spanUTF8(text8.data(), (int32_t)text8.size(), c));
                    spans.push_back(set->spanBackUTF8(text8.data(), (int32_t)text8.size(), c));
                }
                EXPECT_EQ(spans, expected);
                // A copy of the frozen set is frozen with the same spans, or bogus.
                UnicodeSet copy(*set);
                EXPECT_TRUE(copy.isBogus() || copy.span(text.getBuffer(), text.length(), USET_SPAN_CONTAINED) == 27);
            }
            delete set;
        });
    EXPECT_GT(refusals, 0);
}

}  // namespace
