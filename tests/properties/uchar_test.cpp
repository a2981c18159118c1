// Core property queries: the predicates computed in code, numeric values,
// digits, scripts, the generic API's edge cases and the property starts.
#include <gtest/gtest.h>

#include <vector>

#include "properties/uprops.h"
#include "property_starts_collector.h"
#include "vok/uchar.h"
#include "vok/uscript.h"

namespace {

TEST(UChar, OutOfRangeCodePointsAreUnassigned) {
    // These are the number just below the code space, the first one above it and the largest
    // positive value. Each query must answer with its default for them and not read the data.
    for (UChar32 c : {-1, 0x110000, 0x7fffffff}) {
        EXPECT_EQ(u_charType(c), U_UNASSIGNED) << c;
        EXPECT_FALSE(u_isdefined(c)) << c;
        EXPECT_EQ(u_getUnicodeProperties(c, 0), 0u) << c;
        EXPECT_EQ(ublock_getCode(c), UBLOCK_NO_BLOCK) << c;
        EXPECT_EQ(u_getNumericValue(c), U_NO_NUMERIC_VALUE) << c;
    }
    // Columns 0 to 2 are the vector words and -1 selects the main properties word, so 3 and -2 are
    // the first values outside on either side.
    EXPECT_EQ(u_getUnicodeProperties(0x41, 3), 0u);
    EXPECT_EQ(u_getUnicodeProperties(0x41, -2), 0u);
}

TEST(UChar, PredicatesComputedInCode) {
    // The expected values in each row follow this field order. Several rows differ in a single
    // answer, so a row shows which predicate draws the line where.
    struct Case { UChar32 c; bool space, whitespace, blank, graph, graphPosix, xdigit, idIgnorable; };
    // The space predicates are not interchangeable. U+0085 is a space but not whitespace and is
    // ignorable in identifiers, U+001C is both space and whitespace, and the no-break spaces are
    // space and blank but not whitespace.
    const Case cases[] = {
        {0x0009, true, true, true, false, false, false, false},
        {0x000A, true, true, false, false, false, false, false},
        {0x001C, true, true, false, false, false, false, false},
        {0x0020, true, true, true, false, false, false, false},
        {0x0085, true, false, false, false, false, false, true},
        {0x00A0, true, false, true, false, false, false, false},   // no-break space
        {0x2007, true, false, true, false, false, false, false},   // figure space
        {0x2028, true, true, false, false, false, false, false},
        {0x0041, false, false, false, true, true, true, false},
        {0x0047, false, false, false, true, true, false, false},
        {0xFF21, false, false, false, true, true, true, false},    // fullwidth A
        {0xFF27, false, false, false, true, true, false, false},
        {0x0663, false, false, false, true, true, true, false},    // Arabic-Indic three (Nd)
        {0xE000, false, false, false, true, true, false, false},   // private use is graphic
        {0x200B, false, false, false, false, true, false, true},   // Cf: graph only for POSIX
        {0x0000, false, false, false, false, false, false, true},
        {0x007F, false, false, false, false, false, false, true},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.c);
        EXPECT_EQ(bool(u_isspace(t.c)), t.space);
        EXPECT_EQ(bool(u_isWhitespace(t.c)), t.whitespace);
        EXPECT_EQ(bool(u_isblank(t.c)), t.blank);
        // Blank, graph and xdigit are asked twice, through their own function and as a POSIX
        // property, and both ways must agree. For graph the partner is the POSIX function, since
        // plain graph differs for U+200B.
        EXPECT_EQ(bool(u_hasBinaryProperty(t.c, UCHAR_POSIX_BLANK)), t.blank);
        EXPECT_EQ(bool(u_isgraph(t.c)), t.graph);
        EXPECT_EQ(bool(u_isgraphPOSIX(t.c)), t.graphPosix);
        EXPECT_EQ(bool(u_hasBinaryProperty(t.c, UCHAR_POSIX_GRAPH)), t.graphPosix);
        EXPECT_EQ(bool(u_isxdigit(t.c)), t.xdigit);
        EXPECT_EQ(bool(u_hasBinaryProperty(t.c, UCHAR_POSIX_XDIGIT)), t.xdigit);
        EXPECT_EQ(bool(u_isIDIgnorable(t.c)), t.idIgnorable);
    }
    EXPECT_TRUE(u_isISOControl(0x9f));
    // U+009F is the last control and U+00A0 the first character after it. The negative value must
    // not pass as a small number.
    EXPECT_FALSE(u_isISOControl(0xa0));
    EXPECT_FALSE(u_isISOControl(-1));
    EXPECT_TRUE(u_isprintPOSIX(0x20));
    // Private use characters count as graphic in the table above, yet they are not printable.
    EXPECT_FALSE(u_isprint(0xE000));
    EXPECT_TRUE(u_isJavaIDStart(0x24));  // '$' (Sc)
    EXPECT_FALSE(u_isIDStart(0x24));
    EXPECT_TRUE(u_isIDPart(0x200B));     // ignorable format character
    // The Arabic-Indic digit counts as alphanumeric because it is a decimal digit, not because it
    // is a letter.
    EXPECT_TRUE(u_hasBinaryProperty(0x0663, UCHAR_POSIX_ALNUM));
    EXPECT_TRUE(u_isalnumPOSIX(0x0345));   // Alphabetic but Mn
    EXPECT_FALSE(u_isalnum(0x0345));
}

