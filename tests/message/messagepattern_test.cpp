// MessagePattern: part lists of whole patterns and of styles parsed alone,
// both apostrophe modes, errors and their positions, numbers, limit links,
// auto-quoting, hashing and equality, and the MessageImpl helpers.
#include <gtest/gtest.h>

#include <locale.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "msgpat_test_util.h"
#include "vok/messagepattern.h"
#include "vok/ustring.h"

using namespace vok_48_48_qmx;
using msgpat_test::describeParts;
using msgpat_test::u;

namespace {

// Feeds text patterns to MessagePattern and MessageImpl and checks the part lists, error records,
// numbers and rebuilt strings that come back. Table rows carry a ParseKind, which parseAs turns
// into the matching parse call, so whole messages and bare styles run through the same loops.
// Successful parses are flattened by describeParts into one line of text and compared as a string,
// while failures are compared by code and offset. The tests share constant tables and helpers but
// build their own pattern objects, so their order does not matter. The locale test is the
// exception in touching process-wide state, and it sets LC_NUMERIC to "C" before its assertions.
enum ParseKind { kMessage, kChoice, kPlural, kSelect };

// Picks the entry point by kind, so one loop can run mixed table rows. The three style calls take
// the text that would stand after the type's comma, without the argument's braces around it. The
// outcome travels through parseError and errorCode alone; nothing is returned.
void parseAs(MessagePattern &mp, ParseKind kind, const UnicodeString &pattern,
             UParseError *parseError, UErrorCode &errorCode) {
    switch (kind) {
    case kMessage: mp.parse(pattern, parseError, errorCode); break;
    case kChoice: mp.parseChoiceStyle(pattern, parseError, errorCode); break;
    case kPlural: mp.parsePluralStyle(pattern, parseError, errorCode); break;
    case kSelect: mp.parseSelectStyle(pattern, parseError, errorCode); break;
    }
}

struct PartsCase {
    const char *pattern;  // UTF-8
    UMessagePatternApostropheMode mode;
    ParseKind kind;
    // Each part as type@index:length=value; a double shows its value.
    const char *parts;
};

const UMessagePatternApostropheMode kOptional = UMSGPAT_APOS_DOUBLE_OPTIONAL;
const UMessagePatternApostropheMode kRequired = UMSGPAT_APOS_DOUBLE_REQUIRED;

// Indexes count UTF-16 units. In "{0,plural,offset:1 other{#}}" the number is at 1, the offset
// value at 17, the selector at 19 and the '#' at 25. The value of ms and ml is the nesting level,
// and that of as and al is the argument type: 0 none, 1 simple, 2 choice, 3 plural, 4 select. An
// ins value of 39 is the apostrophe to insert. A choice sub-message has no brace, so its ms has
// length 0, and its ml has length 1 on '|' but 0 where the argument or the style ends.
const PartsCase kPartsCases[] = {
    {"Hello {0}!", kOptional, kMessage, "ms@0:0=0 as@6:1=0 num@7:1=0 al@8:1=0 ml@10:0=0"},
    {"I don't {0}", kOptional, kMessage,
     "ms@0:0=0 ins@6:0=39 as@8:1=0 num@9:1=0 al@10:1=0 ml@11:0=0"},
    // Required mode: the apostrophe opens quoted text that runs to the end.
    {"I don't {0}", kRequired, kMessage, "ms@0:0=0 skip@5:1=0 ins@11:0=39 ml@11:0=0"},
    {"'{0}'", kOptional, kMessage, "ms@0:0=0 skip@0:1=0 skip@4:1=0 ml@5:0=0"},
    {"a''b", kOptional, kMessage, "ms@0:0=0 skip@2:1=0 ml@4:0=0"},
    {"a''b", kRequired, kMessage, "ms@0:0=0 skip@2:1=0 ml@4:0=0"},
    // Inside quoted text a doubled apostrophe is one apostrophe.
    {"'{it''s}'", kOptional, kMessage, "ms@0:0=0 skip@0:1=0 skip@5:1=0 skip@8:1=0 ml@9:0=0"},
    // Outside a plural sub-message '#' is not special, so neither apostrophe quotes.
    {"'#'", kOptional, kMessage, "ms@0:0=0 ins@1:0=39 ins@3:0=39 ml@3:0=0"},
    {"x'", kRequired, kMessage, "ms@0:0=0 ins@2:0=39 ml@2:0=0"},
    {"'{", kOptional, kMessage, "ms@0:0=0 skip@0:1=0 ins@2:0=39 ml@2:0=0"},
    // A '}' at the top level is text.
    {"a}b", kOptional, kMessage, "ms@0:0=0 ml@3:0=0"},
    {"{abc}", kOptional, kMessage, "ms@0:0=0 as@0:1=0 name@1:3=0 al@4:1=0 ml@5:0=0"},
    {"{ 12 }", kOptional, kMessage, "ms@0:0=0 as@0:1=0 num@2:2=12 al@5:1=0 ml@6:0=0"},
    {"{32767}", kOptional, kMessage, "ms@0:0=0 as@0:1=0 num@1:5=32767 al@6:1=0 ml@7:0=0"},
    {"{0,number}", kOptional, kMessage,
     "ms@0:0=0 as@0:1=1 num@1:1=0 type@3:6=0 al@9:1=1 ml@10:0=0"},
    // The style begins right after the comma.
    {"{0, number , #,##0.0}", kOptional, kMessage,
     "ms@0:0=0 as@0:1=1 num@1:1=0 type@4:6=0 style@12:8=0 al@20:1=1 ml@21:0=0"},
    // A simple style keeps quoted and nested braces.
    {"{1,date,'{'yyyy{x}}", kOptional, kMessage,
     "ms@0:0=0 as@0:1=1 num@1:1=1 type@3:4=0 style@8:10=0 al@18:1=1 ml@19:0=0"},
    {"{0,plural,one{# item}other{# items}}", kOptional, kMessage,
     "ms@0:0=0 as@0:1=3 num@1:1=0 sel@10:3=0 ms@13:1=1 rep@14:1=0 ml@20:1=1 "
     "sel@21:5=0 ms@26:1=1 rep@27:1=0 ml@34:1=1 al@35:1=3 ml@36:0=0"},
    {"{0,plural,offset:1 other{#}}", kOptional, kMessage,
     "ms@0:0=0 as@0:1=3 num@1:1=0 int@17:1=1 sel@19:5=0 ms@24:1=1 rep@25:1=0 ml@26:1=1 "
     "al@27:1=3 ml@28:0=0"},
    {"{n,plural,=0{none}=1.5{x}other{'#'}}", kOptional, kMessage,
     "ms@0:0=0 as@0:1=3 name@1:1=0 sel@10:2=0 int@11:1=0 ms@12:1=1 ml@17:1=1 "
     "sel@18:4=0 dbl@19:3=1.5 ms@22:1=1 ml@24:1=1 sel@25:5=0 ms@30:1=1 skip@31:1=0 "
     "skip@33:1=0 ml@34:1=1 al@35:1=3 ml@36:0=0"},
    // Type words are read in any letter case.
    {"{g,SeLeCt,other{x}}", kOptional, kMessage,
     "ms@0:0=0 as@0:1=4 name@1:1=0 sel@10:5=0 ms@15:1=1 ml@17:1=1 al@18:1=4 ml@19:0=0"},
    // In a select sub-message '#' is text.
    {"{g, select , a {#} other {b} }", kOptional, kMessage,
     "ms@0:0=0 as@0:1=4 name@1:1=0 sel@13:1=0 ms@15:1=1 ml@17:1=1 sel@19:5=0 ms@25:1=1 "
     "ml@27:1=1 al@29:1=4 ml@30:0=0"},
    {"{0,choice,0#none|1#one|1<many}", kOptional, kMessage,
     "ms@0:0=0 as@0:1=2 num@1:1=0 int@10:1=0 sel@11:1=0 ms@12:0=1 ml@16:1=1 int@17:1=1 "
     "sel@18:1=0 ms@19:0=1 ml@22:1=1 int@23:1=1 sel@24:1=0 ms@25:0=1 ml@29:0=1 al@29:1=2 "
     "ml@30:0=0"},
    {"{0,choice,-32768#a|32768#b}", kOptional, kMessage,
     "ms@0:0=0 as@0:1=2 num@1:1=0 int@10:6=-32768 sel@16:1=0 ms@17:0=1 ml@18:1=1 "
     "dbl@19:5=32768 sel@24:1=0 ms@25:0=1 ml@26:0=1 al@26:1=2 ml@27:0=0"},
    {"{0,choice,-\xe2\x88\x9e<n| 1e3 \xe2\x89\xa4'|'k|\xe2\x88\x9e#i}", kOptional, kMessage,
     "ms@0:0=0 as@0:1=2 num@1:1=0 dbl@10:2=-inf sel@12:1=0 ms@13:0=1 ml@14:1=1 "
     "dbl@16:3=1000 sel@20:1=0 ms@21:0=1 skip@21:1=0 skip@23:1=0 ml@25:1=1 dbl@26:1=inf "
     "sel@27:1=0 ms@28:0=1 ml@29:0=1 al@29:1=2 ml@30:0=0"},
    // A plural inside a select inside a plural.
    {"{a,plural,other{{b,select,other{#{c,plural,other{#}}}}}}", kOptional, kMessage,
     "ms@0:0=0 as@0:1=3 name@1:1=0 sel@10:5=0 ms@15:1=1 as@16:1=4 name@17:1=0 sel@26:5=0 "
     "ms@31:1=2 as@33:1=3 name@34:1=0 sel@43:5=0 ms@48:1=3 rep@49:1=0 ml@50:1=3 al@51:1=3 "
     "ml@52:1=2 al@53:1=4 ml@54:1=1 al@55:1=3 ml@56:0=0"},
    // Styles parsed alone.
    {"0#a|1#b", kOptional, kChoice,
     "int@0:1=0 sel@1:1=0 ms@2:0=1 ml@3:1=1 int@4:1=1 sel@5:1=0 ms@6:0=1 ml@7:0=1"},
    {"one{a}other{b}", kOptional, kPlural,
     "sel@0:3=0 ms@3:1=1 ml@5:1=1 sel@6:5=0 ms@11:1=1 ml@13:1=1"},
    {" offset:2 other{#} ", kOptional, kPlural, "int@8:1=2 sel@10:5=0 ms@15:1=1 rep@16:1=0 ml@17:1=1"},
    {"x{#}other{b}", kOptional, kSelect, "sel@0:1=0 ms@1:1=1 ml@3:1=1 sel@4:5=0 ms@9:1=1 ml@11:1=1"},
};

TEST(MessagePattern, PartLists) {
    for (const PartsCase &c : kPartsCases) {
        // The status is renewed for each row, because a parse that is handed a failed status does
        // nothing, and one bad row would then spoil the rows after it.
        UErrorCode errorCode = U_ZERO_ERROR;
        MessagePattern mp(c.mode, errorCode);
        UParseError parseError;
        parseAs(mp, c.kind, u(c.pattern), &parseError, errorCode);
        // A failed parse ends the whole test here, since its part list would be incomplete. A mere
        // difference in the parts is reported below and the loop goes on.
        ASSERT_EQ(errorCode, U_ZERO_ERROR) << c.pattern << ": " << u_errorName(errorCode);
        EXPECT_EQ(describeParts(mp), c.parts) << c.pattern;
        EXPECT_EQ(mp.getApostropheMode(), c.mode);
    }
}

TEST(MessagePattern, FlagsAndNumericValues) {
    UErrorCode errorCode = U_ZERO_ERROR;
    MessagePattern mp(u("{0} {name}"), nullptr, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    // The two flags are independent and can both be set by one pattern. They describe the latest
    // parse only: after "{name}" is parsed below, the numbered flag has gone back to false.
    EXPECT_TRUE(mp.hasNumberedArguments());
    EXPECT_TRUE(mp.hasNamedArguments());
    mp.parse(u("{name}"), nullptr, errorCode);
    EXPECT_FALSE(mp.hasNumberedArguments());
    EXPECT_TRUE(mp.hasNamedArguments());

    mp.parse(u("{0,plural,offset:1 other{#}}"), nullptr, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    // The parts are message start, argument start, argument number and then the offset, so the
    // offset is part 3. getPluralOffset wants the index of the first part after the argument name
    // or number, and gives 0 when that part is not a numeric value.
    EXPECT_EQ(mp.getPartType(3), UMSGPAT_PART_TYPE_ARG_INT);
    EXPECT_EQ(mp.getPluralOffset(3), 1.0);
    EXPECT_EQ(mp.getPluralOffset(2), 0.0);  // the argument number is not an offset
    // An argument number is kept in the part's value but does not count as a numeric value, so
    // "{0,...}" yields the no-value constant here and not 0.
    EXPECT_EQ(mp.getNumericValue(mp.getPart(2)), UMSGPAT_NO_NUMERIC_VALUE);

    mp.parse(u("{0,plural,offset:2.5 other{#}}"), nullptr, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    // An offset that is not a whole number is stored as a double part, but getPluralOffset reads
    // both forms, so a caller need not check the type first.
    EXPECT_EQ(mp.getPartType(3), UMSGPAT_PART_TYPE_ARG_DOUBLE);
    EXPECT_EQ(mp.getPluralOffset(3), 2.5);

    // Outside the list: a harmless empty part.
    EXPECT_EQ(mp.getPart(-1).getLength(), 0);
    // The part past the end reports the type of a message start. A loop therefore has to be
    // bounded by countParts(), because the type alone does not show that the list is over.
    EXPECT_EQ(mp.getPart(mp.countParts()).getType(), UMSGPAT_PART_TYPE_MSG_START);
    EXPECT_EQ(mp.getLimitPartIndex(mp.countParts()), -1);

    // Substrings of parts.
    mp.parse(u("{count, plural, one{a} other{b}}"), nullptr, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_TRUE(mp.getSubstring(mp.getPart(2)) == u("count"));
    EXPECT_TRUE(mp.partSubstringMatches(mp.getPart(3), u("one")));
    // The match must cover the whole part: "on" is a prefix of the selector "one" and is still
    // refused.
    EXPECT_FALSE(mp.partSubstringMatches(mp.getPart(3), u("on")));
    EXPECT_EQ(mp.getPart(1).getArgType(), UMSGPAT_ARG_TYPE_PLURAL);
    // Only the argument's start and limit carry its type. Part 2 is the name "count", so it
    // answers NONE although it belongs to a plural argument.
    EXPECT_EQ(mp.getPart(2).getArgType(), UMSGPAT_ARG_TYPE_NONE);
}

// One failing pattern with the status it must give and the UTF-16 offset that the error record
// must hold.
struct ErrorCase {
    const char *pattern;
    ParseKind kind;
    UErrorCode error;
    int32_t offset;
};

// The offset tends to mark the start of the construct at fault rather than the unit where parsing
// stopped. Faults in an argument's head give the position of its name, so "x{ }" gives 3, after
// the space. Faults inside a style often give the style's start: "{0,choice,1#x|}" gives 10, not
// 14. A bad offset value gives its own position, 10 + 7 = 17. A plural or select style that ends
// between sub-messages, as in "{0,select,other{x}", is a syntax error, while one that ends inside
// a sub-message is an unmatched brace.
const ErrorCase kErrorCases[] = {
    {"{0", kMessage, U_UNMATCHED_BRACES, 0},
    {"{ ", kMessage, U_UNMATCHED_BRACES, 0},
    {"{01}", kMessage, U_PATTERN_SYNTAX_ERROR, 1},
    {"x{ }", kMessage, U_PATTERN_SYNTAX_ERROR, 3},
    {"{a b}", kMessage, U_PATTERN_SYNTAX_ERROR, 1},
    {"{'a'}", kMessage, U_PATTERN_SYNTAX_ERROR, 1},
    {"{32768}", kMessage, U_INDEX_OUTOFBOUNDS_ERROR, 1},
    {"{99999999999}", kMessage, U_PATTERN_SYNTAX_ERROR, 1},
    {"{0,number", kMessage, U_UNMATCHED_BRACES, 0},
    {"{0,number,x", kMessage, U_UNMATCHED_BRACES, 0},
    {"{0,number,'x}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,,x}", kMessage, U_PATTERN_SYNTAX_ERROR, 1},
    {"{0,foo bar}", kMessage, U_PATTERN_SYNTAX_ERROR, 1},
    {"{0;}", kMessage, U_PATTERN_SYNTAX_ERROR, 1},
    {"{0,choice}", kMessage, U_PATTERN_SYNTAX_ERROR, 1},
    {"{0,choice, }", kMessage, U_PATTERN_SYNTAX_ERROR, 0},
    {"{0,choice,a#x}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,choice,1-#x}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,choice,+#x}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,choice,1e#x}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,choice,1\xe2\x88\x9e#x}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,choice,1?x}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,choice,1#x", kMessage, U_UNMATCHED_BRACES, 0},
    {"{0,choice,1#x|}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,plural}", kMessage, U_PATTERN_SYNTAX_ERROR, 1},
    {"{0,plural,one{x}}", kMessage, U_DEFAULT_KEYWORD_MISSING, 0},
    {"{0,plural,}", kMessage, U_DEFAULT_KEYWORD_MISSING, 0},
    {"{0,select,other{x}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,select,other{x", kMessage, U_UNMATCHED_BRACES, 0},
    {"{0,select,other x}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,select,=1{x}other{y}}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,plural,=x{a}other{b}}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,plural,other{x}offset:1 other{y}}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,plural,offset: other{y}}", kMessage, U_PATTERN_SYNTAX_ERROR, 10},
    {"{0,plural,offset:\xe2\x88\x9e other{y}}", kMessage, U_PATTERN_SYNTAX_ERROR, 17},
    {"one{x}", kPlural, U_DEFAULT_KEYWORD_MISSING, 0},
    {"other{x}}", kPlural, U_PATTERN_SYNTAX_ERROR, 0},
    {"other{x", kSelect, U_UNMATCHED_BRACES, 0},
    {"", kSelect, U_DEFAULT_KEYWORD_MISSING, 0},
    {"0#a}", kChoice, U_PATTERN_SYNTAX_ERROR, 0},
    {"", kChoice, U_PATTERN_SYNTAX_ERROR, 0},
};

TEST(MessagePattern, Errors) {
    for (const ErrorCase &c : kErrorCases) {
        UErrorCode errorCode = U_ZERO_ERROR;
        MessagePattern mp(errorCode);
        // The record is left unset on purpose of the check: the offset and line number compared
        // below must both have been written by the parse, also when the expected value is 0.
        UParseError parseError;
        parseAs(mp, c.kind, u(c.pattern), &parseError, errorCode);
        EXPECT_EQ(errorCode, c.error) << c.pattern << ": " << u_errorName(errorCode);
        EXPECT_EQ(parseError.errorOffset, c.offset) << c.pattern;
        EXPECT_EQ(parseError.lineNumber, 0);
    }
}

TEST(MessagePattern, ErrorContextAndReset) {
    UErrorCode errorCode = U_ZERO_ERROR;
    MessagePattern mp(errorCode);
    UParseError parseError;
    // 20 units of text, then an argument with a bad name.
    UnicodeString pattern = u("abcdefghijklmnopqrst{01234567890123456789}");
    mp.parse(pattern, &parseError, errorCode);
    ASSERT_EQ(errorCode, U_PATTERN_SYNTAX_ERROR);
    // The 20 letters fill units 0 to 19 and '{' is unit 20, so the name starts at 21. Each context
    // holds up to 15 units: the one before runs from 6, the letter 'g', to 20, and the one after
    // from 21 to 35.
    EXPECT_EQ(parseError.errorOffset, 21);
    EXPECT_TRUE(UnicodeString(parseError.contextBefore) == u("ghijklmnopqrst{"));
    EXPECT_TRUE(UnicodeString(parseError.contextAfter) == u("012345678901234"));

    // A context never splits a surrogate pair.
    errorCode = U_ZERO_ERROR;
    // The letters are units 0 to 12, the pair 13 and 14, and '{' is 15, so the error is at 16.
    // Going back 15 units lands on unit 1, a letter, and nothing is lost. Going forward 15 units
    // would cut at 31, between the halves of the second pair at 30 and 31, so that context stops
    // at 30.
    mp.parse(u("abcdefghijklm\xf0\x9f\x98\x80{ab cdefghijklm\xf0\x9f\x98\x80}"), &parseError,
             errorCode);
    ASSERT_EQ(errorCode, U_PATTERN_SYNTAX_ERROR);
    EXPECT_EQ(parseError.errorOffset, 16);
    EXPECT_EQ(u_strlen(parseError.contextBefore), 15);  // 12 letters, the pair and '{'
    EXPECT_EQ(u_strlen(parseError.contextAfter), 14);   // the pair would end at unit 16

    // The next parse starts from a clear record and a clear object.
    errorCode = U_ZERO_ERROR;
    mp.parse(u("{0}"), &parseError, errorCode);
    EXPECT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(parseError.errorOffset, 0);
    EXPECT_EQ(parseError.contextBefore[0], 0);
    EXPECT_EQ(parseError.contextAfter[0], 0);
    EXPECT_EQ(describeParts(mp), "ms@0:0=0 as@0:1=0 num@1:1=0 al@2:1=0 ml@3:0=0");

    // A failed status on entry changes nothing.
    errorCode = U_ILLEGAL_ARGUMENT_ERROR;
    mp.parse(u("{1}"), &parseError, errorCode);
    EXPECT_EQ(errorCode, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_TRUE(mp.getPatternString() == u("{0}"));
}

TEST(MessagePattern, FailedParseKeepsEarlierParts) {
    UErrorCode errorCode = U_ZERO_ERROR;
    MessagePattern mp(errorCode);
    // The missing "other" is noticed at the end of the plural style, after its parts were added.
    // The argument start at 5 and the outer message start at 0 therefore have no limit parts in
    // the list.
    mp.parse(u("ab{0}{1,plural,one{x}}"), nullptr, errorCode);
    EXPECT_EQ(errorCode, U_DEFAULT_KEYWORD_MISSING);
    EXPECT_EQ(describeParts(mp),
              "ms@0:0=0 as@2:1=0 num@3:1=0 al@4:1=0 as@5:1=3 num@6:1=1 sel@15:3=0 ms@18:1=1 "
              "ml@20:1=1");
    // Walking such a list stops at the open argument.
    UnicodeString text;
    // Text is copied up to the last argument that was closed. The start of "{1" has no limit to
    // jump to, so the walk ends there instead of reading on through the parts of its style.
    MessageImpl::appendSubMessageWithoutSkipSyntax(mp, 0, text);
    EXPECT_TRUE(text == u("ab{0}"));
}

// Every start part links to the limit part that closes it, and the links nest.
TEST(MessagePattern, LimitPartsMatchTheirStarts) {
    const char *patterns[] = {
        "{0,plural,offset:1 =1{a{1}b}other{{2,select,x{y}other{{3,choice,0#a|1#b{4}}}}}}",
        "x{a}y{b,number,'{'}z",
        "{0,choice,0#{1,plural,other{#}}|1#b}",
    };
    // Keeps a stack of the indexes of open starts. Because messages and arguments nest strictly,
    // the limit met next must close the start on top, and that start's link must be the limit's
    // own index.
    for (const char *pattern : patterns) {
        UErrorCode errorCode = U_ZERO_ERROR;
        MessagePattern mp(u(pattern), nullptr, errorCode);
        ASSERT_EQ(errorCode, U_ZERO_ERROR) << pattern;
        std::vector<int32_t> open;
        for (int32_t i = 0; i < mp.countParts(); ++i) {
            const MessagePattern::Part &part = mp.getPart(i);
            UMessagePatternPartType type = part.getType();
            if (type == UMSGPAT_PART_TYPE_MSG_START || type == UMSGPAT_PART_TYPE_ARG_START) {
                open.push_back(i);
            } else if (type == UMSGPAT_PART_TYPE_MSG_LIMIT || type == UMSGPAT_PART_TYPE_ARG_LIMIT) {
                ASSERT_FALSE(open.empty()) << pattern;
                int32_t start = open.back();
                open.pop_back();
                EXPECT_EQ(mp.getLimitPartIndex(start), i) << pattern << " part " << start;
                // The checks need each limit type to follow its start type directly in the enum.
                // The two parts also share their value: the nesting level for a message, the
                // argument type for an argument.
                EXPECT_EQ(mp.getPartType(start) + 1, type) << pattern;
                EXPECT_EQ(mp.getPart(start).getValue(), part.getValue()) << pattern;
            } else {
                // Zero can stand for "no link" since part 0 opens the list and is never a limit.
                // It differs from the -1 that an index outside the list gives.
                EXPECT_EQ(mp.getLimitPartIndex(i), 0) << pattern;
            }
        }
        EXPECT_TRUE(open.empty()) << pattern;
    }
}

TEST(MessagePattern, AutoQuoting) {
    // What needs doubling depends on the mode and the place. In the fifth row the apostrophes
    // around the first '#' are plain text and get doubled, while those inside the plural quote the
    // '#' and stay single. A quote left open, as in "'{x", gets its closing apostrophe at the end.
    // The second row does too, because in required mode the apostrophe of "don't" has opened
    // quoted text.
    struct {
        const char *pattern;
        UMessagePatternApostropheMode mode;
        const char *quoted;
    } cases[] = {
        {"I don't {0}", kOptional, "I don''t {0}"},
        {"I don't {0}", kRequired, "I don't {0}'"},
        {"'{0}'", kOptional, "'{0}'"},
        {"it''s", kOptional, "it''s"},
        {"'#' {0,plural,other{'#' it's}}", kOptional, "''#'' {0,plural,other{'#' it''s}}"},
        {"'{x", kOptional, "'{x'"},
        {"x'", kOptional, "x''"},
        {"{0,select,other{a'b}} c'd", kOptional, "{0,select,other{a''b}} c''d"},
    };
    for (const auto &c : cases) {
        UErrorCode errorCode = U_ZERO_ERROR;
        MessagePattern mp(c.mode, errorCode);
        mp.parse(u(c.pattern), nullptr, errorCode);
        ASSERT_EQ(errorCode, U_ZERO_ERROR) << c.pattern;
        UnicodeString quoted = mp.autoQuoteApostropheDeep();
        EXPECT_TRUE(quoted == u(c.quoted)) << c.pattern << " -> " << msgpat_test::utf8(quoted);
        // The quoted form reads the same in required mode.
        MessagePattern strict(kRequired, errorCode);
        strict.parse(quoted, nullptr, errorCode);
        ASSERT_EQ(errorCode, U_ZERO_ERROR) << c.quoted;
        // Quoting text that is already fully quoted changes nothing, so the strict parse must find
        // no place that wants an apostrophe added.
        EXPECT_TRUE(strict.autoQuoteApostropheDeep() == quoted) << c.quoted;
    }
}

TEST(MessagePattern, EqualityHashingAndCopies) {
    UErrorCode errorCode = U_ZERO_ERROR;
    // Holds an integer offset, a double selector value and a lone apostrophe, so equality, hash
    // and copies are tried on stored doubles and on inserted quotes as well as on plain parts.
    const UnicodeString pattern = u("{0,plural,offset:1 =2.5{x}other{# it's}}");
    MessagePattern a(pattern, nullptr, errorCode);
    MessagePattern b(pattern, nullptr, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hashCode(), b.hashCode());

    // The hash as documented: mode, pattern hash, part count, then each part.
    uint32_t hash = (0u * 37u + (uint32_t)pattern.hashCode()) * 37u + (uint32_t)a.countParts();
    for (int32_t i = 0; i < a.countParts(); ++i) {
        const MessagePattern::Part &p = a.getPart(i);
        hash = hash * 37u + ((((uint32_t)p.getType() * 37u + (uint32_t)p.getIndex()) * 37u +
                              (uint32_t)p.getLength()) * 37u + (uint32_t)p.getValue());
    }
    EXPECT_EQ(a.hashCode(), (int32_t)hash);

    // Parsing its own pattern string again gives the same object.
    b.parse(b.getPatternString(), nullptr, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_TRUE(a == b);

    MessagePattern copy(a);
    EXPECT_TRUE(copy == a);
    // Part 5 follows the message start, argument start, number, offset and the selector "=2.5".
    // Reading 2.5 from the copy shows that the double came along with the part that refers to it.
    EXPECT_EQ(copy.getNumericValue(copy.getPart(5)), 2.5);
    EXPECT_TRUE(copy.autoQuoteApostropheDeep() == a.autoQuoteApostropheDeep());

    // The same text and parts in the other mode.
    MessagePattern required(kRequired, errorCode);
    required.parse(u("{0}"), nullptr, errorCode);
    MessagePattern optional(u("{0}"), nullptr, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(describeParts(required), describeParts(optional));
    // The mode counts in equality even when text and parts agree, since the same object would read
    // its next pattern differently.
    EXPECT_TRUE(required != optional);

    MessagePattern other(u("{0,plural,offset:1 =2.5{x}other{# it''s}}"), nullptr, errorCode);
    EXPECT_TRUE(other != a);

    // Assignment takes everything, also many parts and numbers.
    UnicodeString big;
    // Each "1.5#x|" gives four parts, namely a double, a selector, a message start and a message
    // limit. With the last piece that makes 404 parts and 100 doubles.
    for (int i = 0; i < 100; ++i) big.append(u("1.5#x|"));
    big.append(u("2#y"));
    MessagePattern bigChoice(errorCode);
    bigChoice.parseChoiceStyle(big, nullptr, errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    copy = bigChoice;
    EXPECT_TRUE(copy == bigChoice);
    EXPECT_EQ(copy.getNumericValue(copy.getPart(0)), 1.5);
    // Going back to the shorter pattern checks that nothing of the 404 parts is still counted
    // after the assignment.
    copy = a;
    EXPECT_TRUE(copy == a);

    // clear() keeps the mode and empties the rest.
    required.clear();
    EXPECT_EQ(required.countParts(), 0);
    EXPECT_TRUE(required.getPatternString().isEmpty());
    EXPECT_EQ(required.getApostropheMode(), kRequired);
    EXPECT_FALSE(required.hasNamedArguments() || required.hasNumberedArguments());
    MessagePattern empty(kRequired, errorCode);
    // A cleared object has to equal a new one of the same mode and hash alike, so no trace of
    // "{0}" may remain in its text, parts or flags.
    EXPECT_TRUE(required == empty);
    EXPECT_EQ(required.hashCode(), empty.hashCode());
    required.clearPatternAndSetApostropheMode(kOptional);
    EXPECT_EQ(required.getApostropheMode(), kOptional);
    EXPECT_EQ(a.getDynamicClassID(), nullptr);
}

TEST(MessagePattern, ArgumentNames) {
    // NOT_NUMBER means a usable name, such as "1a", while NOT_VALID means the text can be neither
    // name nor number. Names accepted here may still be too large for a pattern: 32768 passes, yet
    // "{32768}" fails to parse. The overflow test is made before the last digit is added, so
    // 2147483640 is refused although it would fit in 32 bits: its first nine digits are already
    // 214748364.
    struct {
        const char *name;
        int32_t result;
    } cases[] = {
        {"0", 0}, {"7", 7}, {"32768", 32768}, {"2147483639", 2147483639},
        // A digit after 214748364 or more could overflow.
        {"2147483640", UMSGPAT_ARG_NAME_NOT_VALID}, {"21474836470", UMSGPAT_ARG_NAME_NOT_VALID},
        {"00", UMSGPAT_ARG_NAME_NOT_VALID}, {"01", UMSGPAT_ARG_NAME_NOT_VALID},
        {"1a", UMSGPAT_ARG_NAME_NOT_NUMBER}, {"abc", UMSGPAT_ARG_NAME_NOT_NUMBER},
        {"0a", UMSGPAT_ARG_NAME_NOT_NUMBER}, {"", UMSGPAT_ARG_NAME_NOT_VALID},
        {"a b", UMSGPAT_ARG_NAME_NOT_VALID}, {"a{", UMSGPAT_ARG_NAME_NOT_VALID},
        {"\xc3\xa9t\xc3\xa9", UMSGPAT_ARG_NAME_NOT_NUMBER},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MessagePattern::validateArgumentName(u(c.name)), c.result) << c.name;
    }
    // The substring form does not check for an identifier.
    UnicodeString s = u("x 12 y");
    // The limit is exclusive: units 2 and 3 are "12". Starting at 1 takes in the space, which
    // counts as "not a number", and an empty range is "not valid".
    EXPECT_EQ(MessagePattern::parseArgNumber(s, 2, 4), 12);
    EXPECT_EQ(MessagePattern::parseArgNumber(s, 1, 4), UMSGPAT_ARG_NAME_NOT_NUMBER);
    EXPECT_EQ(MessagePattern::parseArgNumber(s, 3, 3), UMSGPAT_ARG_NAME_NOT_VALID);
    EXPECT_TRUE(MessagePattern::isArgTypeChar('q') && MessagePattern::isArgTypeChar('Z'));
    // Type words are made of ASCII letters only, so a digit and the accented letter 0xe9 are both
    // refused.
    EXPECT_FALSE(MessagePattern::isArgTypeChar('1') || MessagePattern::isArgTypeChar(0xe9));
}

TEST(MessageImpl, ReducedApostrophes) {
    struct {
        const char *text;
        const char *reduced;
    } cases[] = {
        {"abc", "abc"}, {"it''s", "it's"}, {"'{'x'}'", "{x}"}, {"''''", "''"},
        {"'a''b'", "a'b"}, {"'", ""}, {"", ""},
    };
    for (const auto &c : cases) {
        // The result starts with "<" to show that the call appends and keeps what the string
        // already held.
        UnicodeString result = u("<");
        UnicodeString text = u(c.text);
        MessageImpl::appendReducedApostrophes(text, 0, text.length(), result);
        EXPECT_TRUE(result == u("<") + u(c.reduced)) << c.text;
    }
    UnicodeString result;
    // The range covers "''y'". The first two apostrophes make one, but the one at 4 has its
    // partner at 5, outside the range, and is dropped as a single quote mark. Callers must
    // therefore choose ranges that do not cut a doubled apostrophe.
    MessageImpl::appendReducedApostrophes(u("x''y''z"), 1, 5, result);
    EXPECT_TRUE(result == u("'y"));
}

TEST(MessageImpl, SubMessagesWithoutSkipSyntax) {
    UErrorCode errorCode = U_ZERO_ERROR;
    MessagePattern mp(u("{0,plural,one{it''s '#'{1,number,'#'}#}other{x}} rest"), nullptr,
                      errorCode);
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    // Message start, argument start, argument number and the selector "one" come first, so the
    // sub-message of "one" opens at part 4.
    int32_t oneStart = 4;
    ASSERT_EQ(mp.getPartType(oneStart), UMSGPAT_PART_TYPE_MSG_START);
    UnicodeString text;
    MessageImpl::appendSubMessageWithoutSkipSyntax(mp, oneStart, text);
    // Syntax apostrophes go; the argument keeps its text with apostrophes reduced.
    EXPECT_TRUE(text == u("it's #{1,number,#}#")) << msgpat_test::utf8(text);
    text.remove();
    // Started from the outer message, the whole plural is one argument. Its text is copied in a
    // single piece, nested sub-messages included, with nothing done beyond reducing the
    // apostrophes.
    MessageImpl::appendSubMessageWithoutSkipSyntax(mp, 0, text);
    EXPECT_TRUE(text == u("{0,plural,one{it's #{1,number,#}#}other{x}} rest"))
        << msgpat_test::utf8(text);
    // Not a message start: nothing.
    text.remove();
    // Part 1 is an argument start, and -1 and 1000 lie outside the list. The index needs its own
    // range check, because getPart answers with a message start past the end and a type check
    // alone would let 1000 through.
    MessageImpl::appendSubMessageWithoutSkipSyntax(mp, 1, text);
    MessageImpl::appendSubMessageWithoutSkipSyntax(mp, -1, text);
    MessageImpl::appendSubMessageWithoutSkipSyntax(mp, 1000, text);
    EXPECT_TRUE(text.isEmpty());
}

// Deep nesting uses the heap, not the thread's stack: 30,000 levels parse
// (or fail cleanly when a brace is missing), and more than 32767 are refused.
TEST(MessagePattern, DeepNesting) {
    const UnicodeString open = u("{0,select,other{");
    const UnicodeString close = u("}}");
    // The values lie below, on and just above the limit. A sub-message's start and limit carry the
    // nesting level as their value, and 32767 is the deepest level accepted.
    for (int32_t levels : {30000, 32767, 32768}) {
        UnicodeString pattern;
        for (int32_t i = 0; i < levels; ++i) pattern.append(open);
        UErrorCode errorCode = U_ZERO_ERROR;
        MessagePattern mp(errorCode);
        UParseError parseError;
        // Parses the openings alone first, so the input ends with the full number of levels still
        // open. The error must then point at the outermost argument, at 0, however deep the parser
        // has gone.
        mp.parse(pattern, &parseError, errorCode);
        if (levels <= 32767) {
            EXPECT_EQ(errorCode, U_UNMATCHED_BRACES) << levels;
            EXPECT_EQ(parseError.errorOffset, 0);
        } else {
            EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR) << levels;
            // One opening is 16 units long, so the brace that starts level 32768 is at 16 * 32768
            // - 1 = 524287. The level check fires there, before the end of the text can be
            // reported as an unmatched brace.
            EXPECT_EQ(parseError.errorOffset, open.length() * levels - 1);  // its '{'
        }
        for (int32_t i = 0; i < levels; ++i) pattern.append(close);
        errorCode = U_ZERO_ERROR;
        // Uses the same object again, so its state from the deep failure has to be dropped before
        // this run.
        mp.parse(pattern, &parseError, errorCode);
        if (levels <= 32767) {
            ASSERT_EQ(errorCode, U_ZERO_ERROR) << levels;
            // Per level: argument start, number, selector, message start and
            // the two limits; plus the outer message.
            EXPECT_EQ(mp.countParts(), 6 * levels + 2);
            EXPECT_EQ(mp.getLimitPartIndex(0), mp.countParts() - 1);
            // Four parts open each level after the outer message start, so the innermost message
            // starts at 4 * levels and, being empty, ends at the next part. With 30000 levels that
            // is part 120001.
            const MessagePattern::Part &innermostLimit = mp.getPart(4 * levels + 1);
            EXPECT_EQ(innermostLimit.getType(), UMSGPAT_PART_TYPE_MSG_LIMIT);
            EXPECT_EQ(innermostLimit.getValue(), levels);
        } else {
            EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR) << levels;
        }
    }
    // Nesting through choice styles too.
    UnicodeString pattern;
    for (int32_t i = 0; i < 30000; ++i) pattern.append(u("{0,choice,0#"));
    UErrorCode errorCode = U_ZERO_ERROR;
    MessagePattern mp(pattern, nullptr, errorCode);
    EXPECT_EQ(errorCode, U_UNMATCHED_BRACES);
}

// The deepest pattern parses on a thread with a small stack: a parser that
// recursed per level would need megabytes here.
TEST(MessagePattern, DeepNestingOnASmallStack) {
    // Carries the pattern into the thread and the results out. The main thread reads errorCode and
    // parts only after the join, so no lock is needed.
    struct Job {
        UnicodeString pattern;
        UErrorCode errorCode = U_ZERO_ERROR;
        int32_t parts = 0;
    } job;
    for (int32_t i = 0; i < 32767; ++i) job.pattern.append(u("{0,plural,other{#"));
    for (int32_t i = 0; i < 32767; ++i) job.pattern.append(u("}}"));
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    // 256 KiB over 32767 levels is about 8 bytes a level, less than a function call takes, so
    // parsing state kept on the stack per level would overflow it.
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    // The thread function returns a pointer, and the ASSERT macros need a void function. It
    // therefore just stores its results, and the checks run after the join.
    auto run = [](void *arg) -> void * {
        Job *j = static_cast<Job *>(arg);
        MessagePattern mp(j->pattern, nullptr, j->errorCode);
        j->parts = mp.countParts();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(job.errorCode, U_ZERO_ERROR);
    EXPECT_EQ(job.parts, 7 * 32767 + 2);  // six per level and a '#'
}

TEST(MessagePattern, TooManyOrTooLong) {
    UErrorCode errorCode = U_ZERO_ERROR;
    MessagePattern mp(errorCode);
    // 32768 doubles fit; one more does not.
    UnicodeString choice;
    for (int32_t i = 0; i < 32768; ++i) choice.append(u("0.5#|"));
    // The last number is an integer and takes no room among the doubles, so the count stays at
    // exactly 32768. Putting one more "0.5" in front makes 32769, and the parse must fail.
    choice.append(u("1#"));
    mp.parseChoiceStyle(choice, nullptr, errorCode);
    EXPECT_EQ(errorCode, U_ZERO_ERROR);
    choice.insert(0, u("0.5#|"));
    mp.parseChoiceStyle(choice, nullptr, errorCode);
    EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR);

    // A part longer than 65535 units.
    UnicodeString name(70000, (UChar32)'a', 70000);
    errorCode = U_ZERO_ERROR;
    mp.parse(u("{") + name + u("}"), nullptr, errorCode);
    EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR);
    errorCode = U_ZERO_ERROR;
    mp.parse(u("{0,number,") + name + u("}"), nullptr, errorCode);
    EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR);
    errorCode = U_ZERO_ERROR;
    mp.parse(u("{0,") + name + u("}"), nullptr, errorCode);
    EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR);
    errorCode = U_ZERO_ERROR;
    mp.parseSelectStyle(name + u("{x}other{y}"), nullptr, errorCode);
    EXPECT_EQ(errorCode, U_INDEX_OUTOFBOUNDS_ERROR);

    // A number of more than 127 characters is not converted.
    UnicodeString digits(200, (UChar32)'1', 128);
    errorCode = U_ZERO_ERROR;
    mp.parseChoiceStyle(digits + u("#x"), nullptr, errorCode);
    EXPECT_EQ(errorCode, U_PATTERN_SYNTAX_ERROR);
    errorCode = U_ZERO_ERROR;
    mp.parseChoiceStyle(UnicodeString(digits, 0, 127) + u("#x"), nullptr, errorCode);
    EXPECT_EQ(errorCode, U_ZERO_ERROR);
    EXPECT_EQ(mp.getNumericValue(mp.getPart(0)), strtod(std::string(127, '1').c_str(), nullptr));
}

// An empty string means that no directory was made, so both ways out of the locale test can call
// this. The path goes into the shell command without quotes and must not contain spaces or shell
// characters.
void removeDirectory(const std::string &dir) {
    if (!dir.empty()) {
        EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
    }
}

// Numbers are read the same whatever the process's LC_NUMERIC says. The
// test makes a locale with a decimal comma when none is installed.
TEST(MessagePattern, NumbersIgnoreTheNumericLocale) {
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
    const char *chosen = nullptr;
    for (const char *name : names) {
        // A successful call has already switched the process to that locale, so the loop stops at
        // the first name that works.
        if (setlocale(LC_NUMERIC, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    std::string dir;
    if (chosen == nullptr) {
        // This has to be a writable array, because mkdtemp puts the name it made in place of the
        // six X characters.
        char pathTemplate[] = "/tmp/vok_msgpat_locale_XXXXXX";
        if (mkdtemp(pathTemplate) != nullptr) {
            dir = pathTemplate;
            std::string command = "localedef -c -i de_DE -f UTF-8 " + dir +
                                  "/de_DE.UTF-8 >/dev/null 2>&1";
            // The exit status is not a useful test, since localedef can report warnings and still
            // write the locale. A negative result means the command could not be run, and
            // setlocale decides the rest.
            if (system(command.c_str()) >= 0) {
                // glibc looks for locales in LOCPATH, so it must be set before setlocale is asked
                // for the new one.
                setenv("LOCPATH", dir.c_str(), 1);
                chosen = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ? "de_DE.UTF-8" : nullptr;
            }
        }
    }
    // A locale name may be accepted without bringing a decimal comma. strtod settles it: with a
    // decimal point in force it stops at the comma and returns 1.
    if (chosen == nullptr || strtod("1,5", nullptr) != 1.5) {
        setlocale(LC_NUMERIC, "C");
        removeDirectory(dir);
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    }
    UErrorCode errorCode = U_ZERO_ERROR;
    MessagePattern mp(errorCode);
    mp.parseChoiceStyle(u("1.5#a|1,5#b"), nullptr, errorCode);
    // The status is saved because the variable is used again for the second parse. Checking waits
    // until the locale and the directory are restored, since a failing ASSERT returns at once and
    // would leave later tests with the comma locale.
    UErrorCode commaError = errorCode;
    errorCode = U_ZERO_ERROR;
    mp.parse(u("{0,choice,0.25#a|1e2#b}{1,plural,=2.5{x}other{y}}"), nullptr, errorCode);
    setlocale(LC_NUMERIC, "C");
    removeDirectory(dir);
    EXPECT_EQ(commaError, U_PATTERN_SYNTAX_ERROR);  // ',' is never part of a number
    ASSERT_EQ(errorCode, U_ZERO_ERROR);
    // In the choice argument the doubles' parts follow the head and then each sub-message: 0.25 is
    // part 3 and 1e2 is part 7. The choice ends at part 11, the plural starts at 12, and its
    // number and selector put 2.5 at 15.
    EXPECT_EQ(mp.getNumericValue(mp.getPart(3)), 0.25);
    EXPECT_EQ(mp.getNumericValue(mp.getPart(7)), 100.0);
    EXPECT_EQ(mp.getNumericValue(mp.getPart(15)), 2.5);
}

}  // namespace
