// The pattern syntax tables against the Pattern_Syntax and
// Pattern_White_Space bits of the properties vectors, and the string helpers.
#include <gtest/gtest.h>

#include <string>

#include "properties/patternprops.h"
#include "vok/uchar.h"

using vok_48_48_qmx::PatternProps;

namespace {

// Checks the PatternProps lookups against u_hasBinaryProperty for every code point, then tries the
// string helpers on short literals with known offsets. The reference answers are limited to 0xFFFF
// because the lookups must say no for supplementary code points.
TEST(PatternProps, PredicatesMatchTheBinaryProperties) {
    for (UChar32 c = 0; c < 0x110000; ++c) {
        bool syntax = u_hasBinaryProperty(c, UCHAR_PATTERN_SYNTAX) && c <= 0xffff;
        bool space = u_hasBinaryProperty(c, UCHAR_PATTERN_WHITE_SPACE) && c <= 0xffff;
        ASSERT_EQ(bool(PatternProps::isSyntax(c)), syntax) << c;
        ASSERT_EQ(bool(PatternProps::isWhiteSpace(c)), space) << c;
        ASSERT_EQ(bool(PatternProps::isSyntaxOrWhiteSpace(c)), syntax || space) << c;
    }
    EXPECT_FALSE(PatternProps::isSyntax(-1));
    EXPECT_FALSE(PatternProps::isWhiteSpace(-1));
    EXPECT_FALSE(PatternProps::isSyntaxOrWhiteSpace(-1));
}

TEST(PatternProps, StringHelpers) {
    std::u16string s = u" \u200E\tabc\u2028 ";
    const UChar *p = s.data();
    int32_t length = int32_t(s.size());
    // A space, U+200E and a tab precede the a, so the text starts at offset 3.
    EXPECT_EQ(PatternProps::skipWhiteSpace(p, length), p + 3);
    int32_t trimmed = length;
    EXPECT_EQ(PatternProps::trimWhiteSpace(p, trimmed), p + 3);
    // The length is updated through the argument: from 8 units, three leading and two trailing
    // ones are dropped.
    EXPECT_EQ(trimmed, 3);

    std::u16string blank = u" \t\u2029";
    int32_t blankLength = int32_t(blank.size());
    PatternProps::trimWhiteSpace(blank.data(), blankLength);
    EXPECT_EQ(blankLength, 0);
    EXPECT_EQ(PatternProps::skipWhiteSpace(blank.data(), 3), blank.data() + 3);

    std::u16string ident = u"ab_9\u00E9+x";
    // The scan stops at the plus sign at offset 5, as that is pattern syntax.
    EXPECT_EQ(PatternProps::skipIdentifier(ident.data(), int32_t(ident.size())), ident.data() + 5);
    EXPECT_TRUE(PatternProps::isIdentifier(ident.data(), 5));
    EXPECT_FALSE(PatternProps::isIdentifier(ident.data(), 6));
    EXPECT_FALSE(PatternProps::isIdentifier(ident.data(), 0));
    EXPECT_TRUE(PatternProps::isIdentifier(u"\U0001F600", 2));  // supplementary: never syntax
}

}  // namespace