TEST(UChar, NumericValues) {
    // This is the value for a character without a number. Callers must compare with it and not
    // test the sign, since a real value can be negative, as U+0F33 shows with -0.5.
    EXPECT_EQ(u_getNumericValue(0x0041), -123456789.0);
    EXPECT_EQ(u_getNumericValue(0x0037), 7.0);
    // Comparing doubles for equality is sound here, because halves and these powers of ten are
    // exact in binary.
    EXPECT_EQ(u_getNumericValue(0x00BD), 0.5);          // one half
    EXPECT_EQ(u_getNumericValue(0x0F33), -0.5);         // Tibetan half zero
    EXPECT_EQ(u_getNumericValue(0x2188), 100000.0);     // exponent 5: x 10000 x 10
    EXPECT_EQ(u_getNumericValue(0x5104), 100000000.0);  // Han numeral
    EXPECT_EQ(u_getNumericValue(0x5146), 1e12);
    EXPECT_EQ(u_getIntPropertyValue(0x00B2, UCHAR_NUMERIC_TYPE), U_NT_DIGIT);
    EXPECT_EQ(u_getIntPropertyValue(0x5146, UCHAR_NUMERIC_TYPE), U_NT_NUMERIC);
    EXPECT_EQ(u_charDigitValue(0x0669), 9);
    EXPECT_EQ(u_charDigitValue(0x00B2), -1);  // a digit, but not decimal
}

TEST(UChar, DigitsInRadixes) {
    struct Case { UChar32 c; int8_t radix; int32_t value; };
    // A digit counts only if its value is below the radix: U+0041 is worth 10, so it fails in
    // radix 10 and succeeds in radix 11. The radix must lie in 2..36, so 1 and 37 fail even for
    // the digit one. Fullwidth letters count like ASCII ones.
    const Case cases[] = {{0xFF41, 16, 10}, {0x0041, 10, -1}, {0x0041, 11, 10}, {0x007A, 36, 35},
                          {0x0039, 10, 9},  {0x0039, 9, -1},  {0x0031, 1, -1},  {0x0031, 37, -1},
                          {0xFF3A, 36, 35}, {0x0669, 10, 9},  {0x0020, 36, -1}};
    for (const Case &t : cases) EXPECT_EQ(u_digit(t.c, t.radix), t.value) << t.c << " radix " << int(t.radix);
    EXPECT_EQ(u_forDigit(10, 16), 'a');
    EXPECT_EQ(u_forDigit(7, 10), '7');
    // A failure gives the NUL character, which differs from '0', the digit for zero.
    EXPECT_EQ(u_forDigit(16, 16), 0);
    EXPECT_EQ(u_forDigit(-1, 16), 0);
    EXPECT_EQ(u_forDigit(1, 37), 0);
}

