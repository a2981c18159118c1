// The C set functions without a status: null sets and texts, and
// enumeration arguments out of range, give an empty answer.
#include <gtest/gtest.h>

#include "vok/uchar.h"
#include "vok/uset.h"

namespace {

// Passes null sets, null text and out-of-range enumeration values to the C set functions and
// expects the answer 0, false or an illegal-argument error. Each test also puts a normal question
// to the same set, so a rejected call that damaged it would show. The first test covers the set
// both before and after freezing.
TEST(USetMisuse, NullSetsAndTexts) {
    EXPECT_FALSE(uset_contains(nullptr, 0x61));
    USet *set = uset_open(0x61, 0x7a);
    uset_addString(set, u"xyz", 3);
    // The first pass runs on the modifiable set and the second on the frozen one, because
    // uset_freeze closes each pass.
    for (int frozen = 0; frozen < 2; ++frozen) {
        for (int32_t length : {-1, 0, 5}) {
            EXPECT_EQ(uset_span(set, nullptr, length, USET_SPAN_CONTAINED), 0) << length;
            EXPECT_EQ(uset_spanBack(set, nullptr, length, USET_SPAN_SIMPLE), 0) << length;
            EXPECT_EQ(uset_spanUTF8(set, nullptr, length, USET_SPAN_NOT_CONTAINED), 0) << length;
            EXPECT_EQ(uset_spanBackUTF8(set, nullptr, length, USET_SPAN_CONTAINED), 0) << length;
        }
        EXPECT_EQ(uset_span(nullptr, u"abc", 3, USET_SPAN_CONTAINED), 0);
        // The set still works after the null calls: the span covers a, b and c and stops at '!',
        // giving 3.
        EXPECT_EQ(uset_span(set, u"abc!", 4, USET_SPAN_CONTAINED), 3);
        uset_freeze(set);
    }
    uset_close(set);
}

TEST(USetMisuse, EnumerationsOutOfRange) {
    USet *set = uset_open(0x61, 0x7a);
    for (int32_t condition : {-1, (int32_t)USET_SPAN_CONDITION_COUNT, 100}) {
        EXPECT_EQ(uset_span(set, u"abc", 3, (USetSpanCondition)condition), 0) << condition;
        EXPECT_EQ(uset_spanBackUTF8(set, "abc", 3, (USetSpanCondition)condition), 0) << condition;
    }
    // One value below the range, the first one past it and one far beyond.
    for (int32_t property : {-1, (int32_t)UCHAR_OTHER_PROPERTY_LIMIT, 0x7fff}) {
        UErrorCode ec = U_ZERO_ERROR;
        uset_applyIntPropertyValue(set, (UProperty)property, 1, &ec);
        EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR) << property;
    }
    EXPECT_TRUE(uset_contains(set, 0x61));  // unchanged by the rejected calls
    uset_close(set);
}

}  // namespace
