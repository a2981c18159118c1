// Every core property of every code point against the UCD 6.0.0 files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "properties/uprops.h"
#include "properties_ucd_reader.h"
#include "vok/uchar.h"
#include "vok/uscript.h"

namespace {

using ucdtest::kLimit;

// The return inside GTEST_SKIP leaves only the enclosing function, so each test has to use the
// macro itself. A helper such as expectEnumeratedProperty() relies on its caller having done so.
#define SKIP_WITHOUT_UCD() \
    if (!ucdtest::haveUcd()) GTEST_SKIP() << "VOK_PUBLISHED_DATA_DIR is empty: the UCD 6.0.0 files are not available"

std::string hex(int32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(c));
    return buffer;
}

// Compares an enumerated property with a "range; value" file, counting
// mismatches so that a broken table reports a few code points, not a million.
void expectEnumeratedProperty(const std::string &file, const std::string &property, UProperty which) {
    // Turns the value names found in the file into the numbers that the library is expected to
    // return. The property argument selects the set of names, so it has to match the file.
    ucdtest::ValueNumbers numbers;
    std::vector<std::string> names = ucdtest::valuesOf(file);
    int mismatches = 0;
    // The limit of ten holds for one call, so each property compared by a test can report its own
    // mismatches.
    for (int32_t c = 0; c < kLimit && mismatches < 10; ++c) {
        int32_t expected = numbers(property, names[c]);
        int32_t actual = u_getIntPropertyValue(c, which);
        if (actual != expected) {
            ADD_FAILURE() << file << " " << hex(c) << ": expected " << names[c] << " (" << expected << "), got " << actual;
            ++mismatches;
        }
    }
}

TEST(PropertiesConformance, GeneralCategory) {
    SKIP_WITHOUT_UCD();
    ucdtest::ValueNumbers numbers;
    std::vector<std::string> gc = ucdtest::valuesOf("extracted/DerivedGeneralCategory.txt");
    int mismatches = 0;
    for (int32_t c = 0; c < kLimit && mismatches < 10; ++c) {
        int32_t expected = numbers("gc", gc[c]);
        // The category is checked as a number and as a mask. The mask must have just the bit of
        // that category set, so a character has one category and never a union of several.
        if (u_charType(c) != expected || u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY) != expected ||
            u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY_MASK) != int32_t(U_MASK(expected))) {
            // The conversion to int makes a category of a character-sized type print as a number.
            ADD_FAILURE() << hex(c) << ": expected gc=" << gc[c] << ", got " << int(u_charType(c));
            ++mismatches;
        }
    }
    // Values on either side of the code point range count as unassigned instead of being an error.
    EXPECT_EQ(u_charType(-1), U_UNASSIGNED);
    EXPECT_EQ(u_charType(0x110000), U_UNASSIGNED);
}

TEST(PropertiesConformance, EnumeratedPropertiesOfTheVectors) {
    SKIP_WITHOUT_UCD();
    struct Case { const char *file, *property; UProperty which; };
    // Each row ties a file to the short property name used to look up its value names and to the
    // selector used to query the library. All three must belong to the same property.
    const Case cases[] = {
        {"extracted/DerivedEastAsianWidth.txt", "ea", UCHAR_EAST_ASIAN_WIDTH},
        {"extracted/DerivedLineBreak.txt", "lb", UCHAR_LINE_BREAK},
        {"extracted/DerivedDecompositionType.txt", "dt", UCHAR_DECOMPOSITION_TYPE},
        {"auxiliary/WordBreakProperty.txt", "WB", UCHAR_WORD_BREAK},
        {"auxiliary/SentenceBreakProperty.txt", "SB", UCHAR_SENTENCE_BREAK},
        {"auxiliary/GraphemeBreakProperty.txt", "GCB", UCHAR_GRAPHEME_CLUSTER_BREAK},
        {"HangulSyllableType.txt", "hst", UCHAR_HANGUL_SYLLABLE_TYPE},
        {"Blocks.txt", "blk", UCHAR_BLOCK},
        {"extracted/DerivedNumericType.txt", "nt", UCHAR_NUMERIC_TYPE},
    };
    for (const Case &c : cases) {
        // The helper's own failures carry its line numbers, which are the same for every row; the
        // trace adds the file that was being compared.
        SCOPED_TRACE(c.file);
        expectEnumeratedProperty(c.file, c.property, c.which);
    }
    // The direct block lookup is checked inside a known block and just past the last code point,
    // where it has to report no block.
    EXPECT_EQ(ublock_getCode(0x0041), UBLOCK_BASIC_LATIN);
    EXPECT_EQ(ublock_getCode(0x110000), UBLOCK_NO_BLOCK);
}