TEST(UChar, ScriptQueriesReportErrors) {
    UErrorCode status = U_ZERO_ERROR;
    // The bad code point gives an invalid code and also sets the error. That is why the status is
    // cleared before the next query.
    EXPECT_EQ(uscript_getScript(0x110000, &status), USCRIPT_INVALID_CODE);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uscript_getScript(0x0041, &status), USCRIPT_LATIN);
    EXPECT_EQ(uscript_getScript(0x0041, nullptr), USCRIPT_INVALID_CODE);

    UScriptCode scripts[8];
    status = U_ZERO_ERROR;
    EXPECT_EQ(uscript_getScriptExtensions(0x0041, scripts, 8, &status), 0);  // no extensions
    EXPECT_EQ(status, U_ZERO_ERROR);
    // This asks for the size: no buffer and capacity 0 return the needed count, 2, together with
    // the overflow error. The status must be cleared before the call that fills the array.
    int32_t count = uscript_getScriptExtensions(0x0640, nullptr, 0, &status);  // Arabic tatweel
    EXPECT_EQ(count, 2);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uscript_getScriptExtensions(0x0640, scripts, 8, &status), 2);
    EXPECT_EQ(scripts[0], USCRIPT_ARABIC);
    EXPECT_EQ(scripts[1], USCRIPT_SYRIAC);
    // A negative capacity is an argument error, and so is a null buffer with a positive capacity
    // below. Only null with capacity 0 asks for the size.
    EXPECT_EQ(uscript_getScriptExtensions(0x0640, scripts, -1, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    uscript_getScriptExtensions(0x0640, nullptr, 1, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // Both the character's own script, Common, and the scripts in its extensions list count.
    EXPECT_TRUE(uscript_hasScript(0x0640, USCRIPT_COMMON));
    EXPECT_TRUE(uscript_hasScript(0x0640, USCRIPT_SYRIAC));
    EXPECT_FALSE(uscript_hasScript(0x0640, USCRIPT_LATIN));
}

TEST(UChar, GenericApiEdges) {
    for (UChar32 c : {0x0000, 0x0041, 0x00BD, 0x10FFFF}) {
        uint32_t mask = uint32_t(u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY_MASK));
        // A value with exactly one bit set, or none, gives 0 here. For U+0041 the category is 1
        // and the mask 2, and 2 & 1 is 0. The next line then pins down which bit it is.
        EXPECT_EQ(mask & (mask - 1), 0u) << c;
        EXPECT_EQ(mask, U_MASK(u_charType(c))) << c;
    }
    EXPECT_FALSE(u_hasBinaryProperty(0x41, UCHAR_BINARY_LIMIT));
    EXPECT_FALSE(u_hasBinaryProperty(0x41, UCHAR_INVALID_CODE));
    // An unknown integer property gives 0 and no error, so the result alone cannot tell it from a
    // real value of 0. Binary properties can be read through this function too, as 0 or 1.
    EXPECT_EQ(u_getIntPropertyValue(0x41, UCHAR_INT_LIMIT), 0);
    EXPECT_EQ(u_getIntPropertyValue(0x41, UCHAR_ALPHABETIC), 1);
    // Syllables without a final consonant come at every 28th position from U+AC00, so the very
    // next one already has a final consonant.
    EXPECT_EQ(u_getIntPropertyValue(0xAC00, UCHAR_HANGUL_SYLLABLE_TYPE), U_HST_LV_SYLLABLE);
    EXPECT_EQ(u_getIntPropertyValue(0xAC01, UCHAR_HANGUL_SYLLABLE_TYPE), U_HST_LVT_SYLLABLE);
    EXPECT_EQ(u_getIntPropertyValue(0x1100, UCHAR_HANGUL_SYLLABLE_TYPE), U_HST_LEADING_JAMO);
    // The source names the data that a property is read from. POSIX alnum needs two sources,
    // because its value combines the category with a vector property.
    EXPECT_EQ(uprops_getSource(UCHAR_ALPHABETIC), UPROPS_SRC_PROPSVEC);
    EXPECT_EQ(uprops_getSource(UCHAR_LOWERCASE), UPROPS_SRC_CASE);
    EXPECT_EQ(uprops_getSource(UCHAR_BIDI_CLASS), UPROPS_SRC_BIDI);
    EXPECT_EQ(uprops_getSource(UCHAR_GENERAL_CATEGORY), UPROPS_SRC_CHAR);
    EXPECT_EQ(uprops_getSource(UCHAR_POSIX_ALNUM), UPROPS_SRC_CHAR_AND_PROPSVEC);
    EXPECT_EQ(uprops_getSource(UCHAR_SCRIPT_EXTENSIONS), UPROPS_SRC_PROPSVEC);
    EXPECT_EQ(uprops_getSource(UProperty(0x5000)), UPROPS_SRC_NONE);
    UErrorCode failed = U_MEMORY_ALLOCATION_ERROR, ok = U_ZERO_ERROR;
    // A failure passed in gives false even though the data is there.
    EXPECT_FALSE(uprv_haveProperties(&failed));
    EXPECT_TRUE(uprv_haveProperties(&ok));
}

// A range reported by the enumeration; limit is the first code point after it.
struct TypeRange { UChar32 start, limit; UCharCategory type; };

UBool U_CALLCONV collectRange(const void *context, UChar32 start, UChar32 limit, UCharCategory type) {
    // The callback gets a const context, so the constness is cast away. That is valid because the
    // vector the test passes in is not itself const.
    auto *ranges = static_cast<std::vector<TypeRange> *>(const_cast<void *>(context));
    ranges->push_back({start, limit, type});
    // The bound ends an enumeration that would go on without end; the check of the last limit
    // would then fail.
    return ranges->size() < 100000;
}

TEST(UChar, EnumCharTypesCoversTheCodeSpaceInMaximalRanges) {
    std::vector<TypeRange> ranges;
    u_enumCharTypes(collectRange, &ranges);
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.front().start, 0);
    EXPECT_EQ(ranges.back().limit, 0x110000);
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (i > 0) {
            // Equal limits and starts rule out gaps and overlaps, and together with the two ends
            // above they prove full coverage. Different types on either side of a boundary prove
            // that no range could have been longer.
            ASSERT_EQ(ranges[i].start, ranges[i - 1].limit);
            ASSERT_NE(ranges[i].type, ranges[i - 1].type);
        }
        ASSERT_EQ(u_charType(ranges[i].start), ranges[i].type);
        ASSERT_EQ(u_charType(ranges[i].limit - 1), ranges[i].type);
    }
    u_enumCharTypes(nullptr, nullptr);  // nothing happens
}

