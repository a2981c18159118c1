// Rule-text utilities: numbers, escapes, quoting and the small parsers.
#include <gtest/gtest.h>

#include <climits>

#include "containers/ruletext.h"
#include "vok/uniset.h"

// Checks helpers that write and read rule text, mostly through tables of input and expected
// output. The writing side formats numbers, escapes characters and quotes text; the reading side
// takes a position, moves it past what it consumed and leaves it in place when nothing matches.
// Several tests therefore check the position as well as the result, since the result alone can be
// ambiguous.
U_NAMESPACE_USE

namespace {

std::u16string str(const UnicodeString &s) { return std::u16string(s.getBuffer(), s.length()); }

TEST(RuleText, NumbersAndEscapes) {
    struct Case {
        // minDigits does not count the sign, so -5 with three digits becomes "-005", and zero
        // still prints one digit when minDigits is 0. A radix outside 2 to 36 gives "?". INT32_MIN
        // is listed because its magnitude does not fit in an int32_t.
        int32_t n, radix, minDigits;
        const char16_t *expected;
    } const cases[] = {
        {-5, 10, 3, u"-005"},       {255, 16, 1, u"FF"},        {0, 10, 1, u"0"},
        {0, 10, 0, u"0"},           {35, 36, 2, u"0Z"},         {5, 2, 1, u"101"},
        {7, 1, 1, u"?"},            {7, 37, 1, u"?"},           {INT32_MIN, 16, 1, u"-80000000"},
        {INT32_MIN, 10, 1, u"-2147483648"}, {INT32_MAX, 2, 1, u"1111111111111111111111111111111"},
    };
    for (const Case &c : cases) {
        UnicodeString result;
        EXPECT_EQ(str(VOK_Utility::appendNumber(result, c.n, c.radix, c.minDigits)), c.expected)
            << c.n << " radix " << c.radix;
    }
    UnicodeString escaped;
    EXPECT_TRUE(VOK_Utility::escapeUnprintable(escaped, 0xe9));
    EXPECT_TRUE(VOK_Utility::escapeUnprintable(escaped, 0x1f600));
    EXPECT_FALSE(VOK_Utility::escapeUnprintable(escaped, 0x41));
    EXPECT_EQ(str(escaped), u"\\u00E9\\U0001F600");
}

TEST(RuleText, MinimalQuoting) {
    struct Case {
        const char16_t *chars;
        bool literal;
        const char16_t *expected;
    } const cases[] = {
        {u"a-", false, u"a'-'"},
        {u"'", false, u"\\'"},
        {u"\\", false, u"\\\\"},
        {u"-'", false, u"'-'\\'"},  // an apostrophe at the end of quotes goes outside
        {u"-a b", false, u"'-a b'"},
        {u"a  b", true, u"a b"},  // literal spaces collapse
        {u"\u00e9", true, u"\\u00E9"},
    };
    for (const Case &c : cases) {
        UnicodeString rule, quoteBuf;
        VOK_Utility::appendToRule(rule, UnicodeString(c.chars), c.literal, true, quoteBuf);
        // Text that needs quotes can still be waiting in quoteBuf after the string is appended.
        // The code point -1 adds no character but flushes it; without this call "a-" would lack
        // its quoted hyphen.
        VOK_Utility::appendToRule(rule, (UChar32)-1, true, true, quoteBuf);
        EXPECT_EQ(str(rule), c.expected) << str(UnicodeString(c.chars)).size();
        EXPECT_EQ(quoteBuf.length(), 0);
    }
    UnicodeSet set(0x61, 0x63);
    UnicodeString rule, quoteBuf;
    // A set is appended as its pattern, without quotes around the brackets or the hyphen, which
    // would be quoted in plain text.
    VOK_Utility::appendToRule(rule, &set, false, quoteBuf);
    EXPECT_EQ(str(rule), u"[a-c]");
}

TEST(RuleText, Parsers) {
    struct IntCase {
        const char16_t *text;
        // A failed parse gives 0 and leaves the position at 0, so only endPos separates "z" from a
        // real "0", which ends at 1. The prefix picks the radix: "017" is 1 * 8 + 7 = 15. Overflow
        // and a bare "0x" count as failures.
        int32_t value, endPos;
    } const ints[] = {
        {u"0x1F!", 31, 4}, {u"017", 15, 3}, {u"0", 0, 1}, {u"42z", 42, 2},
        {u"z", 0, 0},      {u"99999999999", 0, 0}, {u"0x", 0, 0},
    };
    for (const IntCase &c : ints) {
        const UnicodeString text(c.text);
        int32_t pos = 0;
        EXPECT_EQ(VOK_Utility::parseInteger(text, pos, text.length()), c.value) << str(text).size();
        EXPECT_EQ(pos, c.endPos);
    }
    int32_t pos = 0;
    EXPECT_EQ(VOK_Utility::parseNumber(UnicodeString(u"2147483647"), pos, 10), INT32_MAX);
    pos = 0;
    // One above INT32_MAX fails with -1, not with the 0 that parseInteger uses, and the position
    // does not move.
    EXPECT_EQ(VOK_Utility::parseNumber(UnicodeString(u"2147483648"), pos, 10), -1);
    EXPECT_EQ(pos, 0);
    pos = 1;
    EXPECT_EQ(VOK_Utility::parseNumber(UnicodeString(u"xff"), pos, 16), 255);
    EXPECT_EQ(pos, 3);

    // In the pattern ~ skips optional whitespace, a space takes the run of blanks and tab, and #
    // reads an integer into the next slot. Letters match regardless of case. The result is the
    // index after the match, here 17, where the semicolon stands.
    const UnicodeString rule(u"  Use \t 12 , 0x10;");
    int32_t values[2] = {0, 0};
    EXPECT_EQ(VOK_Utility::parsePattern(rule, 0, rule.length(), UnicodeString(u"~use #~,~#"),
                                        values),
              rule.length() - 1);
    EXPECT_EQ(values[0], 12);
    EXPECT_EQ(values[1], 16);
    EXPECT_EQ(VOK_Utility::parsePattern(rule, 0, rule.length(), UnicodeString(u"~usex"), values),
              -1);
    // The limit of 4 cuts the text to "  Us", so the match must fail although the full rule
    // continues with "e".
    EXPECT_EQ(VOK_Utility::parsePattern(rule, 0, 4, UnicodeString(u"~use"), values), -1);

    const UnicodeString text(u"ab  cd");
    EXPECT_EQ(VOK_Utility::parsePattern(UnicodeString(u"ab~cd"), text, 0, text.length()), 6);
    EXPECT_EQ(VOK_Utility::parsePattern(UnicodeString(u"ab~x"), text, 0, text.length()), -1);

    pos = 0;
    EXPECT_TRUE(VOK_Utility::parseChar(UnicodeString(u"  ;"), pos, u';'));
    EXPECT_EQ(pos, 3);
    pos = 0;
    // The blanks were skipped before the mismatch was seen, so the position has to be put back to
    // 0.
    EXPECT_FALSE(VOK_Utility::parseChar(UnicodeString(u"  ,"), pos, u';'));
    EXPECT_EQ(pos, 0);
    pos = 1;
    EXPECT_EQ(str(VOK_Utility::parseUnicodeIdentifier(UnicodeString(u" ab1_2 x"), pos)), u"ab1_2");
    EXPECT_EQ(pos, 6);
    pos = 0;
    EXPECT_EQ(VOK_Utility::parseUnicodeIdentifier(UnicodeString(u"1a"), pos).length(), 0);
    EXPECT_EQ(pos, 0);
    pos = 0;
    // The result is the index after the whitespace, while pos itself stays put in this form of the
    // call. U+2028 counts as whitespace here.
    EXPECT_EQ(VOK_Utility::skipWhitespace(UnicodeString(u"\u2028 x"), pos), 2);
    EXPECT_EQ(pos, 0);
}

TEST(RuleText, PatternWhiteSpaceSet) {
    UErrorCode ec = U_ZERO_ERROR;
    USet *set = uprv_openPatternWhiteSpaceSet(&ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    // The size adds up as U+0009 to U+000D (5), U+0020, U+0085, U+200E, U+200F, U+2028 and U+2029.
    // The no-break space checked below is not among them.
    EXPECT_EQ(uset_size(set), 11);
    for (UChar32 c : {0x9, 0xd, 0x20, 0x85, 0x200e, 0x200f, 0x2028, 0x2029}) {
        EXPECT_TRUE(uset_contains(set, c)) << c;
    }
    EXPECT_FALSE(uset_contains(set, 0xa0));
    uset_close(set);
}

}  // namespace
