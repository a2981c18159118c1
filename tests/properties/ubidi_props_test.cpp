// BiDi property lookups that the mirrors table and the Joining_Group
// array serve, the maximum values and the property starts.
#include <gtest/gtest.h>

#include "properties/ubidi_props.h"
#include "property_starts_collector.h"
#include "vok/uchar.h"

namespace {

TEST(UBiDiProps, Mirroring) {
    // Code points without a mirror map to themselves, and so do numbers outside the code space,
    // both negative and too large.
    const std::pair<UChar32, UChar32> pairs[] = {
        {0x28, 0x29}, {0x29, 0x28}, {0x3C, 0x3E}, {0xAB, 0xBB}, {0xBB, 0xAB},  // the last two from the table
        {0x2039, 0x203A}, {0x41, 0x41}, {0x110000, 0x110000}, {-5, -5}};
    for (const auto &[c, mirror] : pairs) EXPECT_EQ(u_charMirror(c), mirror) << c;
    EXPECT_TRUE(u_isMirrored(0x28));
    EXPECT_FALSE(u_isMirrored(0x41));
    EXPECT_TRUE(u_isMirrored(0x2201));  // mirrored without a mirroring partner
    EXPECT_EQ(u_charMirror(0x2201), 0x2201);
}

TEST(UBiDiProps, JoiningGroupsOutsideTheArrayAreNone) {
    const UBiDiProps *bdp = ubidi_getSingleton();
    // U+061F and U+0780 are the direct neighbours of the array range U+0620..U+077F, so they catch
    // a bound that is off by one. The value -1 must not turn into an index.
    EXPECT_EQ(ubidi_getJoiningGroup(bdp, 0x61F), U_JG_NO_JOINING_GROUP);
    EXPECT_EQ(ubidi_getJoiningGroup(bdp, 0x780), U_JG_NO_JOINING_GROUP);
    EXPECT_EQ(ubidi_getJoiningGroup(bdp, 0x41), U_JG_NO_JOINING_GROUP);
    EXPECT_EQ(ubidi_getJoiningGroup(bdp, -1), U_JG_NO_JOINING_GROUP);
    EXPECT_EQ(ubidi_getJoiningGroup(bdp, 0x628), U_JG_BEH);
    EXPECT_EQ(ubidi_getJoiningType(bdp, 0x628), U_JT_DUAL_JOINING);
    // The joining type does not depend on the group array: U+200D lies far outside it and still
    // has a type.
    EXPECT_EQ(ubidi_getJoiningType(bdp, 0x200D), U_JT_JOIN_CAUSING);
    EXPECT_TRUE(ubidi_isJoinControl(bdp, 0x200D));
    EXPECT_TRUE(ubidi_isBidiControl(bdp, 0x202E));
}

// 26 code points have mirrors too far away for the trie word; Joining_Group
// values lie in U+0620..U+077F.
TEST(UBiDiProps, MirrorTableAndJoiningGroupRange) {
    const UBiDiProps *bdp = ubidi_getSingleton();
    int farMirrors = 0;
    UChar32 firstGroup = -1, lastGroup = -1;
    for (UChar32 c = 0; c < 0x110000; ++c) {
        UChar32 mirror = u_charMirror(c);
        // Offsets from -3 to 3 count as near: U+0028 to U+0029 is 1, while U+00AB to U+00BB is 16
        // and therefore far. Since each far mirror must lead back to c, both ends of a pair are
        // counted, and 26 code points make 13 pairs.
        if (mirror - c > 3 || mirror - c < -3) {
            ++farMirrors;
            EXPECT_EQ(u_charMirror(mirror), c);
        }
        if (ubidi_getJoiningGroup(bdp, c) != U_JG_NO_JOINING_GROUP) {
            // The value -1 marks that no group was seen yet, so the first hit is kept while the
            // last one is overwritten until the loop ends.
            if (firstGroup < 0) firstGroup = c;
            lastGroup = c;
        }
    }
    EXPECT_EQ(farMirrors, 26);
    EXPECT_EQ(firstGroup, 0x620);
    EXPECT_EQ(lastGroup, 0x77F);
}

TEST(UBiDiProps, MaximumValues) {
    const UBiDiProps *bdp = ubidi_getSingleton();
    EXPECT_EQ(ubidi_getMaxValue(bdp, UCHAR_BIDI_CLASS), 18);
    EXPECT_EQ(ubidi_getMaxValue(bdp, UCHAR_JOINING_TYPE), 5);
    EXPECT_EQ(ubidi_getMaxValue(bdp, UCHAR_JOINING_GROUP), 56);
    // The value -1 reports that this data does not serve the property; missing data gives the same
    // answer.
    EXPECT_EQ(ubidi_getMaxValue(bdp, UCHAR_LINE_BREAK), -1);
    EXPECT_EQ(ubidi_getMaxValue(nullptr, UCHAR_BIDI_CLASS), -1);
}

TEST(UBiDiProps, PropertyStartsBoundEveryChange) {
    const UBiDiProps *bdp = ubidi_getSingleton();
    CollectedSet starts;
    USetAdder sa = starts.adder();
    UErrorCode status = U_ZERO_ERROR;
    ubidi_addPropertyStarts(bdp, &sa, &status);
    for (UChar32 c = 1; c < 0x110000; ++c) {
        // Mirrors are compared as offsets from the code point. An unmirrored character has offset
        // 0 like its neighbour, whereas the mirror code points themselves would differ at every
        // step.
        bool change = ubidi_getClass(bdp, c) != ubidi_getClass(bdp, c - 1) ||
                      ubidi_getJoiningType(bdp, c) != ubidi_getJoiningType(bdp, c - 1) ||
                      ubidi_getJoiningGroup(bdp, c) != ubidi_getJoiningGroup(bdp, c - 1) ||
                      ubidi_isMirrored(bdp, c) != ubidi_isMirrored(bdp, c - 1) ||
                      ubidi_getMirror(bdp, c) - c != ubidi_getMirror(bdp, c - 1) - (c - 1);
        if (change) {
            // The check runs one way: each change needs a start, but a start without a change is
            // allowed.
            ASSERT_EQ(starts.codePoints.count(c), 1u) << c;
        }
    }
    CollectedSet none;
    // The adder now feeds the second set. A status that already holds a failure must keep the
    // function from adding anything.
    sa = none.adder();
    status = U_INVALID_FORMAT_ERROR;
    ubidi_addPropertyStarts(bdp, &sa, &status);
    EXPECT_TRUE(none.codePoints.empty());
}

}  // namespace
