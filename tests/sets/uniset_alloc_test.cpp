// Sets under allocation failure: no crash, a bogus set instead of wrong
// contents, and contained spans that fall back to a path without memory.
#include <gtest/gtest.h>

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

}  // namespace