// Rational text such as "1/2", "-1/2" or "100000000" as a double.
double rationalValue(const std::string &text) {
    // Without a slash, find() returns npos and substr(0, npos) takes the whole text, so whole
    // numbers pass through the same conversion. "-1/2" gives -1 and then divides by 2, which makes
    // -0.5.
    size_t slash = text.find('/');
    double numerator = std::stod(text.substr(0, slash));
    return slash == std::string::npos ? numerator : numerator / std::stod(text.substr(slash + 1));
}

TEST(PropertiesConformance, NumericValues) {
    SKIP_WITHOUT_UCD();
    // An empty string marks a code point without a numeric value. This keeps it apart from a
    // character whose value is zero.
    std::vector<std::string> rational(kLimit);
    ucdtest::forEachLine("extracted/DerivedNumericValues.txt", ';', [&](const ucdtest::Line &l) {
        // Such lines describe a default and not listed characters, so skipping them leaves the
        // entries empty.
        if (l.missing) return;
        // Field 2 holds the rational form. The decimal form in field 0 is rounded for values such
        // as 1/3 and would not survive the exact comparison below.
        for (int32_t c = l.first; c <= l.last; ++c) rational[c] = l.fields.at(2);
    });
    std::vector<std::string> type = ucdtest::valuesOf("extracted/DerivedNumericType.txt");
    int mismatches = 0;
    for (int32_t c = 0; c < kLimit && mismatches < 10; ++c) {
        double expected = rational[c].empty() ? U_NO_NUMERIC_VALUE : rationalValue(rational[c]);
        // Only decimal digits have a digit value. Superscript two has the numeric value 2 but the
        // type Digit, so -1 is expected for it.
        int32_t expectedDigit = type[c] == "Decimal" ? int32_t(expected) : -1;
        // The doubles are compared without a tolerance, so the library has to arrive at the same
        // double as the division in rationalValue().
        if (u_getNumericValue(c) != expected || u_charDigitValue(c) != expectedDigit) {
            ADD_FAILURE() << hex(c) << ": expected " << rational[c] << ", got " << u_getNumericValue(c);
            ++mismatches;
        }
    }
    EXPECT_EQ(u_getNumericValue(0x110000), U_NO_NUMERIC_VALUE);
}

TEST(PropertiesConformance, Age) {
    SKIP_WITHOUT_UCD();
    std::vector<std::string> age = ucdtest::valuesOf("DerivedAge.txt");
    int mismatches = 0;
    for (int32_t c = 0; c < kLimit && mismatches < 10; ++c) {
        UVersionInfo version;
        u_charAge(c, version);
        // The file names the state of a code point without an age, while the library reports it as
        // version 0.0.
        std::string expected = age[c] == "unassigned" ? "0.0" : age[c];
        // std::to_string takes the version bytes as integers, so they appear as digits and not as
        // characters. An age has only two parts, and the other two bytes must be zero.
        std::string actual = std::to_string(version[0]) + "." + std::to_string(version[1]);
        if (actual != expected || version[2] != 0 || version[3] != 0) {
            ADD_FAILURE() << hex(c) << ": expected age " << expected << ", got " << actual;
            ++mismatches;
        }
    }
    UVersionInfo unicode;
    // The library must report the same version as the files, or the comparisons in these tests
    // would set two different versions side by side.
    u_getUnicodeVersion(unicode);
    EXPECT_EQ(unicode[0], 6);
    EXPECT_EQ(unicode[1], 0);
    EXPECT_EQ(unicode[2], 0);
    EXPECT_EQ(unicode[3], 0);
}