UBool U_CALLCONV stopAtOnce(const void *context, UChar32, UChar32, UCharCategory) {
    // The counter goes up before the return, so a count of 1 proves that the enumeration made no
    // further call after FALSE.
    ++*static_cast<int *>(const_cast<void *>(context));
    return FALSE;
}

TEST(UChar, EnumCharTypesStopsWhenTheCallbackSaysSo) {
    int calls = 0;
    u_enumCharTypes(stopAtOnce, &calls);
    EXPECT_EQ(calls, 1);
}

// Between two consecutive starts every property of the source is constant.
TEST(UChar, PropertyStartsBoundEveryChange) {
    // The two sources get separate sets, so a start missing from one cannot be hidden by a start
    // from the other.
    CollectedSet chars, vectors;
    USetAdder charAdder = chars.adder(), vectorAdder = vectors.adder();
    UErrorCode status = U_ZERO_ERROR;
    uchar_addPropertyStarts(&charAdder, &status);
    upropsvec_addPropertyStarts(&vectorAdder, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    for (UChar32 c = 1; c < 0x110000; ++c) {
        // Comparing the properties word alone is not enough, since some predicates draw lines
        // inside one category. U+001B and U+001C are both controls, yet only the second is
        // whitespace, so the starts must include U+001C.
        bool charChange = u_getUnicodeProperties(c, -1) != u_getUnicodeProperties(c - 1, -1) ||
                          u_isspace(c) != u_isspace(c - 1) || u_isxdigit(c) != u_isxdigit(c - 1) ||
                          u_isWhitespace(c) != u_isWhitespace(c - 1) || u_isblank(c) != u_isblank(c - 1) ||
                          u_isIDIgnorable(c) != u_isIDIgnorable(c - 1);
        if (charChange) {
            ASSERT_EQ(chars.codePoints.count(c), 1u) << c;
        }
        bool vectorChange = false;
        for (int column = 0; column < 3; ++column) {
            // One changed column is enough to need a start, so the results of the three columns
            // are joined.
            vectorChange |= u_getUnicodeProperties(c, column) != u_getUnicodeProperties(c - 1, column);
        }
        if (vectorChange) {
            ASSERT_EQ(vectors.codePoints.count(c), 1u) << c;
        }
    }
    CollectedSet none;
    USetAdder noneAdder = none.adder();
    UErrorCode failed = U_ILLEGAL_ARGUMENT_ERROR;
    uchar_addPropertyStarts(&noneAdder, &failed);
    upropsvec_addPropertyStarts(&noneAdder, &failed);
    EXPECT_TRUE(none.codePoints.empty());
}

}  // namespace