TEST(PropertiesConformance, ScriptAndScriptExtensions) {
    SKIP_WITHOUT_UCD();
    ucdtest::ValueNumbers numbers;
    std::vector<std::string> script = ucdtest::valuesOf("Scripts.txt");
    // An empty list means that ScriptExtensions.txt does not mention the code point, and then the
    // library has to report no extensions either.
    std::vector<std::vector<int32_t>> extensions(kLimit);
    ucdtest::forEachLine("ScriptExtensions.txt", ';', [&](const ucdtest::Line &l) {
        std::vector<int32_t> list;
        std::stringstream ss(l.fields.at(0));
        for (std::string name; ss >> name;) list.push_back(numbers("sc", name));
        // The reported list is compared below without being sorted, so this order also requires
        // the library to return the codes in ascending order.
        std::sort(list.begin(), list.end());
        for (int32_t c = l.first; c <= l.last; ++c) extensions[c] = list;
    });
    int mismatches = 0;
    for (int32_t c = 0; c < kLimit && mismatches < 10; ++c) {
        // The status starts fresh for each code point, because these functions do nothing once it
        // holds a failure. Both calls that take it share it, and it is checked after the second
        // one.
        UErrorCode status = U_ZERO_ERROR;
        int32_t expected = numbers("sc", script[c]);
        UScriptCode buffer[32];
        int32_t count = uscript_getScriptExtensions(c, buffer, 32, &status);
        // A negative count becomes an empty range instead of an end before the beginning.
        std::vector<int32_t> actual(buffer, buffer + std::max(count, 0));
        // uscript_hasScript() has to accept the character's own script as well as every listed
        // extension.
        bool hasAll = uscript_hasScript(c, UScriptCode(expected));
        for (int32_t sc : extensions[c]) hasAll = hasAll && uscript_hasScript(c, UScriptCode(sc));
        // Only the listed codes are reported.
        int32_t listedCodes = 0;
        // The scan over all script codes runs only for characters with extensions. For the others
        // both counts stay at zero, which spares the full scan for each of them.
        for (int32_t sc = 0; !extensions[c].empty() && sc < USCRIPT_CODE_LIMIT; ++sc) {
            // The character's own script is left out here and in the expected count, so it does
            // not matter whether the file lists it. With script 5 and the list {5, 9}, both counts
            // are 1.
            if (uscript_hasScript(c, UScriptCode(sc)) && sc != expected) ++listedCodes;
        }
        int32_t expectedListed = int32_t(std::count_if(extensions[c].begin(), extensions[c].end(),
                                                       [&](int32_t sc) { return sc != expected; }));
        // The operands run from left to right, so uscript_getScript() has already updated the
        // status when U_FAILURE() looks at it.
        if (uscript_getScript(c, &status) != expected || U_FAILURE(status) || actual != extensions[c] ||
            !hasAll || listedCodes != expectedListed || u_getIntPropertyValue(c, UCHAR_SCRIPT) != expected) {
            ADD_FAILURE() << hex(c) << ": script or script extensions differ from Scripts.txt / ScriptExtensions.txt";
            ++mismatches;
        }
    }
}

TEST(PropertiesConformance, BinaryPropertiesOfTheVectors) {
    SKIP_WITHOUT_UCD();
    struct Case { const char *file, *name; UProperty which; };
    // Names are spelled as in the data files, since flagsOf() uses them to pick the lines of one
    // property out of a file that holds many.
    const Case cases[] = {
        {"PropList.txt", "White_Space", UCHAR_WHITE_SPACE},
        {"PropList.txt", "Dash", UCHAR_DASH},
        {"PropList.txt", "Hyphen", UCHAR_HYPHEN},
        {"PropList.txt", "Quotation_Mark", UCHAR_QUOTATION_MARK},
        {"PropList.txt", "Terminal_Punctuation", UCHAR_TERMINAL_PUNCTUATION},
        {"DerivedCoreProperties.txt", "Math", UCHAR_MATH},
        {"PropList.txt", "Hex_Digit", UCHAR_HEX_DIGIT},
        {"PropList.txt", "ASCII_Hex_Digit", UCHAR_ASCII_HEX_DIGIT},
        {"DerivedCoreProperties.txt", "Alphabetic", UCHAR_ALPHABETIC},
        {"PropList.txt", "Ideographic", UCHAR_IDEOGRAPHIC},
        {"PropList.txt", "Diacritic", UCHAR_DIACRITIC},
        {"PropList.txt", "Extender", UCHAR_EXTENDER},
        {"PropList.txt", "Noncharacter_Code_Point", UCHAR_NONCHARACTER_CODE_POINT},
        {"DerivedCoreProperties.txt", "Grapheme_Extend", UCHAR_GRAPHEME_EXTEND},
        {"DerivedCoreProperties.txt", "Grapheme_Link", UCHAR_GRAPHEME_LINK},
        {"PropList.txt", "IDS_Binary_Operator", UCHAR_IDS_BINARY_OPERATOR},
        {"PropList.txt", "IDS_Trinary_Operator", UCHAR_IDS_TRINARY_OPERATOR},
        {"PropList.txt", "Radical", UCHAR_RADICAL},
        {"PropList.txt", "Unified_Ideograph", UCHAR_UNIFIED_IDEOGRAPH},
        {"DerivedCoreProperties.txt", "Default_Ignorable_Code_Point", UCHAR_DEFAULT_IGNORABLE_CODE_POINT},
        {"PropList.txt", "Deprecated", UCHAR_DEPRECATED},
        {"PropList.txt", "Logical_Order_Exception", UCHAR_LOGICAL_ORDER_EXCEPTION},
        {"DerivedCoreProperties.txt", "XID_Start", UCHAR_XID_START},
        {"DerivedCoreProperties.txt", "XID_Continue", UCHAR_XID_CONTINUE},
        {"DerivedCoreProperties.txt", "ID_Start", UCHAR_ID_START},
        {"DerivedCoreProperties.txt", "ID_Continue", UCHAR_ID_CONTINUE},
        {"DerivedCoreProperties.txt", "Grapheme_Base", UCHAR_GRAPHEME_BASE},
        {"PropList.txt", "STerm", UCHAR_S_TERM},
        {"PropList.txt", "Variation_Selector", UCHAR_VARIATION_SELECTOR},
        {"PropList.txt", "Pattern_Syntax", UCHAR_PATTERN_SYNTAX},
        {"PropList.txt", "Pattern_White_Space", UCHAR_PATTERN_WHITE_SPACE},
    };
    for (const Case &p : cases) {
        std::vector<bool> expected = ucdtest::flagsOf(p.file, p.name);
        int mismatches = 0;
        for (int32_t c = 0; c < kLimit && mismatches < 5; ++c) {
            // The generic integer query has to give exactly 0 or 1 for a binary property, in step
            // with the yes or no answer.
            if (bool(u_hasBinaryProperty(c, p.which)) != expected[c] ||
                u_getIntPropertyValue(c, p.which) != int32_t(expected[c])) {
                ADD_FAILURE() << p.name << " " << hex(c) << ": expected " << expected[c];
                ++mismatches;
            }
        }
        // No binary property may hold outside the code point range, on either side.
        EXPECT_FALSE(u_hasBinaryProperty(0x110000, p.which)) << p.name;
        EXPECT_FALSE(u_hasBinaryProperty(-1, p.which)) << p.name;
    }
    std::vector<bool> alphabetic = ucdtest::flagsOf("DerivedCoreProperties.txt", "Alphabetic");
    std::vector<bool> whiteSpace = ucdtest::flagsOf("PropList.txt", "White_Space");
    // The direct functions are sampled at every seventh code point, and an ASSERT ends the test at
    // the first difference.
    for (int32_t c = 0; c < kLimit; c += 7) {
        ASSERT_EQ(bool(u_isUAlphabetic(c)), alphabetic[c]) << hex(c);
        ASSERT_EQ(bool(u_isUWhiteSpace(c)), whiteSpace[c]) << hex(c);
    }
}

// The largest value of each enumerated property is the largest number of
// its enumeration, also where no character has it.
TEST(PropertiesConformance, MaximumValues) {
    // This test reads no UCD file and therefore runs without the skip check. The packed words must
    // match exactly, so a change to the property data that alters a maximum has to be reflected
    // here.
    EXPECT_EQ(uprv_getMaxValues(0), 0x000AD19B);
    EXPECT_EQ(uprv_getMaxValues(2), 0x02473171);
    EXPECT_EQ(uprv_getMaxValues(1), 0);
    // The count and limit constants are one past the largest value, hence the subtraction. Binary
    // properties have the maximum 1, while the category mask and a selector that names no property
    // give -1.
    const std::pair<UProperty, int32_t> cases[] = {
        {UCHAR_SCRIPT, USCRIPT_CODE_LIMIT - 1}, {UCHAR_BLOCK, UBLOCK_COUNT - 1},
        {UCHAR_EAST_ASIAN_WIDTH, U_EA_COUNT - 1}, {UCHAR_LINE_BREAK, U_LB_COUNT - 1},
        {UCHAR_SENTENCE_BREAK, U_SB_COUNT - 1}, {UCHAR_WORD_BREAK, U_WB_COUNT - 1},
        {UCHAR_GRAPHEME_CLUSTER_BREAK, U_GCB_COUNT - 1}, {UCHAR_DECOMPOSITION_TYPE, U_DT_COUNT - 1},
        {UCHAR_GENERAL_CATEGORY, U_CHAR_CATEGORY_COUNT - 1}, {UCHAR_NUMERIC_TYPE, U_NT_COUNT - 1},
        {UCHAR_HANGUL_SYLLABLE_TYPE, U_HST_COUNT - 1}, {UCHAR_BIDI_CLASS, U_CHAR_DIRECTION_COUNT - 1},
        {UCHAR_JOINING_TYPE, U_JT_COUNT - 1}, {UCHAR_JOINING_GROUP, U_JG_COUNT - 1},
        {UCHAR_ALPHABETIC, 1}, {UCHAR_CHANGES_WHEN_CASEMAPPED, 1},
        {UCHAR_GENERAL_CATEGORY_MASK, -1}, {UProperty(0x5000), -1}};
    for (const auto &[which, max] : cases) {
        // The selector is printed as a number with each failure, because the loop gives no other
        // sign of the row. The minimum is 0 for every row, even where the maximum is -1.
        EXPECT_EQ(u_getIntPropertyMaxValue(which), max) << which;
        EXPECT_EQ(u_getIntPropertyMinValue(which), 0) << which;
    }
}

}  // namespace
